#include "plot/PlotView.h"

#include "base/Twips.h"
#include "plot/PaintTarget.h"
#include "text/Numbers.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace quelvar {

namespace {

const QColor surfaceColour(255, 255, 238);    // &H00EEFFFF&
const QColor curveColour(255, 0, 0);          // &H000000FF&
const QColor crosshairColour(128, 128, 255);  // &H00FF8080&
const QColor readoutColour(255, 255, 225);    // tooltip yellow

// Tahoma where installed, else a sans font of similar width. Sizes are in pixels at the 15 twips
// per pixel of the layout (6.75 pt = 9 px, 8.25 pt = 11 px), so the labels fit their strips on
// any screen.
QFont plotFont(int pixels) {
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const char* name : {"Tahoma", "DejaVu Sans Condensed", "DejaVu Sans"}) {
            if (families.contains(QString::fromLatin1(name))) return QString::fromLatin1(name);
        }
        return QString();
    }();
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

// The record layout's readout before the pointer moves.
const char* const initialRecordReadout = "0 Sec";

QRect twipsRect(const TwipsRect& r) { return {twips(r.left), twips(r.top), twips(r.width), twips(r.height)}; }

// A child that paints through a function and reports mouse movement; the parts of the view.
class PaintedWidget final : public QWidget {
public:
    using Painter = std::function<void(QPainter&, const QRect&)>;
    using MouseMove = std::function<void(const QPointF&)>;

    PaintedWidget(const char* name, QWidget* parent, bool opaque, Painter paint, MouseMove move = {})
        : QWidget(parent), paint_(std::move(paint)), move_(std::move(move)) {
        setObjectName(QString::fromLatin1(name));
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
        setMouseTracking(bool(move_));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        paint_(painter, event->rect());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (move_) move_(event->position());
        QWidget::mouseMoveEvent(event);
    }

private:
    Painter paint_;
    MouseMove move_;
};

// The label strips reach this far beyond their rectangles, transparent there, so that the labels
// and ticks that the placement rules put just outside a strip (the label of 0 centred on the left
// edge, the last label on the right edge) are shown whole.
constexpr int xStripOverhang = 300;  // twips, left and right
constexpr int yStripOverhang = 150;  // twips, above and below
// The y strip also reaches left to the container's edge, where a label too wide for the strip
// moves clear of its tick.
constexpr int yStripLeftOverhang = 600;  // twips

// The widget rectangle of a strip: its rectangle grown by the overhang, inside the container.
QRect stripWidgetRect(const TwipsRect& strip, int overhangX, int overhangY, const QSize& container) {
    const QRect grown =
        twipsRect(strip).adjusted(-twips(overhangX), -twips(overhangY), twips(overhangX), twips(overhangY));
    return grown.intersected(QRect(QPoint(0, 0), container));
}

// A white strip with its ticks and labels; mark positions are twips from the strip's top-left
// corner, `strip` in the widget. With `clearOfTicks` a label that would run into the horizontal
// tick beside it ("0.010" in a strip 300 twips wide) ends a pixel before the tick instead, reaching
// into the strip's left overhang.
void paintStrip(QPainter& painter, const QWidget& widget, const QRect& strip, const std::vector<AxisMark>& marks,
                bool clearOfTicks = false) {
    painter.fillRect(strip, Qt::white);
    painter.translate(strip.topLeft());
    painter.setFont(widget.font());
    const QFontMetricsF metrics(widget.font());
    const double tw = twipsPerPixel;
    for (const AxisMark& mark : marks) {
        painter.setPen(linePen(painter, Qt::black, mark.penWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(mark.tickX1 / tw, mark.tickY1 / tw), QPointF(mark.tickX2 / tw, mark.tickY2 / tw));
        if (!mark.text.empty()) {
            const QString text = QString::fromStdString(mark.text);
            double left = mark.textLeft / tw;
            const double top = mark.textTop / tw;
            const double tickLeft = std::min(mark.tickX1, mark.tickX2) / tw;
            const double tickY = mark.tickY1 / tw;
            const bool besideTick = mark.tickY1 == mark.tickY2 && tickY >= top && tickY <= top + metrics.height();
            const double width = metrics.horizontalAdvance(text);
            if (clearOfTicks && besideTick && left < tickLeft && left + width > tickLeft - 1) {
                left = tickLeft - 1 - width;
            }
            painter.drawText(QPointF(left, top + metrics.ascent()), text);
        }
    }
}

// The container's background picture: white with a faint grid.
void paintContainer(QPainter& painter, const QWidget& container) {
    const QRect r = container.rect();
    painter.fillRect(r, Qt::white);
    painter.setPen(linePen(painter, QColor(236, 241, 248), 1));
    for (int x = 10; x < r.width(); x += 20) painter.drawLine(x, 0, x, r.height());
    for (int y = 10; y < r.height(); y += 20) painter.drawLine(0, y, r.width(), y);
}

// Keeps far-away points at a distance the raster engine handles; the visible part of a segment
// to such a point barely moves.
double clampPixel(double v) { return std::clamp(v, -1e5, 1e5); }

}  // namespace

