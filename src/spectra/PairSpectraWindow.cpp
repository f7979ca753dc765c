#include "spectra/PairSpectraWindow.h"

#include "base/Error.h"
#include "base/ProjectState.h"
#include "base/Twips.h"
#include "base/WorkerPool.h"
#include "plot/PlotData.h"
#include "plot/PlotView.h"
#include "records/ComponentQuestion.h"
#include "records/RecordInputWindow.h"  // recordFileFilter
#include "spectra/PairSpectraTable.h"
#include "spectra/PeriodList.h"
#include "text/Numbers.h"
#include "text/TextFileName.h"
#include "ui/ComputationRun.h"
#include "ui/DiagramExport.h"
#include "ui/ExportFlow.h"
#include "ui/FormBuilder.h"
#include "ui/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>

namespace quelvar {

namespace {

// Places given in pixels of the design (15 twips each).
TwipsRect px(int left, int top, int width, int height) {
    return {left * twipsPerPixel, top * twipsPerPixel, width * twipsPerPixel, height * twipsPerPixel};
}

constexpr std::array allMeasures{PairMeasure::X,      PairMeasure::Y,      PairMeasure::Srss,     PairMeasure::Larger,
                                 PairMeasure::GeoMean, PairMeasure::RotD00, PairMeasure::RotD50,   PairMeasure::RotD100,
                                 PairMeasure::GMRotD50, PairMeasure::GMRotI50};
constexpr std::array allQuantities{PairQuantity::PseudoAcceleration, PairQuantity::Displacement,
                                   PairQuantity::PseudoVelocity, PairQuantity::RelativeVelocity,
                                   PairQuantity::AbsoluteAcceleration};
constexpr std::array allRefinements{ShortPeriods::Linear, ShortPeriods::BandLimited, ShortPeriods::None};

// The measure's name in the legend, the readout and the data.
QString measureCaption(PairMeasure m) {
    switch (m) {
        case PairMeasure::X: return QStringLiteral("X");
        case PairMeasure::Y: return QStringLiteral("Y");
        case PairMeasure::Srss: return QStringLiteral("SRSS");
        case PairMeasure::Larger: return QStringLiteral("Larger");
        case PairMeasure::GeoMean: return QStringLiteral("GeoMean");
        case PairMeasure::RotD00: return QStringLiteral("RotD00");
        case PairMeasure::RotD50: return QStringLiteral("RotD50");
        case PairMeasure::RotD100: return QStringLiteral("RotD100");
        case PairMeasure::GMRotD50: return QStringLiteral("GMRotD50");
        case PairMeasure::GMRotI50: return QStringLiteral("GMRotI50");
    }
    return {};
}

// Its line in the check list.
QString measureListCaption(PairMeasure m) {
    switch (m) {
        case PairMeasure::X: return QStringLiteral("X component");
        case PairMeasure::Y: return QStringLiteral("Y component");
        case PairMeasure::Srss: return QStringLiteral("SRSS of X and Y");
        case PairMeasure::Larger: return QStringLiteral("Larger (peak accel.)");
        case PairMeasure::GeoMean: return QStringLiteral("Geometric mean");
        default: return measureCaption(m);
    }
}

struct CurveLook {
    QColor colour;
    Qt::PenStyle style = Qt::SolidLine;
    int width = 1;
};

CurveLook measureLook(PairMeasure m) {
    switch (m) {
        case PairMeasure::X: return {QColor(0, 110, 220), Qt::DashLine};
        case PairMeasure::Y: return {QColor(0, 150, 60), Qt::DashLine};
        case PairMeasure::Srss: return {QColor(140, 90, 0)};
        case PairMeasure::Larger: return {QColor(120, 120, 0), Qt::DotLine};
        case PairMeasure::GeoMean: return {QColor(0, 150, 150)};
        case PairMeasure::RotD00: return {QColor(128, 128, 128)};
        case PairMeasure::RotD50: return {QColor(220, 0, 0), Qt::SolidLine, 2};
        case PairMeasure::RotD100: return {QColor(0, 0, 0), Qt::SolidLine, 2};
        case PairMeasure::GMRotD50: return {QColor(230, 120, 0)};
        case PairMeasure::GMRotI50: return {QColor(140, 0, 170)};
    }
    return {};
}

QString quantityCaption(PairQuantity q) {
    switch (q) {
        case PairQuantity::PseudoAcceleration: return QStringLiteral("Pseudo-acceleration PSA (g)");
        case PairQuantity::Displacement: return QStringLiteral("Displacement Sd (cm)");
        case PairQuantity::PseudoVelocity: return QStringLiteral("Pseudo-velocity PSV (cm/s)");
        case PairQuantity::RelativeVelocity: return QStringLiteral("Relative velocity Sv (cm/s)");
        case PairQuantity::AbsoluteAcceleration: return QStringLiteral("Absolute acceleration Sa (g)");
    }
    return {};
}

// The quantity on an axis with its unit: "PSA (g)".
std::string quantityAxisName(PairQuantity q) {
    const char* name = q == PairQuantity::PseudoAcceleration     ? "PSA"
                       : q == PairQuantity::Displacement         ? "Sd"
                       : q == PairQuantity::PseudoVelocity       ? "PSV"
                       : q == PairQuantity::RelativeVelocity     ? "Sv"
                                                                 : "Sa";
    return std::string(name) + " (" + pairQuantityUnit(q) + ")";
}

QString refineCaption(ShortPeriods r) {
    switch (r) {
        case ShortPeriods::Linear: return QStringLiteral("Linear (as NGA-West2)");
        case ShortPeriods::BandLimited: return QStringLiteral("Band-limited (Fourier)");
        case ShortPeriods::None: return QStringLiteral("None (record's samples)");
    }
    return {};
}

// A box that must hold a number and nothing else; throws naming its caption otherwise.
double boxNumber(const QLineEdit* box, const QString& caption) {
    const std::optional<double> v = strictNumber(box->text().trimmed().toStdString());
    if (!v || !std::isfinite(*v))
        throw Error("\"" + caption.toStdString() + "\" must be a number, not \"" + box->text().toStdString() +
                    "\"; nothing is calculated.");
    return *v;
}

// D in cm as the quantity `q` of a rotated measure: omega^2 D in g, omega D in cm/s, D in cm.
double fromDisplacement(double d, double period, PairQuantity q) {
    const double omega = 2 * std::numbers::pi / period;
    if (q == PairQuantity::PseudoAcceleration) return omega * omega * d / 980.665;
    if (q == PairQuantity::PseudoVelocity) return omega * d;
    return d;
}

// The geometry of the diagram: a y strip wide enough for "0.001", the readout across the plot.
PlotGeometry pairGeometry() {
    PlotGeometry g;
    g.containerWidth = 10035;
    g.containerHeight = 3645;
    g.yStrip = {0, 405, 660, 2565};
    g.plotWindow = {720, 405, 9165, 2565};
    g.surfaceLeft = 0;
    g.surfaceTop = 0;
    g.surfaceHeight = 2565;
    g.xStrip = {720, 2970, 9165, 285};
    g.readoutWidth = 7965;  // clear of the y axis's name
    return g;
}

}  // namespace

PairSpectraWindow::PairSpectraWindow(ProjectState& state, Prompts& prompts, QWidget* parent)
    : WindowBase({.name = "PairSpectraWindow", .title = QStringLiteral("Pair Spectra"), .width = 15315, .height = 8475},
                 prompts, parent),
      state_(state) {
    layOut();
    fitCaptions(this);

    connect(browseX, &QPushButton::clicked, this, &PairSpectraWindow::browseFileX);
    connect(browseY, &QPushButton::clicked, this, &PairSpectraWindow::browseFileY);
    connect(browsePeriods, &QPushButton::clicked, this, &PairSpectraWindow::browsePeriodFile);
    connect(calculate, &QPushButton::clicked, this, &PairSpectraWindow::calculateClicked);
    connect(exportButton, &QPushButton::clicked, this, &PairSpectraWindow::exportTable);
    connect(showPolar, &QPushButton::clicked, this, &PairSpectraWindow::showPolarClicked);
    connect(polarPeriod, &QLineEdit::returnPressed, this, &PairSpectraWindow::showPolarClicked);
    connect(logAxes, &QCheckBox::toggled, this, [this] {
        if (!spectra_.periods.empty()) drawSpectra();
    });
    connect(plot, &PlotView::pointerMoved, this, &PairSpectraWindow::followPointer);
    connect(plot, &PlotView::zoomChanged, this, [this] {
        if (!spectra_.periods.empty()) drawSpectra();
    });
    // A path typed anew is asked about again when it is calculated.
    connect(fileX, &QLineEdit::textEdited, this, [this] {
        choiceX_.reset();
        fileXInfo->clear();
    });
    connect(fileY, &QLineEdit::textEdited, this, [this] {
        choiceY_.reset();
        fileYInfo->clear();
    });
    for (QLineEdit* box : {periodStart, periodEnd, periodStep})
        connect(box, &QLineEdit::textEdited, this, [this] { periodsGrid->setChecked(true); });
    connect(periodFile, &QLineEdit::textEdited, this, [this] { periodsFile->setChecked(true); });
    exportButton->setEnabled(false);
}

PairSpectraWindow::~PairSpectraWindow() = default;

void PairSpectraWindow::layOut() {
    const Form form(this);

    // The two records.
    recordsFrame = form.frame("recordsFrame", QStringLiteral("Records"), px(8, 4, 330, 124));
    const Form records = form.on(recordsFrame);
    fileXLabel = records.label("fileXLabel", QStringLiteral("X component:"), px(8, 22, 80, 20));
    fileX = records.box("fileX", QString(), px(90, 20, 164, 22), fileXLabel);
    browseX = records.button("browseX", QStringLiteral("Browse…"), px(258, 19, 64, 24));
    fileXInfo = records.label("fileXInfo", QString(), px(8, 44, 314, 18));
    fileYLabel = records.label("fileYLabel", QStringLiteral("Y component:"), px(8, 72, 80, 20));
    fileY = records.box("fileY", QString(), px(90, 70, 164, 22), fileYLabel);
    browseY = records.button("browseY", QStringLiteral("Browse…"), px(258, 69, 64, 24));
    fileYInfo = records.label("fileYInfo", QString(), px(8, 94, 314, 18));
    for (QLabel* info : {fileXInfo, fileYInfo}) setTextColour(info, QColor(70, 70, 70));

    // What is calculated.
    inputFrame = form.frame("inputFrame", QStringLiteral("Spectra"), px(8, 132, 330, 346));
    const Form input = form.on(inputFrame);
    dampingLabel = input.label("dampingLabel", QStringLiteral("Damping:"), px(8, 22, 110, 20));
    damping = input.box("damping", QStringLiteral("5"), px(124, 20, 56, 22), dampingLabel);
    dampingUnit = input.label("dampingUnit", QStringLiteral("% of critical"), px(186, 22, 120, 20));
    quantityLabel = input.label("quantityLabel", QStringLiteral("Quantity:"), px(8, 50, 110, 20));
    quantity = input.add(new QComboBox(inputFrame), "quantity", px(124, 48, 198, 22));
    for (PairQuantity q : allQuantities) quantity->addItem(quantityCaption(q));
    quantityLabel->setBuddy(quantity);
    refineLabel = input.label("refineLabel", QStringLiteral("Periods below 10 dt:"), px(8, 78, 114, 20));
    refine = input.add(new QComboBox(inputFrame), "refine", px(124, 76, 198, 22));
    for (ShortPeriods r : allRefinements) refine->addItem(refineCaption(r));
    refineLabel->setBuddy(refine);

    periodsFrame = input.frame("periodsFrame", QStringLiteral("Periods"), px(8, 104, 314, 102));
    const Form periods = input.on(periodsFrame);
    periodsGrid = periods.option("periodsGrid", QStringLiteral("Grid from"), px(8, 22, 82, 20));
    periodStart = periods.box("periodStart", QStringLiteral("0.01"), px(92, 20, 50, 22));
    auto* toLabel = periods.label("periodEndLabel", QStringLiteral("to"), px(146, 22, 16, 20));
    periodEnd = periods.box("periodEnd", QStringLiteral("4"), px(164, 20, 44, 22), toLabel);
    auto* stepLabel = periods.label("periodStepLabel", QStringLiteral("step"), px(212, 22, 28, 20));
    periodStep = periods.box("periodStep", QStringLiteral("0.01"), px(242, 20, 44, 22), stepLabel);
    periodGridLabels = periods.label("periodGridUnit", QStringLiteral("s"), px(290, 22, 16, 20));
    periodsNga = periods.option("periodsNga", QStringLiteral("NGA-West2 (111 periods, 0.01 to 20 s)"),
                                px(8, 48, 298, 20));
    periodsFile = periods.option("periodsFile", QStringLiteral("From file"), px(8, 74, 82, 20));
    periodFile = periods.box("periodFile", QString(), px(92, 72, 150, 22));
    browsePeriods = periods.button("browsePeriods", QStringLiteral("Browse…"), px(246, 71, 60, 24));
    periodsGrid->setChecked(true);

    measuresLabel = input.label("measuresLabel", QStringLiteral("Measures:"), px(8, 212, 110, 20));
    measures = input.add(new QListWidget(inputFrame), "measures", px(8, 232, 314, 104));
    measures->setFlow(QListView::TopToBottom);
    measures->setWrapping(true);
    measures->setResizeMode(QListView::Adjust);
    measures->setGridSize(QSize(150, 18));
    measures->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    measures->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (PairMeasure m : allMeasures) {
        auto* item = new QListWidgetItem(measureListCaption(m), measures);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        const bool shown = m == PairMeasure::X || m == PairMeasure::Y || m == PairMeasure::RotD50 ||
                           m == PairMeasure::RotD100;
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, QString::fromStdString(pairMeasureName(m)));
    }
    measuresLabel->setBuddy(measures);

