#include "spectra/ResponseSpectrumWindow.h"

#include "base/ProjectState.h"
#include "base/Twips.h"
#include "plot/PlotData.h"
#include "plot/PlotView.h"
#include "spectra/SpectrumExport.h"
#include "spectra/SpectrumScaling.h"
#include "text/Numbers.h"
#include "ui/ComputationRun.h"
#include "ui/DiagramExport.h"
#include "ui/ExportFlow.h"
#include "ui/FormBuilder.h"
#include "ui/Prompts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <cmath>
#include <exception>
#include <limits>

namespace quelvar {

namespace {

const QString caption = QStringLiteral("Response spectrum");

// The plot's readout label is wider here than in the design spectrum window.
PlotGeometry spectrumGeometry() {
    PlotGeometry g = plotGeometry(PlotLayout::Spectrum);
    g.readoutWidth = 2355;
    return g;
}

const char* quantityCaption(SpectrumQuantity quantity) {
    switch (quantity) {
        case SpectrumQuantity::Displacement: return "(Displacement)";
        case SpectrumQuantity::PseudoVelocity: return "(Pseudo.Velocity)";
        case SpectrumQuantity::Velocity: return "(Velocity)";
        case SpectrumQuantity::PseudoAcceleration: break;
    }
    return "(Pseudo.Acceleration)";
}

}  // namespace

std::string spectrumAxisName(SpectrumQuantity quantity) {
    switch (quantity) {
        case SpectrumQuantity::Displacement: return "Sd (g·s²)";
        case SpectrumQuantity::PseudoVelocity: return "PSv (g·s)";
        case SpectrumQuantity::Velocity: return "Sv (g·s)";
        case SpectrumQuantity::PseudoAcceleration: break;
    }
    return "Sa (g)";
}

ResponseSpectrumWindow::ResponseSpectrumWindow(ProjectState& state, Prompts& prompts, ChildHost& host, QWidget* parent)
    : WindowBase(
          {.name = "ResponseSpectrumWindow", .title = caption, .width = 10800, .height = 6240, .deleteOnClose = false},
          prompts, parent),
      state_(state),
      host_(host) {
    layOut();

    connect(Command1, &QPushButton::clicked, this, &ResponseSpectrumWindow::calculateClicked);
    connect(Command3, &QPushButton::clicked, this, &ResponseSpectrumWindow::showDiagram);
    connect(Command5, &QPushButton::clicked, this, &ResponseSpectrumWindow::exportTable);
    connect(Command4, &QPushButton::clicked, this, &ResponseSpectrumWindow::next);
    connect(Command2, &QPushButton::clicked, this, &ResponseSpectrumWindow::back);
    for (QRadioButton* option : {Option1, Option2})
        connect(option, &QRadioButton::clicked, this, &ResponseSpectrumWindow::showDiagram);
    for (QCheckBox* check : {Check1, Check2, Check3})
        connect(check, &QCheckBox::clicked, this, [this, check] { checkClicked(check); });
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] {
        if (calculated_) showDiagram();
    });
    // The view redraws what it shows at the new zoom; drawing again follows the current selection.
    connect(plot, &PlotView::zoomChanged, this, [this] {
        if (calculated_ && !running()) drawSelected();
    });

    load();
}

ResponseSpectrumWindow::~ResponseSpectrumWindow() = default;

