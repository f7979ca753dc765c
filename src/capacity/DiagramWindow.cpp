#include "capacity/DiagramWindow.h"

#include "base/Twips.h"
#include "plot/PlotData.h"
#include "plot/PlotView.h"
#include "text/Numbers.h"
#include "ui/DiagramExport.h"
#include "ui/FormBuilder.h"
#include "ui/Prompts.h"
#include "ui/WindowChain.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quelvar {

const std::array<DiagramSeriesStyle, 5> diagramLegend = {{
    {"Demand", QColor(0, 0, 255)},
    {"R.Demand", QColor(0, 255, 0)},
    {"Capacity", QColor(255, 0, 0)},
    {"Banana.Cr", QColor(0, 255, 255)},
    {"bilinear", QColor(0, 0, 0)},
}};

namespace {

const QString readFailure = QStringLiteral("Error Reading File");

constexpr int windowWidthTwips = 10485;
constexpr int windowHeightTwips = 6480;
// picContainer's size.
const QSize containerTwips(10200, 5310);
// The container reaches down to the scroll bar, so that the x axis' name stands below its labels.
constexpr int containerLeftTwips = 195, containerTopTwips = 120;
constexpr int containerHeightTwips = 5730 - containerTopTwips;

// The plot of the diagram: a tall plot window with the surface 60 twips below its top.
PlotGeometry diagramGeometry() {
    PlotGeometry g;
    g.containerWidth = containerTwips.width();
    g.containerHeight = containerHeightTwips;
    g.yStrip = {150, 315, 300, 4635};
    g.plotWindow = {480, 405, 9165, 4515};
    g.surfaceLeft = 0;
    g.surfaceTop = 60;
    g.surfaceHeight = 4455;
    g.xStrip = {450, 4965, 9195, 330};
    g.readoutWidth = 2115;
    return g;
}

// The x labels: i = 0, step, 2 step, ... up to the x range W, each "0.00" with its left edge at
// d - h - o (d = surface width / W x i rounded, h = half its width rounded, o = 100 x scroll) and a
// tick two pixels wide at that left edge. A step of 0 (no usable range) labels 0 alone.
std::vector<AxisMark> diagramXMarks(const XAxisFrame& frame) {
    constexpr int maxLabels = 1000;
    const double range = frame.xMax;
    const double step = diagramLabelStep(range);
    const double width = surfaceWidth(frame.zoom);
    const double o = double(scrollUnit) * frame.scrollValue;
    const double last = range + 1e-12 * std::abs(range);  // the label at W itself is not lost to rounding
    std::vector<AxisMark> marks;
    for (int k = 0; k < maxLabels; ++k) {
        const double i = k * step;
        if (k > 0 && (!(step > 0) || i > last)) break;
        AxisMark mark;
        const double d = range > 0 ? roundHalfEven(width / range * i, 0) : 0;
        mark.text = formatPattern(i, 2);
        const double h = roundHalfEven(frame.textWidth(mark.text) / 2, 0);
        mark.textLeft = d - h - o;
        mark.textTop = 100;
        mark.tickX1 = mark.tickX2 = d - h - o;
        mark.tickY1 = 0;
        mark.tickY2 = 100;
        mark.penWidth = 2;
        marks.push_back(std::move(mark));
    }
    return marks;
}

// Whether x marks print readably on the strip: at least three labels lie wholly on it, their
// texts differ (labels of "0.00" cannot tell apart a step below 0.01), no two that show run into
// each other and no two ticks on it stand closer than minimumTickGap.
bool readableXMarks(const std::vector<AxisMark>& marks, const XAxisFrame& frame, double stripWidth) {
    constexpr double gap = 30;  // twips between two labels
    struct Box {
        double left, right;
    };
    std::vector<Box> shown;
    std::vector<double> ticks;
    std::set<std::string> texts;
    int whole = 0;
    for (const AxisMark& mark : marks) {
        if (mark.tickX1 >= 0 && mark.tickX1 <= stripWidth) ticks.push_back(mark.tickX1);
        if (mark.text.empty()) continue;
        const Box box{mark.textLeft, mark.textLeft + frame.textWidth(mark.text)};
        if (box.right <= 0 || box.left >= stripWidth) continue;
        if (box.left >= 0 && box.right <= stripWidth) ++whole;
        if (!texts.insert(mark.text).second) return false;
        shown.push_back(box);
    }
    if (whole < 3) return false;
    std::sort(shown.begin(), shown.end(), [](const Box& a, const Box& b) { return a.left < b.left; });
    for (std::size_t i = 1; i < shown.size(); ++i)
        if (shown[i].left < shown[i - 1].right + gap) return false;
    std::sort(ticks.begin(), ticks.end());
    for (std::size_t i = 1; i < ticks.size(); ++i)
        if (ticks[i] - ticks[i - 1] < minimumTickGap) return false;
    return true;
}

// The x labels of the diagram: the rule above where it reads, else a 1-2-5 scale over the part of
// the surface the plot window shows, each label centred on its tick at its displacement's place
// and the end labels held on the strip.
std::vector<AxisMark> diagramXAxis(const XAxisFrame& frame) {
    const PlotGeometry geometry = diagramGeometry();
    const double stripWidth = geometry.xStrip.width;
    std::vector<AxisMark> marks = diagramXMarks(frame);
    const double range = frame.xMax;
    if (!(range > 0) || !std::isfinite(range) || readableXMarks(marks, frame, stripWidth)) return marks;

    const double width = surfaceWidth(frame.zoom);
    const double o = double(scrollUnit) * frame.scrollValue;
    const double shift = geometry.plotWindow.left - geometry.xStrip.left;  // the surface's 0 on the strip
    const double low = o / width * range, high = std::min(range, (o + geometry.plotWindow.width) / width * range);
    const double length = (high - low) / range * width;
    std::vector<ScaleLabel> labels =
        sideBySideScaleLabels(low, high, length, frame.textWidth, 60, formatPattern(range, 2));
    if (labels.empty()) return marks;
    std::vector<AxisMark> stepped;
    for (ScaleLabel& label : labels) {
        AxisMark mark;
        mark.text = std::move(label.text);
        const double textWidth = frame.textWidth(mark.text);
        mark.tickX1 = mark.tickX2 = shift + label.value / range * width - o;
        mark.tickY1 = 0;
        mark.tickY2 = 100;
        mark.penWidth = 2;
        mark.textLeft = std::clamp(mark.tickX1 - textWidth / 2, 0.0, std::max(0.0, stripWidth - textWidth));
        mark.textTop = 100;
        stepped.push_back(std::move(mark));
    }
    return stepped;
}

// The legend: a white box with a short line in each series' colour and its name.
QWidget* makeLegend(QWidget* parent) {
    auto* legend = new QFrame(parent);
    legend->setFrameShape(QFrame::Box);
    legend->setAutoFillBackground(true);
    QPalette palette = legend->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    legend->setPalette(palette);
    const Form form(legend);
    constexpr int rowTwips = 300, topTwips = 15;
    for (std::size_t k = 0; k < diagramLegend.size(); ++k) {
        const int top = topTwips + int(k) * rowTwips;
        auto* line = new QFrame(legend);
        line->setAutoFillBackground(true);
        QPalette colour = line->palette();
        colour.setColor(QPalette::Window, diagramLegend[k].colour);
        line->setPalette(colour);
        line->setGeometry(twips(90), twips(top + rowTwips / 2) - 1, twips(300), 2);
        form.label("", QString::fromLatin1(diagramLegend[k].name), {450, top, 900, rowTwips});
    }
    return legend;
}

}  // namespace

