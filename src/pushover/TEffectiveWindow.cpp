#include "pushover/TEffectiveWindow.h"

#include "base/Error.h"
#include "base/Twips.h"
#include "plot/PlotData.h"
#include "pushover/PushoverDiagram.h"
#include "pushover/ResponseFactors.h"
#include "pushover/TargetDisplacementWindow.h"
#include "text/Numbers.h"
#include "ui/ComputationRun.h"
#include "ui/DiagramExport.h"
#include "ui/FormBuilder.h"
#include "ui/ProgressPanel.h"
#include "ui/Prompts.h"
#include "ui/TextTableModel.h"
#include "ui/WindowChain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace quelvar {

namespace {

const QString caption = QStringLiteral("Calculate T-Effective");
const QString readFailure = QStringLiteral("Error Reading Pushover file!");
const QString drawFailure = QStringLiteral("Error Drawing Pushover Diagram!");
// "Ratio of the slope of the second line of the bilinear diagram".
const QString slopeRatioCaption = QStringLiteral(u"نسبت شيب خط دوم نمودار دوخطي");

// Every kind of pushover file the reader takes, then each kind.
const QString pushoverFilter = QString::fromUtf8(pushoverFileFilter.data(), qsizetype(pushoverFileFilter.size()));

const QColor darkRed(192, 0, 0);   // &H000000C0&
const QColor darkBlue(0, 0, 192);  // &H00C00000&
const QColor red(255, 0, 0);       // &H000000FF&

// The marker blinks at this interval.
constexpr int blinkMilliseconds = 250;
// While the search runs, the window is painted at most this often; the eye sees no difference.
constexpr qint64 paintInterval = 15;

void setBold(QWidget* widget) {
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

// Writes a text with the control's change handler blocked; an unchanged text is left alone, so
// the cursor of a box being typed into stays where it is.
void writeText(QLineEdit* box, const std::string& text) {
    const QString value = qtext(text);
    if (box->text() == value) return;
    const QSignalBlocker blocker(box);
    box->setText(value);
}
void writeText(QLabel* label, const std::string& text) {
    const QString value = qtext(text);
    if (label->text() != value) label->setText(value);
}

std::string textOf(const QLineEdit* box) { return box->text().toStdString(); }
std::string textOf(const QLabel* label) { return label->text().toStdString(); }

}  // namespace

// The search's trials as the core reports them: each trial is written into the boxes and the
// diagram, and pending events run after it, so the window stays responsive. Painting is
// coalesced: the controls the trials write keep their updates off between repaints and are
// painted together about once every 15 ms, so that a search of 10,000 trials is bound by its
// computation, not by painting (the eye sees no difference).
class TEffectiveWindow::SearchProgress final : public YieldSearchProgress {
public:
    explicit SearchProgress(TEffectiveWindow& w)
        : window_(w), written_{w.Text4,    w.txtKi,  w.txtXC2, w.txtYC2,  w.Text11,       w.lblArea,
                               w.lblArea2, w.txtKE,  w.txtTEF, w.Label19, w.Label10,      w.Text9,
                               w.Text8,    w.Text10, w.Text7,  w.Text13,  w.ProgressBar1, w.Picture1->picDiagram} {
        sincePaint_.start();
        setUpdates(false);
    }
    ~SearchProgress() override { setUpdates(true); }
    SearchProgress(const SearchProgress&) = delete;
    SearchProgress& operator=(const SearchProgress&) = delete;

    void begin(int maximum) override {
        window_.ProgressBar1->setRange(0, std::max(maximum, 0));
        window_.ProgressBar1->setValue(0);
        paint();
    }

    void trial(const YieldTrial& trial, const TEffectiveBoxes& boxes) override {
        if (window_.showBoxes(boxes, false)) factorsCleared_ = true;
        QProgressBar* bar = window_.ProgressBar1;
        bar->setValue(std::clamp(trial.progress, bar->minimum(), bar->maximum()));
        for (const std::string& message : trial.messages) {
            paint();
            window_.showError(qtext(message));
        }
        if (sincePaint_.hasExpired(paintInterval))
            paint();
        else
            QCoreApplication::processEvents();
    }

