#include "fourier/FourierWindow.h"

#include "base/Error.h"
#include "base/Twips.h"
#include "fourier/FourierExport.h"
#include "fourier/OmegaCalculatorWindow.h"
#include "plot/PlotData.h"
#include "plot/PlotView.h"
#include "records/RecordSource.h"
#include "text/Numbers.h"
#include "ui/ComputationRun.h"
#include "ui/DiagramExport.h"
#include "ui/ExportFlow.h"
#include "ui/FormBuilder.h"
#include "ui/Prompts.h"
#include "ui/TextTableModel.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quelvar {

namespace {

// The amplitude axis of a record in `unit`: the amplitude is a sum of accelerations times Δt, in the
// record's unit times seconds ("Amplitude (g·s)", "Amplitude (cm/s)" for cm/s^2).
std::string amplitudeAxisName(const std::string& unit) {
    constexpr std::string_view perSecondSquared = "/s^2";
    if (unit.ends_with(perSecondSquared))
        return "Amplitude (" + unit.substr(0, unit.size() - perSecondSquared.size()) + "/s)";
    if (unit.find('/') != std::string::npos) return "Amplitude ((" + unit + ")·s)";
    return "Amplitude (" + unit + "·s)";
}

// Rows the found-frequencies and the time table show at least, as laid out.
constexpr int foundRowsShown = 100;
constexpr int timeRowsShown = 5000;

const QColor amplitudeColour(255, 0, 0);  // &H000000FF&
const QColor peakMarkColour(14, 1, 0);    // colour value 270

// A frequency grid of more steps than a spectrum may have; shown with the information icon.
class TooManySteps final : public Error {
public:
    using Error::Error;
};

QString number(double value) {
    char buffer[shortestTextCapacity];
    return QString::fromLatin1(buffer, int(shortestText(value, buffer)));
}

// A whole number of a box (half to even), or the given error when it lies beyond the integer range.
std::int32_t wholeNumber(double v, const std::string& error) {
    try {
        return toInt32(v);
    } catch (const Error&) {
        throw Error(error);
    }
}

// The three tables: values right-aligned, without row headers, a size smaller than the captions,
// so that a five-decimal value fits its 800-twip column.
GridStyle fourierGridStyle() {
    GridStyle style;
    style.headerPixels = 10;
    style.cellPixels = 10;
    return style;
}

TextTableModel* fourierTable(QStringList headers, QObject* parent) {
    auto* model = new TextTableModel(std::move(headers), parent);
    model->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return model;
}

}  // namespace

struct FourierWindow::RecordRange {
    std::vector<double> samples;  // indexed by line
    std::int32_t first = 0, last = 0;
    double dt = 0;
};

