#include "scaling/RecordSuiteWindow.h"
#include "scaling/SuiteSelectionWindow.h"

#include "base/Error.h"
#include "base/ProjectState.h"
#include "base/Twips.h"
#include "base/WorkerPool.h"
#include "plot/PlotData.h"
#include "plot/PlotView.h"
#include "records/ComponentQuestion.h"
#include "records/RecordInputWindow.h"  // recordFileFilter
#include "records/RecordPairing.h"
#include "records/SeriesQuestion.h"
#include "spectra/PeriodList.h"
#include "text/Numbers.h"
#include "text/TextFileName.h"
#include "ui/DiagramExport.h"
#include "ui/ExportFlow.h"
#include "ui/FormBuilder.h"
#include "ui/Prompts.h"
#include "ui/SpectrumPanel.h"
#include "ui/TextTableModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTableView>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

namespace quelvar {

namespace {

// Places given in pixels of the design (15 twips each).
TwipsRect px(int left, int top, int width, int height) {
    return {left * twipsPerPixel, top * twipsPerPixel, width * twipsPerPixel, height * twipsPerPixel};
}

constexpr std::array allKinds{TargetKind::Standard2800, TargetKind::Asce7, TargetKind::Eurocode8, TargetKind::File};
constexpr std::array allRules{SuiteRule::Standard2800, SuiteRule::Asce7_10, SuiteRule::Asce7_16, SuiteRule::Eurocode8};
constexpr std::array allMeasures{PairMeasure::X,      PairMeasure::Y,      PairMeasure::Srss,     PairMeasure::Larger,
                                 PairMeasure::GeoMean, PairMeasure::RotD00, PairMeasure::RotD50,   PairMeasure::RotD100,
                                 PairMeasure::GMRotD50, PairMeasure::GMRotI50};
constexpr std::array allGrounds{Ec8Ground::A, Ec8Ground::B, Ec8Ground::C, Ec8Ground::D, Ec8Ground::E};

// The columns of the pairs table.
// The results stand beside the name, so that they are in view without scrolling.
enum Column { Name, Used, Factor, Misfit, Status, FileX, FileY, Dt, Points, PeakX, PeakY, ColumnCount };

QString kindCaption(TargetKind kind) {
    switch (kind) {
        case TargetKind::Standard2800: return QStringLiteral("Standard 2800");
        case TargetKind::Asce7: return QStringLiteral("ASCE 7-16 / 7-22 design spectrum");
        case TargetKind::Eurocode8: return QStringLiteral("Eurocode 8 elastic spectrum");
        case TargetKind::File: return QStringLiteral("A file of periods and Sa");
    }
    return {};
}

QString measureCaption(const SuiteMeasure& m) {
    if (m.eachComponent) return QStringLiteral("Each component");
    switch (m.measure) {
        case PairMeasure::X: return QStringLiteral("X component");
        case PairMeasure::Y: return QStringLiteral("Y component");
        case PairMeasure::Srss: return QStringLiteral("SRSS of X and Y");
        case PairMeasure::Larger: return QStringLiteral("Larger (peak accel.)");
        case PairMeasure::GeoMean: return QStringLiteral("Geometric mean");
        case PairMeasure::RotD00: return QStringLiteral("RotD00");
        case PairMeasure::RotD50: return QStringLiteral("RotD50");
        case PairMeasure::RotD100: return QStringLiteral("RotD100");
        case PairMeasure::GMRotD50: return QStringLiteral("GMRotD50");
        case PairMeasure::GMRotI50: return QStringLiteral("GMRotI50");
    }
    return {};
}

// The measures in the order of the measure list: the pair measures, then each component.
std::vector<SuiteMeasure> measureList() {
    std::vector<SuiteMeasure> list;
    for (PairMeasure m : allMeasures) list.push_back({false, m});
    list.push_back({true, PairMeasure::RotD100});
    return list;
}

QString fileName(const std::filesystem::path& path) { return qtext(path.filename().string()); }

// The pair's name, made unique among `taken` by " (2)", " (3)", ...
std::string uniqueName(const std::string& name, const std::set<std::string>& taken) {
    if (!taken.count(name)) return name;
    for (int k = 2;; ++k) {
        std::string candidate = name + " (" + std::to_string(k) + ")";
        if (!taken.count(candidate)) return candidate;
    }
}

double peakOf(const std::vector<double>& a) {
    double peak = 0;
    for (double v : a) peak = std::max(peak, std::abs(v));
    return peak;
}

// The geometry of the diagram: the plot window of the spectrum layout, three times as high.
PlotGeometry suiteGeometry() {
    PlotGeometry g;
    g.containerWidth = 10035;
    g.containerHeight = 9000;
    const int height = 9000 - 405 - 285 - 390;
    g.yStrip = {0, 405, 660, height};
    g.plotWindow = {720, 405, plotBaseWidth, height};
    g.surfaceLeft = 0;
    g.surfaceTop = 0;
    g.surfaceHeight = height;
    g.xStrip = {720, 405 + height, plotBaseWidth, 285};
    g.readoutWidth = 7965;
    return g;
}

const QColor pairGrey(175, 175, 175);
const QColor pickedColour(230, 120, 0);
const QColor targetColour(0, 70, 200);
const QColor limitColour(200, 0, 0);
const QColor rangeColour(228, 236, 246);

}  // namespace

RecordSuiteWindow::RecordSuiteWindow(ProjectState& state, Prompts& prompts, QWidget* parent)
    : WindowBase({.name = "RecordSuiteWindow", .title = QStringLiteral("Record Suite"), .width = 18210, .height = 10350},
                 prompts, parent),
      state_(state) {
    layOut();
    fitCaptions(this);
    connectControls();
    fillRuleDefaults(false);
    showEc8Corners();
    fillTable();
}

// The selection window is a window of its own, not a child, so that it is not deleted under a
// selection that runs: it is closed here, and a close while it runs waits for the run's end.
RecordSuiteWindow::~RecordSuiteWindow() {
    if (selection_) selection_->close();
}

// ---- Layout ----------------------------------------------------------------------------------

void RecordSuiteWindow::layOut() {
    const Form form(this);

    pairsFrame = form.frame("pairsFrame", QStringLiteral("Pairs"), px(8, 4, 520, 226));
    const Form pairsForm = form.on(pairsFrame);
    model_ = new TextTableModel({QStringLiteral("Pair"), QStringLiteral("Used"), QStringLiteral("Factor"),
                                 QStringLiteral("Misfit"), QStringLiteral("Status"), QStringLiteral("File X"),
                                 QStringLiteral("File Y"), QStringLiteral("dt (s)"), QStringLiteral("Points"),
                                 QStringLiteral("Peak X (g)"), QStringLiteral("Peak Y (g)")},
                                this);
    model_->setCheckColumn(
        Used, [this](int row) { return row >= 0 && row < int(pairs_.size()) && pairs_[std::size_t(row)].used; },
        [this](int row, bool on) {
            if (running() || row < 0 || row >= int(pairs_.size())) return;
            pairs_[std::size_t(row)].used = on;
            pairsChanged();
        });
    pairTable = makeGridView(pairsFrame, "pairTable", px(8, 20, 504, 170), model_,
                             {1350, 480, 780, 720, 1500, 1350, 1350, 690, 690, 900, 900},
                             {.rowHeaders = true, .headerPixels = 10, .cellPixels = 11});
    pairTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    addPair = pairsForm.button("addPair", QStringLiteral("Add Pair…"), px(8, 196, 96, 24));
    addFiles = pairsForm.button("addFiles", QStringLiteral("Add Files…"), px(110, 196, 96, 24));
    removePair = pairsForm.button("removePair", QStringLiteral("Remove"), px(212, 196, 80, 24));
    selectFolder = pairsForm.button("selectFolder", QStringLiteral("Select from Folder…"), px(298, 196, 130, 24));
    pairCount = pairsForm.label("pairCount", QString(), px(432, 198, 80, 20));
    pairCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    targetFrame = form.frame("targetFrame", QStringLiteral("Target spectrum"), px(8, 236, 256, 304));
    const Form targetForm = form.on(targetFrame);
    targetKind = targetForm.add(new QComboBox(targetFrame), "targetKind", px(8, 20, 240, 22));
    for (TargetKind kind : allKinds) targetKind->addItem(kindCaption(kind));
    targetPages = targetForm.add(new QStackedWidget(targetFrame), "targetPages", px(8, 50, 240, 246));
    layOutTargetPages();
    targetKind->setCurrentIndex(1);  // ASCE 7, the engine's default target
    targetPages->setCurrentIndex(1);

    ruleFrame = form.frame("ruleFrame", QStringLiteral("Rule"), px(272, 236, 256, 304));
    layOutRule();

    calculate = form.button("calculate", QStringLiteral("Calculate"), px(8, 546, 120, 28));
    exportTable = form.button("exportTable", QStringLiteral("Export Table…"), px(136, 546, 120, 28));
    exportSpectra = form.button("exportSpectra", QStringLiteral("Export Spectra…"), px(264, 546, 120, 28));
    writeRecords = form.button("writeRecords", QStringLiteral("Write Scaled Records…"), px(8, 580, 160, 28));
    recordLayout = form.add(new QComboBox(this), "recordLayout", px(176, 582, 208, 24));
    recordLayout->addItem(QStringLiteral("One value per line (g)"));
    recordLayout->addItem(QStringLiteral("Time (s) and value (g)"));
    calculate->setDefault(true);
    for (QPushButton* b : {exportTable, exportSpectra, writeRecords}) b->setEnabled(false);

    verdict = form.label("verdict", QStringLiteral("Add the pairs, choose the target and the rule, then \"Calculate\"."),
                         px(8, 614, 520, 34));
    verdict->setWordWrap(true);
    verdict->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    verdictNotes = form.label("verdictNotes", QString(), px(8, 648, 520, 40));
    verdictNotes->setWordWrap(true);
    verdictNotes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextColour(verdictNotes, QColor(70, 70, 70));

    // The diagram; its readout gives the period, the mean and the target under the pointer.
    const PlotGeometry g = suiteGeometry();
    plot = new PlotView(PlotLayout::Spectrum, QStringLiteral("readout"), g, this);
    plot->move(twips(536 * twipsPerPixel), twips(4 * twipsPerPixel));
    plot->Slider1->setTracking(false);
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
        const SuiteResult& r = *result_;
        std::string text = "T " + significantText(r.periods[*k], 4) + " s: mean " + significantText(r.mean[*k], 4) +
                           " g, σln " + significantText(r.sigmaLn[*k], 3);
        if (r.target[*k]) {
            text += ", target " + significantText(*r.target[*k], 4) + " g";
            if (*r.target[*k] > 0) text += ", ratio " + formatPattern(r.mean[*k] / *r.target[*k], 3);
        }
        readout.text = text + "  ";
        return readout;
    });
    plot->readoutLabel->setText(QStringLiteral("Calculate to see the suite"));
    enableDiagramMenu(*plot, prompts_, [this] {
        if (!result_) return std::string();
        const SuiteResult& r = *result_;
        std::vector<DataSeries> series;
        for (const SuiteCurve& c : r.curves) series.push_back({c.label, "T (s)", "PSA (g)", r.periods, c.sa});
        series.push_back({"mean", "T (s)", "PSA (g)", r.periods, r.mean});
        std::vector<double> target, limit;
        std::vector<double> periods;
        for (std::size_t k = 0; k < r.periods.size(); ++k) {
            if (!r.target[k] || !r.limit[k]) continue;
            periods.push_back(r.periods[k]);
            target.push_back(*r.target[k]);
            limit.push_back(*r.limit[k]);
        }
        series.push_back({"target", "T (s)", "PSA (g)", periods, target});
        series.push_back({"limit", "T (s)", "PSA (g)", periods, limit});
        return plotDataText(series);
    });

    ProgressPanelLayout panel = plotProgressLayout();
    panel.frame = {(plotBaseWidth - 4500) / 2, (g.plotWindow.height - 1560) / 2, 4500, 1560};
    panel.cancel = TwipsRect{(4500 - 1500) / 2, 1035, 1500, 375};
    progressPanel = makeProgressPanel(plot->picNemodar1, "progressPanel", "waitLabel", panel);

    logAxes = form.check("logAxes", QStringLiteral("Logarithmic axes"), px(536, 652, 140, 20));
    logAxes->setChecked(true);
    pickedLabel = form.label("pickedLabel", QStringLiteral("Click a curve to name its pair."), px(684, 652, 521, 20));
}