    // Whether a trial's alfa1 cleared Ru and Rm1.
    bool factorsCleared() const { return factorsCleared_; }

private:
    void setUpdates(bool enabled) {
        for (QWidget* control : written_) control->setUpdatesEnabled(enabled);
    }
    void paint() {
        setUpdates(true);
        QCoreApplication::processEvents();
        setUpdates(false);
        sincePaint_.restart();
    }

    TEffectiveWindow& window_;
    std::vector<QWidget*> written_;
    QElapsedTimer sincePaint_;
    bool factorsCleared_ = false;
};

TEffectiveWindow::TEffectiveWindow(ProjectState& state, Prompts& prompts, Printing& printing, ChildHost& host,
                                   QWidget* parent)
    : WindowBase({.name = "TEffectiveWindow", .title = caption, .width = 10365, .height = 10545}, prompts, parent, {},
                 &printing),
      project_(state),
      host_(host) {
    layOut();
    fitCaptions(this);
    // Labels keep their places: fixed, a new text asks their container for no new layout, so the
    // search's texts post no layout request per trial.
    for (QLabel* label : findChildren<QLabel*>()) label->setFixedSize(label->size());
    connectEvents();
    usePrinterList(xprinter, PrinterRefill::OnShowAndActivation);
    // The clicks on the "Set Default" labels; Enter in any control.
    for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);
    pressOnEnter(Command5);
}

TEffectiveWindow::~TEffectiveWindow() = default;

