#include "records/RecordInputWindow.h"

#include "ui/WindowKit.h"
#include "base/Error.h"
#include "ui/WindowChain.h"
#include "ui/Prompts.h"
#include "base/Twips.h"
#include "fourier/FourierWindow.h"
#include "plot/PlotView.h"
#include "records/RecordTableModel.h"
#include "spectra/StandardWindow.h"
#include "text/Numbers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <cmath>
#include <exception>

namespace quelvar {

namespace {

const QString caption = QStringLiteral("Input file parameters");

// A peak target as its box shows it: rounded to 8 decimals, halves to even.
QString targetText(double target) { return qtext(shortestText(roundHalfEven(target, 8))); }

// Line numbers of a box: its value rounded half to even; a value beyond the integer range is a bad line.
int lineNumber(double v) {
    try {
        return toInt32(v);
    } catch (const Error&) {
        throw Error("Error In First line or Last line");
    }
}

}  // namespace

RecordInputWindow::RecordInputWindow(ProjectState& state, Prompts& prompts, ChildHost& host, QWidget* parent)
    : QWidget(parent), state_(state), prompts_(prompts), host_(host) {
    setObjectName(QStringLiteral("RecordInputWindow"));
    setWindowTitle(caption);
    setFixedSize(twips(10800), twips(9540));
    useCaptionFont(this);
    layOut();
    setenb(1);

    connect(Command2, &QPushButton::clicked, this, &RecordInputWindow::showDiagram);
    connect(xnext, &QPushButton::clicked, this, &RecordInputWindow::next);
    connect(xBack, &QPushButton::clicked, this, &RecordInputWindow::back);
    connect(Command1, &QPushButton::clicked, this, &RecordInputWindow::openFourierWindow);
    // Choosing the other component draws it at once.
    for (QRadioButton* option : {Option3, Option4}) {
        connect(option, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked) showDiagram();
        });
    }
}

RecordInputWindow::~RecordInputWindow() = default;

void RecordInputWindow::layOut() {
    // Line range, time step and scaling factor.
    Frame1 = named(new QGroupBox(this), "Frame1");
    place(Frame1, 60, 30, 3480, 1545);
    auto lineBox = [this](QLabel*& label, const char* labelName, const char* caption, QLineEdit*& edit,
                          const char* editName, const char* defaultText, int top) {
        label = named(new QLabel(QString::fromLatin1(caption), Frame1), labelName);
        edit = named(new QLineEdit(QString::fromLatin1(defaultText), Frame1), editName);
        label->setBuddy(edit);
        place(label, 150, top + 15, 1380, 285);
        place(edit, 1560, top, 1770, 315);
    };
    lineBox(Label1, "Label1", "First Line :", Xfline, "Xfline", "1", 195);
    lineBox(Label2, "Label2", "Last Line :", xeline, "xeline", "3500", 525);
    lineBox(Label3, "Label3", "Time Step dt :", xstep, "xstep", "0.005", 855);
    lineBox(Label4, "Label4", "Scaling Factor :", xscale, "xscale", "1.0", 1185);

    // Peak targets, the new peak value, the component to draw and Show Diagram.
    Frame2 = named(new QGroupBox(QStringLiteral("Change Unit"), this), "Frame2");
    place(Frame2, 3630, 30, 7110, 1545);
    auto peakBox = [this](QLabel*& label, const char* labelName, const char* caption, QLineEdit*& edit,
                          const char* editName, int top) {
        label = named(new QLabel(QString::fromLatin1(caption), Frame2), labelName);
        edit = named(new QLineEdit(Frame2), editName);
        label->setBuddy(edit);
        place(label, 150, top + 15, 1950, 285);
        place(edit, 2130, top, 1200, 315);
    };
    peakBox(Label9, "Label9", "Max ABS(acc. X) :", Text1, "Text1", 330);
    peakBox(Label10, "Label10", "Max ABS(acc. Y) :", Text2, "Text2", 735);
    peakBox(Label5, "Label5", "Change Max Value To:", xvalue, "xvalue", 1140);
    Label7 = named(new QLabel(QStringLiteral("(g)"), Frame2), "Label7");
    place(Label7, 3360, 1155, 360, 285);

    Draw = named(new QGroupBox(QStringLiteral("Draw"), Frame2), "Draw");
    place(Draw, 3780, 270, 1740, 1140);
    Option3 = named(new QRadioButton(QStringLiteral("Acceleration X"), Draw), "Option3");
    Option4 = named(new QRadioButton(QStringLiteral("Acceleration Y"), Draw), "Option4");
    place(Option3, 150, 345, 1620, 300);
    place(Option4, 150, 720, 1620, 300);
    Option3->setChecked(true);

    Command2 = named(new QPushButton(QStringLiteral("Show Diagram"), Frame2), "Command2");
    place(Command2, 5610, 570, 1410, 495);

    // The record tables, X on the left and Y on the right, one pair per earthquake.
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setStyleHint(QFont::SansSerif);
    titleFont.setPixelSize(11);
    titleFont.setBold(true);
    Label11 = named(new QLabel(QStringLiteral("Acceleration X"), this), "Label11");
    Label12 = named(new QLabel(QStringLiteral("Acceleration Y"), this), "Label12");
    for (QLabel* title : {Label11, Label12}) title->setFont(titleFont);
    place(Label11, 60, 1620, 3000, 240);
    place(Label12, 5415, 1620, 3000, 240);

    Grid1 = makeTable("Grid1", 60, 1875, 5205, 3075, 1, Component::X);
    grid2 = makeTable("grid2", 5415, 1890, 5100, 3060, 1, Component::Y);
    Grid3 = makeTable("Grid3", 60, 1875, 5205, 3075, 2, Component::X);
    grid4 = makeTable("grid4", 5415, 1890, 5100, 3060, 2, Component::Y);
    grid5 = makeTable("grid5", 60, 1875, 5205, 3075, 3, Component::X);
    grid6 = makeTable("grid6", 5415, 1890, 5100, 3060, 3, Component::Y);

    Line1 = named(new QFrame(this), "Line1");
    Line1->setFrameShape(QFrame::VLine);
    Line1->setFrameShadow(QFrame::Sunken);
    place(Line1, 5310, 1620, 30, 3330);

    // The diagram of the chosen component; its readout reads the time step box.
    plot = new PlotView(PlotLayout::Record, QStringLiteral("Label8"), this);
    plot->move(twips(300), twips(5040));
    plot->setStepSource([this] { return localeNumber(xstep->text().toStdString()); });

    // Buttons at the right of the zoom slider, below the diagram.
    Command1 = named(new QPushButton(QStringLiteral("Fourier"), this), "Command1");
    xBack = named(new QPushButton(QStringLiteral("Back"), this), "xBack");
    xnext = named(new QPushButton(QStringLiteral("Next"), this), "xnext");
    place(Command1, 6270, 8985, 1335, 405);
    place(xBack, 7725, 8985, 1335, 405);
    place(xnext, 9180, 8985, 1335, 405);
}