DiagramWindow::DiagramWindow(QWidget* source, Prompts& prompts, Printing& printing, QWidget* parent)
    : WindowBase({.name = "DiagramWindow",
                  .title = QStringLiteral("Diagram"),
                  .width = windowWidthTwips,
                  .height = windowHeightTwips,
                  .closeButtonOnly = true},
                 prompts, parent, {}, &printing),
      source_(source) {
    layOut();
    fitCaptions(this);
    // The printer list is filled at the first activation.
    usePrinterList(xprinter, PrinterRefill::OnRequest);

    connect(Command1, &QPushButton::clicked, this, [this] { closeChild(this); });
    connect(Command2, &QPushButton::clicked, this, &DiagramWindow::print);
    // The view redrew its curves at the new width; a drawing pass follows, as a new drawing does.
    connect(plot, &PlotView::zoomChanged, this, [this] {
        if (activated_) drawSeries();
    });
}

DiagramWindow::~DiagramWindow() = default;

void DiagramWindow::layOut() {
    const Form form(this);
    plot = form.add(new PlotView(PlotLayout::Spectrum, QStringLiteral("Label7"), diagramGeometry(), this), "PlotView",
                    {containerLeftTwips, containerTopTwips, containerTwips.width(), containerHeightTwips});
    plot->setFixedSize(twips(containerTwips.width()), twips(containerHeightTwips));
    plot->setXLabelRule(diagramXAxis);
    // "Copy data": every drawn series with its own Sd column.
    enableDiagramMenu(*plot, prompts_, [this] { return plotDataText(shown_); });
    plot->setReadoutRule([this](double x, double) {
        return Readout{diagramReadoutValue(diagram_, x), diagramReadoutText(diagram_, x)};
    });
    // The view's scroll bar, zoom caption and slider stand at the window's own places below the plot.
    for (QWidget* control : {static_cast<QWidget*>(plot->HScroll1), static_cast<QWidget*>(plot->Label6),
                             static_cast<QWidget*>(plot->Slider1)}) {
        control->setParent(this);
        control->show();
    }
    HScroll1 = form.add(plot->HScroll1, "HScroll1", {105, 5730, 10215, 225});
    Label11 = form.add(plot->Label6, "Label11", {105, 6105, 1530, 255});
    Slider1 = form.add(plot->Slider1, "Slider1", {1650, 6060, 2040, 225});
    // The zoom follows the slider when it is released, not at every value it is dragged over.
    Slider1->setTracking(false);

    // The legend over the top right of the plot, on the container, so that a saved image has it too.
    Picture1 = Form(plot->picContainer)
                   .add(makeLegend(plot->picContainer), "Picture1",
                        {8520 - containerLeftTwips, 525 - containerTopTwips, 1365, 1530});
    Picture1->raise();

    Label1 = form.label("Label1", QStringLiteral("Select Device :"), {3840, 6105, 1170, 255});
    xprinter = form.add(new QComboBox(this), "xprinter", {5055, 6075, 2580, 315});
    xprinter->setEditable(false);
    Label1->setBuddy(xprinter);
    Command2 = form.button("Command2", QStringLiteral("Print"), {7695, 6030, 1260, 360});
    Command1 = form.button("Command1", QStringLiteral("Close"), {9030, 6030, 1260, 360});
}