    calculate = form.button("calculate", QStringLiteral("Calculate"), px(8, 486, 160, 30));
    exportButton = form.button("export", QStringLiteral("Export"), px(178, 486, 160, 30));
    calculate->setDefault(true);

    // The diagram of the spectra; its readout gives the period and each value under the pointer.
    plot = new PlotView(PlotLayout::Spectrum, QStringLiteral("readout"), pairGeometry(), this);
    plot->move(twips(346 * twipsPerPixel), twips(4 * twipsPerPixel));
    plot->Slider1->setTracking(false);
    const PlotGeometry g = pairGeometry();
    const XStripPlace xPlace{double(g.plotWindow.width), double(g.xStrip.width),
                             double(g.plotWindow.left - g.xStrip.left)};
    plot->setXLabelRule([this, xPlace](const XAxisFrame& frame) {
        return valueXAxis(xScale_, frame.zoom, frame.scrollValue, frame.textWidth, xPlace);
    });
    plot->setYLabelRule([this, g](const YAxisFrame& frame) {
        return valueYAxis(yScale_, frame.stripHeight, frame.labelHeight, g.yStrip.width - 120, g.yStrip.width);
    });
    plot->setReadoutRule([this](double x, double) {
        Readout readout;
        const std::optional<std::size_t> k = periodIndexAt(x);
        if (!k) return readout;
        std::string text = "T " + significantText(spectra_.periods[*k], 4) + " s:";
        for (std::size_t m = 0; m < spectra_.measures.size(); ++m) {
            text += (m ? ", " : " ") + measureCaption(spectra_.measures[m]).toStdString() + " " +
                    significantText(spectra_.values[m][*k], 4);
        }
        readout.text = text + " " + pairQuantityUnit(spectraQuantity_) + "  ";
        return readout;
    });
    plot->readoutLabel->setText(QStringLiteral("Calculate to see the spectra"));
    enableDiagramMenu(*plot, prompts_, [this] {
        std::vector<DataSeries> series;
        for (std::size_t m = 0; m < spectra_.measures.size(); ++m)
            series.push_back({measureCaption(spectra_.measures[m]).toStdString(), "T (s)",
                              quantityAxisName(spectraQuantity_), spectra_.periods, spectra_.values[m]});
        return plotDataText(series);
    });