QTableView* RecordInputWindow::makeTable(const char* name, int left, int top, int width, int height, int quake,
                                         Component c) {
    auto* model = new RecordTableModel(this);
    auto* view = named(new QTableView(this), name);
    view->setModel(model);
    place(view, left, top, width, height);
    view->setWordWrap(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Uniform rows and fixed columns: the view never measures its hundred thousand rows.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(twips(255));
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->horizontalHeader()->setStretchLastSection(true);
    // Headers a size smaller than the cells, so that "Acceleration with Scale" fits beside the
    // 2500-twip column and the line numbers.
    QFont headerFont = font();
    headerFont.setPixelSize(10);
    view->horizontalHeader()->setFont(headerFont);
    view->verticalHeader()->setFont(headerFont);
    view->setColumnWidth(0, twips(2500));
    const auto i = static_cast<std::size_t>(c == Component::X ? 0 : 1);
    models_[quake][i] = model;
    grids_[quake][i] = view;
    return view;
}

const RecordTable* RecordInputWindow::table(int quake, Component c) const {
    const RecordTableModel* m = model(quake, c);
    return m ? m->table() : nullptr;
}

RecordTableModel* RecordInputWindow::model(int quake, Component c) const {
    if (quake < 1 || quake > maxQuakes) return nullptr;
    return models_[quake][c == Component::X ? 0 : 1];
}

Component RecordInputWindow::selectedComponent() const { return Option4->isChecked() ? Component::Y : Component::X; }

const RecordPeaks& RecordInputWindow::peaks(int quake) const {
    if (quake < 1 || quake > maxQuakes) throw Error("Earthquake " + std::to_string(quake) + " does not exist (1 to 3)");
    return peaks_[quake];
}

QStringList RecordInputWindow::peakTargetTexts() const {
    QStringList texts;
    for (int q = 1; q <= maxQuakes; ++q) texts << qtext(shortestText(rememberedTx_[q])) << qtext(shortestText(rememberedTy_[q]));
    return texts;
}

void RecordInputWindow::setenb(int n) {
    if (n < 1 || n > maxQuakes) return;
    for (int q = 1; q <= maxQuakes; ++q)
        for (QTableView* view : grids_[q]) view->setVisible(q == n);
}

void RecordInputWindow::setCaption(int quake) { setWindowTitle(caption + " (" + qtext(shortestText(quake)) + ")"); }

void RecordInputWindow::showError(const QString& message) { prompts_.message(message, QStringLiteral("Error"), Buttons::Ok, Icon::Error); }

void RecordInputWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    activate();
}