void RecordSuiteWindow::layOutTargetPages() {
    // Standard 2800: the Standard window's group.
    auto* standard = new QWidget(targetPages);
    standard->setObjectName(QStringLiteral("page2800"));
    const Form s(standard);
    const SpectrumPanel panel = layOutSpectrumPanel(
        s, {.soilName = "Frame2",
            .soilFrame = px(0, 0, 64, 96),
            .hazardName = "Frame3",
            .hazardCaption = QStringLiteral("Hazard"),
            .hazardFrame = px(70, 0, 104, 96),
            .optionTop = 255,
            .soilOptionWidth = 690,
            .hazardOptionWidth = 1320,
            .hazardOptions = {{"Option5", QStringLiteral("Low")},
                              {"Option7", QStringLiteral("Moderate")},
                              {"Option6", QStringLiteral("High")},
                              {"Option8", QStringLiteral("Very High")}},
            .gridCaptions = {QStringLiteral("T (start) :"), QStringLiteral("T (end) :"), QStringLiteral("Step :")},
            .gridLabel = px(0, 106, 70, 20),
            .gridBox = px(74, 104, 56, 22),
            .gridUnit = px(134, 106, 30, 20),
            .rowStep = 28 * twipsPerPixel,
            .xstepText = QStringLiteral("0.01")});
    takeSpectrumPanel(*this, panel);
    Frame2 = panel.soilFrame;
    Frame3 = panel.hazardFrame;
    Option5 = panel.hazard[0];
    Option7 = panel.hazard[1];
    Option6 = panel.hazard[2];
    Option8 = panel.hazard[3];
    tstart->setEnabled(false);
    Label8 = s.label("Label8", QStringLiteral("Scale (A) :"), px(0, 196, 70, 20));
    Text1 = s.box("Text1", qtext(shortestText(defaultScaleA(Hazard::Low))), px(74, 194, 56, 22), Label8);
    targetPages->addWidget(standard);

    // ASCE 7-16 / 7-22 (11.4.6).
    auto* asce = new QWidget(targetPages);
    asce->setObjectName(QStringLiteral("pageAsce7"));
    const Form a(asce);
    const Asce7Inputs asceDefaults;
    const auto row = [&](const Form& f, const char* name, const QString& caption, const QString& text,
                         const QString& unit, int top) {
        auto* label = f.label((std::string(name) + "Label").c_str(), caption, px(0, top + 2, 110, 20));
        QLineEdit* box = f.box(name, text, px(114, top, 64, 22), label);
        f.label((std::string(name) + "Unit").c_str(), unit, px(182, top + 2, 58, 20));
        return box;
    };
    sds = row(a, "sds", QStringLiteral("SDS:"), qtext(shortestText(asceDefaults.sds)), QStringLiteral("g"), 2);
    sd1 = row(a, "sd1", QStringLiteral("SD1:"), qtext(shortestText(asceDefaults.sd1)), QStringLiteral("g"), 30);
    tl = row(a, "tl", QStringLiteral("TL:"), qtext(shortestText(asceDefaults.tl)), QStringLiteral("s"), 58);
    mcer = a.check("mcer", QStringLiteral("MCER (1.5 × the design spectrum)"), px(0, 88, 240, 20));
    auto* asceNote = a.label("asceNote",
                             QStringLiteral("T0 = 0.2·SD1/SDS, TS = SD1/SDS; SDS·(0.4 + 0.6·T/T0) below T0, SDS "
                                            "to TS, SD1/T to TL, SD1·TL/T² beyond (ASCE 7-16 11.4.6)."),
                             px(0, 116, 240, 64));
    asceNote->setWordWrap(true);
    setTextColour(asceNote, QColor(70, 70, 70));
    targetPages->addWidget(asce);

    // Eurocode 8 (EN 1998-1 3.2.2.2).
    auto* ec8 = new QWidget(targetPages);
    ec8->setObjectName(QStringLiteral("pageEc8"));
    const Form e(ec8);
    const Ec8Inputs ecDefaults;
    auto* typeLabel = e.label("ec8TypeLabel", QStringLiteral("Spectrum:"), px(0, 4, 110, 20));
    ec8Type = e.add(new QComboBox(ec8), "ec8Type", px(114, 2, 126, 22));
    ec8Type->addItems({QStringLiteral("Type 1"), QStringLiteral("Type 2")});
    typeLabel->setBuddy(ec8Type);
    auto* groundLabel = e.label("ec8GroundLabel", QStringLiteral("Ground type:"), px(0, 32, 110, 20));
    ec8Ground = e.add(new QComboBox(ec8), "ec8Ground", px(114, 30, 126, 22));
    ec8Ground->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                         QStringLiteral("E")});
    ec8Ground->setCurrentIndex(1);
    groundLabel->setBuddy(ec8Ground);
    agR = row(e, "agR", QStringLiteral("agR:"), qtext(shortestText(ecDefaults.agR)), QStringLiteral("g"), 58);
    importance = row(e, "importance", QStringLiteral("Importance γI:"), qtext(shortestText(ecDefaults.importance)),
                     QString(), 86);
    ec8Damping = row(e, "ec8Damping", QStringLiteral("Damping ξ:"), qtext(shortestText(ecDefaults.damping)),
                     QStringLiteral("%"), 114);
    ec8Corners = e.label("ec8Corners", QString(), px(0, 144, 240, 40));
    ec8Corners->setWordWrap(true);
    setTextColour(ec8Corners, QColor(70, 70, 70));
    targetPages->addWidget(ec8);

    // A file of periods and Sa (the reader of the spectrum windows).
    auto* file = new QWidget(targetPages);
    file->setObjectName(QStringLiteral("pageFile"));
    const Form f(file);
    targetFile = f.box("targetFile", QString(), px(0, 2, 166, 22));
    browseTarget = f.button("browseTarget", QStringLiteral("Browse…"), px(170, 1, 70, 24));
    holdOutside = f.check("holdOutside", QStringLiteral("Hold the end values outside the file"), px(0, 32, 240, 20));
    targetFileInfo = f.label("targetFileInfo", QStringLiteral("One period (s) and one Sa (g) per line."),
                             px(0, 58, 240, 40));
    targetFileInfo->setWordWrap(true);
    setTextColour(targetFileInfo, QColor(70, 70, 70));
    targetPages->addWidget(file);
}