    ProgressPanelLayout panel = plotProgressLayout();
    panel.frame.height = 1560;
    panel.cancel = TwipsRect{(4500 - 1500) / 2, 1035, 1500, 375};
    progressPanel = makeProgressPanel(plot->picNemodar1, "progressPanel", "waitLabel", panel);

    // The polar diagram and its period.
    polar = new PolarDiagram(this);
    polar->setObjectName(QStringLiteral("polar"));
    place(polar, px(346, 296, 300, 264));
    polar->clear(QStringLiteral("D(θ) of the pair at one period shows here once it is calculated."));
    installDiagramMenu(polar, prompts_, [this] {
        const std::optional<PolarPeaks>& shown = polar->shown();
        if (!shown) return std::string();
        DataSeries series{"", "θ (°)", shown->quantity.toStdString(), {}, shown->peaks};
        for (std::size_t k = 0; k < shown->peaks.size(); ++k) series.x.push_back(double(k));
        return plotDataText({series});
    });
    logAxes = form.check("logAxes", QStringLiteral("Logarithmic axes"), px(660, 300, 200, 20));
    logAxes->setChecked(true);
    polarPeriodLabel = form.label("polarPeriodLabel", QStringLiteral("Polar diagram at T (s):"), px(660, 332, 140, 20));
    polarPeriod = form.box("polarPeriod", QStringLiteral("1"), px(804, 330, 60, 22), polarPeriodLabel);
    showPolar = form.button("showPolar", QStringLiteral("Show"), px(870, 329, 70, 24));
    polarFollow = form.check("polarFollow", QStringLiteral("Follow the pointer over the spectra"),
                             px(660, 360, 300, 20));
    polarFollow->setChecked(true);
}