PlotView::PlotView(PlotLayout layout, const QString& readoutName, QWidget* parent)
    : PlotView(layout, readoutName, plotGeometry(layout), parent) {}

PlotView::PlotView(PlotLayout layout, const QString& readoutName, const PlotGeometry& geometry, QWidget* parent)
    : QWidget(parent), layout_(layout), geometry_(geometry) {
    layOut(readoutName);
}

void PlotView::layOut(const QString& readoutName) {
    setObjectName(QStringLiteral("PlotView"));
    const PlotGeometry& g = geometry_;
    const QFont stripFont = plotFont(9);

    picContainer = new PaintedWidget("picContainer", this, true, [this](QPainter& p, const QRect&) {
        paintContainer(p, *picContainer);
        paintNames(p);
    });
    picContainer->setFont(stripFont);
    picContainer->setGeometry(0, 0, twips(g.containerWidth), twips(g.containerHeight));
    const QSize container = picContainer->size();

    const QRect yStripWidget = stripWidgetRect(g.yStrip, 0, yStripOverhang, container)
                                   .united(stripWidgetRect(g.yStrip, yStripLeftOverhang, 0, container))
                                   .intersected(QRect(0, 0, twips(g.yStrip.left + g.yStrip.width), container.height()));
    const QRect yStrip = twipsRect(g.yStrip).translated(-yStripWidget.topLeft());
    PicySxale = new PaintedWidget("PicySxale", picContainer, false, [this, yStrip](QPainter& p, const QRect&) {
        paintStrip(p, *PicySxale, yStrip, yMarks_, true);
    });
    PicySxale->setFont(stripFont);
    PicySxale->setGeometry(yStripWidget);
    PicySxale->setAttribute(Qt::WA_TransparentForMouseEvents);  // its overhang must not catch the mouse

    picNemodar1 = new QWidget(picContainer);
    picNemodar1->setObjectName(QStringLiteral("picNemodar1"));
    picNemodar1->setAutoFillBackground(true);
    QPalette palette = picNemodar1->palette();
    palette.setColor(QPalette::Window, surfaceColour);
    picNemodar1->setPalette(palette);
    picNemodar1->setGeometry(twipsRect(g.plotWindow));

    picNemodar = new PaintedWidget(
        "picNemodar", picNemodar1, true, [this](QPainter& p, const QRect& area) { paintSurface(p, area); },
        [this](const QPointF& position) { followPointer(position.x()); });
    picNemodar->setGeometry(twips(g.surfaceLeft), twips(g.surfaceTop), twips(plotBaseWidth), twips(g.surfaceHeight));

    // Above the surface and not scrolled with it, for the legend; the mouse goes through to the surface.
    plotOverlay =
        new PaintedWidget("plotOverlay", picNemodar1, false, [this](QPainter& p, const QRect&) { paintOverlay(p); });
    plotOverlay->setFont(stripFont);
    plotOverlay->setGeometry(picNemodar1->rect());
    plotOverlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    plotOverlay->raise();

    const QRect xStripWidget = stripWidgetRect(g.xStrip, xStripOverhang, 0, container);
    const QRect xStrip = twipsRect(g.xStrip).translated(-xStripWidget.topLeft());
    PicxSxale = new PaintedWidget("PicxSxale", picContainer, false, [this, xStrip](QPainter& p, const QRect&) {
        paintStrip(p, *PicxSxale, xStrip, xMarks_);
    });
    PicxSxale->setFont(stripFont);
    PicxSxale->setGeometry(xStripWidget);
    PicxSxale->setAttribute(Qt::WA_TransparentForMouseEvents);

    readoutLabel = nullptr;
    if (!readoutName.isEmpty()) {
        readoutLabel = new ScreenOnlyLabel(picContainer, readoutColour);
        readoutLabel->setObjectName(readoutName);
        readoutLabel->setFont(plotFont(11));
        readoutLabel->setFrameShape(QFrame::Box);
        readoutLabel->setLineWidth(1);
        readoutLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QPalette yellow = readoutLabel->palette();
        yellow.setColor(QPalette::Window, readoutColour);
        yellow.setColor(QPalette::WindowText, Qt::black);
        readoutLabel->setPalette(yellow);
        const int right = g.plotWindow.left + g.plotWindow.width;
        readoutLabel->setGeometry(twips(right - g.readoutWidth), twips(60), twips(g.readoutWidth), twips(270));
        if (layout_ == PlotLayout::Record) setReadoutText(initialRecordReadout);
    }
    if (layout_ == PlotLayout::Record) {
        xName_ = QStringLiteral("t (s)");
        yName_ = QStringLiteral("a (g)");
    }

    // Below the container: the scroll bar across its width, then the zoom caption and slider.
    const int below = g.containerHeight;
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setRange(0, 0);
    HScroll1->setPageStep(20);
    HScroll1->setSingleStep(1);
    HScroll1->setEnabled(false);
    HScroll1->setGeometry(0, twips(below + 60), twips(g.containerWidth), twips(225));

    Label6 = new QLabel(QString::fromLatin1(initialZoomCaption), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setGeometry(0, twips(below + 345), twips(1560), twips(255));

    Slider1 = new QSlider(Qt::Horizontal, this);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider1->setRange(1, 10);
    Slider1->setValue(1);
    Slider1->setPageStep(1);
    Slider1->setTickPosition(QSlider::TicksBelow);
    Slider1->setTickInterval(1);
    Slider1->setGeometry(twips(1560), twips(below + 330), twips(2040), twips(285));

    setFixedSize(twips(g.containerWidth), twips(below + 660));

    image_ = QImage(picNemodar->size(), QImage::Format_RGB32);
    image_.fill(surfaceColour);

    connect(Slider1, &QSlider::valueChanged, this, &PlotView::zoomTo);
    connect(HScroll1, &QScrollBar::valueChanged, this, &PlotView::scrollTo);
}

void PlotView::setRecordScale(double peakTarget, double peakValue, double scalingFactor) {
    peakTarget_ = peakTarget;
    peakValue_ = peakValue;
    scalingFactor_ = scalingFactor;
}

void PlotView::setScaleA(double scaleA) { scaleA_ = scaleA; }

void PlotView::setXLabelRule(XLabelRule rule) { xLabelRule_ = std::move(rule); }
void PlotView::setYLabelRule(YLabelRule rule) { yLabelRule_ = std::move(rule); }
void PlotView::setReadoutRule(ReadoutRule rule) { readoutRule_ = std::move(rule); }
void PlotView::setStepSource(StepSource source) { stepSource_ = std::move(source); }
void PlotView::setReadoutEnabled(bool enabled) { readoutEnabled_ = enabled; }

void PlotView::drawCurve(const std::vector<double>& series, double step, std::size_t lastSlot) {
    series_ = series;
    step_ = step;
    xMax_ = series.empty() ? 0 : double(series.size() - 1);
    fromSeries_ = true;
    drawn_ = true;
    curves_.clear();
    curves_.push_back({{}, series, curveColour, 1, Qt::SolidLine, lastSlot});
    redraw();
}

void PlotView::addCurve(const std::vector<double>& series, QColor colour, Qt::PenStyle style, std::size_t lastSlot,
                        int width) {
    curves_.push_back({{}, series, colour, std::max(width, 1), style, lastSlot});
    renderSurface();
}

void PlotView::drawCurves(double xMax, double yMax, std::vector<PlotCurve> curves) {
    series_.clear();
    step_ = 1;
    xMax_ = std::isfinite(xMax) && xMax > 0 ? xMax : 0;
    range_ = {std::isfinite(yMax) && yMax > 0 ? yMax : 1.0};
    fromSeries_ = false;
    drawn_ = true;
    curves_.clear();
    for (PlotCurve& c : curves) {
        curves_.push_back({std::move(c.x), std::move(c.y), c.colour, std::max(c.width, 1), c.style, c.lastSlot});
    }
    redraw();
}

void PlotView::clearSurface() {
    curves_.clear();
    verticalMarkers_.clear();
    series_.clear();
    pointMarks_.clear();
    // The crosshair and the readout of the earlier drawing go with it.
    line2_ = line3_ = QLineF();
    setReadoutText(layout_ == PlotLayout::Record ? initialRecordReadout : "");
    fromSeries_ = false;
    drawn_ = false;
    image_.fill(surfaceColour);
    xMarks_.clear();
    picNemodar->update();
    PicxSxale->update();
}

void PlotView::setLevelMarks(std::vector<std::pair<double, QColor>> marks) {
    levelMarks_ = std::move(marks);
    picNemodar->update();
}

void PlotView::setVerticalMarkers(std::vector<VerticalMarker> markers) {
    verticalMarkers_ = std::move(markers);
    renderSurface();
}

void PlotView::setPointMarks(std::vector<PointMark> marks) {
    pointMarks_ = std::move(marks);
    renderSurface();
}

std::vector<PlotCurve> PlotView::drawnCurves() const {
    std::vector<PlotCurve> curves;
    curves.reserve(curves_.size());
    for (const Curve& c : curves_) curves.push_back({c.x, c.y, c.colour, c.width, c.style, c.lastSlot});
    return curves;
}

DataSeries PlotView::shownSeries(std::string name, std::string xName, std::string yName) const {
    if (!drawn_ || !fromSeries_ || curves_.empty() || series_.size() < 2) {
        return {std::move(name), std::move(xName), std::move(yName), {}, {}};
    }
    const std::size_t last = std::min(curves_.front().lastSlot, series_.size() - 1);
    return indexedSeries(std::move(name), std::move(xName), std::move(yName), series_, step_, last);
}

double PlotView::valueAt(double x) const {
    try {
        return seriesValueAt(series_, x);
    } catch (...) {
        return 0;
    }
}

int PlotView::zoom() const { return Slider1->value(); }
int PlotView::scrollValue() const { return HScroll1->value(); }

QString PlotView::readoutText() const { return QString::fromStdString(readoutText_); }

void PlotView::zoomTo(int zoom) {
    Label6->setText(QString::fromStdString(zoomCaption(zoom)));
    HScroll1->setEnabled(zoom != 1);
    redraw();
    emit zoomChanged(zoom);
}

void PlotView::scrollTo(int value) {
    picNemodar->move(twips(-double(scrollUnit) * value), picNemodar->y());
    updateXLabels();
}

// Sets the surface to its zoomed width at the left of the plot window with its bottom on the
// window's bottom, scrolls back to 0, draws the curves and both label strips.
void PlotView::redraw() {
    if (fromSeries_) {
        const double peak = seriesPeak(series_);
        range_ = layout_ == PlotLayout::Record ? recordRange(peakTarget_, peak) : spectrumRange(peak);
    }
    const int z = zoom();
    {
        const QSignalBlocker blocker(HScroll1);
        HScroll1->setMaximum(scrollMaximum(z));
        HScroll1->setValue(0);
    }
    picNemodar->setGeometry(0, twips(geometry_.plotWindow.height - geometry_.surfaceHeight), twips(surfaceWidth(z)),
                            twips(geometry_.surfaceHeight));
    renderSurface();
    updateXLabels();
    updateYLabels();
}

QSizeF PlotView::surfacePixels() const {
    return {surfaceWidth(zoom()) / double(twipsPerPixel), geometry_.surfaceHeight / double(twipsPerPixel)};
}

double PlotView::yTop() const { return range_.yMax; }
double PlotView::yBottom() const { return layout_ == PlotLayout::Record ? -range_.yMax : 0; }

// The top of the range falls on the first pixel row and the bottom on the last, so that a flat
// spectrum at 0 shows on the bottom row and the record's zero line on the middle row.
QPointF PlotView::toPixel(double x, double y) const {
    const QSizeF size = surfacePixels();
    const double px = xMax_ > 0 ? x / xMax_ * size.width() : 0;
    const double py = (yTop() - y) / (yTop() - yBottom()) * (size.height() - 1);
    return {clampPixel(px), clampPixel(py)};
}

// The screen keeps the drawing as an image, so that the crosshair moves over it without drawing the
// curves again.
void PlotView::renderSurface() {
    const qreal ratio = picNemodar->devicePixelRatioF();
    image_ = QImage((QSizeF(picNemodar->size()) * ratio).toSize(), QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio);
    QPainter painter(&image_);
    paintDrawing(painter);
    painter.end();
    picNemodar->update();
}

// The drawing of the surface in its pixels: background, curves, the record layout's zero line and
// the point marks. The screen's image and every replay (image, SVG, PDF, page) draw through here.
void PlotView::paintDrawing(QPainter& painter) const {
    painter.fillRect(QRectF(QPointF(0, 0), surfacePixels()), surfaceColour);
    if (xMax_ > 0) {
        // Each marker on the middle of its pixel column, so that it stays one pixel wide.
        for (const VerticalMarker& marker : verticalMarkers_) {
            if (!std::isfinite(marker.x)) continue;
            painter.setPen(linePen(painter, marker.colour, 1, marker.style, Qt::FlatCap));
            const double x = std::floor(toPixel(marker.x, 0).x()) + 0.5;
            painter.drawLine(QPointF(x, 0), QPointF(x, surfacePixels().height()));
        }
    }
    for (const Curve& curve : curves_) drawPolyline(painter, curve);
    if (drawn_ && layout_ == PlotLayout::Record) {
        painter.setPen(linePen(painter, Qt::black, 1));
        const double zero = toPixel(0, 0).y();
        painter.drawLine(QPointF(0, zero), QPointF(surfacePixels().width(), zero));
    }
    drawPointMarks(painter);
}

namespace {

constexpr double markRadius = 4;  // pixels of a point mark's circle
constexpr double markGap = 4;     // pixels between the circle and its label

}  // namespace

QRectF PlotView::pointLabelRect(const PointMark& mark) const {
    if (!drawn_ || mark.label.isEmpty() || !(xMax_ > 0)) return {};
    const QFontMetricsF metrics(plotOverlay->font());
    const QSizeF size(metrics.horizontalAdvance(mark.label) + 4, metrics.height());
    const QPointF at = toPixel(mark.x, mark.y);
    const QSizeF surface = surfacePixels();
    // Above and right of the point; to its left or below it where the surface ends.
    double left = at.x() + markRadius + markGap;
    if (left + size.width() > surface.width()) left = at.x() - markRadius - markGap - size.width();
    double top = at.y() - markRadius - markGap - size.height();
    if (top < 0) top = at.y() + markRadius + markGap;
    return {QPointF(std::max(0.0, left), std::clamp(top, 0.0, std::max(0.0, surface.height() - size.height()))), size};
}

void PlotView::drawPointMarks(QPainter& painter) const {
    if (!drawn_ || !(xMax_ > 0)) return;
    painter.setFont(plotOverlay->font());
    const QFontMetricsF metrics(plotOverlay->font());
    for (const PointMark& mark : pointMarks_) {
        if (!std::isfinite(mark.x) || !std::isfinite(mark.y)) continue;
        const QPointF at = toPixel(mark.x, mark.y);
        painter.setPen(linePen(painter, mark.colour, 2));
        painter.setBrush(Qt::white);
        painter.drawEllipse(at, markRadius, markRadius);
        painter.setBrush(Qt::NoBrush);
        const QRectF box = pointLabelRect(mark);
        if (box.isNull()) continue;
        painter.fillRect(box, QColor(255, 255, 255, 225));
        painter.setPen(Qt::black);
        painter.drawText(QPointF(box.left() + 2, box.top() + metrics.ascent()), mark.label);
    }
}

// One polyline through the points of the curve. Drawn into pixels, where many consecutive points
// fall into one pixel column of the device only the first, the lowest, the highest and the last of
// them are kept, in their order: the line covers the same pixels, and a long record at zoom 1 draws
// a few points per column. A vector file or a page gets every point.
void PlotView::drawPolyline(QPainter& painter, const Curve& curve) const {
    if (!(xMax_ > 0)) return;
    const bool indexed = curve.x.empty();
    const std::size_t first = indexed ? 1 : 0;
    const std::size_t size = indexed ? curve.y.size() : std::min(curve.x.size(), curve.y.size());
    const std::size_t count = indexed && curve.lastSlot < size ? curve.lastSlot + 1 : size;
    painter.setPen(linePen(painter, curve.colour, curve.width, curve.style, Qt::RoundCap, Qt::RoundJoin));
    const double columns = paintsPixels(painter) ? std::abs(painter.deviceTransform().m11()) : 0;

    std::vector<QPointF> points;
    points.reserve(std::min<std::size_t>(count, 4 * std::size_t(surfacePixels().width() + 2)));
    struct Column {
        double column = 0;
        std::size_t low = 0, high = 0;  // sample numbers of the extremes
        QPointF firstPoint, lowPoint, highPoint, lastPoint;
        std::size_t firstIndex = 0, lastIndex = 0;
    } c;
    bool open = false;
    const auto close = [&] {
        if (!open) return;
        points.push_back(c.firstPoint);
        const bool lowFirst = c.low < c.high;
        const std::pair<std::size_t, QPointF> inner[2] = {
            lowFirst ? std::pair{c.low, c.lowPoint} : std::pair{c.high, c.highPoint},
            lowFirst ? std::pair{c.high, c.highPoint} : std::pair{c.low, c.lowPoint}};
        for (const auto& [index, point] : inner) {
            if (index != c.firstIndex && index != c.lastIndex) points.push_back(point);
        }
        if (c.lastIndex != c.firstIndex) points.push_back(c.lastPoint);
        open = false;
    };
    const auto flush = [&] {
        close();
        if (points.size() == 1) points.push_back(points.front());
        if (!points.empty()) painter.drawPolyline(points.data(), int(points.size()));
        points.clear();
    };
    for (std::size_t i = first; i < count; ++i) {
        const double x = indexed ? double(i) : curve.x[i];
        const double y = curve.y[i];
        if (!std::isfinite(x) || !std::isfinite(y)) {
            flush();
            continue;
        }
        const QPointF p = toPixel(x, y);
        if (!(columns > 0)) {
            points.push_back(p);
            continue;
        }
        const double column = std::floor(p.x() * columns);
        if (open && column == c.column) {
            c.lastPoint = p;
            c.lastIndex = i;
            if (p.y() > c.lowPoint.y()) {
                c.lowPoint = p;
                c.low = i;
            }
            if (p.y() < c.highPoint.y()) {
                c.highPoint = p;
                c.high = i;
            }
        } else {
            close();
            c = {column, i, i, p, p, p, p, i, i};
            open = true;
        }
    }
    flush();
}

void PlotView::updateXLabels() {
    const QFontMetricsF metrics(PicxSxale->font());
    XAxisFrame frame;
    frame.xMax = xMax_;
    frame.step = step_;
    frame.zoom = zoom();
    frame.scrollValue = scrollValue();
    frame.textWidth = [metrics](const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(text)) * twipsPerPixel;
    };
    if (!drawn_) {
        xMarks_.clear();
    } else if (xLabelRule_) {
        xMarks_ = xLabelRule_(frame);
    } else if (fromSeries_) {
        xMarks_ = indexXAxis(layout_, std::size_t(xMax_), step_, frame.zoom, frame.scrollValue, frame.textWidth);
    } else {
        XAxisInput input;
        input.length = xMax_;
        input.surfaceWidth = surfaceWidth(frame.zoom);
        input.twipsPerUnit = xMax_ > 0 ? input.surfaceWidth / xMax_ : 0;
        input.scrollValue = frame.scrollValue;
        input.centredTicks = layout_ == PlotLayout::Spectrum;
        xMarks_ = xAxisMarks(input, frame.textWidth);
    }
    PicxSxale->update();
}