void RecordSuiteWindow::layOutRule() {
    const Form r = Form(this).on(ruleFrame);
    const auto label = [&](const char* name, const QString& caption, int top) {
        return r.label(name, caption, px(8, top + 2, 104, 20));
    };
    auto* ruleLabel = label("ruleLabel", QStringLiteral("Rule:"), 20);
    rule = r.add(new QComboBox(ruleFrame), "rule", px(114, 20, 134, 22));
    for (SuiteRule k : allRules) rule->addItem(qtext(suiteRuleCaption(k)));
    rule->setCurrentIndex(2);  // ASCE 7-16 / 7-22, the engine's default
    ruleLabel->setBuddy(rule);

    auto* tLabel = label("structurePeriodLabel", QStringLiteral("T of the structure:"), 48);
    structurePeriod = r.box("structurePeriod", QStringLiteral("1"), px(114, 48, 56, 22), tLabel);
    r.label("structurePeriodUnit", QStringLiteral("s"), px(174, 50, 74, 20));

    auto* measureLabel = label("measureLabel", QStringLiteral("Measure:"), 76);
    measure = r.add(new QComboBox(ruleFrame), "measure", px(114, 76, 134, 22));
    for (const SuiteMeasure& m : measureList()) measure->addItem(measureCaption(m));
    measureLabel->setBuddy(measure);

    auto* limitLabel = label("limitRatioLabel", QStringLiteral("Limit:"), 104);
    limitRatio = r.box("limitRatio", QString(), px(114, 104, 56, 22), limitLabel);
    r.label("limitRatioUnit", QStringLiteral("× target"), px(174, 106, 74, 20));

    auto* rangeLabel = label("periodLowLabel", QStringLiteral("Range:"), 132);
    periodLow = r.box("periodLow", QString(), px(114, 132, 52, 22), rangeLabel);
    auto* toLabel = r.label("periodHighLabel", QStringLiteral("to"), px(168, 134, 14, 20));
    periodHigh = r.box("periodHigh", QString(), px(184, 132, 52, 22), toLabel);
    r.label("periodHighUnit", QStringLiteral("s"), px(238, 134, 12, 20));

    auto* fitLabel = label("fitLowLabel", QStringLiteral("Fit bounds:"), 160);
    const SuiteSettings defaults;
    fitLow = r.box("fitLow", qtext(shortestText(defaults.fitLow)), px(114, 160, 52, 22), fitLabel);
    auto* fitTo = r.label("fitHighLabel", QStringLiteral("to"), px(168, 162, 14, 20));
    fitHigh = r.box("fitHigh", qtext(shortestText(defaults.fitHigh)), px(184, 160, 52, 22), fitTo);

    neverBelowOne = r.check("neverBelowOne", QStringLiteral("Suite factor never below 1"), px(8, 190, 240, 20));

    auto* dampingLabel = label("dampingLabel", QStringLiteral("Damping:"), 216);
    damping = r.box("damping", qtext(shortestText(defaults.damping * 100)), px(114, 216, 56, 22), dampingLabel);
    r.label("dampingUnit", QStringLiteral("% of critical"), px(174, 218, 74, 20));

    periodsInfo = r.label("periodsInfo", QString(), px(8, 246, 240, 50));
    periodsInfo->setWordWrap(true);
    periodsInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextColour(periodsInfo, QColor(70, 70, 70));
}

