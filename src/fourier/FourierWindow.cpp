#include "fourier/FourierWindow.h"

#include "ui/BarProgress.h"
#include "ui/WindowKit.h"
#include "base/Error.h"
#include "ui/Prompts.h"
#include "base/Twips.h"
#include "fourier/FourierExport.h"
#include "fourier/OmegaCalculatorWindow.h"
#include "plot/PlotView.h"
#include "records/RecordInputWindow.h"
#include "text/Numbers.h"
#include "text/TextFile.h"
#include "text/TextFileName.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <utility>

namespace quelvar {

// One of the window's three tables: a header row of captions and rows whose cell texts come from
// the window's results on demand, so a table of a million rows costs nothing until it is seen.
class FourierTableModel final : public QAbstractTableModel {
public:
    // Text of data row `row` (1-based) and column `column`; "" for an empty cell.
    using CellText = std::function<QString(std::size_t row, int column)>;

    FourierTableModel(QStringList headers, QObject* parent)
        : QAbstractTableModel(parent), headers_(std::move(headers)) {}

    void show(std::size_t rows, CellText cell) {
        beginResetModel();
        rows_ = rows;
        cell_ = std::move(cell);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_); }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(headers_.size());
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (!index.isValid()) return {};
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole || !cell_) return {};
        return cell_(std::size_t(index.row()) + 1, index.column());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override {
        if (role != Qt::DisplayRole) return {};
        if (orientation == Qt::Horizontal)
            return section >= 0 && section < headers_.size() ? headers_[section] : QVariant();
        return section + 1;
    }

private:
    QStringList headers_;
    std::size_t rows_ = 0;
    CellText cell_;
};

namespace {

const QString errorTitle = QStringLiteral("Error");

// Rows the found-frequencies and the time table show at least, as laid out.
constexpr std::size_t foundRowsShown = 100;
constexpr std::size_t timeRowsShown = 5000;

const QColor amplitudeColour(255, 0, 0);  // &H000000FF&
const QColor peakMarkColour(14, 1, 0);    // colour value 270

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

// Loop ends are compared with a little slack, so that an axis of a whole number of units keeps its
// last mark although n x step came out a hair below it; an axis never has more marks than this.
constexpr double slack = 1e-9;
constexpr int maxMarks = 100000;
double upTo(double end) { return end + slack * std::max(1.0, std::abs(end)); }

// The x labels of the amplitude plot, placed in index units: the strip runs from 0 to n across and
// from 10 (top) to 0 (bottom). S = n x dw rad/s; L = S x 800 / 9165, at least 1, rounded; every whole
// t up to S has a tick at c - h (c = t / dw rounded, h = half the width of the latest label in index
// units, rounded) across the strip; where t mod L = 0 the label t stands with its left edge there,
// and the tick is two pixels wide.
std::vector<AxisMark> frequencyAxis(const XAxisFrame& frame, double deltaOmega, double stripWidth, double stripHeight) {
    std::vector<AxisMark> marks;
    const double n = frame.xMax;
    if (!(n > 0) || !(deltaOmega > 0) || !std::isfinite(n * deltaOmega)) return marks;
    const double s = n * deltaOmega;
    const double every = roundHalfEven(std::max(s * 800 / plotBaseWidth, 1.0), 0);
    const double twipsPerIndex = stripWidth / n;
    const auto y = [&](double u) { return (10 - u) / 10 * stripHeight; };
    const double last = upTo(s);
    double h = 0;
    for (int t = 0; t <= last && t < maxMarks; ++t) {
        const double c = roundHalfEven(t / deltaOmega, 0);
        AxisMark mark;
        if (std::fmod(double(t), every) == 0) {
            mark.text = formatPattern(t, 0);
            h = roundHalfEven(frame.textWidth(mark.text) / 2 / twipsPerIndex, 0);
            mark.textLeft = (c - h) * twipsPerIndex;
            mark.textTop = y(10);
            mark.penWidth = 2;
        }
        mark.tickX1 = mark.tickX2 = (c - h) * twipsPerIndex;
        mark.tickY1 = y(0);
        mark.tickY2 = y(10);
        marks.push_back(std::move(mark));
    }
    return marks;
}

// The y labels of the amplitude plot: the strip runs from 0 to 100 across and from -Ymax (top) to
// 0 (bottom), Ymax = 1.2 x the largest amplitude. For j = floor(Ymax / 2) up to 10 Ymax the text
// j / 10 ("0.0") has its left edge at 0 and its top at -j / 10 - 0.015, with a tick from 80 to 100
// at -j / 10. Where a label would print over the one below it only the tick is drawn, so that the
// strip stays readable for a large amplitude.
std::vector<AxisMark> amplitudeAxis(const YAxisFrame& frame, double labelHeight) {
    std::vector<AxisMark> marks;
    const double yMax = frame.yMax;
    if (!(yMax > 0) || !std::isfinite(yMax)) return marks;
    const auto x = [&](double u) { return u / 100 * frame.stripWidth; };
    const auto y = [&](double u) { return (u + yMax) / yMax * frame.stripHeight; };
    const double last = upTo(10 * yMax);
    double freeBelow = std::numeric_limits<double>::infinity();  // top of the latest printed label
    for (double j = std::floor(0.5 * yMax + slack); j <= last && int(marks.size()) < maxMarks; ++j) {
        const double v = j / 10;
        AxisMark mark;
        const double top = y(-v - 0.015);
        if (top + labelHeight <= freeBelow) {
            mark.text = formatPattern(v, 1);
            mark.textLeft = 0;
            mark.textTop = top;
            freeBelow = top;
        }
        mark.tickX1 = x(80);
        mark.tickX2 = x(100);
        mark.tickY1 = mark.tickY2 = y(-v);
        marks.push_back(std::move(mark));
    }
    return marks;
}

}  // namespace

