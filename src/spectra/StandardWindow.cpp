#include "spectra/StandardWindow.h"

#include "base/Error.h"
#include "base/Twips.h"
#include "plot/PlotData.h"
#include "plot/PlotView.h"
#include "spectra/SpectrumScaling.h"
#include "text/Numbers.h"
#include "text/TextFileName.h"
#include "ui/DiagramExport.h"
#include "ui/FormBuilder.h"
#include "ui/Prompts.h"
#include "ui/SpectrumPanel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>

namespace quelvar {

namespace {

// The message for a T (end) that cannot end a period grid.
QString tEndRefusal(const char* consequence) {
    return QStringLiteral("\"T (end)\" must be a period greater than 0 (in seconds); %1.")
        .arg(QLatin1String(consequence));
}

}  // namespace

StandardWindow::StandardWindow(ProjectState& state, Prompts& prompts, ChildHost& host, QWidget* parent)
    : WindowBase({.name = "StandardWindow",
                  .title = QStringLiteral("Standard"),
                  .width = 10620,
                  .height = 6120,
                  .deleteOnClose = false},
                 prompts, parent),
      state_(state),
      host_(host),
      computedPeriods_(state.specCount) {
    layOut();

    // Each hazard level brings its own A.
    const std::pair<QRadioButton*, Hazard> hazards[] = {
        {Option5, Hazard::Low}, {Option7, Hazard::Moderate}, {Option6, Hazard::High}, {Option8, Hazard::VeryHigh}};
    for (const auto& entry : hazards) {
        const Hazard hazard = entry.second;  // a copy: clang before 16 cannot capture a structured binding
        connect(entry.first, &QRadioButton::toggled, this, [this, hazard](bool checked) {
            if (checked) Text1->setText(qtext(shortestText(defaultScaleA(hazard))));
        });
    }
    // The grid starts one step above 0.
    connect(xstep, &QLineEdit::textChanged, tstart, &QLineEdit::setText);
    // A spectrum shown for other inputs is built again before "Next" stores the grid.
    for (QLineEdit* edit : {tend, xstep, Text1})
        connect(edit, &QLineEdit::textChanged, this, [this] { diagramShown_ = false; });
    for (QRadioButton* option : {Option1, Option2, Option3, Option4, Option5, Option6, Option7, Option8})
        connect(option, &QRadioButton::toggled, this, [this] { diagramShown_ = false; });

    connect(Check1, &QCheckBox::toggled, this, &StandardWindow::fromFileToggled);
    connect(Command3, &QPushButton::clicked, this, &StandardWindow::browse);
    connect(Command1, &QPushButton::clicked, this, &StandardWindow::showDiagram);
    connect(xnext, &QPushButton::clicked, this, &StandardWindow::next);
    connect(Command2, &QPushButton::clicked, this, &StandardWindow::back);
}

StandardWindow::~StandardWindow() = default;

void StandardWindow::layOut() {
    const Form form(this);
    Frame1 = form.frame("Frame1", QStringLiteral("Input"), {90, 30, 10440, 1590});
    const Form input = form.on(Frame1);

    // The period grid; T (start) follows the step.
    const SpectrumPanel panel = layOutSpectrumPanel(
        input, {.soilName = "Frame2",
                .soilFrame = {120, 210, 1080, 1290},
                .hazardName = "Frame3",
                .hazardCaption = QStringLiteral("Hazard"),
                .hazardFrame = {1320, 210, 1560, 1290},
                .optionTop = 255,
                .soilOptionWidth = 870,
                .hazardOptionWidth = 1350,
                .hazardOptions = {{"Option5", QStringLiteral("Low")},
                                  {"Option7", QStringLiteral("Moderate")},
                                  {"Option6", QStringLiteral("High")},
                                  {"Option8", QStringLiteral("Very High")}},
                .gridCaptions = {QStringLiteral("T (start) :"), QStringLiteral("T (end) :"), QStringLiteral("Step :")},
                .gridLabel = {3060, 300, 1020, 285},
                .gridBox = {4110, 285, 960, 315},
                .gridUnit = {5130, 300, 420, 285},
                .rowStep = 390,
                .xstepText = QStringLiteral("0.01")});
    takeSpectrumPanel(*this, panel);
    Frame2 = panel.soilFrame;
    Frame3 = panel.hazardFrame;
    Option5 = panel.hazard[0];
    Option7 = panel.hazard[1];
    Option6 = panel.hazard[2];
    Option8 = panel.hazard[3];
    tstart->setEnabled(false);

    Label8 = input.label("Label8", QStringLiteral("Scale (A) :"), {5760, 300, 1080, 285});
    Text1 = input.box("Text1", QStringLiteral("0.2"), {6870, 285, 960, 315}, Label8);
    Check1 = input.check("Check1", QStringLiteral("From File"), {5760, 690, 1080, 285});
    Command3 = input.button("Command3", QStringLiteral("Browse"), {6870, 645, 960, 375});
    Command3->setEnabled(false);
    Command1 = input.button("Command1", QStringLiteral("Show Diagram"), {8220, 420, 1980, 555});

    // The diagram in the spectrum layout; its readout reads the step box.
    plot = new PlotView(PlotLayout::Spectrum, QStringLiteral("Label7"), this);
    plot->move(twips(180), twips(1680));
    plot->setStepSource([this] { return localeNumber(xstep->text().toStdString()); });
    plot->setAxisNames(QStringLiteral("T (s)"), QStringLiteral("Sa (g)"));
    enableDiagramMenu(*plot, prompts_, [this] {
        if (plot->series().empty()) return std::string();
        return plotDataText({indexedSeries("", "T (s)", "Sa (g)", plot->series(), plot->step(),
                                           lastComputedSlot(plot->series().size(), computedPeriods_))});
    });

    // Buttons at the right of the zoom slider, below the diagram.
    Command2 = form.button("Command2", QStringLiteral("Back"), {7260, 5655, 1335, 375});
    xnext = form.button("xnext", QStringLiteral("Next"), {8760, 5655, 1335, 375});
    xnext->setEnabled(false);

    // The peak targets of the record window, handed on to the response spectra.
    peakTargets.create(this);
}

Soil StandardWindow::selectedSoil() const {
    if (Option2->isChecked()) return Soil::II;
    if (Option3->isChecked()) return Soil::III;
    if (Option4->isChecked()) return Soil::IV;
    return Soil::I;
}

Hazard StandardWindow::selectedHazard() const {
    if (Option7->isChecked()) return Hazard::Moderate;
    if (Option6->isChecked()) return Hazard::High;
    if (Option8->isChecked()) return Hazard::VeryHigh;
    return Hazard::Low;
}

StandardWindow::Grid StandardWindow::boxGrid() const { return {boxValue(tend), boxValue(xstep)}; }

DesignBoxes StandardWindow::designBoxes() const {
    return {selectedSoil(), selectedHazard(), Text1->text(),      tstart->text(),
            tend->text(),   xstep->text(),    Check1->isChecked()};
}

void StandardWindow::applyDesignBoxes(const DesignBoxes& boxes) {
    const std::pair<Soil, QRadioButton*> soils[] = {
        {Soil::I, Option1}, {Soil::II, Option2}, {Soil::III, Option3}, {Soil::IV, Option4}};
    for (const auto& [soil, option] : soils)
        if (soil == boxes.soil) option->setChecked(true);
    const std::pair<Hazard, QRadioButton*> hazards[] = {
        {Hazard::Low, Option5}, {Hazard::Moderate, Option7}, {Hazard::High, Option6}, {Hazard::VeryHigh, Option8}};
    for (const auto& [hazard, option] : hazards)
        if (hazard == boxes.hazard) option->setChecked(true);
    Text1->setText(boxes.a);
    tend->setText(boxes.tEnd);
    xstep->setText(boxes.step);
    Check1->setChecked(boxes.fromFile);
}

void StandardWindow::fromFileToggled(bool checked) {
    Command3->setEnabled(checked);
    for (QWidget* input : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Frame2), static_cast<QWidget*>(Frame3),
                           static_cast<QWidget*>(Command1)})
        input->setEnabled(!checked);
    if (!checked) fromFile_ = false;
    xnext->setEnabled(false);
}