void RecordSuiteWindow::connectControls() {
    connect(addPair, &QPushButton::clicked, this, &RecordSuiteWindow::addPairClicked);
    connect(addFiles, &QPushButton::clicked, this, &RecordSuiteWindow::addFilesClicked);
    connect(selectFolder, &QPushButton::clicked, this, &RecordSuiteWindow::selectFromFolderClicked);
    connect(removePair, &QPushButton::clicked, this, &RecordSuiteWindow::removeClicked);
    connect(browseTarget, &QPushButton::clicked, this, &RecordSuiteWindow::browseTargetFile);
    connect(calculate, &QPushButton::clicked, this, &RecordSuiteWindow::calculateClicked);
    connect(exportTable, &QPushButton::clicked, this, &RecordSuiteWindow::exportTableClicked);
    connect(exportSpectra, &QPushButton::clicked, this, &RecordSuiteWindow::exportSpectraClicked);
    connect(writeRecords, &QPushButton::clicked, this, &RecordSuiteWindow::writeRecordsClicked);

    connect(targetKind, &QComboBox::activated, this, [this] { savedPeriods_.reset(); });
    connect(targetKind, &QComboBox::currentIndexChanged, this, [this](int index) {
        targetPages->setCurrentIndex(index);
        fillRuleDefaults(true);  // the periods shown follow the target
    });
    // The rule brings its defaults; T brings the range of the rule.
    connect(rule, &QComboBox::currentIndexChanged, this, [this] { fillRuleDefaults(false); });
    connect(structurePeriod, &QLineEdit::textEdited, this, [this] { fillRuleDefaults(true); });
    // The 2800 rule's limit is its Sa Scale: 1.17 with the SRSS, 1.3 with the stronger component.
    connect(measure, &QComboBox::activated, this, [this](int index) {
        if (allRules[std::size_t(std::clamp(rule->currentIndex(), 0, 3))] != SuiteRule::Standard2800) return;
        const SuiteMeasure m = measureList()[std::size_t(index)];
        if (!m.eachComponent && m.measure == PairMeasure::Larger) limitRatio->setText(QStringLiteral("1.3"));
        if (!m.eachComponent && m.measure == PairMeasure::Srss) limitRatio->setText(QStringLiteral("1.17"));
    });
    // Each hazard level brings its own A, as in the Standard window; the grid starts one step above 0.
    const std::pair<QRadioButton*, Hazard> hazards[] = {
        {Option5, Hazard::Low}, {Option7, Hazard::Moderate}, {Option6, Hazard::High}, {Option8, Hazard::VeryHigh}};
    for (const auto& entry : hazards) {
        const Hazard hazard = entry.second;
        connect(entry.first, &QRadioButton::toggled, this, [this, hazard](bool checked) {
            if (checked) Text1->setText(qtext(shortestText(defaultScaleA(hazard))));
        });
    }
    connect(xstep, &QLineEdit::textChanged, tstart, &QLineEdit::setText);
    for (QLineEdit* box : {tend, xstep})
        connect(box, &QLineEdit::textEdited, this, [this] {
            savedPeriods_.reset();
            fillRuleDefaults(true);
        });
    connect(ec8Type, &QComboBox::currentIndexChanged, this, &RecordSuiteWindow::showEc8Corners);
    connect(ec8Ground, &QComboBox::currentIndexChanged, this, &RecordSuiteWindow::showEc8Corners);

    connect(logAxes, &QCheckBox::toggled, this, [this] {
        if (result_) drawSuite();
    });
    connect(plot, &PlotView::zoomChanged, this, [this] {
        if (result_) drawSuite();
    });
    connect(plot, &PlotView::surfaceClicked, this, &RecordSuiteWindow::pickCurve);
}

// ---- Target and rule -------------------------------------------------------------------------

void RecordSuiteWindow::fillRuleDefaults(bool rangeOnly) {
    const SuiteRule chosen = allRules[std::size_t(std::clamp(rule->currentIndex(), 0, int(allRules.size()) - 1))];
    const std::optional<double> t = strictNumber(structurePeriod->text().trimmed().toStdString());
    if (t && *t > 0 && std::isfinite(*t)) {
        const RuleDefaults d = defaultsForRule(chosen, *t);
        periodLow->setText(qtext(significantText(d.periodLow, 6)));
        periodHigh->setText(qtext(significantText(d.periodHigh, 6)));
        if (!rangeOnly) {
            const std::vector<SuiteMeasure> list = measureList();
            const auto found = std::find(list.begin(), list.end(), d.measure);
            measure->setCurrentIndex(int(found - list.begin()));
            limitRatio->setText(qtext(shortestText(d.limitRatio)));
            neverBelowOne->setChecked(d.neverBelowOne);
        }
    }
    for (QWidget* w : {static_cast<QWidget*>(fitLow), static_cast<QWidget*>(fitHigh)})
        w->setEnabled(ruleFitsPairs(chosen));
    const bool grid = targetKind->currentIndex() == 0;
    if (savedPeriods_ && !savedPeriods_->empty()) {
        periodsInfo->setText(QStringLiteral("Spectra at the project's %1 periods (%2 to %3 s) and the range's ends.")
                                 .arg(savedPeriods_->size())
                                 .arg(qtext(shortestText(savedPeriods_->front())),
                                      qtext(shortestText(savedPeriods_->back()))));
        return;
    }
    periodsInfo->setText(grid ? QStringLiteral("Spectra at the periods of the 2800 grid (T (start) to T (end) by "
                                               "Step) and the range's ends.")
                              : QStringLiteral("Spectra at the 111 NGA-West2 periods (0.01 to 20 s) and the "
                                               "range's ends."));
}

void RecordSuiteWindow::showEc8Corners() {
    const Ec8Constants c = ec8Constants(ec8Type->currentIndex() == 1 ? Ec8Type::Type2 : Ec8Type::Type1,
                                        allGrounds[std::size_t(std::clamp(ec8Ground->currentIndex(), 0, 4))]);
    ec8Corners->setText(QStringLiteral("S %1, TB %2 s, TC %3 s, TD %4 s (EN 1998-1 Tables 3.2, 3.3)")
                            .arg(qtext(shortestText(c.s)), qtext(shortestText(c.tb)), qtext(shortestText(c.tc)),
                                 qtext(shortestText(c.td))));
}