void TEffectiveWindow::layOut() {
    const Form form(this);
    // Step 1: the pushover file.
    Label2 = form.label("Label2",
                        QStringLiteral("Step 1 : Selecting Pushover File ( Unit Must be : Kg.cm , Kg.mm or Ton.m )"),
                        {120, 120, 7815, 255});
    Label1 = form.label("Label1", QStringLiteral("Select Pushover File :"), {120, 480, 1815, 255});
    Text1 = form.box("Text1", QString(), {1800, 480, 6975, 285}, Label1);
    Text1->setReadOnly(true);
    Command1 = form.button("Command1", QStringLiteral("Browse"), {8760, 480, 1335, 285});

    // Step 2: the step table and the diagram.
    Label3 = form.label("Label3", QStringLiteral("Step 2 : Drawing Diagram :"), {135, 1230, 3375, 255});
    steps_ = new TextTableModel({qtext(std::string(stepTableHeader[0])), qtext(std::string(stepTableHeader[1])),
                                 qtext(std::string(stepTableHeader[2]))},
                                this);
    GridStyle style;
    style.headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    Fg = makeGridView(this, "Fg", {120, 1560, 3255, 5070}, steps_, {stepTableColumnTwips[0], stepTableColumnTwips[1]},
                      style);
    Fg->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Picture1 = form.add(new PushoverDiagram(this), "Picture1", {3480, 1575, 6750, 5055});
    installDiagramMenu(Picture1, prompts_, [this] { return plotDataText(Picture1->shownData()); });

    // Printing: the printer list and Print.
    Label20 = form.label("Label20", QStringLiteral("Select Device :"), {5715, 6705, 1170, 300});
    xprinter = form.add(new QComboBox(this), "xprinter", {6930, 6675, 2580, 315});
    xprinter->setEditable(false);
    Label20->setBuddy(xprinter);
    Command6 = form.button("Command6", QStringLiteral("Print"), {9570, 6645, 675, 300});

    Label4 = form.label("Label4", QStringLiteral("Collision in :"), {6240, 7035, 1020, 285});
    Label19 = form.label("Label19", QStringLiteral("0 , 0"), {7155, 7035, 2970, 300});

    // Step 3: the yield point.
    Label9 = form.label("Label9", QStringLiteral("Step 3 : Determine Yeld Point"), {135, 6915, 2400, 255});
    Label21 = form.label("Label21", QStringLiteral("Point.No for Cal Ki="), {2400, 6900, 1455, 255});
    Text4 = form.box("Text4", QStringLiteral("1"), {3960, 6900, 855, 285}, Label21);
    Label7 = form.label(
        "Label7", QStringLiteral("To Start : Select On of the steps in Step Table , then Click \"Auto Yeld Point\""),
        {135, 7215, 5490, 555});
    Label7->setWordWrap(true);
    Label7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label10 = form.label("Label10", QStringLiteral("Current Progress : K = "), {135, 7515, 3375, 300});
    Label10->setEnabled(false);
    Label6 = form.label("Label6", QStringLiteral("Start Tan : "), {120, 7845, 1005, 270});
    txtKi = form.box("txtKi", QString(), {960, 7860, 1590, 315}, Label6);
    txtKi->setReadOnly(true);
    Check1 = form.check("Check1", QStringLiteral("Show Ki Line"), {2625, 7875, 1215, 255});
    Check1->setEnabled(false);
    Label30 = form.label("Label30", QStringLiteral("alfa1="), {4200, 7920, 495, 255});
    Text11 = form.box("Text11", QString(), {4800, 7860, 1095, 285}, Label30);
    Label28 = form.label("Label28", slopeRatioCaption, {3840, 8265, 2055, 255});
    Label28->setFont(persianFont(font()));
    Label28->setLayoutDirection(Qt::RightToLeft);
    Label28->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);

    Label12 = form.label("Label12", QStringLiteral("Ratio :"), {120, 8235, 960, 300});
    txtZarib = form.box("txtZarib", qtext(std::string(defaultRatioText)), {960, 8205, 1590, 315}, Label12);
    Label16 = form.label("Label16", QStringLiteral("Set Default"), {2655, 8265, 855, 255});
    Label13 = form.label("Label13", QStringLiteral("Tolerance :"), {120, 8565, 960, 300});
    txtTolerance = form.box("txtTolerance", qtext(std::string(defaultToleranceText)), {960, 8535, 1590, 315}, Label13);
    Label17 = form.label("Label17", QStringLiteral("Set Default"), {2640, 8595, 855, 255});
    for (QLabel* link : {Label16, Label17}) {
        QFont font = link->font();
        font.setUnderline(true);
        link->setFont(font);
        setTextColour(link, darkBlue);
        link->setCursor(Qt::PointingHandCursor);
    }

    Label14 = form.label("Label14", QStringLiteral("X Yeld :"), {120, 8925, 1500, 270});
    txtXC2 = form.box("txtXC2", QString(), {960, 8880, 1590, 315}, Label14);
    Command3 = form.button("Command3", QStringLiteral("Auto Yeld Point"), {2625, 8880, 1605, 315});
    Label15 = form.label("Label15", QStringLiteral("Y Yeld :"), {120, 9255, 1500, 270});
    txtYC2 = form.box("txtYC2", QString(), {960, 9240, 1590, 315}, Label15);
    Command4 = form.button("Command4", QStringLiteral("Manual Yeld Point"), {2625, 9240, 1605, 315});
    ProgressBar1 = form.add(new QProgressBar(this), "ProgressBar1", {975, 9600, 1620, 300});
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->hide();

    // The results.
    Frame1 = form.frame("Frame1", QStringLiteral("Final Results"), {6195, 7320, 3855, 1935});
    const Form results = form.on(Frame1);
    Label11 = results.label("Label11", QStringLiteral("Pushover Area : "), {105, 240, 1215, 255});
    lblArea = results.label("lblArea", QStringLiteral("0"), {1350, 240, 2205, 255});
    lblPArea = results.label("lblPArea", QStringLiteral("Collision Area :"), {105, 495, 1290, 300});
    lblArea2 = results.label("lblArea2", QStringLiteral("0"), {1350, 495, 2205, 315});
    Label5 = results.label("Label5", QStringLiteral("K-Effective :"), {90, 795, 3375, 255});
    txtKE = results.label("txtKE", QStringLiteral("0"), {1350, 765, 2160, 285});
    Label8 = results.label("Label8", QStringLiteral("Ti (Sec) : "), {105, 1080, 1140, 330});
    txtTI = results.box("txtTI", QStringLiteral("1"), {1335, 1035, 1080, 300}, Label8);
    Label18 = results.label("Label18", QStringLiteral("T-Effective :"), {105, 1485, 1080, 255});
    txtTEF = results.label("txtTEF", QStringLiteral("0"), {1350, 1485, 1080, 255});
    // Label5 spans the frame; the value beside it stands above it.
    txtKE->raise();

    // The R factors.
    Command8 = form.button("Command8", QStringLiteral("Calculate R"), {6960, 9600, 2415, 375});
    Command8->setEnabled(false);
    Label29 = form.label("Label29", QStringLiteral("miu :"), {2640, 9720, 615, 255});
    Text13 = form.box("Text13", QString(), {3360, 9720, 495, 285}, Label29);
    Label27 = form.label("Label27", QStringLiteral("Vs :"), {4320, 9720, 375, 255});
    Text6 = form.box("Text6", QString(), {4800, 9720, 1095, 285}, Label27);
    Label22 = form.label("Label22", QStringLiteral("Input Unit"), {6000, 9720, 855, 255});
    Label23 = form.label("Label23", QStringLiteral("Rs :"), {120, 10080, 615, 255});
    Text7 = form.box("Text7", QString(), {960, 10080, 495, 285}, Label23);
    Label24 = form.label("Label24", QStringLiteral("Rm1 :"), {1560, 10080, 495, 255});
    Text8 = form.box("Text8", QString(), {2040, 10080, 495, 285}, Label24);
    Label26 = form.label("Label26", QStringLiteral("Rm2 :"), {2880, 10080, 495, 255});
    Text10 = form.box("Text10", QString(), {3360, 10080, 495, 285}, Label26);
    Label25 = form.label("Label25", QStringLiteral("Ru :"), {4320, 10080, 375, 255});
    Text9 = form.box("Text9", QString(), {4800, 10080, 1095, 285}, Label25);
    for (QLabel* label : {Label29, Label23}) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The default button: Enter presses it where no other button has the focus (pressOnEnter).
    Command5 = form.button("Command5", QStringLiteral("Calculate Target Displacement"), {6960, 10080, 2415, 375});
    Command5->setDefault(true);

    for (QLabel* label : {Label2, Label3, Label9, Label5}) setTextColour(label, darkRed);
    for (QLabel* label : {Label18, txtTEF}) {
        setBold(label);
        setTextColour(label, darkRed);
    }
    setBold(Label25);
    setTextColour(Label25, red);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(blinkMilliseconds);
}