void StandardWindow::browse() {
    // The file is read for the grid up to T (end).
    if (!positiveBoxValue(tend)) {
        showError(tEndRefusal("no spectrum file is read"));
        return;
    }
    const QString path = prompts_.openFile(QStringLiteral("*.txt"), QStringLiteral("*.txt"));
    QString refusal;
    if (!noFileChosen(path.toStdString())) {
        const std::string chosen = path.toStdString();
        const WaitCursor wait;
        enterStartDir(state_);
        try {
            const Grid grid = boxGrid();
            const FileStamp stamp = fileStamp(chosen);
            readDesignSpectrum(state_, chosen, grid.tEnd, grid.step);
            takeSpectrumFile(chosen, stamp);
        } catch (const std::exception& e) {
            refusal = QString::fromStdString(e.what());
        }
    }
    drawSpectrum();
    if (!refusal.isEmpty()) showError(refusal);
}

void StandardWindow::takeSpectrumFile(const std::string& chosen, const FileStamp& stamp) {
    // Only a file that was read becomes the one in use.
    state_.recordPath = chosen;
    // The file gives the spectrum slot by slot.
    computedPeriods_ = state_.specCount;
    fileGrid_ = boxGrid();
    spectrumFile_ = std::filesystem::absolute(chosen).lexically_normal().string();
    spectrumStamp_ = stamp;
    Command1->setEnabled(true);
    fromFile_ = true;
}