std::vector<double> RecordSuiteWindow::suiteGrid() const {
    const double step = strictBoxValue(xstep, QStringLiteral("Step"));
    const double end = strictBoxValue(tend, QStringLiteral("T (end)"));
    return periodGrid(step, end, step);
}

TargetSpectrum RecordSuiteWindow::targetSpectrum() const {
    TargetSpectrum target;
    target.kind = allKinds[std::size_t(std::clamp(targetKind->currentIndex(), 0, int(allKinds.size()) - 1))];
    switch (target.kind) {
        case TargetKind::Standard2800: {
            const std::array<Soil, 4> soils{Soil::I, Soil::II, Soil::III, Soil::IV};
            const std::array<std::pair<QRadioButton*, Hazard>, 4> hazards{
                {{Option5, Hazard::Low}, {Option7, Hazard::Moderate}, {Option6, Hazard::High}, {Option8, Hazard::VeryHigh}}};
            const std::array<QRadioButton*, 4> soilOptions{Option1, Option2, Option3, Option4};
            for (std::size_t k = 0; k < 4; ++k)
                if (soilOptions[k]->isChecked()) target.standard.soil = soils[k];
            for (const auto& [option, hazard] : hazards)
                if (option->isChecked()) target.standard.hazard = hazard;
            target.standard.a = strictBoxValue(Text1, QStringLiteral("Scale (A)"));
            break;
        }
        case TargetKind::Asce7:
            target.asce7.sds = strictBoxValue(sds, QStringLiteral("SDS"));
            target.asce7.sd1 = strictBoxValue(sd1, QStringLiteral("SD1"));
            target.asce7.tl = strictBoxValue(tl, QStringLiteral("TL"));
            target.asce7.mcer = mcer->isChecked();
            break;
        case TargetKind::Eurocode8:
            target.ec8.type = ec8Type->currentIndex() == 1 ? Ec8Type::Type2 : Ec8Type::Type1;
            target.ec8.ground = allGrounds[std::size_t(std::clamp(ec8Ground->currentIndex(), 0, 4))];
            target.ec8.agR = strictBoxValue(agR, QStringLiteral("agR"));
            target.ec8.importance = strictBoxValue(importance, QStringLiteral("Importance γI"));
            target.ec8.damping = strictBoxValue(ec8Damping, QStringLiteral("Damping ξ"));
            break;
        case TargetKind::File: {
            const std::string path = targetFile->text().trimmed().toStdString();
            if (path.empty()) throw Error("Choose the file of the target spectrum (\"Browse…\").");
            enterStartDir(state_);
            target.file = readFileSpectrum(path);
            target.file.outside = holdOutside->isChecked() ? OutsideFile::Hold : OutsideFile::Refuse;
            break;
        }
    }
    return target;
}

SuiteSettings RecordSuiteWindow::suiteSettings() const {
    SuiteSettings s;
    s.target = targetSpectrum();
    s.rule = allRules[std::size_t(std::clamp(rule->currentIndex(), 0, int(allRules.size()) - 1))];
    s.measure = measureList()[std::size_t(std::max(measure->currentIndex(), 0))];
    s.limitRatio = strictBoxValue(limitRatio, QStringLiteral("Limit"));
    s.periodLow = strictBoxValue(periodLow, QStringLiteral("Range"));
    s.periodHigh = strictBoxValue(periodHigh, QStringLiteral("to"));
    s.fitLow = strictBoxValue(fitLow, QStringLiteral("Fit bounds"));
    s.fitHigh = strictBoxValue(fitHigh, QStringLiteral("to"));
    s.neverBelowOne = neverBelowOne->isChecked();
    s.damping = strictBoxValue(damping, QStringLiteral("Damping")) / 100;
    s.structurePeriod = strictBoxValue(structurePeriod, QStringLiteral("T of the structure"));
    if (savedPeriods_)
        s.periods = *savedPeriods_;
    else if (s.target.kind == TargetKind::Standard2800)
        s.periods = suiteGrid();
    s.refine = refine_;
    s.suiteFactor = ownSuiteFactor_;
    checkSuiteSettings(s);
    return s;
}

QString RecordSuiteWindow::targetFilePath() const { return targetFile->text().trimmed(); }

void RecordSuiteWindow::showSuite(std::vector<SuitePair> pairs, const SuiteSettings& settings,
                                  const QString& file) {
    pairs_ = std::move(pairs);
    result_.reset();
    resultPairs_.clear();
    resultCurrent_ = false;
    picked_.reset();
    plot->clearSurface();
    plot->setLegend({});
    verdict->setText(QStringLiteral("Opened from the project: \"Calculate\" to scale the suite."));
    setTextColour(verdict, palette().color(QPalette::WindowText));
    verdictNotes->clear();
    pairsChanged();
    fillTable();

    const TargetSpectrum& t = settings.target;
    const auto kindAt = std::find(allKinds.begin(), allKinds.end(), t.kind);
    targetKind->setCurrentIndex(int(kindAt - allKinds.begin()));
    const std::array<QRadioButton*, 4> soils{Option1, Option2, Option3, Option4};
    soils[std::size_t(t.standard.soil)]->setChecked(true);
    const std::array<std::pair<QRadioButton*, Hazard>, 4> hazards{
        {{Option5, Hazard::Low}, {Option7, Hazard::Moderate}, {Option6, Hazard::High}, {Option8, Hazard::VeryHigh}}};
    for (const auto& [option, hazard] : hazards)
        if (hazard == t.standard.hazard) option->setChecked(true);
    Text1->setText(qtext(shortestText(t.standard.a)));
    sds->setText(qtext(shortestText(t.asce7.sds)));
    sd1->setText(qtext(shortestText(t.asce7.sd1)));
    tl->setText(qtext(shortestText(t.asce7.tl)));
    mcer->setChecked(t.asce7.mcer);
    ec8Type->setCurrentIndex(t.ec8.type == Ec8Type::Type2 ? 1 : 0);
    ec8Ground->setCurrentIndex(int(std::find(allGrounds.begin(), allGrounds.end(), t.ec8.ground) - allGrounds.begin()));
    agR->setText(qtext(shortestText(t.ec8.agR)));
    importance->setText(qtext(shortestText(t.ec8.importance)));
    ec8Damping->setText(qtext(shortestText(t.ec8.damping)));
    holdOutside->setChecked(t.file.outside == OutsideFile::Hold);
    targetFile->setText(file);

    // The periods: the 2800 grid or the NGA-West2 list where they are one, else the project's own.
    savedPeriods_ = settings.periods;
    const std::vector<double>& p = settings.periods;
    if (t.kind == TargetKind::Standard2800 && !p.empty()) {
        try {
            if (periodGrid(p.front(), p.back(), p.front()) == p) {
                xstep->setText(qtext(shortestText(p.front())));
                tend->setText(qtext(shortestText(p.back())));
                savedPeriods_.reset();
            }
        } catch (const std::exception&) {
        }
    } else if (t.kind != TargetKind::Standard2800 && p == ngaPeriods()) {
        savedPeriods_.reset();
    }
    refine_ = settings.refine;
    ownSuiteFactor_ = settings.suiteFactor;

    // The rule, then what it would set by default, as saved.
    structurePeriod->setText(qtext(shortestText(settings.structurePeriod)));
    rule->setCurrentIndex(int(std::find(allRules.begin(), allRules.end(), settings.rule) - allRules.begin()));
    const std::vector<SuiteMeasure> list = measureList();
    measure->setCurrentIndex(int(std::find(list.begin(), list.end(), settings.measure) - list.begin()));
    limitRatio->setText(qtext(shortestText(settings.limitRatio)));
    periodLow->setText(qtext(shortestText(settings.periodLow)));
    periodHigh->setText(qtext(shortestText(settings.periodHigh)));
    fitLow->setText(qtext(shortestText(settings.fitLow)));
    fitHigh->setText(qtext(shortestText(settings.fitHigh)));
    neverBelowOne->setChecked(settings.neverBelowOne);
    damping->setText(qtext(shortestText(settings.damping * 100)));
    fillRuleDefaults(true);
    periodLow->setText(qtext(shortestText(settings.periodLow)));
    periodHigh->setText(qtext(shortestText(settings.periodHigh)));
    if (ownSuiteFactor_)
        verdictNotes->setText(QStringLiteral("The project's own suite factor %1 is applied.")
                                  .arg(qtext(shortestText(*ownSuiteFactor_))));
    if (t.kind == TargetKind::File && !file.isEmpty()) {
        enterStartDir(state_);
        const FileSpectrumInputs read = readFileSpectrum(file.toStdString());
        targetFileInfo->setText(QStringLiteral("%1 points, %2 to %3 s")
                                    .arg(read.periods.size())
                                    .arg(qtext(shortestText(read.periods.front())),
                                         qtext(shortestText(read.periods.back()))));
    }
}