void DiagramWindow::showEvent(QShowEvent* event) {
    WindowBase::showEvent(event);
    activate();
}

void DiagramWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) activate();
    WindowBase::changeEvent(event);
}

void DiagramWindow::activate() {
    if (activated_) return;
    activated_ = true;
    fillPrinters();
    double scaleA = 0;
    if (const auto* source = dynamic_cast<const DiagramSource*>(source_.data())) {
        diagram_ = readDiagramSeries(source->resultTable());
        scaleA = source->demandScaleA();
        firstTexts_ = source->resultTexts();
    }
    plot->setAxisNames(qtext(sdAxisName()), QStringLiteral("Sa (g)"));
    plot->setScaleA(scaleA);
    plot->clearSurface();
    drawSeries();
}

void DiagramWindow::drawSeries() {
    struct Entry {
        const DiagramSeries& series;
        std::size_t legend;  // its line in diagramLegend
    };
    // Drawing order: Demand, R.Demand, Capacity, bilinear, Banana.Cr. Without a performance point
    // there is no bilinear curve to draw, which is no failure.
    std::vector<Entry> order{{diagram_.demand, 0}, {diagram_.reducedDemand, 1}, {diagram_.capacity, 2}};
    if (diagram_.hasBilinear()) order.push_back({diagram_.bilinear, 4});
    order.push_back({diagram_.banana, 3});

    // y from 0 to 1.5 x the last capacity S(api), raised where a series drawn reaches higher (the
    // demand spectrum mostly does) to 1.2 x its highest ordinate, so that every series named in the
    // legend shows; x from 0 to the x range. Without both no series can be placed.
    const double range = diagram_.xRange;
    double top = diagram_.capacity.y.size() > 1 ? 1.5 * diagram_.capacity.y.back() : 0;
    if (top > 0 && std::isfinite(top)) {
        for (const Entry& entry : order) {
            const DiagramSeries& s = entry.series;
            if (s.y.size() < 2 || s.x.size() < s.y.size()) continue;
            for (std::size_t i = 1; i < s.y.size(); ++i)
                if (std::isfinite(s.y[i])) top = std::max(top, 1.2 * s.y[i]);
        }
    }
    const bool scaled = range > 0 && std::isfinite(range) && top > 0 && std::isfinite(top);

    std::vector<PlotCurve> curves;
    std::array<std::optional<DataSeries>, diagramLegend.size()> data;  // in the legend's order
    int failed = 0;
    for (const Entry& entry : order) {
        const DiagramSeries& s = entry.series;
        // Elements 1 to the last of y, each with its x.
        if (!scaled || s.y.size() < 2 || s.x.size() < s.y.size()) {
            ++failed;
            continue;
        }
        PlotCurve curve;
        curve.x.assign(s.x.begin() + 1, s.x.begin() + std::ptrdiff_t(s.y.size()));
        curve.y.assign(s.y.begin() + 1, s.y.end());
        curve.colour = diagramLegend[entry.legend].colour;
        curve.width = 2;
        data[entry.legend] = DataSeries{diagramLegend[entry.legend].name, sdAxisName(), "Sa (g)", curve.x, curve.y};
        curves.push_back(std::move(curve));
    }
    shown_.clear();
    if (scaled) {
        plot->drawCurves(range, top, std::move(curves));
        for (std::optional<DataSeries>& series : data)
            if (series) shown_.push_back(std::move(*series));
        plot->setPointMarks(performancePointMarks());
    } else {
        plot->clearSurface();
    }
    for (int k = 0; k < failed; ++k) prompts_.message(readFailure, QString(), Buttons::Ok, Icon::None);
}