// ---- Records ---------------------------------------------------------------------------------

void PairSpectraWindow::browseFileX() { browseRecord(fileX, fileXInfo, choiceX_, false); }
void PairSpectraWindow::browseFileY() { browseRecord(fileY, fileYInfo, choiceY_, true); }

void PairSpectraWindow::browseRecord(QLineEdit* box, QLabel* info, std::optional<RecordChoice>& chosen, bool second) {
    operate([&] {
        const QString answer = prompts_.openFile(QStringLiteral("*.txt"), recordFileFilter());
        if (noFileChosen(answer.toStdString())) return;
        std::optional<RecordChoice> choice = chooseSeries(answer, second);
        if (!choice) return;  // a question was cancelled: the box keeps what it had
        box->setText(answer);
        info->setText(choice->info);
        info->setToolTip(choice->info);
        chosen = std::move(choice);
    });
}

std::optional<PairSpectraWindow::RecordChoice> PairSpectraWindow::chooseSeries(const QString& path, bool second) {
    enterStartDir(state_);
    const std::filesystem::path file = path.toStdString();
    const std::vector<RecordInfo> components = recordComponents(file);
    RecordChoice result;
    result.path = path;
    const std::optional<RecordChoice>& other = second ? choiceX_ : choiceY_;
    const QString name = qtext(file.filename().string());
    if (components.size() == 1 && components[0].layout == RecordLayout::OneValuePerLine) {
        // One value per line: the time step, the first data line and the unit are the user's.
        const SeriesChoice* before = other && other->choice.dt ? &other->choice : nullptr;
        const std::optional<QString> dt = prompts_.input(
            QStringLiteral("\"%1\" holds one value per line. Time step dt of its samples (s):").arg(name),
            QStringLiteral("Input"), before ? qtext(shortestText(*before->dt)) : QStringLiteral("0.01"));
        if (!dt) return std::nullopt;
        const std::optional<double> step = strictNumber(dt->trimmed().toStdString());
        if (!step || !(*step > 0) || !std::isfinite(*step))
            throw Error("The time step must be a number of seconds greater than 0, not \"" + dt->toStdString() +
                        "\"; the record is not read.");
        const std::optional<QString> first = prompts_.input(QStringLiteral("First data line of \"%1\":").arg(name),
                                                            QStringLiteral("Input"),
                                                            before ? qtext(std::to_string(before->firstLine)) : QStringLiteral("1"));
        if (!first) return std::nullopt;
        const std::optional<double> line = strictNumber(first->trimmed().toStdString());
        if (!line || *line < 1 || *line != std::floor(*line) || *line > 2e9)
            throw Error("The first data line must be a line number (1, 2, ...), not \"" + first->toStdString() +
                        "\"; the record is not read.");
        const std::optional<QString> unit = prompts_.input(
            QStringLiteral("Unit of the values of \"%1\" (g, gal, cm/s^2, m/s^2, mm/s^2, g/10):").arg(name),
            QStringLiteral("Input"), before && before->unit ? qtext(*before->unit) : QStringLiteral("g"));
        if (!unit) return std::nullopt;
        const std::optional<std::string> known = knownUnit(unit->trimmed().toStdString());
        if (!known)
            throw Error("\"" + unit->toStdString() +
                        "\" is no acceleration unit this program knows (g, gal, cm/s^2, m/s^2, mm/s^2, g/10); "
                        "the record is not read.");
        result.choice.dt = *step;
        result.choice.firstLine = int(*line);
        result.choice.unit = *known;
    } else if (components.size() > 1) {
        const int taken = other && other->path == path ? other->choice.component : 0;
        const std::optional<std::size_t> k =
            askComponent(prompts_, components, second ? QStringLiteral("Y component") : QStringLiteral("X component"),
                         taken);
        if (!k) return std::nullopt;
        result.choice.component = components[*k].componentIndex;
    }
    // Read once now, so that a file that cannot be used is said at once.
    const SeriesRecord series = loadRecordSeries(file, result.choice);
    result.info = qtext(describeRecord(series.info));
    return result;
}