void RecordInputWindow::activate() {
    if (activated_) return;
    activated_ = true;
    xnext->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    enterStartDir(state_);
    setCaption(state_.quakeIndex);
    setenb(state_.quakeIndex);
    QApplication::processEvents();
    if (state_.quakeIndex == 1) xBack->setEnabled(false);
    const QString refusal = readRecord();
    QApplication::restoreOverrideCursor();
    if (!refusal.isEmpty()) showError(refusal);
}

void RecordInputWindow::fillgrid() {
    const QString refusal = readRecord();
    if (!refusal.isEmpty()) showError(refusal);
}

QString RecordInputWindow::readRecord() {
    const int q = state_.quakeIndex;
    const std::string tag = state_.componentTag;
    if (tag != "X" && tag != "Y") return {};  // both records of the earthquake are read already
    if (q < 1 || q > maxQuakes) return {};
    const Component c = tag == "X" ? Component::X : Component::Y;
    try {
        RecordTable read = readRecordFile(state_.recordPath, state_.dataFirstLine);
        const int lines = read.lineCount();
        const double peak = read.peak();
        model(q, c)->setTable(std::move(read));
        xeline->setText(qtext(shortestText(lines)));
        RecordPeaks& p = peaks_[q];
        if (c == Component::X) {
            p.px = p.tx = peak;
            Text1->setText(targetText(peak));
            state_.componentTag = "Y";
        } else {
            p.py = p.ty = peak;
            state_.componentTag = "Z";
            const double larger = p.py > p.px ? p.py : p.px;
            xvalue->setText(qtext(shortestText(larger)));
            state_.scaleA = larger;
            Text2->setText(targetText(peak));
        }
        return {};
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    }
}

void RecordInputWindow::showDiagram() { buildSeriesAndPlot(); }

RecordInputWindow::Build RecordInputWindow::buildSeriesAndPlot() {
    // The button stays disabled while the series are built, and is usable again whatever happens.
    Command2->setEnabled(false);
    struct Reenable {
        QPushButton* button;
        ~Reenable() { button->setEnabled(true); }
    } reenable{Command2};

    const int q = state_.quakeIndex;
    if (state_.componentTag != "Z" || !table(q, Component::X) || !table(q, Component::Y)) {
        showError(QStringLiteral("enter File y"));
        return Build::Refused;
    }
    const double v = boxValue(xvalue);
    if (!(v > 0) || !std::isfinite(v)) {
        showError(QStringLiteral("\"Change Max Value To\" must be a peak acceleration greater than 0 (in g); "
                                 "the series are not built."));
        return Build::Refused;
    }
    const std::optional<double> s = positiveBoxValue(xscale);
    if (!s) {
        showError(QStringLiteral("\"Scaling Factor\" must be a number greater than 0 (1 keeps the records as they are); "
                                 "the series are not built."));
        return Build::Refused;
    }
    diagramShown_ = true;
    xnext->setEnabled(true);

    try {
        const double f = boxValue(Xfline), l = boxValue(xeline);
        RecordPeaks changed = peaks_[q];
        changePeak(changed, v);
        Build result = Build::Skipped;
        if (f != 0 && l != 0) {
            lastScale_ = *s;
            const int first = lineNumber(f), last = lineNumber(l);
            RecordTableModel* x = model(q, Component::X);
            RecordTableModel* y = model(q, Component::Y);
            // Throws before anything changes when the range or a record does not fit.
            buildSeries(state_, q, *x->table(), *y->table(), changed, *s, first, last);
            x->showLines(first, last);
            y->showLines(first, last);
            builtFirst_[q] = first;
            builtLast_[q] = last;
            result = Build::Built;
        }
        peaks_[q] = changed;
        RecordPeaks& p = peaks_[q];
        (p.ty > p.tx ? p.ty : p.tx) = v;
        state_.scaleA = lastScale_ * v;
        if (result == Build::Built) plotSelected();
        showTargets();
        return result;
    } catch (const std::exception& e) {
        showError(QString::fromStdString(e.what()));
        return Build::Refused;
    }
}