void PlotView::updateYLabels() {
    if (!drawn_) return;
    YAxisFrame frame;
    frame.yMax = range_.yMax;
    frame.stripWidth = geometry_.yStrip.width;
    frame.stripHeight = geometry_.yStrip.height;
    frame.plotHeight = geometry_.surfaceHeight;
    frame.labelHeight = labelHeight();
    if (yLabelRule_) {
        yMarks_ = yLabelRule_(frame);
    } else if (layout_ == PlotLayout::Record) {
        yMarks_ = readableRecordYAxis(frame.yMax, recordYLabelStep(peakValue_, scalingFactor_), frame.stripWidth,
                                      frame.stripHeight, frame.labelHeight);
    } else {
        const int g = spectrumYLabelStep(scaleA_);
        yMarks_ = readableSpectrumYAxis(frame.yMax, g, g, frame.stripHeight, frame.plotHeight, frame.labelHeight);
    }
    PicySxale->update();
}

double PlotView::labelHeight() const { return QFontMetricsF(PicySxale->font()).height() * twipsPerPixel; }

void PlotView::setAxisNames(const QString& x, const QString& y) {
    xName_ = x;
    yName_ = y;
    picContainer->update();
}

void PlotView::setLegend(std::vector<LegendEntry> entries) {
    legend_ = std::move(entries);
    plotOverlay->update();
}