void ResponseSpectrumWindow::layOut() {
    const Form form(this);
    // Damping, earthquake, component, quantity and "Calculate".
    Frame1 = form.frame("Frame1", QStringLiteral("Input"), {300, 60, 10215, 1500});
    const Form input = form.on(Frame1);
    Label1 = input.label("Label1", QStringLiteral(" Damping :"), {150, 375, 1680, 285});
    Xbeta = input.box("Xbeta", QStringLiteral("0.05"), {1860, 360, 900, 315}, Label1);
    Label2 = input.label("Label2", QStringLiteral("Select earthquake :"), {150, 855, 1680, 285});
    Combo1 = input.add(new QComboBox(Frame1), "Combo1", {1860, 825, 900, 330});
    Combo1->setEditable(false);
    Label2->setBuddy(Combo1);

    Option1 = input.option("Option1", QStringLiteral("Acceleration X"), {3240, 360, 1800, 315});
    Option2 = input.option("Option2", QStringLiteral("Acceleration Y"), {3240, 825, 1800, 315});
    Option1->setChecked(true);

    Check1 = input.check("Check1", QStringLiteral("Displacement"), {5400, 240, 1800, 285});
    Check2 = input.check("Check2", QStringLiteral("Ps.Velocity"), {5400, 540, 1800, 285});
    Check3 = input.check("Check3", QStringLiteral("Velocity"), {5400, 840, 1800, 285});
    Label4 = input.label("Label4", QStringLiteral("(Default : Pseudo.Acceleration)"), {5400, 1140, 2880, 285});

    Command1 = input.button("Command1", QStringLiteral("Calculate"), {8520, 540, 1455, 495});
    Command3 = input.button("Command3", QStringLiteral("Show diagram"), {8520, 1080, 1455, 330});
    Command3->setVisible(false);

    // The diagram; its readout reads the period step of the grid.
    plot = new PlotView(PlotLayout::Spectrum, QStringLiteral("Label8"), spectrumGeometry(), this);
    plot->move(twips(300), twips(1680));
    plot->readoutLabel->setAlignment(Qt::AlignCenter);
    plot->readoutLabel->setText(QStringLiteral("0 Sec"));
    plot->setReadoutRule([this](double x, double value) {
        Readout readout;
        readout.level = value;
        readout.text =
            "T(Period): " + formatPattern(x * state_.specStep, 2) + " , Spa: " + formatPattern(value, 2) + "  ";
        return readout;
    });
    // A tick at every tenth, a label every G tenths, or a 1-2-5 step where those would not be readable
    // (a velocity or displacement spectrum below 0.1, ticks that run together).
    plot->setYLabelRule([](const YAxisFrame& frame) {
        return readableSpectrumYAxis(frame.yMax, 1, tenthsYLabelStep(frame.yMax), frame.stripHeight, frame.plotHeight,
                                     frame.labelHeight);
    });
    plot->setAxisNames(QStringLiteral("T (s)"), QString::fromStdString(spectrumAxisName(shownQuantity_)));
    enableDiagramMenu(*plot, prompts_, [this] {
        if (plot->series().empty()) return std::string();
        return plotDataText({indexedSeries("", "T (s)", spectrumAxisName(shownQuantity_), plot->series(), plot->step(),
                                           computedSpectrumSlot(state_, plot->series().size()))});
    });

    // The progress panel in the middle of the plot window, over the surface.
    progressPanel = makeProgressPanel(plot->picNemodar1, "progressPanel", "Label3", plotProgressLayout());

    // Buttons at the right of the zoom slider, below the diagram.
    Command5 = form.button("Command5", QStringLiteral("Export"), {6270, 5625, 1335, 405});
    Command2 = form.button("Command2", QStringLiteral("Back"), {7725, 5625, 1335, 405});
    Command4 = form.button("Command4", QStringLiteral("Next"), {9180, 5625, 1335, 405});

    peakTargets.create(this);
}

void ResponseSpectrumWindow::load() {
    Combo1->clear();
    for (int n = 1; n <= state_.quakeCount; ++n) Combo1->addItem(QString::fromStdString(shortestText(n)));
    Frame1->setEnabled(true);
    plot->Slider1->setEnabled(true);
    calculated_ = false;
    if (Combo1->count() > 0) Combo1->setCurrentIndex(0);
    Command4->setEnabled(false);
    Command5->setEnabled(false);
}

SpectrumQuantity ResponseSpectrumWindow::selectedQuantity() const {
    if (Check3->isChecked()) return SpectrumQuantity::Velocity;
    if (Check1->isChecked()) return SpectrumQuantity::Displacement;
    if (Check2->isChecked()) return SpectrumQuantity::PseudoVelocity;
    return SpectrumQuantity::PseudoAcceleration;
}

void ResponseSpectrumWindow::setRunButtonsEnabled(bool enabled) {
    for (QPushButton* button : {Command1, Command2, Command3, Command4}) button->setEnabled(enabled);
}

void ResponseSpectrumWindow::freezeInputs() {
    Frame1->setEnabled(false);
    plot->Slider1->setEnabled(false);
    Command5->setEnabled(false);
}

void ResponseSpectrumWindow::checkClicked(QCheckBox* clicked) {
    // At most one quantity is checked; setChecked does not run the other boxes' click action.
    for (QCheckBox* check : {Check1, Check2, Check3})
        if (check != clicked) check->setChecked(false);
}

void ResponseSpectrumWindow::calculate(double beta, std::int32_t maxnumberfile) {
    bool ran = false;
    SpectrumQuantity quantity = SpectrumQuantity::PseudoAcceleration;
    // The table is not written from half-filled spectra; a failed run gives "Export" back as it was.
    compute(progressPanel, {Command5}, [&](ComputationRun& run) {
        ran = true;
        quantity = selectedQuantity();
        // The spectra hold this quantity from now on, also those a failed run left half filled.
        shownQuantity_ = quantity;
        succeeded_ = false;
        computeResponseSpectra(state_, beta, maxnumberfile, quantity, run.progress());
        succeeded_ = true;
        progressPanel.bar->setRange(0, state_.specCount);
        run.end();
        spectraComputed(quantity);
    });
    if (!ran) return;
    if (!succeeded_) Command4->setEnabled(false);
    Label4->setText(QString::fromLatin1(quantityCaption(quantity)));
}