// The performance point is the bilinear curve's last point: the crossing of the reduced demand and
// the capacity spectrum.
std::vector<PointMark> DiagramWindow::performancePointMarks() const {
    if (!diagram_.hasBilinear()) return {};
    const double sd = diagram_.bilinear.x.size() >= diagram_.bilinear.y.size() ? diagram_.bilinear.x.back() : NAN;
    const double sa = diagram_.bilinear.y.back();
    if (!std::isfinite(sd) || !std::isfinite(sa)) return {};
    const std::string unit = firstTexts_.unit.empty() ? "" : " " + firstTexts_.unit;
    return {
        {sd, sa, Qt::black,
         qtext("Performance point: Sd = " + formatPattern(sd, 2) + unit + ", Sa = " + formatPattern(sa, 3) + " g")}};
}

std::string DiagramWindow::sdAxisName() const {
    return firstTexts_.unit.empty() ? "Sd" : "Sd (" + firstTexts_.unit + ")";
}

DiagramResultTexts DiagramWindow::resultTexts() const {
    if (const auto* source = dynamic_cast<const DiagramSource*>(source_.data())) return source->resultTexts();
    return firstTexts_;
}

PrintPage DiagramWindow::printPage() {
    // The diagram (picContainer) whole, with the legend over it and both label strips, where the
    // print capture of the window into the image at (20, 1400) twips puts it.
    const QRect container = plot->geometry();
    PrintPage page;
    page.unit = PageUnit::Twips;
    page.drawings.push_back(drawingOf(*this, container, capturedPlace(container, {20, 1400})));
    pic1_ = page.drawings.front().picture;
    page.texts.push_back({QStringLiteral("Diagram & Result"), QPointF(100, 100), QString(), 0});
    const DiagramResultTexts texts = resultTexts();
    const auto line = [&](double top, const QString& text) {
        page.texts.push_back({text, QPointF(100, top), QStringLiteral("Tahoma"), 7});
    };
    line(400, QStringLiteral("Target.Disp : ") + qtext(texts.targetDisp) + QLatin1Char(' ') + qtext(texts.unit));
    line(700, QStringLiteral("SRA= ") + qtext(texts.sra));
    line(1000, QStringLiteral("SRV= ") + qtext(texts.srv));
    line(1300, QStringLiteral("Beff= ") + qtext(texts.beff));
    return page;
}

void DiagramWindow::print() { printOut(printPage()); }

}  // namespace quelvar
