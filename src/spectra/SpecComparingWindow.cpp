#include "spectra/SpecComparingWindow.h"

#include "base/Twips.h"
#include "plot/PaintTarget.h"
#include "plot/PlotData.h"
#include "plot/PlotView.h"
#include "spectra/ResponseSpectrum.h"
#include "text/Numbers.h"
#include "ui/ComputationRun.h"
#include "ui/DiagramExport.h"
#include "ui/ExportFlow.h"
#include "ui/FormBuilder.h"
#include "ui/Prompts.h"
#include "ui/WindowChain.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <exception>
#include <utility>

namespace quelvar {

namespace {

const QString caption = QStringLiteral("Spec-Comparing");
// "The number entered must be equal to or less than the end time of the spectrum given."
const QString rangeEndMessage = QStringLiteral(u"عدد وارد شده بايد برابر يا کمتر از زمان انتهاي طيف معرفي شده باشد");
const QString publicationCaption = QStringLiteral(u"نشريه 360");

// The average is drawn in the view's own red (255, 0, 0), the target in dark green and dashed, so
// that neither colour nor line can be mistaken for the other, also on a page printed in grey. Blue
// would be taken for the average: its readout and level line are blue.
const QColor averageColour(255, 0, 0);
const QColor targetColour(0, 128, 0);
constexpr Qt::PenStyle targetStyle = Qt::DashLine;
constexpr int targetWidth = 2;
// The first and last period searched: thin grey dashes, under the curves.
const QColor rangeColour(96, 96, 96);
const QColor lineBlueColour(0, 0, 255);  // &H00FF0000&
const QColor lineRedColour(255, 0, 0);   // &H000000FF&

// The element at x (rounded half to even), 0 outside the series or beyond the index range.
double valueAt(const std::vector<double>& series, double x) {
    try {
        return seriesValueAt(series, x);
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

SpecComparingWindow::SpecComparingWindow(ProjectState& state, Prompts& prompts, ChildHost& host,
                                         QWidget& responseWindow, const DampingSource& damping, QWidget* parent)
    : WindowBase(
          {.name = "SpecComparingWindow", .title = caption, .width = 10800, .height = 6705, .deleteOnClose = false},
          prompts, parent),
      state_(state),
      host_(host),
      responseWindow_(&responseWindow),
      damping_(damping) {
    layOut();

    connect(Command1, &QPushButton::clicked, this, &SpecComparingWindow::calculateClicked);
    connect(Command2, &QPushButton::clicked, this, &SpecComparingWindow::back);
    connect(Command3, &QPushButton::clicked, this, &SpecComparingWindow::exportTable);
    connect(cmdReport, &QPushButton::clicked, this, &SpecComparingWindow::writeReport);
    connect(Check2, &QCheckBox::clicked, this, &SpecComparingWindow::publicationClicked);
    connect(Check1, &QCheckBox::toggled, this, &SpecComparingWindow::showLevelLines);
    connect(tend, &QLineEdit::textChanged, this, &SpecComparingWindow::limitRangeEnd);
    connect(plot, &PlotView::pointerMoved, this, &SpecComparingWindow::followPointer);
    // The view redraws itself at the new zoom; both curves are then drawn again from the arrays.
    connect(plot, &PlotView::zoomChanged, this, [this] {
        if (!running()) draw();
    });
}

SpecComparingWindow::~SpecComparingWindow() = default;

void SpecComparingWindow::layOut() {
    const Form form(this);
    // The inputs, the result and "Calculate".
    Frame1 = form.frame("Frame1", QStringLiteral("Setting"), {300, 60, 10215, 1500});
    const Form setting = form.on(Frame1);
    Label9 = setting.label("Label9", QStringLiteral("Sa Scale :"), {150, 375, 1080, 285});
    xbeta = setting.box("xbeta", QStringLiteral("1.17"), {1260, 360, 900, 315}, Label9);
    Check2 = setting.check("Check2", publicationCaption, {150, 870, 2010, 315});
    Check2->setFont(persianFont(font()));

    Label66 = setting.label("Label66", QStringLiteral("T (start) :"), {2520, 375, 1080, 285});
    tstart = setting.box("tstart", QStringLiteral("0.01"), {3600, 360, 900, 315}, Label66);
    Label1 = setting.label("Label1", QStringLiteral("sec"), {4560, 375, 450, 285});
    Label2 = setting.label("Label2", QStringLiteral("T (end) :"), {2520, 885, 1080, 285});
    tend = setting.box("tend", QStringLiteral("4"), {3600, 870, 900, 315}, Label2);
    Label4 = setting.label("Label4", QStringLiteral("sec"), {4560, 885, 450, 285});

    Frame4 = setting.frame("Frame4", QStringLiteral("Result"), {5280, 180, 2880, 1140});
    const Form result = form.on(Frame4);
    Label7 = result.label("Label7", QStringLiteral("Scale Factor :"), {150, 480, 1320, 285});
    xzarib = result.box("xzarib", QStringLiteral("1.0"), {1500, 465, 1200, 315}, Label7);

    Check1 = setting.check("Check1", QStringLiteral("Mouse Co."), {8520, 240, 1455, 285});
    Command1 = setting.button("Command1", QStringLiteral("Calculate"), {8520, 660, 1455, 495});

    // The diagram. Its readout is the three labels above the plot window; the view draws the
    // vertical crosshair alone.
    plot = new PlotView(PlotLayout::Spectrum, QString(), this);
    plot->move(twips(300), twips(1680));
    plot->setReadoutRule([](double, double) { return Readout{}; });
    // A tick at every tenth, a label every G tenths, as in the response spectrum window; a 1-2-5
    // step where those ticks would run together.
    plot->setYLabelRule([](const YAxisFrame& frame) {
        return readableSpectrumYAxis(frame.yMax, 1, tenthsYLabelStep(frame.yMax), frame.stripHeight, frame.plotHeight,
                                     frame.labelHeight);
    });
    plot->setAxisNames(QStringLiteral("T (s)"), QStringLiteral("Sa (g)"));
    enableDiagramMenu(*plot, prompts_, [this] {
        if (plot->series().empty()) return std::string();
        const std::size_t last = computedSpectrumSlot(state_, spectra_.combinedAvg.size());
        return plotDataText(
            {indexedSeries(averageName(), "T (s)", "Sa (g)", spectra_.combinedAvg, state_.specStep, last),
             indexedSeries(targetName(), "T (s)", "Sa (g)", spectra_.targetSpectrum, state_.specStep, last)});
    });

    const Form readouts = form.on(plot->picContainer);
    const auto readout = [&](const char* name, const QColor& colour, int left) {
        // Readouts of the screen: a saved image of the diagram leaves them out.
        QLabel* label = readouts.add(new ScreenOnlyLabel(plot->picContainer), name, {left, 75, 2160, 270});
        label->setText(QStringLiteral("X: 0.00"));
        setTextColour(label, colour);
        return label;
    };
    LabelBlue = readout("LabelBlue", QColor(0, 0, 255), 2880);
    LabelBlue->setText(QStringLiteral("Y: 0.00"));
    LabelRed = readout("LabelRed", QColor(192, 0, 0), 5160);
    Label12 = readout("Label12", Qt::black, 7485);

    // The progress panel in the middle of the plot window, over the surface.
    progressPanel = makeProgressPanel(plot->picNemodar1, "progressPanel", "Label3", plotProgressLayout());

    // The range's lowest ratio, under the diagram between the zoom slider and the buttons.
    lblLowestRatio = form.label("lblLowestRatio", QString(), {4140, 5685, 3465, 285});
    lblLowestRatio->setToolTip(
        QStringLiteral("The lowest ratio of the scaled average to the target over the range searched (between the "
                       "dashed lines), and its period"));

    // Buttons at the right of the zoom slider, below the diagram.
    Command3 = form.button("Command3", QStringLiteral("Export"), {7725, 5625, 1335, 405});
    Command2 = form.button("Command2", QStringLiteral("Back"), {9180, 5625, 1335, 405});
    cmdReport = form.button("cmdReport", QStringLiteral("Report…"), {7725, 6120, 1335, 405});

    peakTargets.create(this);
}

void SpecComparingWindow::showEvent(QShowEvent* event) {
    WindowBase::showEvent(event);
    activate();
}

void SpecComparingWindow::activate() {
    // Only the first activation acts.
    if (activated_) return;
    activated_ = true;
    Command3->setEnabled(false);
    tend->setText(qtext(shortestText(state_.specTEnd)));
}

CombinationRule SpecComparingWindow::selectedRule() const {
    return Check2->isChecked() ? CombinationRule::StrongerComponent : CombinationRule::Srss;
}

ComparisonBoxes SpecComparingWindow::comparisonBoxes() const {
    return {selectedRule(), xbeta->text(), tstart->text(), tend->text()};
}

void SpecComparingWindow::applyComparisonBoxes(const ComparisonBoxes& boxes) {
    if (boxes.rule != selectedRule()) {
        Check2->setChecked(boxes.rule == CombinationRule::StrongerComponent);
        publicationClicked();
    }
    xbeta->setText(boxes.saScale);
    tstart->setText(boxes.tStart);
    tend->setText(boxes.tEnd);
}

void SpecComparingWindow::publicationClicked() {
    tend->setText(qtext(shortestText(state_.specTEnd)));
    tstart->setText(QStringLiteral("0.01"));
    plot->clearSurface();
    plot->setLegend({});
    lblLowestRatio->clear();
    xbeta->setText(Check2->isChecked() ? QStringLiteral("1.3") : QStringLiteral("1.17"));
}

void SpecComparingWindow::limitRangeEnd() {
    // Putting specTEnd back changes the text again; that change needs no check.
    if (limiting_) return;
    if (!(leadingNumber(tend->text().toStdString()) > state_.specTEnd)) return;
    limiting_ = true;
    prompts_.message(rangeEndMessage, applicationTitle, Buttons::Ok, Icon::None);
    tend->setText(qtext(shortestText(state_.specTEnd)));
    limiting_ = false;
}

bool SpecComparingWindow::computeSpectra(ProjectState& state, double beta, std::int32_t maxnumberfile) {
    ComputationRun run(*this, prompts_, progressPanel);
    if (!run) return false;
    try {
        computeResponseSpectra(state, beta, maxnumberfile, SpectrumQuantity::PseudoAcceleration, run.progress());
        return true;
    } catch (const std::exception& e) {
        // The run is over: the panel does not go on asking to wait behind the message.
        progressPanel.bar->setValue(0);
        progressPanel.hide();
        // Spectra that could not be computed are reported under "Err".
        prompts_.message(qtext(e.what()), QStringLiteral("Err"), Buttons::Ok, Icon::Error);
        return false;
    }
}

std::optional<ScalingInputs> SpecComparingWindow::usableInputs() {
    const auto refuse = [this](const QString& text) {
        showError(text + QStringLiteral("; nothing is calculated."));
        return std::nullopt;
    };
    ScalingInputs inputs;
    // The response spectrum window is frozen once it handed on, so its damping box holds for the
    // whole calculation.
    if (!responseWindow_)
        return refuse(
            QStringLiteral("The \"Response spectrum\" window, whose \"Damping\" the spectra are computed "
                           "with, is closed"));
    const std::optional<double> beta = damping_.damping();
    if (!beta)
        return refuse(
            QStringLiteral("\"Damping\" of the \"Response spectrum\" window must be a number: the damping "
                           "ratio of the spectra"));
    inputs.beta = *beta;
    const std::optional<double> saScale = positiveBoxValue(xbeta);
    if (!saScale)
        return refuse(
            QStringLiteral("\"Sa Scale\" must be a number greater than 0: the factor on the design spectrum "
                           "(1.17 by default)"));
    inputs.saScale = *saScale;
    if (!positiveBoxValue(tend))
        return refuse(
            QStringLiteral("\"T (end)\" must be a period greater than 0 (in seconds): the end of the range "
                           "where the average is compared with the target"));
    inputs.rule = selectedRule();
    for (int n = 1; n <= maxQuakes; ++n) inputs.targets.push_back({peakTargets.tx(n), peakTargets.ty(n)});
    inputs.tStart = tstart->text().toStdString();
    inputs.tEnd = tend->text().toStdString();
    // A range without a period is said before the spectra are computed; its message names the boxes.
    try {
        searchRange(inputs.tStart, inputs.tEnd, state_.specStep, state_.specCount, computedPeriods(state_));
    } catch (const std::exception& e) {
        showError(qtext(e.what()));
        return std::nullopt;
    }
    return inputs;
}

bool SpecComparingWindow::calculate() {
    if (running()) return false;
    reportable_ = false;  // until this calculation succeeds
    const std::optional<ScalingInputs> inputs = usableInputs();
    if (!inputs) return false;
    ComputationRun run(*this, prompts_, progressPanel);
    if (!run) return false;

    const bool drawnBefore = !plot->series().empty();
    const QString factorBefore = xzarib->text();
    // The first pass scales by 1, the second by the factor found.
    xzarib->setText(QStringLiteral("1"));
    plot->clearSurface();
    try {
        const ScalingResult result = scaleToTarget(state_, *inputs, [this](ProjectState& state, double beta) {
            computeSpectra(state, beta, state.quakeCount);
        });
        showScaling(*inputs, result);
        return true;
    } catch (const std::exception& e) {
        // No factor is applied: records, spectra, results and "Scale Factor :" stay as they were.
        xzarib->setText(factorBefore);
        if (drawnBefore) draw();
        run.end();
        showError(qtext(e.what()));
        return false;
    }
}

void SpecComparingWindow::showScaling(const ScalingInputs& inputs, const ScalingResult& result) {
    spectra_ = result.spectra;
    search_ = result.search;
    lowest_ = result.lowest;
    drawnRule_ = inputs.rule;
    drawnSaScale_ = inputs.saScale;
    xzarib->setText(qtext(shortestText(result.factor)));
    appliedFactor_ = result.factor;
    reportable_ = true;
    draw();
    // The readout under the pointer shows this calculation's values, not the last one's.
    if (pointerX_) followPointer(*pointerX_);
    Command3->setEnabled(true);
}

void SpecComparingWindow::adoptScaling(const ScalingInputs& inputs, const ScalingResult& result) {
    if (running()) return;
    showRunEnded(progressPanel, state_.specCount);
    showScaling(inputs, result);
}

void SpecComparingWindow::calculateClicked() {
    if (running()) return;
    const bool exportBefore = Command3->isEnabled();
    for (QPushButton* button : {Command1, Command2, Command3}) button->setEnabled(false);
    const bool applied = calculate();
    Command1->setEnabled(true);
    Command2->setEnabled(true);
    // A refused calculation leaves the table as it was, and "Export" with it.
    Command3->setEnabled(applied || exportBefore);
}

void SpecComparingWindow::draw() {
    if (spectra_.combinedAvg.empty()) return;
    plot->clearSurface();
    // The range follows the average; the target is drawn in its coordinates. Neither is drawn over
    // the empty slot that can end the grid.
    const std::size_t last = computedSpectrumSlot(state_, spectra_.combinedAvg.size());
    plot->drawCurve(spectra_.combinedAvg, state_.specStep, last);
    plot->addCurve(spectra_.targetSpectrum, targetColour, targetStyle, last, targetWidth);
    plot->setLegend({{qtext(averageName()), averageColour, Qt::SolidLine, 1},
                     {qtext(targetName()), targetColour, targetStyle, targetWidth},
                     {QStringLiteral("Range searched"), rangeColour, Qt::DashLine, 1}});
    plot->setVerticalMarkers({{double(search_.firstIndex), rangeColour, Qt::DashLine},
                              {double(search_.lastIndex), rangeColour, Qt::DashLine}});
    lblLowestRatio->setText(qtext(lowestRatioText(lowest_, state_.specStep)));
}

std::string SpecComparingWindow::averageName() const {
    return drawnRule_ == CombinationRule::StrongerComponent ? "Average (Smax)" : "Average (SRSS)";
}

std::string SpecComparingWindow::targetName() const { return "Target (" + shortestText(drawnSaScale_) + " × design)"; }

void SpecComparingWindow::followPointer(double x) {
    pointerX_ = x;
    // A position outside an array reads 0 there.
    const double average = valueAt(spectra_.combinedAvg, x);
    const double target = valueAt(spectra_.targetSpectrum, x);
    LineBlue.level = average;
    LineRed.level = target;
    const char* name = Check2->isChecked() ? "Smax : " : "SRSS : ";
    LabelBlue->setText(QString::fromLatin1(name) + qtext(formatPattern(average, 2)));
    LabelRed->setText(QStringLiteral("Spa(st): ") + qtext(formatPattern(target, 2)));
    Label12->setText(QStringLiteral("T(Period) : ") + qtext(formatPattern(x * state_.specStep, 2)));
    showLevelLines();
}

void SpecComparingWindow::showLevelLines() {
    LineBlue.visible = LineRed.visible = Check1->isChecked();
    std::vector<std::pair<double, QColor>> marks;
    if (LineBlue.visible) marks = {{LineBlue.level, lineBlueColour}, {LineRed.level, lineRedColour}};
    plot->setLevelMarks(std::move(marks));
}

void SpecComparingWindow::exportTable() {
    if (!activated_ || running()) return;
    exportText(state_, prompts_, [this] { return comparisonTable(state_, spectra_, selectedRule()); });
}

Report SpecComparingWindow::report() const {
    if (!appliedFactor_ || !reportable_)
        throw Error("There is no scaling to report: the latest \"Calculate\" did not succeed");
    if (!reportSource_) throw Error("This window has no project to report");
    ScalingOutcome outcome;
    outcome.scaleFactor = *appliedFactor_;
    outcome.largestRatio = search_.largestRatio;
    outcome.governingPeriod = search_.governingIndex * state_.specStep;
    outcome.searchStart = search_.firstIndex * state_.specStep;
    outcome.searchEnd = search_.lastIndex * state_.specStep;
    outcome.lowestRatio = lowestRatioText(lowest_, state_.specStep);
    return reportSource_(outcome, state_, spectra_);
}

void SpecComparingWindow::writeReport() {
    if (!activated_ || running()) return;
    Report shown;
    try {
        shown = report();
    } catch (const std::exception& e) {
        prompts_.message(qtext(e.what()), QStringLiteral("Error"), Buttons::Ok, Icon::Error);
        return;
    }
    const QString file = prompts_.saveFile(QStringLiteral("report.pdf"), QStringLiteral("PDF document (*.pdf)"),
                                           QStringLiteral("Report"));
    if (file.isEmpty()) return;
    try {
        writeReportPdf(shown, file);
    } catch (const std::exception& e) {
        prompts_.message(qtext(e.what()), QStringLiteral("Error"), Buttons::Ok, Icon::Error);
        return;
    }
    if (prompts_.message(QStringLiteral("The report is written. Show its print preview?"), QStringLiteral("Report"),
                         Buttons::YesNo, Icon::None) == Answer::Yes)
        previewReport(shown, this);
}

void SpecComparingWindow::back() { closeChild(this); }

void SpecComparingWindow::closeEvent(QCloseEvent* event) {
    if (closeConfirmed_) {
        event->accept();
        return;
    }
    // The calculation still uses the window: the base defers the close until it ends.
    WindowBase::closeEvent(event);
    if (!event->isAccepted()) return;
    // Closed by the windows before it, it asks nothing.
    const bool byChain = WindowChain::closedByChain(this);
    if (!byChain) {
        const Answer answer = prompts_.message(QStringLiteral("Do you want to close the form?"),
                                               QStringLiteral("Notice"), Buttons::YesNo, Icon::None);
        if (answer != Answer::Yes) {
            event->ignore();
            return;
        }
    }
    closeConfirmed_ = true;
    event->accept();
    // The hidden response spectrum window goes with this one, unless it is the one closing.
    if (!byChain) closeChild(responseWindow_);
}

}  // namespace quelvar