void RecordSuiteWindow::browseTargetFile() {
    operate([this] {
        const QString answer = prompts_.openFile(QStringLiteral("*.txt"), QStringLiteral("*.txt"));
        if (noFileChosen(answer.toStdString())) return;
        enterStartDir(state_);
        const FileSpectrumInputs file = readFileSpectrum(answer.toStdString());
        targetFile->setText(answer);
        targetFileInfo->setText(QStringLiteral("%1 points, %2 to %3 s")
                                    .arg(file.periods.size())
                                    .arg(qtext(shortestText(file.periods.front())),
                                         qtext(shortestText(file.periods.back()))));
    });
}

// ---- Pairs -----------------------------------------------------------------------------------

std::optional<SeriesChoice> RecordSuiteWindow::chooseComponent(const QString& path, const QString& role, int taken,
                                                               const SeriesChoice* before) {
    enterStartDir(state_);
    const std::vector<RecordInfo> components = recordComponents(path.toStdString());
    SeriesChoice choice;
    if (components.size() == 1 && components[0].layout == RecordLayout::OneValuePerLine) {
        return askOneValuePerLine(prompts_, {fileName(path.toStdString())}, before && before->dt ? before : nullptr);
    }
    if (components.size() > 1) {
        const std::optional<std::size_t> k = askComponent(prompts_, components, role, taken);
        if (!k) return std::nullopt;
        choice.component = components[*k].componentIndex;
    }
    return choice;
}

void RecordSuiteWindow::addPairClicked() {
    operate([this] {
        const QString x = prompts_.openFile(QStringLiteral("*.txt"), recordFileFilter(),
                                            QStringLiteral("X component of the pair"));
        if (noFileChosen(x.toStdString())) return;
        const std::optional<SeriesChoice> cx = chooseComponent(x, QStringLiteral("X component"), 0);
        if (!cx) return;
        const QString y = prompts_.openFile(QStringLiteral("*.txt"), recordFileFilter(),
                                            QStringLiteral("Y component of the pair"));
        if (noFileChosen(y.toStdString())) return;
        const std::optional<SeriesChoice> cy =
            chooseComponent(y, QStringLiteral("Y component"), x == y ? cx->component : 0, &*cx);
        if (!cy) return;
        SuitePair pair;
        pair.fileX = x.toStdString();
        pair.fileY = y.toStdString();
        pair.choiceX = *cx;
        pair.choiceY = *cy;
        pair.name = defaultPairName(pair.fileX);
        enterStartDir(state_);
        loadSuitePair(pair);
        appendPairs({std::move(pair)});
    });
}

void RecordSuiteWindow::addFilesClicked() {
    operate([this] {
        const QStringList chosen = prompts_.openFiles(QStringLiteral("*.txt"), recordFileFilter(),
                                                      QStringLiteral("Record files of the pairs"));
        if (chosen.isEmpty()) return;
        std::vector<std::filesystem::path> paths;
        for (const QString& file : chosen) paths.push_back(file.toStdString());
        enterStartDir(state_);
        const RecordPairing pairing = pairRecordFiles(paths);

        // A file of one value per line says nothing of its time step: asked once for all of them.
        QStringList plain;
        for (const RecordFilePair& p : pairing.pairs)
            for (const PairedComponent* c : {&p.x, &p.y})
                if (c->info.layout == RecordLayout::OneValuePerLine && !plain.contains(fileName(c->file)))
                    plain << fileName(c->file);
        std::optional<SeriesChoice> plainChoice;
        if (!plain.isEmpty()) {
            plainChoice = askOneValuePerLine(prompts_, plain);
            if (!plainChoice) return;  // cancelled: nothing is taken
        }

        QStringList refused;
        for (const UnpairedRecord& u : pairing.unpaired) refused << qtext(describeUnpaired(u));
        std::vector<SuitePair> added;
        for (const RecordFilePair& p : pairing.pairs) {
            SuitePair pair;
            pair.name = p.name;
            pair.fileX = p.x.file;
            pair.fileY = p.y.file;
            const auto choiceOf = [&](const PairedComponent& c) {
                SeriesChoice choice = c.info.layout == RecordLayout::OneValuePerLine ? *plainChoice : SeriesChoice{};
                choice.component = c.component;
                return choice;
            };
            pair.choiceX = choiceOf(p.x);
            pair.choiceY = choiceOf(p.y);
            try {
                enterStartDir(state_);
                loadSuitePair(pair);
                added.push_back(std::move(pair));
            } catch (const std::exception& e) {
                refused << QStringLiteral("\"%1\": %2").arg(qtext(p.name), qtext(e.what()));
            }
        }
        const std::size_t taken = added.size();
        appendPairs(std::move(added));
        if (!refused.isEmpty()) {
            QString text = taken == 1 ? QStringLiteral("1 pair was added.") : QStringLiteral("%1 pairs were added.").arg(taken);
            text += QStringLiteral(" Not taken:\n") + refused.join(QLatin1Char('\n'));
            prompts_.message(text, QStringLiteral("Add Files"), Buttons::Ok, taken ? Icon::Information : Icon::Error);
        }
    });
}

void RecordSuiteWindow::selectFromFolderClicked() {
    operate([this] {
        // Ranked for the settings the boxes hold now; a window opened before goes.
        const SuiteSettings settings = suiteSettings();
        if (selection_) selection_->close();
        const QPointer<RecordSuiteWindow> suite(this);
        selection_ = new SuiteSelectionWindow(state_, prompts_, settings, [suite](std::vector<SuitePair> chosen) {
            if (!suite) throw Error("The \"Record Suite\" window has been closed; nothing is taken.");
            suite->takePairs(std::move(chosen));
        });
        selection_->show();
    });
}