void PlotView::setLegendAtLeft(bool left) {
    legendAtLeft_ = left;
    plotOverlay->update();
}

bool PlotView::diagramMenuEnabled() const { return picContainer->contextMenuPolicy() == Qt::CustomContextMenu; }

namespace {

constexpr int nameMargin = 3;     // pixels between a name or the legend and the plot window's edge
constexpr int namePadding = 2;    // pixels around a name's text
constexpr int legendPadding = 4;  // pixels inside the legend's frame
constexpr int strokeLength = 22;  // pixels of a legend line's stroke
constexpr int strokeGap = 5;      // pixels between the stroke and the name

QRect nameBox(const QFontMetricsF& metrics, const QString& name) {
    if (name.isEmpty()) return {};
    return {0, 0, int(std::ceil(metrics.horizontalAdvance(name))) + 2 * namePadding, int(std::ceil(metrics.height()))};
}

// Rows per column of a legend in a window `height` pixels high: all rows in one column where they
// fit, else as many as fit (at least one).
int legendRows(int entries, double lineHeight, int height) {
    const int fit = int((height - 2 * nameMargin - 2 * legendPadding) / lineHeight);
    return std::clamp(fit, 1, std::max(entries, 1));
}

}  // namespace

// The y name stands on the container just above the plot window, from its left edge, clear of the
// y labels left of it; the x name below the x-label strip, ending at the plot window's right edge
// (inside the container where the strip leaves too little room below it).
QRect PlotView::yNameRect() const {
    const QRect box = nameBox(QFontMetricsF(picContainer->font()), yName_);
    if (box.isNull()) return box;
    const QRect window = picNemodar1->geometry();
    return box.translated(window.left() - namePadding, std::max(0, window.top() - box.height()));
}