void TEffectiveWindow::connectEvents() {
    connect(Command1, &QPushButton::clicked, this, &TEffectiveWindow::browse);
    connect(Fg->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { targetRowChanged(current.isValid() ? current.row() : -1); });
    connect(Text4, &QLineEdit::textChanged, this, &TEffectiveWindow::kiPointChanged);
    connect(Command3, &QPushButton::clicked, this, &TEffectiveWindow::autoYieldPoint);
    connect(Command4, &QPushButton::clicked, this, &TEffectiveWindow::manualYieldPoint);
    connect(txtXC2, &QLineEdit::textChanged, this, &TEffectiveWindow::yieldChanged);
    connect(txtYC2, &QLineEdit::textChanged, this, &TEffectiveWindow::yieldChanged);
    connect(txtTI, &QLineEdit::textChanged, this, &TEffectiveWindow::tiChanged);
    connect(Check1, &QCheckBox::clicked, this, &TEffectiveWindow::kiLineClicked);
    connect(Timer1, &QTimer::timeout, this, &TEffectiveWindow::blink);
    connect(Text11, &QLineEdit::textChanged, this, [this] {
        Text9->clear();
        Text8->clear();
    });
    connect(Text6, &QLineEdit::textChanged, this, [this] {
        Text9->clear();
        Text7->clear();
    });
    connect(Command8, &QPushButton::clicked, this, &TEffectiveWindow::calculateR);
    connect(Command5, &QPushButton::clicked, this, &TEffectiveWindow::handOver);
    connect(Command6, &QPushButton::clicked, this, &TEffectiveWindow::print);
}