void RecordSuiteWindow::takePairs(std::vector<SuitePair> chosen) {
    if (running() || chosen.empty()) return;
    bool replace = false;
    if (!pairs_.empty())
        replace = prompts_.message(QStringLiteral("The table holds %1 pairs. Replace them with the %2 chosen pairs? "
                                                  "(No adds them after the pairs of the table.)")
                                       .arg(pairs_.size())
                                       .arg(chosen.size()),
                                   QStringLiteral("Select from Folder"), Buttons::YesNo, Icon::None) == Answer::Yes;
    enterStartDir(state_);
    for (SuitePair& pair : chosen) loadSuitePair(pair);
    if (replace) {
        pairs_.clear();
        pairsChanged();
    }
    appendPairs(std::move(chosen));
    fillTable();
}

void RecordSuiteWindow::appendPairs(std::vector<SuitePair> added) {
    if (added.empty()) return;
    std::set<std::string> names;
    for (const SuitePair& p : pairs_) names.insert(p.name);
    for (SuitePair& p : added) {
        p.name = uniqueName(p.name, names);
        names.insert(p.name);
        pairs_.push_back(std::move(p));
    }
    pairsChanged();
    fillTable();
}

void RecordSuiteWindow::removeClicked() {
    operate([this] {
        std::set<int> rows;
        for (const QModelIndex& index : pairTable->selectionModel()->selectedRows())
            rows.insert(model_->tableRow(index.row()));
        if (rows.empty()) throw Error("Select the pairs to remove in the table.");
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if (*it >= 0 && *it < int(pairs_.size())) pairs_.erase(pairs_.begin() + *it);
        pairsChanged();
        fillTable();
    });
}

// The table no longer stands for the last result: its factors go, and so do the exports.
void RecordSuiteWindow::pairsChanged() {
    if (resultCurrent_) {
        resultCurrent_ = false;
        verdictNotes->setText(QStringLiteral("The pairs have changed since the calculation: \"Calculate\" again."));
    }
    for (QPushButton* b : {exportTable, exportSpectra, writeRecords}) b->setEnabled(false);
    for (int row = 0; row < model_->tableRowCount() && row < int(pairs_.size()); ++row) {
        model_->setText(row, Factor, QString());
        model_->setText(row, Misfit, QString());
        model_->setText(row, Status, pairs_[std::size_t(row)].used ? QString() : QStringLiteral("not used"));
    }
    std::size_t used = 0;
    for (const SuitePair& p : pairs_) used += p.used;
    pairCount->setText(QStringLiteral("%1 pairs, %2 used").arg(pairs_.size()).arg(used));
}

void RecordSuiteWindow::fillTable() {
    std::vector<QStringList> rows;
    for (std::size_t k = 0; k < pairs_.size(); ++k) {
        const SuitePair& p = pairs_[k];
        QStringList cells(ColumnCount);
        cells[Name] = qtext(p.name);
        cells[FileX] = fileName(p.fileX);
        cells[FileY] = fileName(p.fileY);
        if (p.records) {
            cells[Dt] = qtext(shortestText(p.records->dtX));
            cells[Points] = QString::number(p.records->x.size());
            cells[PeakX] = qtext(significantText(peakOf(p.records->x), 4));
            cells[PeakY] = qtext(significantText(peakOf(p.records->y), 4));
        }
        if (resultCurrent_ && result_ && k < result_->pairs.size()) {
            const SuitePairResult& r = result_->pairs[k];
            if (r.used) {
                cells[Factor] = qtext(significantText(r.factor, 4));
                cells[Misfit] = qtext(significantText(r.misfit, 3));
            }
            cells[Status] = qtext(r.statusText);
        } else if (!p.used) {
            cells[Status] = QStringLiteral("not used");
        }
        rows.push_back(std::move(cells));
    }
    model_->setRows(std::move(rows));
    for (int row = 0; row < int(pairs_.size()); ++row)
        if (resultCurrent_ && result_ && std::size_t(row) < result_->pairs.size() &&
            result_->pairs[std::size_t(row)].status != PairFitStatus::Fitted &&
            result_->pairs[std::size_t(row)].status != PairFitStatus::Scaled &&
            result_->pairs[std::size_t(row)].status != PairFitStatus::NotUsed)
            model_->setCellColour(row, Status, QColor(190, 0, 0));
    std::size_t used = 0;
    for (const SuitePair& p : pairs_) used += p.used;
    pairCount->setText(QStringLiteral("%1 pairs, %2 used").arg(pairs_.size()).arg(used));
}

// ---- Calculate -------------------------------------------------------------------------------

void RecordSuiteWindow::calculateClicked() {
    compute(progressPanel,
            {pairsFrame, targetFrame, ruleFrame, calculate, exportTable, exportSpectra, writeRecords, recordLayout},
            [this](ComputationRun& run) {
                const SuiteSettings settings = suiteSettings();
                if (pairs_.empty())
                    throw Error("Add the pairs of the suite first (\"Add Pair…\" or \"Add Files…\").");
                SuiteResult computed = runSuite(pairs_, settings, run.progress(), WorkerPool::shared());
                if (!run.end()) return;
                // Only a run that succeeded replaces what the window shows and exports.
                result_ = std::move(computed);
                resultPairs_ = pairs_;
                resultCurrent_ = true;
                picked_.reset();
                showResult();
            });
}

void RecordSuiteWindow::showResult() {
    fillTable();
    const SuiteResult& r = *result_;
    verdict->setText(qtext(r.verdict));
    setTextColour(verdict, r.passes ? QColor(0, 110, 0) : QColor(190, 0, 0));
    QStringList notes;
    notes << QStringLiteral("Suite factor %1 (required %2).")
                 .arg(qtext(significantText(r.suiteFactor, 4)), qtext(significantText(r.requiredFactor, 4)));
    if (!r.peakVerdict.empty()) notes << qtext(r.peakVerdict);
    for (const std::string& note : r.notes) notes << qtext(note);
    verdictNotes->setText(notes.join(QLatin1Char(' ')));
    for (QPushButton* b : {exportTable, exportSpectra, writeRecords}) b->setEnabled(true);
    pickedLabel->setText(QStringLiteral("Click a curve to name its pair."));
    drawSuite();
}

// ---- Diagram ---------------------------------------------------------------------------------