SeriesRecord PairSpectraWindow::loadBox(QLineEdit* box, std::optional<RecordChoice>& chosen, bool second) {
    const QString path = box->text().trimmed();
    if (!chosen || chosen->path != path) {
        chosen.reset();
        std::optional<RecordChoice> choice = chooseSeries(path, second);
        if (!choice) throw RunCancelled();
        (second ? fileYInfo : fileXInfo)->setText(choice->info);
        chosen = std::move(choice);
    }
    enterStartDir(state_);
    return loadRecordSeries(path.toStdString(), chosen->choice);
}

void PairSpectraWindow::browsePeriodFile() {
    const QString answer = prompts_.openFile(QStringLiteral("*.txt"), QStringLiteral("*.txt"));
    if (noFileChosen(answer.toStdString())) return;
    periodFile->setText(answer);
    periodsFile->setChecked(true);
}

// ---- Inputs ----------------------------------------------------------------------------------

double PairSpectraWindow::dampingRatio() const {
    const double percent = boxNumber(damping, QStringLiteral("Damping"));
    if (!(percent >= 0 && percent < 100))
        throw Error("\"Damping\" is a percentage of critical damping from 0 to below 100 (5 for 5 %), not \"" +
                    damping->text().toStdString() + "\"; nothing is calculated.");
    return percent / 100;
}

