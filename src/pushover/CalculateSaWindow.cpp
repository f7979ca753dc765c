#include "pushover/CalculateSaWindow.h"

#include "base/Error.h"
#include "base/Twips.h"
#include "plot/PlotData.h"
#include "plot/PlotView.h"
#include "text/Numbers.h"
#include "text/TextFileName.h"
#include "ui/FormBuilder.h"
#include "ui/Prompts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace quelvar {

namespace {

// The largest absolute value of an array, 0 for none.
double largestMagnitude(const std::vector<double>& values) {
    double largest = 0;
    for (double v : values) largest = std::max(largest, std::abs(v));
    return largest;
}

}  // namespace

CalculateSaWindow::CalculateSaWindow(ProjectState& state, Prompts& prompts, QWidget* parent)
    : WindowBase({.name = "CalculateSaWindow", .title = QStringLiteral("Calculate SA"), .width = 10470, .height = 6060},
                 prompts, parent,
                 Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      state_(state) {
    setWindowRole(QStringLiteral("CalculateSa"));
    setWindowModality(Qt::ApplicationModal);
    layOut();
    fitCaptions(this);

    connect(Check1, &QCheckBox::toggled, this, &CalculateSaWindow::fromFileToggled);
    connect(Command4, &QPushButton::clicked, this, &CalculateSaWindow::browse);
    connect(Command6, &QPushButton::clicked, this, &CalculateSaWindow::showDiagram);
    connect(Command7, &QPushButton::clicked, this, &CalculateSaWindow::calculateSa);
}

CalculateSaWindow::~CalculateSaWindow() = default;

void CalculateSaWindow::layOut() {
    const Form form(this);
    Framex = form.frame("Framex", QStringLiteral("Input"), {90, 30, 10290, 1590});
    const Form input = form.on(Framex);

    fsoil = input.frame("fsoil", QStringLiteral("Soil"), {120, 210, 1080, 1290});
    const Form soil = form.on(fsoil);
    Option1 = soil.option("Option1", QStringLiteral("I"), {150, 255, 870, 255});
    Option2 = soil.option("Option2", QStringLiteral("II"), {150, 510, 870, 255});
    Option3 = soil.option("Option3", QStringLiteral("III"), {150, 765, 870, 255});
    Option4 = soil.option("Option4", QStringLiteral("IV"), {150, 1020, 870, 255});
    Option1->setChecked(true);

    // Two levels; choosing one leaves A as it is.
    Frisk = input.frame("Frisk", QStringLiteral("Hazard"), {1320, 210, 1560, 1290});
    const Form hazard = form.on(Frisk);
    Option5 = hazard.option("Option5", QStringLiteral("Low"), {150, 255, 1350, 255});
    Option6 = hazard.option("Option6", QStringLiteral("High"), {150, 510, 1350, 255});
    Option5->setChecked(true);

    // The period grid; T (start) is a box of its own here.
    tstartLabel = input.label("tstartLabel", QStringLiteral("T (start) ="), {3060, 300, 1020, 285});
    tstart = input.box("tstart", QStringLiteral("0.01"), {4110, 285, 960, 315}, tstartLabel);
    tstartUnit = input.label("tstartUnit", QStringLiteral("sec"), {5130, 300, 420, 285});
    tendLabel = input.label("tendLabel", QStringLiteral("T (end) ="), {3060, 690, 1020, 285});
    tend = input.box("tend", QStringLiteral("4"), {4110, 675, 960, 315}, tendLabel);
    tendUnit = input.label("tendUnit", QStringLiteral("sec"), {5130, 690, 420, 285});
    xstepLabel = input.label("xstepLabel", QStringLiteral("Step ="), {3060, 1080, 1020, 285});
    xstep = input.box("xstep", QStringLiteral("0.01"), {4110, 1065, 960, 315}, xstepLabel);

    Label8 = input.label("Label8", QStringLiteral("Scale(A) ="), {5760, 300, 1080, 285});
    xscale = input.box("xscale", QStringLiteral("1"), {6870, 285, 960, 315}, Label8);
    Check1 = input.check("Check1", QStringLiteral("From File"), {5760, 690, 1080, 285});
    Command4 = input.button("Command4", QStringLiteral("Browse"), {6870, 645, 960, 375});
    Command4->setEnabled(false);
    Command6 = input.button("Command6", QStringLiteral("Show Diagram"), {8160, 420, 1980, 555});

    // The diagram over the period axis: x is a period in seconds, every whole second labelled.
    plot = new PlotView(PlotLayout::Spectrum, QStringLiteral("Label7"), this);
    plot->move(twips(180), twips(1680));
    plot->Label6->setObjectName(QStringLiteral("Label11"));
    // The zoom follows the slider when it is released, not while it is dragged.
    plot->Slider1->setTracking(false);
    plot->Slider1->setEnabled(false);
    plot->setXLabelRule([](const XAxisFrame& frame) {
        XAxisInput axis;
        axis.length = frame.xMax;
        axis.surfaceWidth = surfaceWidth(frame.zoom);
        axis.twipsPerUnit = frame.xMax > 0 ? axis.surfaceWidth / frame.xMax : 0;
        axis.scrollValue = frame.scrollValue;
        axis.centredTicks = false;
        axis.thinned = false;
        return xAxisMarks(axis, frame.textWidth);
    });
    plot->setReadoutRule([this](double x, double) {
        const double value = readoutValue(spectrum_, x);
        return Readout{value, readoutText(spectrum_, x)};
    });
    plot->setAxisNames(QStringLiteral("T (s)"), QStringLiteral("Sa (g)"));
    // "Copy data": the periods and Sa of the drawn points.
    plot->enableDiagramMenu(prompts_, [this] {
        const std::vector<PlotCurve> drawn = plot->drawnCurves();
        if (drawn.empty()) return std::string();
        return plotDataText({{"", "T (s)", "Sa (g)", drawn.front().x, drawn.front().y}});
    });

    Command7 = form.button("Command7", QStringLiteral("Calculate Sa"), {8760, 5655, 1335, 375});
    Command7->setEnabled(false);
}

CalculateSaBoxes CalculateSaWindow::boxes() const {
    CalculateSaBoxes b;
    b.xscale = xscale->text().toStdString();
    b.tstart = tstart->text().toStdString();
    b.tend = tend->text().toStdString();
    b.xstep = xstep->text().toStdString();
    b.soil = Option2->isChecked()   ? Soil::II
             : Option3->isChecked() ? Soil::III
             : Option4->isChecked() ? Soil::IV
                                    : Soil::I;
    b.hazard = Option6->isChecked() ? Hazard::High : Hazard::Low;
    return b;
}

void CalculateSaWindow::fromFileToggled(bool checked) {
    Command4->setEnabled(checked);
    Command6->setEnabled(!checked);
    for (QWidget* control : std::initializer_list<QWidget*>{fsoil, Frisk, xscale, tstart, tend, xstep})
        control->setEnabled(!checked);
}

MessageLook CalculateSaWindow::failureLook(const std::exception& failure) const {
    if (failure.what() == timeStepErrorMessage) return plainLook();
    return WindowBase::failureLook(failure);
}

void CalculateSaWindow::showDiagram() {
    Command6->setEnabled(false);
    try {
        spectrum_ = computeCalculatorSpectrum(boxes());
        Command7->setEnabled(true);
        drawSpectrum();
    } catch (const Error& e) {
        showFailure(e);
    }
    Command6->setEnabled(!Check1->isChecked());
}

void CalculateSaWindow::browse() {
    const QString path = prompts_.openFile(QString(), QStringLiteral("*.txt"));
    if (path.isEmpty()) return;  // cancelled
    if (!noFileChosen(path.toStdString())) {
        try {
            const WaitCursor wait;
            enterStartDir(state_);
            readCalculatorSpectrumFile(spectrum_, path.toStdString());
            // Only a file that was read becomes the one in use.
            state_.recordPath = path.toStdString();
            Command7->setEnabled(true);
        } catch (const Error& e) {
            drawSpectrum();
            showFailure(e);
            return;
        }
    }
    drawSpectrum();
}

void CalculateSaWindow::drawSpectrum() {
    if (spectrum_.designSa.size() < 2) return;  // nothing to draw yet
    // Elements 1 to the last but one, over the periods they belong to. The elements a computed
    // period loop did not reach (a T start above the step) belong to no period and are left out.
    PlotCurve curve;
    std::size_t last = spectrum_.designT.size() - 1;
    if (!spectrum_.fromFile) {
        std::size_t reached = last;
        while (reached > 1 && spectrum_.designT[reached] == 0 && spectrum_.designSa[reached] == 0) --reached;
        last = std::min(last, reached + 1);
    }
    for (std::size_t i = 1; i < last && i < spectrum_.designSa.size(); ++i) {
        curve.x.push_back(spectrum_.designT[i]);
        curve.y.push_back(spectrum_.designSa[i]);
    }
    plot->setScaleA(spectrum_.scaleA);
    plot->drawCurves(largestMagnitude(spectrum_.designT), 1.2 * largestMagnitude(spectrum_.designSa), {curve});
    plot->Slider1->setEnabled(true);
}

void CalculateSaWindow::calculateSa() {
    double sa = 0;
    {
        const WaitCursor wait;
        QCoreApplication::processEvents();
        try {
            sa = quelvar::calculateSa(spectrum_, xstep->text().toStdString(), te_input);
        } catch (const Error& e) {
            // sa_cal stays as it was, nothing is handed back and the calculator stays open.
            showFailure(e);
            return;
        }
    }
    sa_cal = sa;
    emit saCalculated(sa_cal);
    close();
}

}  // namespace quelvar