FourierWindow::FourierWindow(ProjectState& state, Prompts& prompts, RecordSource& records, QWidget* parent)
    : WindowBase({.name = "FourierWindow",
                  .title = QStringLiteral("Fourier Transform"),
                  .width = 11010,
                  .height = 9000,
                  .separate = true},
                 prompts, parent,
                 Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                     Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      state_(state),
      records_(records) {
    found_.resize(1);  // entry 0 is not a row
    layOut();

    connect(Command1, &QPushButton::clicked, this, &FourierWindow::transform);
    connect(Command5, &QPushButton::clicked, this, &FourierWindow::findFrequencies);
    connect(Command3, &QPushButton::clicked, this, &FourierWindow::rebuild);
    connect(Command4, &QPushButton::clicked, this, &FourierWindow::exportTime);
    connect(Command9, &QPushButton::clicked, this, &FourierWindow::exportSpectrum);
    connect(Command8, &QPushButton::clicked, this, &FourierWindow::ok);
    connect(Command7, &QPushButton::clicked, this, &FourierWindow::showCalculator);
    connect(Check1, &QCheckBox::toggled, this, &FourierWindow::omegaCountToggled);

    // Opening: the rebuilt history covers the record's length; nothing computed can be used yet.
    Text5->setText(number(leadingNumber(records.lastLineText()) * leadingNumber(records.timeStepText())));
    exportReady_ = false;
    for (QWidget* control :
         std::initializer_list<QWidget*>{Command4, Command3, Text5, Text6, Check1, Command5, Command9})
        control->setEnabled(false);
    omegaCountToggled(Check1->isChecked());
}

FourierWindow::~FourierWindow() = default;

OmegaCalculatorWindow* FourierWindow::calculator() const { return calculator_.data(); }

void FourierWindow::setOmegaLimit(const QString& text) { Text1->setText(text); }

void FourierWindow::layOut() {
    const Form form(this);
    // The frequency grid, GO and its results.
    omegaLimLabel = form.label("omegaLimLabel", QStringLiteral("Omega Lim="), {180, 255, 1320, 285});
    Text1 = form.box("Text1", QStringLiteral("50"), {1530, 240, 840, 315}, omegaLimLabel);
    omegaLimUnit = form.label("omegaLimUnit", QStringLiteral("Rad/Sec"), {2430, 255, 720, 285});
    Command7 = form.button("Command7", QStringLiteral("T"), {3180, 225, 450, 345});
    deltaOmegaLabel = form.label("deltaOmegaLabel", QStringLiteral("Delta omega="), {3840, 255, 1200, 285});
    Text2 = form.box("Text2", QStringLiteral("0.05"), {5070, 240, 840, 315}, deltaOmegaLabel);
    Command1 = form.button("Command1", QStringLiteral("GO--!"), {6150, 180, 1500, 435});
    omega1Label = form.label("omega1Label", QStringLiteral("Omega1="), {180, 795, 1320, 285});
    Text3 = form.box("Text3", QString(), {1530, 780, 840, 315}, omega1Label);
    fAmpLabel = form.label("fAmpLabel", QStringLiteral("F.Amp="), {2430, 795, 720, 285});
    Text4 = form.box("Text4", QString(), {3180, 780, 1110, 315}, fAmpLabel);
    periodLabel = form.label("periodLabel", QStringLiteral("Rad/Sec,T(s)="), {4380, 795, 1290, 285});
    Label11 = form.label("Label11", QString(), {5700, 780, 840, 315});
    Label11->setFrameShape(QFrame::Panel);
    Label11->setFrameShadow(QFrame::Sunken);
    Label11->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The exports, the rebuilt history and closing.
    Command9 = form.button("Command9", QStringLiteral("Export.fft"), {8280, 225, 1020, 375});
    Command8 = form.button("Command8", QStringLiteral("Ok"), {9465, 225, 1020, 375});
    Command3 = form.button("Command3", QStringLiteral("Accel"), {8280, 765, 1020, 375});
    Command4 = form.button("Command4", QStringLiteral("Export"), {9465, 765, 1020, 375});

    // The tables: spectrum, found frequencies, time history.
    spectrumModel_ = fourierTable({"Real", "Imag", "Amp", "Omega"}, this);
    foundModel_ = fourierTable({"Real", "Imag", "Amp", "Omega", "T(sec)"}, this);
    timeModel_ = fourierTable({"Time", "Accel"}, this);
    Grid1 =
        makeGridView(this, "Grid1", {480, 1440, 3525, 3315}, spectrumModel_, {800, 800, 800, 500}, fourierGridStyle());
    Grid3 = makeGridView(this, "Grid3", {4200, 1440, 3900, 1635}, foundModel_, {800, 800, 800, 600, 500},
                         fourierGridStyle());
    Grid2 = makeGridView(this, "Grid2", {8280, 1440, 2205, 3315}, timeModel_, {900, 900}, fourierGridStyle());
    foundModel_->show(foundRowsShown, [](int, int) { return QString(); });
    timeModel_->show(timeRowsShown, [](int, int) { return QString(); });

    // Finding the strongest frequencies, and the length and step of the rebuilt history.
    Check1 = form.check("Check1", QStringLiteral("No. Omega="), {4200, 3255, 1365, 315});
    Text8 = form.box("Text8", QStringLiteral("5"), {5595, 3255, 495, 315});
    omegaStpLabel = form.label("omegaStpLabel", QStringLiteral("Omega Stp="), {6120, 3270, 1080, 285});
    Text9 = form.box("Text9", QStringLiteral("0"), {7230, 3255, 870, 315}, omegaStpLabel);
    Command5 = form.button("Command5", QStringLiteral("Find Omega"), {4200, 3705, 1890, 375});
    timeLabel = form.label("timeLabel", QStringLiteral("Time(Sec)="), {4200, 4275, 990, 285});
    Text5 = form.box("Text5", QStringLiteral("30"), {5220, 4260, 870, 315}, timeLabel);
    deltaTLabel = form.label("deltaTLabel", QStringLiteral("Delta t ="), {6210, 4275, 990, 285});
    Text6 = form.box("Text6", QStringLiteral("0.05"), {7230, 4260, 870, 315}, deltaTLabel);
    for (QLabel* label :
         {omegaLimLabel, deltaOmegaLabel, omega1Label, fAmpLabel, periodLabel, omegaStpLabel, timeLabel, deltaTLabel})
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The amplitude plot: always at zoom 1, without readout.
    PlotGeometry geometry;
    geometry.containerWidth = 10095;
    geometry.containerHeight = 3555;
    geometry.yStrip = {150, 360, 300, 2565};
    geometry.plotWindow = {480, 360, 9165, 2565};
    geometry.surfaceHeight = 2565;
    geometry.xStrip = {480, 2925, 9165, 285};
    plot = new PlotView(PlotLayout::Spectrum, QString(), geometry, this);
    plot->move(twips(480), twips(4920));
    plot->Slider1->hide();
    plot->Label6->hide();
    plot->HScroll1->hide();
    plot->setFixedSize(twips(geometry.containerWidth), twips(geometry.containerHeight));
    plot->setReadoutEnabled(false);
    plot->setXLabelRule([this, geometry](const XAxisFrame& frame) {
        return frequencyAxis(frame.xMax, deltaOmega_, geometry.xStrip.width, geometry.xStrip.height, frame.textWidth);
    });
    // Amplitudes of a record in g are mostly below 0.1: a 1-2-5 step where the tenths give too few labels.
    plot->setYLabelRule([](const YAxisFrame& frame) {
        return readableAmplitudeAxis(frame.yMax, frame.stripWidth, frame.stripHeight, frame.labelHeight);
    });
    // The amplitude of a record in g is in g·s (the sum of a Δt); the unit follows the shown record.
    amplitudeName_ = amplitudeAxisName(records_.shownUnit());
    plot->setAxisNames(QStringLiteral("ω (rad/s)"), qtext(amplitudeName_));
    enableDiagramMenu(*plot, prompts_, [this] {
        const std::vector<double>& amp = spectrum_.amp;
        if (plot->drawnCurves().empty() || amp.size() < 2) return std::string();
        return plotDataText({indexedSeries("", "ω (rad/s)", amplitudeName_, amp, plottedDeltaOmega_, amp.size() - 1)});
    });

    // The progress panel over the plot.
    ProgressPanelLayout panel;
    panel.frame = {2520, 5040, 5040, 960};
    panel.shape = QFrame::Panel;
    panel.shadow = QFrame::Raised;
    panel.label = {150, 105, 4740, 285};
    panel.bar = {150, 480, 4740, 315};
    Picbar = makeProgressPanel(this, "Picbar", "waitLabel", panel);
}

void FourierWindow::omegaCountToggled(bool checked) {
    Text8->setEnabled(checked);
    Command5->setEnabled(checked);
}

MessageLook FourierWindow::failureLook(const std::exception& failure) const {
    // Both grid values are positive when the grid has too many steps: a notice, not an error.
    if (dynamic_cast<const TooManySteps*>(&failure)) return {QStringLiteral("Error"), Icon::Information};
    return WindowBase::failureLook(failure);
}

double FourierWindow::positiveLocale(const QLineEdit* box, const char* caption) const {
    const std::optional<double> v = localeNumber(box->text().toStdString());
    if (!v || !(*v > 0) || !std::isfinite(*v))
        throw Error(std::string("\"") + caption + "\" must be a number greater than 0; nothing is computed.");
    return *v;
}

double FourierWindow::positiveLenient(const QLineEdit* box, const char* caption) const {
    const double v = boxValue(box);
    if (!(v > 0) || !std::isfinite(v))
        throw Error(std::string("\"") + caption + "\" must be a number greater than 0; nothing is computed.");
    return v;
}

std::int32_t FourierWindow::readFrequencyCount(double& deltaOmega) const {
    const double omegaLim = positiveLocale(Text1, "Omega Lim=");
    deltaOmega = positiveLocale(Text2, "Delta omega=");
    try {
        return frequencyCount(omegaLim, deltaOmega);
    } catch (const Error& e) {
        throw TooManySteps(e.what());
    }
}

void FourierWindow::requireSpectrumRows(double count) const {
    const std::size_t rows = spectrum_.rows.empty() ? 0 : spectrum_.rows.size() - 1;
    if (count >= double(rows) + 1)
        throw Error("\"Omega Lim=\" and \"Delta omega=\" ask for more frequencies than the spectrum has (" +
                    shortestText(double(rows)) + "); press \"GO--!\" to compute the spectrum they describe.");
}

FourierWindow::RecordRange FourierWindow::readRecord() const {
    const int quake = state_.quakeIndex;
    const Component component = records_.selectedComponent();
    const RecordTable* table = records_.shownRecord();
    const std::string name =
        std::string(component == Component::X ? "X" : "Y") + " record of earthquake " + shortestText(quake);
    if (!table || table->empty()) throw Error("The " + name + " is not loaded: there is no record to analyse.");

    const std::string badRange = "\"First Line\" and \"Last Line\" must be line numbers of the " + name + " (1 to " +
                                 shortestText(table->lineCount()) + "); nothing is computed.";
    const std::optional<LineRange> lines =
        lineRange(leadingNumber(records_.firstLineText()), leadingNumber(records_.lastLineText()));
    if (!lines || !withinRecord(*lines, table->lineCount())) throw Error(badRange);
    RecordRange range;
    range.first = lines->first;
    range.last = lines->last;
    range.dt = leadingNumber(records_.timeStepText());
    if (!(range.dt > 0) || !std::isfinite(range.dt))
        throw Error("\"Time Step dt\" must be a number greater than 0; nothing is computed.");
    // The samples as the table's column "Acceleration with Scale" shows them.
    range.samples.assign(std::size_t(std::max(range.last, 0)) + 1, 0.0);
    for (std::int32_t j = range.first; j <= range.last; ++j)
        range.samples[std::size_t(j)] = leadingNumber(table->scaledText(j));
    return range;
}

void FourierWindow::transform() {
    // "Find Omega" follows the check box, which GO clears.
    compute(Picbar, {Command1, Command3, Command4, Command8, Command9, Check1}, [this](ComputationRun& run) {
        Check1->setChecked(false);
        double deltaOmega = 0;
        const std::int32_t n = readFrequencyCount(deltaOmega);
        const RecordRange record = readRecord();
        const std::string unit = records_.shownUnit();
        FourierSpectrum result =
            fourierSpectrum(record.samples, record.first, record.last, record.dt, deltaOmega, n, run.progress());
        if (!run.end()) return;

        spectrum_ = std::move(result);
        deltaOmega_ = deltaOmega;
        amplitudeName_ = amplitudeAxisName(unit);
        plot->setAxisNames(QStringLiteral("ω (rad/s)"), qtext(amplitudeName_));
        const FourierSpectrum& s = spectrum_;
        spectrumModel_->show(s.rows.empty() ? 0 : int(s.rows.size() - 1), [&s](int row, int column) {
            const FourierRow& r = s.rows[std::size_t(row) + 1];
            return number(column == 0 ? r.real : column == 1 ? r.imag : column == 2 ? r.amp : r.omega);
        });
        Text3->setText(number(roundHalfEven(s.omegaMax, 2)));
        Text4->setText(number(roundHalfEven(s.maxAmp, 4)));
        drawAmplitudePlot();
        for (QWidget* control : std::initializer_list<QWidget*>{Command3, Text5, Text6, Check1, Command9})
            control->setEnabled(true);
        // An all-zero spectrum has no strongest frequency, so no period either.
        const std::optional<double> period = fourierPeriod(boxValue(Text3));
        Label11->setText(period ? number(*period) : QString());
    });
}

void FourierWindow::findFrequencies() {
    operate([this] {
        double deltaOmega = 0;
        const std::int32_t n = readFrequencyCount(deltaOmega);
        requireSpectrumRows(n);
        const double sep = boxValue(Text9);
        const std::string badCount = "\"No. Omega=\" must be a number of frequencies from 1 to " +
                                     shortestText(double(maxFourierRows)) + "; nothing is computed.";
        const std::int32_t count = wholeNumber(boxValue(Text8), badCount);
        if (count < 1 || count > maxFourierRows) throw Error(badCount);

        std::vector<FoundFrequency> found = findOmega(spectrum_.rows, n, deltaOmega, sep, count);
        if (found.empty()) found.resize(1);
        found_ = std::move(found);
        deltaOmega_ = deltaOmega;
        const std::vector<FoundFrequency>& f = found_;
        const int rows = int(f.size() - 1);
        foundModel_->show(std::max(rows, foundRowsShown), [&f, rows](int row, int column) {
            if (row >= rows) return QString();
            const FoundFrequency& r = f[std::size_t(row) + 1];
            return number(column == 0   ? r.real
                          : column == 1 ? r.imag
                          : column == 2 ? r.amp
                          : column == 3 ? r.omega
                                        : r.period);
        });
        drawAmplitudePlot();
    });
}

void FourierWindow::rebuild() {
    compute(Picbar, {Command1, Command3, Command4, Command5, Command8, Command9, Check1}, [this](ComputationRun& run) {
        double deltaOmega = 0;
        const std::int32_t n = readFrequencyCount(deltaOmega);
        const double dtau = positiveLenient(Text6, "Delta t =");
        const double duration = positiveLenient(Text5, "Time(Sec)=");
        const bool fromFound = Check1->isChecked();
        // Found rows beyond those of the latest Find Omega are empty and add nothing.
        std::int32_t count = 0;
        if (fromFound) {
            const double asked = boxValue(Text8);
            const auto foundRows = double(found_.size() - 1);
            count = std::isnan(asked) ? 0 : std::int32_t(std::clamp(roundHalfEven(asked, 0), 0.0, foundRows));
        } else {
            requireSpectrumRows(n);
        }
        const double omegaStep = boxValue(Text9);

        TimeHistory result =
            fromFound ? rebuildFromFound(found_, count, deltaOmega, omegaStep, dtau, duration, run.progress())
                      : rebuildFromSpectrum(spectrum_.rows, n, deltaOmega, dtau, duration, run.progress());
        if (!run.end()) return;

        history_ = std::move(result);
        deltaOmega_ = history_.deltaOmega;
        const TimeHistory& h = history_;
        const int rows = int(std::max<std::int64_t>(h.rows, 0));
        timeModel_->show(std::max(rows, timeRowsShown), [&h, rows](int row, int column) {
            if (row >= rows) return QString();
            return number(column == 0 ? h.t[std::size_t(row) + 1] : h.accel[std::size_t(row) + 1]);
        });
        exportReady_ = true;
        Command4->setEnabled(true);
    });
}

void FourierWindow::drawAmplitudePlot() {
    const std::vector<double>& amp = spectrum_.amp;
    const std::size_t n = amp.empty() ? 0 : amp.size() - 1;
    plottedDeltaOmega_ = deltaOmega_;
    std::vector<PlotCurve> curves;
    PlotCurve curve;
    curve.colour = amplitudeColour;
    curve.x.reserve(n);
    curve.y.reserve(n);
    for (std::size_t i = 1; i <= n; ++i) {
        curve.x.push_back(double(i));
        curve.y.push_back(amp[i]);
    }
    curves.push_back(std::move(curve));

    // The found peaks: a short line ending at each element whose amplitude is that of one of the
    // first "No. Omega=" found rows, 0.5 rad/s long.
    if (Check1->isChecked()) {
        std::int64_t k = 0;
        const double asked = boxValue(Text8);
        const auto foundRows = double(found_.size() - 1);
        k = std::isnan(asked) ? 0 : std::int64_t(std::clamp(roundHalfEven(asked, 0), 0.0, foundRows));
        std::vector<double> peaks;
        for (std::int64_t m = 1; m <= k; ++m) peaks.push_back(found_[std::size_t(m)].amp);
        std::sort(peaks.begin(), peaks.end());
        const double r = roundHalfEven(0.5 / deltaOmega_, 1);
        const double gap = std::numeric_limits<double>::quiet_NaN();
        PlotCurve marks;
        marks.colour = peakMarkColour;
        for (std::size_t i = 1; i <= n; ++i) {
            if (!std::binary_search(peaks.begin(), peaks.end(), amp[i])) continue;
            marks.x.insert(marks.x.end(), {double(i) - r, double(i), gap});
            marks.y.insert(marks.y.end(), {amp[i], amp[i], gap});
        }
        curves.push_back(std::move(marks));
        plot->setLegend(
            {{QStringLiteral("Amplitude"), amplitudeColour}, {QStringLiteral("Found peaks"), peakMarkColour}});
    } else {
        plot->setLegend({});
    }
    plot->drawCurves(double(n), spectrumRange(seriesPeak(amp)).yMax, std::move(curves));
}

void FourierWindow::exportTime() {
    if (!exportReady_ || running()) return;
    exportText(state_, prompts_, [this] { return fourierTimeTable(history_); });
}

void FourierWindow::exportSpectrum() {
    if (running()) return;
    exportReady_ = true;
    const double count = boxValue(Text1) / boxValue(Text2);
    try {
        requireSpectrumRows(count);
    } catch (const Error& e) {
        showError(qtext(e.what()));
        return;
    }
    exportText(state_, prompts_, [this, count] { return fourierSpectrumTable(spectrum_.rows, count); });
}

void FourierWindow::ok() {
    if (running()) return;
    records_.disableNext();
    close();
}

void FourierWindow::showCalculator() {
    if (calculator_ && calculator_->isVisible()) {
        calculator_->raise();
        calculator_->activateWindow();
        return;
    }
    calculator_ = new OmegaCalculatorWindow(prompts_, *this);
    calculator_->show();
}

}  // namespace quelvar