TEffectiveBoxes TEffectiveWindow::readBoxes() const {
    TEffectiveBoxes b;
    b.Text4 = textOf(Text4);
    b.txtKi = textOf(txtKi);
    b.txtZarib = textOf(txtZarib);
    b.txtTolerance = textOf(txtTolerance);
    b.txtXC2 = textOf(txtXC2);
    b.txtYC2 = textOf(txtYC2);
    b.txtTI = textOf(txtTI);
    b.Text11 = textOf(Text11);
    b.lblArea = textOf(lblArea);
    b.lblArea2 = textOf(lblArea2);
    b.txtKE = textOf(txtKE);
    b.txtTEF = textOf(txtTEF);
    b.Label19 = textOf(Label19);
    b.Label10 = textOf(Label10);
    b.Text6 = textOf(Text6);
    b.Text13 = textOf(Text13);
    b.Text7 = textOf(Text7);
    b.Text8 = textOf(Text8);
    b.Text10 = textOf(Text10);
    b.Text9 = textOf(Text9);
    b.Check1Enabled = Check1->isEnabled();
    b.Command5Enabled = Command5->isEnabled();
    b.Command8Enabled = Command8->isEnabled();
    b.lines = lines_;
    return b;
}

bool TEffectiveWindow::showBoxes(TEffectiveBoxes b, bool withStates) {
    // A change of alfa1 clears Ru and Rm1, also when the program writes it.
    const bool alfaChanged = qtext(b.Text11) != Text11->text();
    if (alfaChanged) {
        b.Text9.clear();
        b.Text8.clear();
    }
    writeText(Text4, b.Text4);
    writeText(txtKi, b.txtKi);
    writeText(txtZarib, b.txtZarib);
    writeText(txtTolerance, b.txtTolerance);
    writeText(txtXC2, b.txtXC2);
    writeText(txtYC2, b.txtYC2);
    writeText(txtTI, b.txtTI);
    writeText(Text11, b.Text11);
    writeText(lblArea, b.lblArea);
    writeText(lblArea2, b.lblArea2);
    writeText(txtKE, b.txtKE);
    writeText(txtTEF, b.txtTEF);
    writeText(Label19, b.Label19);
    writeText(Label10, b.Label10);
    writeText(Text6, b.Text6);
    writeText(Text13, b.Text13);
    writeText(Text7, b.Text7);
    writeText(Text8, b.Text8);
    writeText(Text10, b.Text10);
    writeText(Text9, b.Text9);
    if (withStates) {
        Check1->setEnabled(b.Check1Enabled);
        Command5->setEnabled(b.Command5Enabled);
        Command8->setEnabled(b.Command8Enabled);
    }
    lines_ = b.lines;
    Picture1->setBilinearLines(b.lines);
    return alfaChanged;
}

void TEffectiveWindow::editBoxes(const std::function<bool(TEffectiveState&, TEffectiveBoxes&)>& change, Failed failed) {
    if (running()) return;
    TEffectiveBoxes b = readBoxes();
    try {
        if (change(state_, b)) showBoxes(b);
    } catch (const std::exception& e) {
        if (failed == Failed::WritePartial) showBoxes(b);
        showFailure(e);
    }
}