QRect PlotView::xNameRect() const {
    const QRect box = nameBox(QFontMetricsF(picContainer->font()), xName_);
    if (box.isNull()) return box;
    const QRect window = picNemodar1->geometry();
    const int stripBottom = twips(geometry_.xStrip.top + geometry_.xStrip.height);
    const int top = std::min(stripBottom, picContainer->height() - box.height());
    return box.translated(window.right() + 1 + namePadding - box.width(), top);
}

QRect PlotView::legendRect() const {
    if (legend_.empty()) return {};
    const QFontMetricsF metrics(plotOverlay->font());
    const double line = std::ceil(metrics.height());
    const int count = int(legend_.size());
    const int rows = legendRows(count, line, picNemodar1->height());
    const int columns = (count + rows - 1) / rows;
    double nameWidth = 0;
    for (const LegendEntry& entry : legend_) nameWidth = std::max(nameWidth, metrics.horizontalAdvance(entry.name));
    const int columnWidth = strokeLength + strokeGap + int(std::ceil(nameWidth));
    const int width = columns * columnWidth + (columns - 1) * 2 * legendPadding + 2 * legendPadding;
    const int height = int(std::min(count, rows) * line) + 2 * legendPadding;
    return {legendAtLeft_ ? nameMargin : picNemodar1->width() - nameMargin - width, nameMargin, width, height};
}