void StandardWindow::adoptFile(const std::string& chosen, const FileStamp& stamp) {
    {
        const WaitCursor wait;
        enterStartDir(state_);
        takeSpectrumFile(chosen, stamp);
    }
    drawSpectrum();
}

void StandardWindow::showDiagram() { buildAndDraw(); }

void StandardWindow::adoptDiagram() { buildAndDraw(false); }

bool StandardWindow::buildAndDraw(bool build) {
    // The button is disabled while the spectrum is built and comes back as it was.
    const bool wasEnabled = Command1->isEnabled();
    Command1->setEnabled(false);
    struct Restore {
        QPushButton* button;
        bool enabled;
        ~Restore() { button->setEnabled(enabled); }
    } restore{Command1, wasEnabled};

    // A builds a computed spectrum; a spectrum from a file only takes its y labels from it, with
    // the box disabled, so there it is read as it stands.
    const std::optional<double> a = fromFile_ ? boxValue(Text1) : positiveBoxValue(Text1);
    if (!a) {
        showError(
            QStringLiteral("\"Scale (A)\" must be a number greater than 0: the design base acceleration ratio "
                           "(in g); the design spectrum is not built."));
        return false;
    }
    if (!positiveBoxValue(tend)) {
        showError(tEndRefusal("the design spectrum is not built"));
        return false;
    }
    try {
        const Grid grid = boxGrid();
        if (fromFile_) {
            // The file was read for the grid of its time; another grid needs the file read again.
            if (!fileGrid_ || !(*fileGrid_ == grid))
                throw Error(
                    "T (end) or Step has changed since the spectrum file was read; choose the file again "
                    "with \"Browse\".");
            state_.scaleA = *a;
        } else {
            if (build)
                computeDesignSpectrum(state_, selectedSoil(), selectedHazard(), *a, boxValue(tstart), grid.tEnd,
                                      grid.step);
            // The period loop may end one slot short of specCount (T end 3.5, step 0.02: 174 of 175).
            computedPeriods_ = gridPeriodCount(boxValue(tstart), grid.tEnd, grid.step, state_.specCount);
        }
    } catch (const std::exception& e) {
        showError(QString::fromStdString(e.what()));
        return false;
    }
    diagramShown_ = true;
    xnext->setEnabled(true);
    drawSpectrum();
    return true;
}

void StandardWindow::drawSpectrum() {
    if (state_.designSa.size() < 2) return;  // no spectrum yet: nothing to draw
    plot->setScaleA(state_.scaleA);
    plot->drawCurve(state_.designSa, boxValue(xstep), lastComputedSlot(state_.designSa.size(), computedPeriods_));
}

void StandardWindow::next() {
    if (!diagramShown_ && !buildAndDraw()) return;
    setSpectrumGrid(state_, boxValue(tstart), boxValue(tend), boxValue(xstep));
    openResponseSpectrumWindow();
}

void StandardWindow::openResponseSpectrumWindow() {
    // This window stays open, hidden, with its inputs as they are; the response spectrum window
    // receives the peak targets in its boxes of the same names.
    hideChild(this);
    chain_.open(host_, ChainWindow::ResponseSpectrum, state_, prompts_, *this, peakTargets.texts());
}

void StandardWindow::back() { closeChild(this); }

void StandardWindow::closeEvent(QCloseEvent* event) {
    // The windows that follow this one close with it.
    chain_.closeNext();
    WindowBase::closeEvent(event);
}

}  // namespace quelvar