void TEffectiveWindow::browse() {
    if (running()) return;
    // The yield point boxes empty (both read as 0, so nothing follows their change) and the Ki
    // line unavailable until a target is chosen again.
    writeText(txtXC2, {});
    writeText(txtYC2, {});
    Check1->setEnabled(false);
    const QString path = prompts_.openFile(QString(), pushoverFilter);
    if (path.isEmpty()) return;
    Text1->setText(path);

    // A read that fails leaves the curve, the table and the diagram as they were.
    PushoverTable table;
    try {
        table = readPushoverFile(path.toStdString());
    } catch (const std::exception& e) {
        showError(readFailure + QStringLiteral("\n") + qtext(e.what()));
        return;
    }
    TEffectiveBoxes b = readBoxes();
    loadPushoverCurve(state_, b, std::move(table.curve));
    showBoxes(b);
    rows_ = std::move(table.rows);
    steps_->show(int(rows_.size()), [this](int row, int column) {
        const StepRow& r = rows_[std::size_t(row)];
        return qtext(column == 0 ? r.step : column == 1 ? r.displacement : r.baseForce);
    });
    drawDiagram();

    // The last step becomes the target.
    if (!rows_.empty()) {
        const QModelIndex last = steps_->index(int(rows_.size()) - 1, 0);
        Fg->selectionModel()->setCurrentIndex(last, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Fg->scrollTo(last);
    }
}

void TEffectiveWindow::drawDiagram() {
    if (!Picture1->draw(state_.curve, state_.maxDisplacement, state_.maxBaseForce)) showError(drawFailure);
}

void TEffectiveWindow::targetRowChanged(int row) {
    if (running() || row < 0) return;
    TEffectiveBoxes b = readBoxes();
    if (!selectTargetStep(state_, b, row)) return;
    showBoxes(b);
    const PushoverPoint& point = state_.curve[std::size_t(row)];
    Picture1->placeMarker(QPointF(point.displacement, point.baseForce));
    Picture1->setMarkerVisible(true);
    if (!Timer1->isActive()) Timer1->start();
}

void TEffectiveWindow::kiPointChanged() { editBoxes(setKiPoint); }

void TEffectiveWindow::yieldChanged() {
    // Before a curve is read there is no target to compute with; "Manual Yeld Point" says so,
    // typing stays silent. The values written before a failure stay.
    if (state_.curve.empty()) return;
    editBoxes(
        [](TEffectiveState& s, TEffectiveBoxes& b) {
            yieldEdited(s, b);
            return true;
        },
        Failed::WritePartial);
}

void TEffectiveWindow::tiChanged() {
    editBoxes([](TEffectiveState& s, TEffectiveBoxes& b) {
        tiEdited(s, b);
        return true;
    });
}

void TEffectiveWindow::kiLineClicked() {
    if (!Check1->isChecked()) {
        Picture1->hideKiLine();
        return;
    }
    const double top = 1.5 * state_.maxBaseForce;
    const QPointF end(top / state_.Ki, top);
    if (std::isfinite(end.x()) && std::isfinite(end.y()))
        Picture1->showKiLine(end);
    else
        Picture1->hideKiLine();
}

void TEffectiveWindow::blink() { Picture1->setMarkerVisible(!Picture1->markerVisible()); }

void TEffectiveWindow::autoYieldPoint() {
    // The boxes and states as the user left them, before the run disables its controls.
    TEffectiveBoxes b = readBoxes();
    const int selected = int(Fg->selectionModel()->selectedRows().size());
    // The search's inputs, the table that chooses its target and every button that would read or
    // change what it works on. A refused search has changed nothing.
    compute(barProgressPanel(ProgressBar1),
            {Command1, Fg, Text4, txtKi, Check1, Text11, txtZarib, Label16, txtTolerance, Label17, txtXC2, txtYC2,
             Command3, Command4, txtTI, Text6, Command8, Command5},
            [&](ComputationRun& run) {
                YieldSearchResult result;
                bool factorsCleared = false;
                {
                    SearchProgress progress(*this);
                    result = quelvar::autoYieldPoint(state_, b, selected, progress);
                    factorsCleared = progress.factorsCleared();
                }
                if (!run.end()) return;
                if (factorsCleared) {
                    b.Text9.clear();
                    b.Text8.clear();
                }
                showBoxes(b);
                if (!result.message.empty()) showError(qtext(result.message));
            });
}

void TEffectiveWindow::manualYieldPoint() {
    editBoxes(
        [](TEffectiveState& s, TEffectiveBoxes& b) {
            quelvar::manualYieldPoint(s, b);
            return true;
        },
        Failed::WritePartial);
}

void TEffectiveWindow::calculateR() {
    editBoxes([](TEffectiveState& s, TEffectiveBoxes& b) {
        quelvar::calculateR(s, b);
        return true;
    });
}

TargetHandOver TEffectiveWindow::handOverValues() const {
    // A box whose text starts with a number must be one as a whole to be rounded.
    const auto value = [](const QLineEdit* box, const char* name) {
        const std::string text = textOf(box);
        if (leadingNumber(text) != 0) {
            const std::optional<double> strict = strictNumber(text);
            if (!strict || !std::isfinite(*strict))
                throw Error("\"" + std::string(name) + "\" holds \"" + text +
                            "\", which is not a number; nothing is handed over to the target displacement window.");
        }
        return handOverText(text);
    };
    TargetHandOver values;
    values.te = textOf(txtTEF);
    values.dy = value(txtXC2, "X Yeld :");
    values.alpha = value(Text11, "alfa1=");
    values.vy = value(txtYC2, "Y Yeld :");
    values.maxDisplacement = handOverText(state_.maxDisplacement);
    return values;
}

void TEffectiveWindow::handOver() {
    if (running() || !Command5->isEnabled()) return;
    try {
        lastHandOver_ = handOverValues();
    } catch (const Error& e) {
        showError(qtext(e.what()));
        return;
    }
    // The target displacement window: opened at its designed place, or brought to the front.
    TargetDisplacementWindow* window = targetWindow_;
    if (!window) {
        window = new TargetDisplacementWindow(project_, prompts_, printing());
        targetWindow_ = window;
        window->setTEffectiveSource(this);
        host_.showAt(window, 45, 435);
    } else {
        frameOf(window)->show();
        frameOf(window)->raise();
        window->show();
        window->activateWindow();
    }
    window->receiveHandOver(*lastHandOver_);
}

TargetDisplacementWindow* TEffectiveWindow::targetWindow() const { return targetWindow_.data(); }

TEffectiveValues TEffectiveWindow::tEffectiveValues() const {
    return {state_.targetDisplacement, state_.targetForce, txtXC2->text().toStdString(), txtKi->text().toStdString()};
}

PrintPage TEffectiveWindow::printPage() const {
    // The diagram with both label strips, whole, where the print capture of Picture1 into the
    // image at (20, 1500) twips puts it.
    PrintPage page;
    page.unit = PageUnit::Twips;
    page.drawings.push_back(drawingOf(*Picture1, Picture1->rect(), capturedPlace(Picture1->rect(), {20, 1500})));
    const auto line = [&](double top, const QString& text) {
        page.texts.push_back({text, QPointF(100, top), QStringLiteral("Tahoma"), 7});
    };
    line(100, Frame1->title());
    line(400, Label11->text() + QLatin1Char(' ') + lblArea->text());
    line(700, lblPArea->text() + QLatin1Char(' ') + lblArea2->text());
    line(1000, Label5->text() + QLatin1Char(' ') + txtKE->text());
    line(1300, Label8->text() + QLatin1Char(' ') + txtTI->text());
    line(1600, Label18->text() + QLatin1Char(' ') + txtTEF->text());
    return page;
}

void TEffectiveWindow::print() {
    if (running()) return;
    printOut(printPage());
}

bool TEffectiveWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Label16 || watched == Label17) && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* label = static_cast<QLabel*>(watched);
        if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint()) &&
            label->isEnabled()) {
            const bool ratio = watched == Label16;
            editBoxes([ratio](TEffectiveState&, TEffectiveBoxes& b) {
                if (ratio)
                    setDefaultRatio(b);
                else
                    setDefaultTolerance(b);
                return true;
            });
        }
        return true;
    }
    return WindowBase::eventFilter(watched, event);
}

}  // namespace quelvar