// The axis names on the container's white ground.
void PlotView::paintNames(QPainter& painter) const {
    painter.setFont(picContainer->font());
    const QFontMetricsF metrics(picContainer->font());
    for (const auto& [name, box] : {std::pair{xName_, xNameRect()}, std::pair{yName_, yNameRect()}}) {
        if (box.isNull()) continue;
        painter.fillRect(box, Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(box.left() + namePadding, box.top() + metrics.ascent()), name);
    }
}

// The legend in a framed box.
void PlotView::paintOverlay(QPainter& painter) const {
    painter.setFont(plotOverlay->font());
    const QFontMetricsF metrics(plotOverlay->font());
    const QRect box = legendRect();
    if (box.isNull()) return;
    painter.setPen(linePen(painter, QColor(160, 160, 160), 1));
    painter.setBrush(QColor(255, 255, 255, 225));
    painter.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setBrush(Qt::NoBrush);
    const double line = std::ceil(metrics.height());
    const int rows = legendRows(int(legend_.size()), line, picNemodar1->height());
    double nameWidth = 0;
    for (const LegendEntry& entry : legend_) nameWidth = std::max(nameWidth, metrics.horizontalAdvance(entry.name));
    const int columnWidth = strokeLength + strokeGap + int(std::ceil(nameWidth)) + 2 * legendPadding;
    for (std::size_t i = 0; i < legend_.size(); ++i) {
        const LegendEntry& entry = legend_[i];
        const double left = box.left() + legendPadding + double(int(i) / rows) * columnWidth;
        const double top = box.top() + legendPadding + double(int(i) % rows) * line;
        const double middle = std::floor(top + line / 2) + 0.5;
        painter.setPen(linePen(painter, entry.colour, std::max(entry.width, 1), entry.style, Qt::FlatCap));
        painter.drawLine(QPointF(left, middle), QPointF(left + strokeLength, middle));
        painter.setPen(Qt::black);
        painter.drawText(QPointF(left + strokeLength + strokeGap, top + metrics.ascent()), entry.name);
    }
}