void ResponseSpectrumWindow::spectraComputed(SpectrumQuantity quantity) {
    shownQuantity_ = quantity;
    succeeded_ = true;
    Command4->setEnabled(true);
    Command5->setEnabled(true);
}

void ResponseSpectrumWindow::adoptSpectra() {
    if (running()) return;
    const SpectrumQuantity quantity = selectedQuantity();
    showRunEnded(progressPanel, state_.specCount);
    spectraComputed(quantity);
    Label4->setText(QString::fromLatin1(quantityCaption(quantity)));
    calculated_ = true;
    showDiagram();
}

QString ResponseSpectrumWindow::dampingText() const { return Xbeta->text(); }

void ResponseSpectrumWindow::applyInputs(const QString& damping, SpectrumQuantity quantity) {
    Xbeta->setText(damping);
    QCheckBox* chosen = quantity == SpectrumQuantity::Displacement     ? Check1
                        : quantity == SpectrumQuantity::PseudoVelocity ? Check2
                        : quantity == SpectrumQuantity::Velocity       ? Check3
                                                                       : nullptr;
    for (QCheckBox* check : {Check1, Check2, Check3}) check->setChecked(check == chosen);
}

std::optional<double> ResponseSpectrumWindow::damping() const { return numberAtStart(Xbeta->text().toStdString()); }

// The damping, or a message naming the box when it holds no number or a number outside
// 0 <= beta < 1; nothing runs then, so the window stays as it was (not calculated, "Next" as before).
std::optional<double> ResponseSpectrumWindow::dampingOrRefusal() {
    const std::optional<double> beta = damping();
    if (!beta) {
        showError(
            QStringLiteral("\"Damping\" must be a number: the damping ratio, at least 0 and less than 1 "
                           "(0.05 for 5 %); nothing is calculated."));
        return std::nullopt;
    }
    if (!(*beta >= 0 && *beta < 1)) {
        showError(QStringLiteral("\"Damping\" must be a damping ratio of at least 0 and less than 1 (0.05 for "
                                 "5 %), not \"%1\"; nothing is calculated.")
                      .arg(Xbeta->text()));
        return std::nullopt;
    }
    return beta;
}

void ResponseSpectrumWindow::calculateClicked() {
    if (running()) return;
    const std::optional<double> beta = dampingOrRefusal();
    if (!beta) return;
    setRunButtonsEnabled(false);
    calculate(*beta, state_.quakeCount);
    calculated_ = true;
    showDiagram();
    setRunButtonsEnabled(true);
}

void ResponseSpectrumWindow::showDiagram() {
    // During a run the spectra are half filled; the run draws them when it ends.
    if (running()) return;
    std::optional<double> beta;
    if (!calculated_ && !(beta = dampingOrRefusal())) return;
    setRunButtonsEnabled(false);
    if (beta) {
        calculate(*beta, state_.quakeCount);
        calculated_ = true;
    }
    drawSelected();
    setRunButtonsEnabled(true);
}

void ResponseSpectrumWindow::drawSelected() {
    const double quake = leadingNumber(Combo1->currentText().toStdString());
    if (quake != 1 && quake != 2 && quake != 3) return;
    const Component component = Option2->isChecked() ? Component::Y : Component::X;
    const std::vector<double>& series = state_.resp(int(quake), component);
    plot->setAxisNames(QStringLiteral("T (s)"), QString::fromStdString(spectrumAxisName(shownQuantity_)));
    plot->drawCurve(series, state_.specStep, computedSpectrumSlot(state_, series.size()));
}

void ResponseSpectrumWindow::exportTable() {
    if (running()) return;
    if (exportText(state_, prompts_, [this] { return responseSpectrumTable(state_); })) freezeInputs();
}

void ResponseSpectrumWindow::next() {
    if (running()) return;
    // The comparison window computes its spectra with this damping: it must be usable.
    if (!dampingOrRefusal()) return;
    if (!calculated_) calculateClicked();
    freezeInputs();
    hideChild(this);
    openComparisonWindow();
}

void ResponseSpectrumWindow::back() { closeChild(this); }

void ResponseSpectrumWindow::openComparisonWindow() {
    // A comparison window left from an earlier "Next" belongs to this window: it goes without asking.
    chain_.open(host_, ChainWindow::SpecComparing, state_, prompts_, *this, peakTargets.texts());
}

void ResponseSpectrumWindow::closeEvent(QCloseEvent* event) {
    // While the run still uses the window the base defers the close; it closes when the run ends.
    WindowBase::closeEvent(event);
    if (event->isAccepted()) chain_.closeNext();
}

}  // namespace quelvar