std::vector<double> PairSpectraWindow::periods() const {
    if (periodsNga->isChecked()) return ngaPeriods();
    if (periodsFile->isChecked()) {
        const std::string path = periodFile->text().trimmed().toStdString();
        if (path.empty()) throw Error("Choose the file of periods (one period in seconds per line).");
        enterStartDir(state_);
        return readPeriodsFile(path);
    }
    const double start = boxNumber(periodStart, QStringLiteral("Grid from"));
    const double end = boxNumber(periodEnd, QStringLiteral("to"));
    const double step = boxNumber(periodStep, QStringLiteral("step"));
    return periodGrid(start, end, step);
}

std::vector<PairMeasure> PairSpectraWindow::checkedMeasures() const {
    std::vector<PairMeasure> chosen;
    for (int row = 0; row < measures->count(); ++row)
        if (measures->item(row)->checkState() == Qt::Checked) chosen.push_back(allMeasures[std::size_t(row)]);
    return chosen;
}

PairQuantity PairSpectraWindow::chosenQuantity() const {
    return allQuantities[std::size_t(std::clamp(quantity->currentIndex(), 0, int(allQuantities.size()) - 1))];
}

ShortPeriods PairSpectraWindow::chosenRefine() const {
    return allRefinements[std::size_t(std::clamp(refine->currentIndex(), 0, int(allRefinements.size()) - 1))];
}

// ---- Calculate and export --------------------------------------------------------------------