// A computation in progress: the progress panel is shown and the controls that start or read a
// computation are disabled; all of it is undone at the end, also when the computation fails.
class FourierWindow::Run {
public:
    explicit Run(FourierWindow& window) : window_(&window), progress_(window.pbar) {
        window.running_ = true;
        for (QWidget* control :
             std::initializer_list<QWidget*>{window.Command1, window.Command3, window.Command4, window.Command5,
                                             window.Command8, window.Command9, window.Check1}) {
            states_.emplace_back(control, control->isEnabled());
            control->setEnabled(false);
        }
        window.pbar->setValue(0);
        window.Picbar->show();
        window.Picbar->raise();
    }
    ~Run() {
        if (!window_) return;
        window_->Picbar->hide();
        for (auto& [control, enabled] : states_)
            if (control) control->setEnabled(enabled);
        window_->running_ = false;
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    ProgressSink& progress() { return progress_; }

private:
    QPointer<FourierWindow> window_;
    BarProgress progress_;
    std::vector<std::pair<QPointer<QWidget>, bool>> states_;
};

struct FourierWindow::RecordRange {
    std::vector<double> samples;  // indexed by line
    std::int32_t first = 0, last = 0;
    double dt = 0;
};

FourierWindow::FourierWindow(ProjectState& state, Prompts& prompts, RecordInputWindow& records, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      state_(state),
      prompts_(prompts),
      records_(&records) {
    setObjectName(QStringLiteral("FourierWindow"));
    setWindowTitle(QStringLiteral("Fourier Transform"));
    announceAsWindow(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twips(11010), twips(9000));
    useCaptionFont(this);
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
    Text5->setText(number(boxValue(records.xeline) * boxValue(records.xstep)));
    exportReady_ = false;
    for (QWidget* control :
         std::initializer_list<QWidget*>{Command4, Command3, Text5, Text6, Check1, Command5, Command9})
        control->setEnabled(false);
    omegaCountToggled(Check1->isChecked());
}

FourierWindow::~FourierWindow() = default;

OmegaCalculatorWindow* FourierWindow::calculator() const { return calculator_.data(); }

void FourierWindow::layOut() {
    const auto label = [this](const char* name, const char* caption, int left, int top, int width) {
        auto* l = named(new QLabel(QString::fromLatin1(caption), this), name);
        place(l, left, top + 15, width, 285);
        return l;
    };
    const auto box = [this](const char* name, const char* defaultText, int left, int top, int width) {
        auto* b = named(new QLineEdit(QString::fromLatin1(defaultText), this), name);
        place(b, left, top, width, 315);
        return b;
    };
    const auto button = [this](const char* name, const char* caption, int left, int top, int width, int height) {
        auto* b = named(new QPushButton(QString::fromLatin1(caption), this), name);
        place(b, left, top, width, height);
        return b;
    };

    // The frequency grid, GO and its results.
    omegaLimLabel = label("omegaLimLabel", "Omega Lim=", 180, 240, 1320);
    Text1 = box("Text1", "50", 1530, 240, 840);
    omegaLimUnit = label("omegaLimUnit", "Rad/Sec", 2430, 240, 720);
    Command7 = button("Command7", "T", 3180, 225, 450, 345);
    deltaOmegaLabel = label("deltaOmegaLabel", "Delta omega=", 3840, 240, 1200);
    Text2 = box("Text2", "0.05", 5070, 240, 840);
    Command1 = button("Command1", "GO--!", 6150, 180, 1500, 435);
    omega1Label = label("omega1Label", "Omega1=", 180, 780, 1320);
    Text3 = box("Text3", "", 1530, 780, 840);
    fAmpLabel = label("fAmpLabel", "F.Amp=", 2430, 780, 720);
    Text4 = box("Text4", "", 3180, 780, 1110);
    periodLabel = label("periodLabel", "Rad/Sec,T(s)=", 4380, 780, 1290);
    Label11 = named(new QLabel(this), "Label11");
    Label11->setFrameShape(QFrame::Panel);
    Label11->setFrameShadow(QFrame::Sunken);
    Label11->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(Label11, 5700, 780, 840, 315);
    for (auto [l, b] :
         {std::pair{omegaLimLabel, Text1}, {deltaOmegaLabel, Text2}, {omega1Label, Text3}, {fAmpLabel, Text4}})
        l->setBuddy(b);
    for (QLabel* l : {omegaLimLabel, deltaOmegaLabel, omega1Label, fAmpLabel, periodLabel})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The exports, the rebuilt history and closing.
    Command9 = button("Command9", "Export.fft", 8280, 225, 1020, 375);
    Command8 = button("Command8", "Ok", 9465, 225, 1020, 375);
    Command3 = button("Command3", "Accel", 8280, 765, 1020, 375);
    Command4 = button("Command4", "Export", 9465, 765, 1020, 375);

    // The tables: spectrum, found frequencies, time history.
    spectrumModel_ = new FourierTableModel({"Real", "Imag", "Amp", "Omega"}, this);
    foundModel_ = new FourierTableModel({"Real", "Imag", "Amp", "Omega", "T(sec)"}, this);
    timeModel_ = new FourierTableModel({"Time", "Accel"}, this);
    Grid1 = makeTable("Grid1", 480, 1440, 3525, 3315, spectrumModel_, {800, 800, 800, 500});
    Grid3 = makeTable("Grid3", 4200, 1440, 3900, 1635, foundModel_, {800, 800, 800, 600, 500});
    Grid2 = makeTable("Grid2", 8280, 1440, 2205, 3315, timeModel_, {900, 900});
    foundModel_->show(foundRowsShown, [](std::size_t, int) { return QString(); });
    timeModel_->show(timeRowsShown, [](std::size_t, int) { return QString(); });

    // Finding the strongest frequencies, and the length and step of the rebuilt history.
    Check1 = named(new QCheckBox(QStringLiteral("No. Omega="), this), "Check1");
    place(Check1, 4200, 3255, 1365, 315);
    Text8 = box("Text8", "5", 5595, 3255, 495);
    omegaStpLabel = label("omegaStpLabel", "Omega Stp=", 6120, 3255, 1080);
    Text9 = box("Text9", "0", 7230, 3255, 870);
    Command5 = button("Command5", "Find Omega", 4200, 3705, 1890, 375);
    timeLabel = label("timeLabel", "Time(Sec)=", 4200, 4260, 990);
    Text5 = box("Text5", "30", 5220, 4260, 870);
    deltaTLabel = label("deltaTLabel", "Delta t =", 6210, 4260, 990);
    Text6 = box("Text6", "0.05", 7230, 4260, 870);
    for (auto [l, b] : {std::pair{omegaStpLabel, Text9}, {timeLabel, Text5}, {deltaTLabel, Text6}}) {
        l->setBuddy(b);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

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
        return frequencyAxis(frame, deltaOmega_, geometry.xStrip.width, geometry.xStrip.height);
    });
    const double labelHeight = QFontMetricsF(plot->PicySxale->font()).height() * twipsPerPixel;
    plot->setYLabelRule([labelHeight](const YAxisFrame& frame) { return amplitudeAxis(frame, labelHeight); });

    // The progress panel over the plot.
    Picbar = named(new QFrame(this), "Picbar");
    Picbar->setFrameShape(QFrame::Panel);
    Picbar->setFrameShadow(QFrame::Raised);
    Picbar->setAutoFillBackground(true);
    place(Picbar, 2520, 5040, 5040, 960);
    waitLabel = named(new QLabel(QStringLiteral("Please Wait..............."), Picbar), "waitLabel");
    place(waitLabel, 150, 105, 4740, 285);
    pbar = named(new QProgressBar(Picbar), "pbar");
    pbar->setTextVisible(false);
    place(pbar, 150, 480, 4740, 315);
    Picbar->hide();
}

QTableView* FourierWindow::makeTable(const char* name, int left, int top, int width, int height,
                                     FourierTableModel* model, const std::vector<int>& widths) {
    auto* view = named(new QTableView(this), name);
    view->setModel(model);
    place(view, left, top, width, height);
    view->setWordWrap(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Uniform rows and fixed columns: the view never measures its rows.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(twips(255));
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setStretchLastSection(true);
    // A size smaller than the captions, so that a five-decimal value fits its 800-twip column.
    QFont cellFont = font();
    cellFont.setPixelSize(10);
    view->setFont(cellFont);
    view->horizontalHeader()->setFont(cellFont);
    for (std::size_t c = 0; c < widths.size(); ++c) view->setColumnWidth(int(c), twips(widths[c]));
    return view;
}

void FourierWindow::omegaCountToggled(bool checked) {
    Text8->setEnabled(checked);
    Command5->setEnabled(checked);
}

void FourierWindow::showError(const QString& message) {
    prompts_.message(message, errorTitle, Buttons::Ok, Icon::Error);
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

std::optional<std::int32_t> FourierWindow::readFrequencyCount(double& deltaOmega) {
    const double omegaLim = positiveLocale(Text1, "Omega Lim=");
    deltaOmega = positiveLocale(Text2, "Delta omega=");
    try {
        return frequencyCount(omegaLim, deltaOmega);
    } catch (const Error& e) {
        // Both values are positive, so the grid has too many frequencies.
        prompts_.message(qtext(e.what()), errorTitle, Buttons::Ok, Icon::Information);
        return std::nullopt;
    }
}

void FourierWindow::requireSpectrumRows(double count) const {
    const std::size_t rows = spectrum_.rows.empty() ? 0 : spectrum_.rows.size() - 1;
    if (count >= double(rows) + 1)
        throw Error("\"Omega Lim=\" and \"Delta omega=\" ask for more frequencies than the spectrum has (" +
                    shortestText(double(rows)) + "); press \"GO--!\" to compute the spectrum they describe.");
}

FourierWindow::RecordRange FourierWindow::readRecord() const {
    if (!records_) throw Error("The record window is closed: there is no record to analyse.");
    const int quake = state_.quakeIndex;
    const Component component = records_->selectedComponent();
    const RecordTable* table = records_->table(quake, component);
    const std::string name =
        std::string(component == Component::X ? "X" : "Y") + " record of earthquake " + shortestText(quake);
    if (!table || table->empty()) throw Error("The " + name + " is not loaded: there is no record to analyse.");

    RecordRange range;
    const std::string badRange = "\"First Line\" and \"Last Line\" must be line numbers of the " + name + " (1 to " +
                                 shortestText(table->lineCount()) + "); nothing is computed.";
    range.first = wholeNumber(boxValue(records_->Xfline), badRange);
    range.last = wholeNumber(boxValue(records_->xeline), badRange);
    if (range.first < 1 || range.last > table->lineCount()) throw Error(badRange);
    range.dt = boxValue(records_->xstep);
    if (!(range.dt > 0) || !std::isfinite(range.dt))
        throw Error("\"Time Step dt\" must be a number greater than 0; nothing is computed.");
    // The samples as the table's column "Acceleration with Scale" shows them.
    range.samples.assign(std::size_t(std::max(range.last, 0)) + 1, 0.0);
    for (std::int32_t j = range.first; j <= range.last; ++j)
        range.samples[std::size_t(j)] = leadingNumber(table->scaledText(j));
    return range;
}

void FourierWindow::transform() {
    if (running_) return;
    const RunClaim claim;
    if (!claim) {
        prompts_.message(RunClaim::busyText(), {}, Buttons::Ok, Icon::Information);
        return;
    }
    const QPointer<FourierWindow> alive(this);
    Check1->setChecked(false);
    try {
        double deltaOmega = 0;
        const std::optional<std::int32_t> n = readFrequencyCount(deltaOmega);
        if (!n) return;
        const RecordRange record = readRecord();
        FourierSpectrum result;
        {
            Run run(*this);
            result =
                fourierSpectrum(record.samples, record.first, record.last, record.dt, deltaOmega, *n, run.progress());
        }
        if (!alive) return;

        spectrum_ = std::move(result);
        deltaOmega_ = deltaOmega;
        const FourierSpectrum& s = spectrum_;
        spectrumModel_->show(s.rows.empty() ? 0 : s.rows.size() - 1, [&s](std::size_t row, int column) {
            const FourierRow& r = s.rows[row];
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
    } catch (const std::exception& e) {
        if (alive) showError(qtext(e.what()));
    }
}

void FourierWindow::findFrequencies() {
    if (running_) return;
    try {
        double deltaOmega = 0;
        const std::optional<std::int32_t> n = readFrequencyCount(deltaOmega);
        if (!n) return;
        requireSpectrumRows(*n);
        const double sep = boxValue(Text9);
        const std::string badCount = "\"No. Omega=\" must be a number of frequencies from 1 to " +
                                     shortestText(double(maxFourierRows)) + "; nothing is computed.";
        const std::int32_t count = wholeNumber(boxValue(Text8), badCount);
        if (count < 1 || count > maxFourierRows) throw Error(badCount);

        std::vector<FoundFrequency> found = findOmega(spectrum_.rows, *n, deltaOmega, sep, count);
        if (found.empty()) found.resize(1);
        found_ = std::move(found);
        deltaOmega_ = deltaOmega;
        const std::vector<FoundFrequency>& f = found_;
        const std::size_t rows = f.size() - 1;
        foundModel_->show(std::max(rows, foundRowsShown), [&f, rows](std::size_t row, int column) {
            if (row > rows) return QString();
            const FoundFrequency& r = f[row];
            return number(column == 0   ? r.real
                          : column == 1 ? r.imag
                          : column == 2 ? r.amp
                          : column == 3 ? r.omega
                                        : r.period);
        });
        drawAmplitudePlot();
    } catch (const std::exception& e) {
        showError(qtext(e.what()));
    }
}

void FourierWindow::rebuild() {
    if (running_) return;
    const RunClaim claim;
    if (!claim) {
        prompts_.message(RunClaim::busyText(), {}, Buttons::Ok, Icon::Information);
        return;
    }
    const QPointer<FourierWindow> alive(this);
    try {
        double deltaOmega = 0;
        const std::optional<std::int32_t> n = readFrequencyCount(deltaOmega);
        if (!n) return;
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
            requireSpectrumRows(*n);
        }
        const double omegaStep = boxValue(Text9);

        TimeHistory result;
        {
            Run run(*this);
            result = fromFound ? rebuildFromFound(found_, count, deltaOmega, omegaStep, dtau, duration, run.progress())
                               : rebuildFromSpectrum(spectrum_.rows, *n, deltaOmega, dtau, duration, run.progress());
        }
        if (!alive) return;

        history_ = std::move(result);
        deltaOmega_ = history_.deltaOmega;
        const TimeHistory& h = history_;
        const auto rows = std::size_t(std::max<std::int64_t>(h.rows, 0));
        timeModel_->show(std::max(rows, timeRowsShown), [&h, rows](std::size_t row, int column) {
            if (row > rows) return QString();
            return number(column == 0 ? h.t[row] : h.accel[row]);
        });
        exportReady_ = true;
        Command4->setEnabled(true);
    } catch (const std::exception& e) {
        if (alive) showError(qtext(e.what()));
    }
}

void FourierWindow::drawAmplitudePlot() {
    const std::vector<double>& amp = spectrum_.amp;
    const std::size_t n = amp.empty() ? 0 : amp.size() - 1;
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
    }
    plot->drawCurves(double(n), spectrumRange(seriesPeak(amp)).yMax, std::move(curves));
}

template <class MakeText>
void FourierWindow::saveText(MakeText makeText) {
    const std::string answer = prompts_.saveFile(QStringLiteral("*.txt"), QStringLiteral("*.txt")).toStdString();
    // A cancelled dialog says nothing.
    if (noFileChosen(answer)) return;
    const std::string path = withTxtExtension(answer);
    state_.recordPath = path;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        enterStartDir(state_);
        writeTextFile(path, makeText());
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        showError(qtext(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
    prompts_.message(QStringLiteral("Done"), QStringLiteral("Information"), Buttons::Ok, Icon::Information);
}

void FourierWindow::exportTime() {
    if (!exportReady_ || running_) return;
    saveText([this] { return fourierTimeTable(history_); });
}

void FourierWindow::exportSpectrum() {
    if (running_) return;
    exportReady_ = true;
    const double count = boxValue(Text1) / boxValue(Text2);
    try {
        requireSpectrumRows(count);
    } catch (const Error& e) {
        showError(qtext(e.what()));
        return;
    }
    saveText([this, count] { return fourierSpectrumTable(spectrum_.rows, count); });
}

void FourierWindow::ok() {
    if (running_) return;
    if (records_) records_->xnext->setEnabled(false);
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

void FourierWindow::closeEvent(QCloseEvent* event) {
    // A computation in progress is never cut short: the window can be closed when it has ended.
    if (running_) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace quelvar
