#include "pushover/CalculateSaWindow.h"

#include "base/Error.h"
#include "base/Twips.h"
#include "plot/PlotView.h"
#include "text/Numbers.h"
#include "text/TextFileName.h"
#include "ui/FormBuilder.h"
#include "ui/Prompts.h"
#include "ui/SpectrumPanel.h"
#include "ui/SpectrumPlot.h"
#include "ui/WaitCursor.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace quelvar {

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

    // The period grid has a T (start) box of its own here; choosing a hazard level leaves A as it is.
    panel_ = layOutSpectrumPanel(
        input, {.soilName = "fsoil",
                .soilFrame = {120, 210, 1080, 1290},
                .hazardName = "Frisk",
                .hazardCaption = QStringLiteral("Hazard"),
                .hazardFrame = {1320, 210, 1560, 1290},
                .optionTop = 255,
                .soilOptionWidth = 870,
                .hazardOptionWidth = 1350,
                .hazardOptions = {{"Option5", QStringLiteral("Low")}, {"Option6", QStringLiteral("High")}},
                .gridCaptions = {QStringLiteral("T (start) ="), QStringLiteral("T (end) ="), QStringLiteral("Step =")},
                .gridLabel = {3060, 300, 1020, 285},
                .gridBox = {4110, 285, 960, 315},
                .gridUnit = {5130, 300, 420, 285},
                .rowStep = 390,
                .xstepText = QStringLiteral("0.01")});
    takeTwoLevelSpectrumPanel(*this, panel_);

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
    plot->Slider1->setEnabled(false);
    prepareSpectrumPlot(*plot, prompts_, [this](double x) {
        return Readout{readoutValue(spectrum_, x, Precision::Double), readoutText(spectrum_, x, Precision::Double)};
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
    b.soil = static_cast<Soil>(panel_.soilIndex());
    b.hazard = panel_.hazardIndex() == 1 ? Hazard::High : Hazard::Low;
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
    const std::optional<SpectrumDrawing> drawing = spectrumDrawing(spectrum_, NonFinite::Counted);
    if (!drawing) return;  // nothing to draw yet
    quelvar::drawSpectrum(*plot, drawing->x, drawing->y, drawing->xMax, drawing->yMax, spectrum_.scaleA);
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