// The crosshair and the readout follow the pointer; a failure in one part leaves the others done.
void PlotView::followPointer(double pixelX) {
    if (!readoutEnabled_ || !(xMax_ > 0)) return;
    const double x = pixelX * twipsPerPixel * xMax_ / surfaceWidth(zoom());
    const double value = valueAt(x);
    line2_ = QLineF(x, yTop(), x, yBottom());
    if (readoutRule_) {
        try {
            const Readout readout = readoutRule_(x, value);
            line3_ = readout.level ? QLineF(0, *readout.level, xMax_, *readout.level) : QLineF();
            if (readout.text) setReadoutText(*readout.text);
        } catch (...) {
        }
    } else {
        line3_ = QLineF(0, value, xMax_, value);
        try {
            const std::optional<double> step = stepSource_ ? stepSource_() : std::optional<double>(step_);
            if (step) {
                const double position = *step * x;
                setReadoutText(layout_ == PlotLayout::Record ? recordReadout(position, value)
                                                             : spectrumReadout(position, value));
            }
        } catch (...) {
        }
    }
    picNemodar->update();
    emit pointerMoved(x);
}

void PlotView::setReadoutText(const std::string& text) {
    readoutText_ = text;
    if (readoutLabel) readoutLabel->setText(QString::fromStdString(text));
}