void RecordInputWindow::plotSelected() {
    const int q = state_.quakeIndex;
    const RecordPeaks& p = peaks_[q];
    plot->setRecordScale(p.ty > p.tx ? p.ty : p.tx, boxValue(xvalue), lastScale_);
    plot->drawCurve(state_.acc(q, selectedComponent()), boxValue(xstep));
}

void RecordInputWindow::showTargets() {
    const RecordPeaks& p = peaks_[state_.quakeIndex];
    if (p.tx != 0) Text1->setText(targetText(p.tx));
    if (p.ty != 0) Text2->setText(targetText(p.ty));
}

void RecordInputWindow::next() {
    const int q = state_.quakeIndex;
    if (q < 1 || q > maxQuakes) return;

    // The stored line range is always the one the series were built with: build first when no
    // diagram was shown or when the line boxes were edited since.
    bool sameRange = false;
    try {
        sameRange = lineNumber(boxValue(Xfline)) == builtFirst_[q] && lineNumber(boxValue(xeline)) == builtLast_[q];
    } catch (const Error&) {
        // A line box beyond the integer range: Show Diagram reports it.
    }
    if (!diagramShown_ || !sameRange || builtLast_[q] == 0) {
        const Build result = buildSeriesAndPlot();
        if (result == Build::Skipped)
            showError(QStringLiteral("Enter First Line and Last Line: the series of this earthquake are built from "
                                     "them before \"Next\"."));
        if (result != Build::Built) return;
    }

    rememberedTx_[q] = boxValue(Text1);
    rememberedTy_[q] = boxValue(Text2);
    if (state_.componentTag != "Z") return;

    state_.firstLineOf[q] = builtFirst_[q];
    state_.lastLineOf[q] = builtLast_[q];
    state_.stepOf[q] = state_.dtOf[q] = boxValue(xstep);

    if (q < state_.quakeCount) {
        const int n = q + 1;
        xvalue->clear();
        Text1->clear();
        Text2->clear();
        xnext->setEnabled(false);
        diagramShown_ = false;
        state_.quakeIndex = n;
        setCaption(n);
        setenb(n);
        // The next earthquake's records are loaded afresh.
        model(n, Component::X)->clear();
        model(n, Component::Y)->clear();
        peaks_[n] = {};
        builtFirst_[n] = builtLast_[n] = 0;
        plot->clearSurface();
        state_.componentTag = "X";
        xBack->setEnabled(true);
    } else if (q == state_.quakeCount) {
        openStandardWindow();
    }
}

void RecordInputWindow::back() {
    const int q = state_.quakeIndex;
    if (q < 2 || q > maxQuakes) return;
    const int p = q - 1;
    state_.quakeIndex = p;

    const double tx = roundHalfEven(rememberedTx_[p], 8), ty = roundHalfEven(rememberedTy_[p], 8);
    Text1->setText(qtext(shortestText(tx)));
    Text2->setText(qtext(shortestText(ty)));
    xvalue->setText(qtext(shortestText(tx > ty ? tx : ty)));
    peaks_[p].tx = tx;
    peaks_[p].ty = ty;

    plot->clearSurface();
    Xfline->setText(qtext(shortestText(state_.dataFirstLine)));
    xeline->setText(qtext(shortestText(state_.lastLineOf[p])));
    xstep->setText(qtext(shortestText(state_.stepOf[p])));

    if (p == 1) xBack->setEnabled(false);
    setCaption(p);
    setenb(p);
    state_.componentTag = "Z";
}

void RecordInputWindow::openStandardWindow() {
    // Only one design spectrum window at a time; it receives peakTargetTexts().
    closeStandardWindow();
    auto* window = new StandardWindow(state_, prompts_, host_);
    standardWindow_ = window;
    window->peakTargets.setTexts(peakTargetTexts());
    host_.showchild(window);
}

void RecordInputWindow::openFourierWindow() {
    // One Fourier window per record window: a second click brings the open one to the front. It is
    // a separate top-level window that closes with this window, whose record it reads.
    for (FourierWindow* open : findChildren<FourierWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (open->isVisible()) {
            open->raise();
            open->activateWindow();
            return;
        }
    }
    auto* window = new FourierWindow(state_, prompts_, *this, this);
    window->show();
}

void RecordInputWindow::closeStandardWindow() {
    // The design spectrum window closes the windows that follow it.
    closeChild(standardWindow_);
    standardWindow_ = nullptr;
}

void RecordInputWindow::closeEvent(QCloseEvent* event) {
    closeStandardWindow();
    resetOnRecordWindowClose(state_);
    event->accept();
    emit closed();
}

}  // namespace quelvar