void PairSpectraWindow::calculateClicked() {
    compute(progressPanel, {recordsFrame, inputFrame, calculate, exportButton, showPolar, polarPeriod},
            [this](ComputationRun& run) {
                PairSpectraOptions options;
                options.damping = dampingRatio();
                options.measures = checkedMeasures();
                options.quantity = chosenQuantity();
                options.refine = chosenRefine();
                if (options.measures.empty()) throw Error("Check at least one measure to calculate.");
                if (fileX->text().trimmed().isEmpty())
                    throw Error("Choose the file of the X component (\"Browse…\").");
                const bool pairGiven = !fileY->text().trimmed().isEmpty();
                const bool rotated = std::any_of(options.measures.begin(), options.measures.end(), isRotatedMeasure);
                if (!pairGiven && (options.measures.size() > 1 || options.measures.front() != PairMeasure::X))
                    throw Error("Every measure but \"X component\" needs the second component: choose the file "
                                "of the Y component, or check \"X component\" alone.");
                if (rotated && (options.quantity == PairQuantity::RelativeVelocity ||
                                options.quantity == PairQuantity::AbsoluteAcceleration))
                    throw Error("The rotated measures (RotD, GMRotD50, GMRotI50) are spectra of the displacement: "
                                "choose PSA, Sd or PSV for them.");
                options.periods = periods();

                RecordPair pair;
                const SeriesRecord x = loadBox(fileX, choiceX_, false);
                pair.x = x.acceleration;
                pair.dtX = x.dt;
                pair.nameX = fileX->text().trimmed().toStdString();
                if (pairGiven) {
                    const SeriesRecord y = loadBox(fileY, choiceY_, true);
                    pair.y = y.acceleration;
                    pair.dtY = y.dt;
                    pair.nameY = fileY->text().trimmed().toStdString();
                    // Two components of one file are told apart by their names.
                    if (pair.nameX == pair.nameY) {
                        pair.nameX += " (" + x.info.component + ")";
                        pair.nameY += " (" + y.info.component + ")";
                    }
                }
                checkRecordPair(pair);
                PairSpectra result = computePairSpectra(pair, options, run.progress(), WorkerPool::shared());
                if (!run.end()) return;

                // Only a run that succeeded replaces what the window shows and exports.
                spectra_ = std::move(result);
                spectraQuantity_ = options.quantity;
                pair_ = std::move(pair);
                damping_ = options.damping;
                refine_ = options.refine;
                polarCache_.clear();
                pointerIndex_.reset();
                exportButton->setEnabled(true);
                drawSpectra();
                const std::optional<double> typed = strictNumber(polarPeriod->text().trimmed().toStdString());
                showPolarAt(typed && *typed > 0 && std::isfinite(*typed) ? *typed : spectra_.periods.front());
            });
}

void PairSpectraWindow::exportTable() {
    if (running() || spectra_.periods.empty()) return;
    exportText(state_, prompts_, [this] { return pairSpectraTable(spectra_, spectraQuantity_); });
}

// ---- Diagrams --------------------------------------------------------------------------------

void PairSpectraWindow::drawSpectra() {
    const bool log = logAxes->isChecked();
    std::vector<double> all;
    for (const std::vector<double>& v : spectra_.values) all.insert(all.end(), v.begin(), v.end());
    xScale_ = log ? logarithmicAxis(spectra_.periods, 1, 0, false) : linearAxis(spectra_.periods, 1);
    yScale_ = log ? logarithmicAxis(all, 1.5, 4, true) : linearAxis(all, 1.2);

    std::vector<PlotCurve> curves;
    std::vector<LegendEntry> legend;
    for (std::size_t m = 0; m < spectra_.measures.size(); ++m) {
        const CurveLook look = measureLook(spectra_.measures[m]);
        PlotCurve curve;
        curve.colour = look.colour;
        curve.style = look.style;
        curve.width = look.width;
        for (std::size_t k = 0; k < spectra_.periods.size(); ++k) {
            curve.x.push_back(xScale_.user(spectra_.periods[k]));
            curve.y.push_back(yScale_.user(spectra_.values[m][k]));
        }
        curves.push_back(std::move(curve));
        legend.push_back({measureCaption(spectra_.measures[m]), look.colour, look.style, look.width});
    }
    plot->setAxisNames(QStringLiteral("T (s)"), qtext(quantityAxisName(spectraQuantity_)));
    plot->setLegend(std::move(legend));
    // Displacement spectra rise with the period: their legend stands clear of them at the left.
    plot->setLegendAtLeft(spectraQuantity_ == PairQuantity::Displacement);
    plot->setLevelMarks({});
    plot->drawCurves(xScale_.userMax(), yScale_.userMax(), std::move(curves));
}

