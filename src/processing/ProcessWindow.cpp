#include "processing/ProcessWindow.h"

#include "base/Error.h"
#include "base/ProjectState.h"
#include "base/Twips.h"
#include "processing/ProcessedLines.h"
#include "processing/ProcessingStepsText.h"
#include "records/RecordInputWindow.h"
#include "text/Numbers.h"
#include "ui/DiagramExport.h"
#include "ui/FormBuilder.h"
#include "ui/LineDiagram.h"
#include "ui/TextTableModel.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <utility>

namespace quelvar {

namespace {

const QString caption = QStringLiteral("Process record");

const QColor beforeColour(160, 160, 160);  // the record as read
const QColor afterColour(0, 0, 255);       // processed
const QColor cornerColour(200, 0, 0);
const QColor durationColour(0, 128, 0);

const char* componentName(Component c) { return c == Component::X ? "X" : "Y"; }

// A box that holds a number or nothing: none for an empty box; throws naming the box otherwise.
std::optional<double> optionalNumber(const QLineEdit* box, const char* name) {
    const std::string text = box->text().trimmed().toStdString();
    if (text.empty()) return std::nullopt;
    const std::optional<double> value = strictNumber(text);
    if (!value || !std::isfinite(*value))
        throw Error(std::string("\"") + name + "\" must be a number (or empty for none), not \"" + text + "\".");
    return value;
}

// The times of the samples of a record at step dt: 0, dt, 2 dt, ...
std::vector<double> timesOf(std::size_t count, double dt) {
    std::vector<double> t(count);
    for (std::size_t i = 0; i < count; ++i) t[i] = double(i) * dt;
    return t;
}

QString hertzText(double f) { return qtext(shortestText(f)) + QStringLiteral(" Hz"); }

}  // namespace

const std::vector<Baseline>& baselineChoices() {
    static const std::vector<Baseline> choices = {
        {BaselineKind::None, 1},
        {BaselineKind::Mean, 1},
        {BaselineKind::Polynomial, 1},
        {BaselineKind::Polynomial, 2},
        {BaselineKind::Polynomial, 3},
        {BaselineKind::VelocityPolynomial, 1},
        {BaselineKind::VelocityPolynomial, 2},
        {BaselineKind::VelocityPolynomial, 3},
    };
    return choices;
}

QString baselineCaption(const Baseline& baseline) {
    switch (baseline.kind) {
        case BaselineKind::None: return QStringLiteral("None");
        case BaselineKind::Mean: return QStringLiteral("Mean");
        case BaselineKind::Polynomial: return QStringLiteral("Order %1 (acceleration)").arg(baseline.order);
        case BaselineKind::VelocityPolynomial: return QStringLiteral("Order %1 (velocity)").arg(baseline.order);
    }
    return {};
}

QString measureText(double value) {
    if (!std::isfinite(value)) return QString();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
    return qtext(shortestText(leadingNumber(buffer)));
}

ProcessWindow::ProcessWindow(ProjectState& state, Prompts& prompts, RecordInputWindow& records, QWidget* parent)
    : WindowBase({.name = "ProcessWindow", .title = caption, .width = 16200, .height = 10620, .separate = true},
                 prompts, parent,
                 Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                     Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      state_(state),
      records_(records) {
    layOut();
    fitCaptions(this);
    setCaption();
    (records.selectedComponent() == Component::Y ? optY : optX)->setChecked(true);

    connect(cmdProcess, &QPushButton::clicked, this, &ProcessWindow::process);
    connect(cmdApply, &QPushButton::clicked, this, &ProcessWindow::apply);
    connect(cmdRevert, &QPushButton::clicked, this, &ProcessWindow::revert);
    connect(cmdCopy, &QPushButton::clicked, this, &ProcessWindow::copyTable);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // The views follow the component chosen, and the table the records worked on, once processed.
    for (QAbstractButton* choice : std::initializer_list<QAbstractButton*>{optX, optY, chkPair}) {
        connect(choice, &QAbstractButton::clicked, this, [this] {
            if (!results_.empty()) process();
        });
    }
    pressOnEnter(cmdProcess);

    // A record shown is processed at once with the steps it has (the boxes' defaults otherwise),
    // so that the views show it; a record that cannot be processed waits for "Process".
    const int q = state_.quakeIndex;
    for (const Component c : {Component::X, Component::Y}) {
        if (const ProcessedSamples* processed = records.processedRecord(q, c); processed && c == components().front()) {
            try {
                setSteps(stepsFromText(processed->steps));
            } catch (const Error&) {
            }
        }
    }
    try {
        showResults(processRecords());
    } catch (const std::exception&) {
    }
    showApplied();
}

ProcessWindow::~ProcessWindow() = default;

void ProcessWindow::layOut() {
    const Form form(this);
    // The records worked on.
    frmRecords = form.frame("frmRecords", QStringLiteral("Records"), {120, 60, 3840, 1320});
    const Form records = form.on(frmRecords);
    optX = records.option("optX", QStringLiteral("Acceleration X"), {150, 270, 1800, 300});
    optY = records.option("optY", QStringLiteral("Acceleration Y"), {1980, 270, 1800, 300});
    chkPair = records.check("chkPair", QStringLiteral("The pair (X and Y)"), {150, 660, 3500, 300});
    auto* pairNote = records.label("lblPair", QStringLiteral("Apply, Revert and the table take both"), {420, 960, 3300, 270});
    pairNote->setEnabled(false);

    // The steps, in the order they run.
    frmSteps = form.frame("frmSteps", QStringLiteral("Steps"), {120, 1440, 3840, 3570});
    const Form steps = form.on(frmSteps);
    lblBaseline = steps.label("lblBaseline", QStringLiteral("Baseline :"), {150, 315, 1500, 285});
    cboBaseline = steps.add(new QComboBox(frmSteps), "cboBaseline", {1680, 270, 2010, 330});
    for (const Baseline& b : baselineChoices()) cboBaseline->addItem(baselineCaption(b));
    cboBaseline->setCurrentIndex(1);
    lblBaseline->setBuddy(cboBaseline);
    lblTaper = steps.label("lblTaper", QStringLiteral("Taper (%) :"), {150, 765, 1500, 285});
    txtTaper = steps.box("txtTaper", QStringLiteral("5"), {1680, 750, 1000, 315}, lblTaper);
    lblLowCut = steps.label("lblLowCut", QStringLiteral("Low-cut (Hz) :"), {150, 1215, 1500, 285});
    txtLowCut = steps.box("txtLowCut", QStringLiteral("0.1"), {1680, 1200, 1000, 315}, lblLowCut);
    lblHighCut = steps.label("lblHighCut", QStringLiteral("High-cut (Hz) :"), {150, 1665, 1500, 285});
    txtHighCut = steps.box("txtHighCut", QString(), {1680, 1650, 1000, 315}, lblHighCut);
    lblOrder = steps.label("lblOrder", QStringLiteral("Order (1 to 8) :"), {150, 2115, 1500, 285});
    txtOrder = steps.box("txtOrder", QStringLiteral("4"), {1680, 2100, 1000, 315}, lblOrder);
    chkCausal = steps.check("chkCausal", QStringLiteral("Causal (forward only)"), {150, 2535, 3500, 300});
    lblEffective = steps.label("lblEffective", QString(), {150, 2895, 3560, 570});
    lblEffective->setWordWrap(true);
    lblEffective->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* emptyNote = steps.label("lblEmptyCorner", QStringLiteral("(empty: none)"), {2730, 1665, 1000, 285});
    emptyNote->setEnabled(false);

    cmdProcess = form.button("cmdProcess", QStringLiteral("Process"), {120, 5130, 1860, 435});
    cmdApply = form.button("cmdApply", QStringLiteral("Apply"), {2100, 5130, 1860, 435});
    cmdRevert = form.button("cmdRevert", QStringLiteral("Revert"), {120, 5670, 1860, 435});
    cmdClose = form.button("cmdClose", QStringLiteral("Close"), {2100, 5670, 1860, 435});
    lblApplied = form.label("lblApplied", QString(), {120, 6210, 3840, 1560});
    lblApplied->setWordWrap(true);
    lblApplied->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblApplied->setFrameShape(QFrame::Panel);
    lblApplied->setFrameShadow(QFrame::Sunken);
    cmdCopy = form.button("cmdCopy", QStringLiteral("Copy table"), {120, 7920, 1860, 375});

    // The three strips a, v, d over one time axis, taken away by one diagram menu.
    picStrips = form.panel("picStrips", QFrame::NoFrame, QFrame::Plain, {4080, 60, 12000, 5400});
    auto* stack = new QVBoxLayout(picStrips);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    picAcceleration = named(new LineDiagram(picStrips), "picAcceleration");
    picVelocity = named(new LineDiagram(picStrips), "picVelocity");
    picDisplacement = named(new LineDiagram(picStrips), "picDisplacement");
    for (LineDiagram* strip : {picAcceleration, picVelocity, picDisplacement}) stack->addWidget(strip);
    picAcceleration->setAxes({QStringLiteral("t (s)")}, {QStringLiteral("a (g)")});
    picVelocity->setAxes({QStringLiteral("t (s)")}, {QStringLiteral("v (cm/s)")});
    picDisplacement->setAxes({QStringLiteral("t (s)")}, {QStringLiteral("d (cm)")});
    installDiagramMenu(picStrips, prompts_, [this] {
        std::vector<DataSeries> all;
        for (LineDiagram* strip : {picAcceleration, picVelocity, picDisplacement}) {
            std::vector<DataSeries> s = strip->dataSeries();
            all.insert(all.end(), s.begin(), s.end());
        }
        return plotDataText(all);
    });

    picFourier = form.add(new LineDiagram(this), "picFourier", {4080, 5520, 5970, 3300});
    picFourier->setAxes({QStringLiteral("f (Hz)"), true}, {QStringLiteral("Fourier amplitude (g·s)"), true});
    picHusid = form.add(new LineDiagram(this), "picHusid", {10110, 5520, 5970, 3300});
    picHusid->setAxes({QStringLiteral("t (s)")}, {QStringLiteral("Normalised Arias intensity"), false, 0.0, 1.0});
    picFourier->setLegendCorner(Qt::BottomLeftCorner);
    picHusid->setLegendCorner(Qt::BottomRightCorner);
    for (LineDiagram* diagram : {picFourier, picHusid})
        installDiagramMenu(diagram, prompts_, [diagram] { return plotDataText(diagram->dataSeries()); });

    // The measures of each record worked on, before and after.
    QStringList headers{QStringLiteral("Record")};
    for (const std::string& h : measureHeaders()) headers << qtext(h);
    measuresModel_ = new TextTableModel(headers, this);
    measuresModel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    std::vector<int> widths{1395};
    widths.resize(headers.size(), 1095);
    GridStyle style;
    style.headerPixels = 10;
    gridMeasures = makeGridView(this, "gridMeasures", {120, 8940, 15960, 1530}, measuresModel_, widths, style);
}

void ProcessWindow::setCaption() {
    setWindowTitle(caption + QStringLiteral(" (") + qtext(shortestText(state_.quakeIndex)) + QStringLiteral(")"));
}

std::vector<Component> ProcessWindow::components() const {
    const Component shown = optY->isChecked() ? Component::Y : Component::X;
    if (!chkPair->isChecked()) return {shown};
    return {shown, shown == Component::X ? Component::Y : Component::X};
}

ProcessingSteps ProcessWindow::steps() const {
    ProcessingSteps s;
    const int choice = cboBaseline->currentIndex();
    if (choice >= 0 && std::size_t(choice) < baselineChoices().size()) s.baseline = baselineChoices()[std::size_t(choice)];
    s.taper = optionalNumber(txtTaper, "Taper (%)").value_or(0) / 100;
    s.lowCut = optionalNumber(txtLowCut, "Low-cut (Hz)");
    s.highCut = optionalNumber(txtHighCut, "High-cut (Hz)");
    const std::optional<double> order = optionalNumber(txtOrder, "Order");
    if (!order || *order != std::floor(*order) || std::abs(*order) > 1000)
        throw Error("\"Order\" must be a whole number from 1 to " + std::to_string(maxFilterOrder) + ".");
    s.order = int(*order);
    s.causal = chkCausal->isChecked();
    return s;
}

void ProcessWindow::setSteps(const ProcessingSteps& s) {
    for (std::size_t k = 0; k < baselineChoices().size(); ++k)
        if (baselineChoices()[k] == s.baseline ||
            (s.baseline.kind == BaselineKind::None && baselineChoices()[k].kind == BaselineKind::None) ||
            (s.baseline.kind == BaselineKind::Mean && baselineChoices()[k].kind == BaselineKind::Mean))
            cboBaseline->setCurrentIndex(int(k));
    txtTaper->setText(qtext(shortestText(s.taper * 100)));
    txtLowCut->setText(s.lowCut ? qtext(shortestText(*s.lowCut)) : QString());
    txtHighCut->setText(s.highCut ? qtext(shortestText(*s.highCut)) : QString());
    txtOrder->setText(qtext(std::to_string(s.order)));
    chkCausal->setChecked(s.causal);
}

std::vector<ProcessWindow::Result> ProcessWindow::processRecords() const {
    const ProcessingSteps s = steps();
    const int q = state_.quakeIndex;
    const std::optional<LineRange> lines =
        lineRange(leadingNumber(records_.firstLineText()), leadingNumber(records_.lastLineText()));
    const double dt = leadingNumber(records_.timeStepText());
    if (!(dt > 0) || !std::isfinite(dt))
        throw Error("\"Time Step dt\" of the record window must be a time step greater than 0 (s); nothing is processed.");
    std::vector<Result> results;
    for (const Component c : components()) {
        const RecordTable* file = records_.fileRecord(q, c);
        if (!file)
            throw Error(std::string("No ") + componentName(c) + " record is loaded in the record window; nothing is processed.");
        if (!lines || lines->last < lines->first || !withinRecord(*lines, file->lineCount()))
            throw Error(std::string(lineRangeError) + ": the " + componentName(c) + " record has " +
                        shortestText(file->lineCount()) + " lines; nothing is processed.");
        Result r;
        r.component = c;
        r.lines = *lines;
        r.unit = records_.recordUnit(q, c);
        ProcessedLines processed = processLines(*file, *lines, dt, r.unit, s);
        r.record = std::move(processed.record);
        r.samples = std::move(processed.samples);
        r.before = measureRecord(r.record.accelerationBefore, dt);
        r.after = measureRecord(r.record.acceleration, dt);
        results.push_back(std::move(r));
    }
    return results;
}

void ProcessWindow::showResults(std::vector<Result> results) {
    results_ = std::move(results);
    setCaption();
    if (results_.empty()) return;
    const Result& shown = results_.front();
    const ProcessedRecord& p = shown.record;
    const double dt = p.dt;
    const std::vector<double> t = timesOf(p.acceleration.size(), dt);
    const QString name = QString::fromLatin1(componentName(shown.component));
    const auto pair = [&](const std::vector<double>& before, const std::vector<double>& after) {
        return std::vector<DiagramCurve>{{name + QStringLiteral(" as read"), beforeColour, t, before},
                                         {name + QStringLiteral(" processed"), afterColour, t, after}};
    };
    picAcceleration->setCurves(pair(p.accelerationBefore, p.acceleration));
    picVelocity->setCurves(pair(p.velocityBefore, p.velocity));
    picDisplacement->setCurves(pair(p.displacementBefore, p.displacement));

    // Fourier amplitudes over six decades below the peak, the corners marked.
    const FourierAmplitudes before = fourierAmplitudes(p.accelerationBefore, dt);
    const FourierAmplitudes after = fourierAmplitudes(p.acceleration, dt);
    double peak = 0;
    for (const double v : before.amplitude) peak = std::max(peak, std::isfinite(v) ? v : 0.0);
    DiagramAxis amplitudeAxis{QStringLiteral("Fourier amplitude (g·s)"), true};
    if (peak > 0) amplitudeAxis.low = peak * 1e-6;
    DiagramAxis frequencyAxis{QStringLiteral("f (Hz)"), true};
    if (before.frequency.size() > 1) frequencyAxis.low = before.frequency[1];
    picFourier->setAxes(frequencyAxis, amplitudeAxis);
    std::vector<DiagramMark> corners;
    const ProcessingSteps s = [this] {
        try {
            return steps();
        } catch (const Error&) {
            return ProcessingSteps{};
        }
    }();
    if (s.lowCut) corners.push_back({*s.lowCut, QStringLiteral("low-cut ") + hertzText(*s.lowCut), cornerColour});
    if (s.highCut) corners.push_back({*s.highCut, QStringLiteral("high-cut ") + hertzText(*s.highCut), cornerColour});
    picFourier->setCurves({{name + QStringLiteral(" as read"), beforeColour, before.frequency, before.amplitude},
                           {name + QStringLiteral(" processed"), afterColour, after.frequency, after.amplitude}},
                          corners);

    // The Husid curves; the significant durations of the processed record marked at their ends.
    const std::vector<double> husidBefore = husidCurve(p.accelerationBefore, dt);
    const std::vector<double> husidAfter = husidCurve(p.acceleration, dt);
    const double t5 = husidTime(husidAfter, dt, 0.05), t75 = husidTime(husidAfter, dt, 0.75),
                 t95 = husidTime(husidAfter, dt, 0.95);
    picHusid->setCurves(
        {{name + QStringLiteral(" as read"), beforeColour, t, husidBefore},
         {name + QStringLiteral(" processed"), afterColour, t, husidAfter}},
        {{t5, QStringLiteral("5 %"), durationColour},
         {t75, QStringLiteral("75 %: D5-75 = ") + qtext(formatPattern(shown.after.d575, 2)) + QStringLiteral(" s"),
          durationColour},
         {t95, QStringLiteral("95 %: D5-95 = ") + qtext(formatPattern(shown.after.d595, 2)) + QStringLiteral(" s"),
          durationColour}});

    // The filter as it ran.
    QString effective;
    if (p.effectiveOrder == 0) {
        effective = QStringLiteral("No filter.");
    } else if (s.causal) {
        effective = QStringLiteral("Effective order %1 (causal), no padding.").arg(p.effectiveOrder);
    } else {
        effective = QStringLiteral("Effective order %1 (acausal, zero phase); padding %2 s in all (%3 samples).")
                        .arg(p.effectiveOrder)
                        .arg(qtext(shortestText(roundHalfEven(p.paddingSeconds, 6))))
                        .arg(qtext(shortestText(double(p.paddingSamples))));
    }
    lblEffective->setText(effective);

    // The table: each record as read, then processed.
    std::vector<QStringList> rows;
    for (const Result& r : results_) {
        const QString c = QString::fromLatin1(componentName(r.component));
        for (const auto& [label, m] : {std::pair{QStringLiteral(" as read"), &r.before}, {QStringLiteral(" processed"), &r.after}}) {
            QStringList row{c + label};
            for (const double v : measureValues(*m)) row << measureText(v);
            rows.push_back(row);
        }
    }
    measuresModel_->setRows(std::move(rows));
}

QString ProcessWindow::measuresText() const {
    std::string text = "Record";
    for (const std::string& h : measureHeaders()) text += "\t" + h;
    text += "\r\n";
    for (const Result& r : results_) {
        for (const auto& [label, m] : {std::pair{" as read", &r.before}, {" processed", &r.after}}) {
            text += std::string(componentName(r.component)) + label;
            for (const double v : measureValues(*m)) text += "\t" + roundTripText(v);
            text += "\r\n";
        }
    }
    return qtext(text);
}

void ProcessWindow::showApplied() {
    const int q = state_.quakeIndex;
    QString text;
    for (const Component c : {Component::X, Component::Y}) {
        if (!records_.fileRecord(q, c)) continue;
        const ProcessedSamples* processed = records_.processedRecord(q, c);
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromLatin1(componentName(c)) +
                QStringLiteral(": ") +
                (processed ? QStringLiteral("processed, ") + qtext(processed->description)
                           : QStringLiteral("as read from its file"));
    }
    lblApplied->setText(text.isEmpty() ? QStringLiteral("No record is loaded.") : text);
}

void ProcessWindow::process() {
    operate([this] {
        const WaitCursor wait;
        showResults(processRecords());
    });
}

void ProcessWindow::apply() {
    operate([this] {
        std::vector<Result> results;
        {
            const WaitCursor wait;
            results = processRecords();
        }
        const ProcessingSteps s = steps();
        std::vector<std::pair<Component, ProcessedSamples>> applied;
        for (const Result& r : results) {
            ProcessedSamples samples;
            samples.lines = r.lines;
            samples.description = r.record.description;
            samples.steps = stepsText(s);
            samples.dt = r.record.dt;
            samples.samples = r.samples;
            applied.emplace_back(r.component, std::move(samples));
        }
        records_.applyProcessedRecords(state_.quakeIndex, applied);
        showResults(std::move(results));
        showApplied();
    });
}

void ProcessWindow::revert() {
    operate([this] {
        records_.revertRecords(state_.quakeIndex, components());
        showApplied();
    });
}

void ProcessWindow::copyTable() {
    if (results_.empty()) return;
    QApplication::clipboard()->setText(measuresText());
}

}  // namespace quelvar