void RecordSuiteWindow::drawSuite() {
    const SuiteResult& r = *result_;
    const bool log = logAxes->isChecked();
    std::vector<double> all = r.mean;
    for (const SuiteCurve& c : r.curves) all.insert(all.end(), c.sa.begin(), c.sa.end());
    for (const std::optional<double>& t : r.target)
        if (t) all.push_back(*t);
    xScale_ = log ? logarithmicAxis(r.periods, 1, 0, false) : linearAxis(r.periods, 1);
    yScale_ = log ? logarithmicAxis(all, 1.5, 4, true) : linearAxis(all, 1.2);

    const auto curveOf = [&](const std::vector<double>& values, QColor colour, int width, Qt::PenStyle style) {
        PlotCurve curve;
        curve.colour = colour;
        curve.width = width;
        curve.style = style;
        for (std::size_t k = 0; k < r.periods.size() && k < values.size(); ++k) {
            curve.x.push_back(xScale_.user(r.periods[k]));
            curve.y.push_back(yScale_.user(values[k]));
        }
        return curve;
    };
    std::vector<PlotCurve> curves;
    drawnCurves_.clear();
    // The pairs first, the one clicked drawn again over the rest.
    for (std::size_t c = 0; c < r.curves.size(); ++c) {
        curves.push_back(curveOf(r.curves[c].sa, pairGrey, 1, Qt::SolidLine));
        drawnCurves_.push_back(c);
    }
    if (picked_)
        for (std::size_t c = 0; c < r.curves.size(); ++c)
            if (r.curves[c].pair == *picked_) {
                curves.push_back(curveOf(r.curves[c].sa, pickedColour, 2, Qt::SolidLine));
                drawnCurves_.push_back(c);
            }
    std::vector<double> above, below, target, limit;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t k = 0; k < r.periods.size(); ++k) {
        above.push_back(r.mean[k] * std::exp(r.sigmaLn[k]));
        below.push_back(r.mean[k] * std::exp(-r.sigmaLn[k]));
        target.push_back(r.target[k].value_or(nan));
        limit.push_back(r.limit[k].value_or(nan));
    }
    curves.push_back(curveOf(above, Qt::black, 1, Qt::DashLine));
    curves.push_back(curveOf(below, Qt::black, 1, Qt::DashLine));
    curves.push_back(curveOf(limit, limitColour, 1, Qt::DashLine));
    curves.push_back(curveOf(target, targetColour, 2, Qt::SolidLine));
    curves.push_back(curveOf(r.mean, Qt::black, 2, Qt::SolidLine));
    drawnCurves_.resize(curves.size());

    std::vector<LegendEntry> legend{
        {QStringLiteral("Pairs, scaled"), pairGrey, Qt::SolidLine, 1},
        {QStringLiteral("Mean"), Qt::black, Qt::SolidLine, 2},
        {QStringLiteral("Mean·exp(±σln)"), Qt::black, Qt::DashLine, 1},
        {QStringLiteral("Target"), targetColour, Qt::SolidLine, 2},
        {QStringLiteral("Limit (%1 × target)").arg(qtext(shortestText(r.settings.limitRatio))), limitColour,
         Qt::DashLine, 1},
        {QStringLiteral("Range %1 to %2 s")
             .arg(qtext(formatPattern(r.periods[r.firstInRange], 2)), qtext(formatPattern(r.periods[r.lastInRange], 2))),
         rangeColour, Qt::SolidLine, 8},
    };
    if (picked_ && *picked_ < r.pairs.size())
        legend.push_back({qtext(r.pairs[*picked_].name), pickedColour, Qt::SolidLine, 2});
    plot->setAxisNames(QStringLiteral("T (s)"), QStringLiteral("PSA (g)"));
    plot->setLegend(std::move(legend));
    plot->drawCurves(xScale_.userMax(), yScale_.userMax(), std::move(curves));
    plot->setShadedRanges(
        {{xScale_.user(r.periods[r.firstInRange]), xScale_.user(r.periods[r.lastInRange]), rangeColour}});
}

std::optional<std::size_t> RecordSuiteWindow::periodIndexAt(double x) const {
    if (!result_ || result_->periods.empty() || !std::isfinite(x)) return std::nullopt;
    std::size_t best = 0;
    double distance = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < result_->periods.size(); ++k) {
        const double d = std::abs(xScale_.user(result_->periods[k]) - x);
        if (d < distance) {
            distance = d;
            best = k;
        }
    }
    return best;
}

void RecordSuiteWindow::pickCurve(double x, double y) {
    if (!result_ || running()) return;
    const std::optional<std::size_t> drawn = plot->curveNear(x, y, 4);
    const std::optional<std::size_t> k =
        drawn && *drawn < drawnCurves_.size() ? drawnCurves_[*drawn] : std::optional<std::size_t>();
    const std::vector<SuiteCurve>& curves = result_->curves;
    if (!k || *k >= curves.size()) {
        if (picked_) {
            picked_.reset();
            drawSuite();
        }
        pickedLabel->setText(QStringLiteral("Click a curve to name its pair."));
        return;
    }
    const SuiteCurve& curve = curves[*k];
    picked_ = curve.pair;
    const SuitePairResult& pair = result_->pairs.at(curve.pair);
    pickedLabel->setText(QStringLiteral("%1: pair %2, factor %3, misfit %4")
                             .arg(qtext(curve.label))
                             .arg(curve.pair + 1)
                             .arg(qtext(significantText(pair.factor, 4)), qtext(significantText(pair.misfit, 3))));
    drawSuite();
}

// ---- Exports ---------------------------------------------------------------------------------

void RecordSuiteWindow::exportTableClicked() {
    if (running() || !result_) return;
    exportText(state_, prompts_, [this] { return suiteTable(resultPairs_, *result_); });
}

void RecordSuiteWindow::exportSpectraClicked() {
    if (running() || !result_) return;
    exportText(state_, prompts_, [this] { return suiteSpectraTable(*result_); });
}

void RecordSuiteWindow::writeRecordsClicked() {
    if (running() || !result_) return;
    const QString folder = prompts_.chooseFolder(QStringLiteral("Folder of the scaled records"));
    if (folder.isEmpty()) return;
    compute(progressPanel,
            {pairsFrame, targetFrame, ruleFrame, calculate, exportTable, exportSpectra, writeRecords, recordLayout},
            [this, folder](ComputationRun& run) {
                enterStartDir(state_);
                const std::vector<std::filesystem::path> files =
                    scaledRecordFiles(resultPairs_, *result_, folder.toStdString());
                QStringList existing;
                for (const std::filesystem::path& file : files) {
                    std::error_code ignored;
                    if (std::filesystem::exists(file, ignored)) existing << fileName(file);
                }
                if (!existing.isEmpty()) {
                    const QString shown = existing.size() > 5
                                              ? (existing.mid(0, 5).join(QStringLiteral(", ")) + QStringLiteral(", …"))
                                              : existing.join(QStringLiteral(", "));
                    const Answer answer = prompts_.message(
                        QStringLiteral("%1 of the %2 files are in the folder already (%3). Replace them?")
                            .arg(existing.size())
                            .arg(files.size())
                            .arg(shown),
                        QStringLiteral("Write Scaled Records"), Buttons::YesNo, Icon::None);
                    if (answer != Answer::Yes) return;
                }
                const ScaledRecordLayout layout =
                    recordLayout->currentIndex() == 1 ? ScaledRecordLayout::TimeValues : ScaledRecordLayout::Values;
                const std::vector<std::filesystem::path> written = writeScaledRecords(
                    resultPairs_, *result_, folder.toStdString(), layout, !existing.isEmpty(), run.progress());
                if (!run.end()) return;
                prompts_.message(QStringLiteral("Done: %1 scaled records written.").arg(written.size()),
                                 QStringLiteral("Information"), Buttons::Ok, Icon::Information);
            });
}

}  // namespace quelvar