// On the screen the kept drawing, then the crosshair and the level marks combined with it (mask
// pen: the line's colour ANDed with what lies below). An image, a file or a page replays the
// drawing itself, at its own resolution and without them.
void PlotView::paintSurface(QPainter& painter, const QRect& area) const {
    if (!paintsOnScreen(painter, *picNemodar)) {
        // A replay onto a vector file or a page does not clip to the plot window by itself.
        painter.setClipRect(picNemodar->rect().intersected(picNemodar1->rect().translated(-picNemodar->pos())),
                            Qt::IntersectClip);
        paintDrawing(painter);
        return;
    }
    const qreal ratio = image_.devicePixelRatio();
    painter.drawImage(QRectF(area), image_, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
    if (!(xMax_ > 0)) return;
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    const auto drawLine = [&](const QLineF& line, const QColor& colour) {
        if (line.isNull()) return;
        painter.setPen(linePen(painter, colour, 1));
        painter.drawLine(QLineF(toPixel(line.x1(), line.y1()), toPixel(line.x2(), line.y2())));
    };
    drawLine(line2_, crosshairColour);
    drawLine(line3_, crosshairColour);
    for (const auto& [level, colour] : levelMarks_) drawLine(QLineF(0, level, xMax_, level), colour);
}

}  // namespace quelvar