std::optional<std::size_t> PairSpectraWindow::periodIndexAt(double x) const {
    if (spectra_.periods.empty() || !std::isfinite(x)) return std::nullopt;
    std::size_t best = 0;
    double distance = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < spectra_.periods.size(); ++k) {
        const double d = std::abs(xScale_.user(spectra_.periods[k]) - x);
        if (d < distance) {
            distance = d;
            best = k;
        }
    }
    return best;
}

void PairSpectraWindow::followPointer(double x) {
    const std::optional<std::size_t> k = periodIndexAt(x);
    if (!k) return;
    std::vector<std::pair<double, QColor>> levels;
    for (std::size_t m = 0; m < spectra_.measures.size(); ++m)
        levels.emplace_back(yScale_.user(spectra_.values[m][*k]), measureLook(spectra_.measures[m]).colour);
    plot->setLevelMarks(std::move(levels));
    if (!polarFollow->isChecked() || running() || pointerIndex_ == k) return;
    pointerIndex_ = k;
    try {
        showPolarAt(spectra_.periods[*k]);
    } catch (const std::exception& e) {
        polar->clear(qtext(e.what()));
    }
}

PairQuantity PairSpectraWindow::polarQuantity() const {
    // D(theta) is a displacement; the rotated measures have PSA, Sd and PSV.
    return spectraQuantity_ == PairQuantity::RelativeVelocity || spectraQuantity_ == PairQuantity::AbsoluteAcceleration
               ? PairQuantity::Displacement
               : spectraQuantity_;
}

std::optional<double> PairSpectraWindow::polarPeriodShown() const {
    if (!polar->shown()) return std::nullopt;
    return polar->shown()->period;
}

void PairSpectraWindow::showPolarAt(double period) {
    if (spectra_.periods.empty()) return;
    if (pair_.y.empty()) {
        polar->clear(QStringLiteral("D(θ) needs both components: choose the Y component's file and calculate."));
        return;
    }
    auto cached = polarCache_.find(period);
    if (cached == polarCache_.end()) {
        const PairQuantity q = polarQuantity();
        PolarPeaks peaks;
        peaks.period = period;
        peaks.quantity = qtext(quantityAxisName(q));
        peaks.peaks = rotatedPeaks(pair_, period, damping_, refine_);
        for (double& d : peaks.peaks) d = fromDisplacement(d, period, q);
        // The marks are the measures themselves, as the table has them at this period.
        PairSpectraOptions options;
        options.damping = damping_;
        options.periods = {period};
        options.measures = {PairMeasure::RotD50, PairMeasure::RotD100};
        options.quantity = q;
        options.refine = refine_;
        NullProgress quiet;
        const PairSpectra marks = computePairSpectra(pair_, options, quiet);
        peaks.rotD50 = marks.values.at(0).at(0);
        peaks.rotD100 = marks.values.at(1).at(0);
        peaks.rotD100Angle = marks.rotD100Angle.at(0);
        if (polarCache_.size() > 500) polarCache_.clear();
        cached = polarCache_.emplace(period, std::move(peaks)).first;
    }
    polarShown_ = period;
    polar->setPeaks(cached->second);
}

void PairSpectraWindow::showPolarClicked() {
    operate([this] {
        if (spectra_.periods.empty()) throw Error("Calculate the spectra first; the polar diagram shows their pair.");
        const double period = boxNumber(polarPeriod, QStringLiteral("Polar diagram at T (s)"));
        if (!(period > 0)) throw Error("The period of the polar diagram must be greater than 0 s.");
        polarFollow->setChecked(false);
        showPolarAt(period);
    });
}

}  // namespace quelvar
