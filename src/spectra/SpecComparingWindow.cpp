#include "spectra/SpecComparingWindow.h"

#include "ui/WindowKit.h"
#include "ui/BarProgress.h"
#include "ui/WindowChain.h"
#include "ui/Prompts.h"
#include "base/Twips.h"
#include "plot/PlotView.h"
#include "spectra/ResponseSpectrum.h"
#include "spectra/ResponseSpectrumWindow.h"
#include "text/Numbers.h"
#include "text/TextFile.h"
#include "text/TextFileName.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <utility>

namespace quelvar {

namespace {

const QString caption = QStringLiteral("Spec-Comparing");
// "The number entered must be equal to or less than the end time of the spectrum given."
const QString rangeEndMessage = QStringLiteral(u"عدد وارد شده بايد برابر يا کمتر از زمان انتهاي طيف معرفي شده باشد");
const QString publicationCaption = QStringLiteral(u"نشريه 360");

// The average is drawn in the view's own red (255, 0, 0), the target in dark red.
const QColor targetColour(50, 0, 0);
const QColor lineBlueColour(0, 0, 255);  // &H00FF0000&
const QColor lineRedColour(255, 0, 0);   // &H000000FF&


// A font with Arabic script for the Persian caption (Tahoma where installed, as on the desktop
// the window was laid out for).
QFont persianFont(const QFont& base) {
    QFont font = base;
    const QStringList families = QFontDatabase::families();
    for (const char* name : {"Tahoma", "DejaVu Sans"}) {
        if (families.contains(QString::fromLatin1(name))) {
            font.setFamily(QString::fromLatin1(name));
            break;
        }
    }
    return font;
}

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
                                         ResponseSpectrumWindow& responseWindow, QWidget* parent)
    : QWidget(parent), state_(state), prompts_(prompts), host_(host), responseWindow_(&responseWindow),
      watchedResponseWindow_(&responseWindow) {
    setObjectName(QStringLiteral("SpecComparingWindow"));
    setWindowTitle(caption);
    setFixedSize(twips(10800), twips(6240));
    useCaptionFont(this);
    layOut();

    connect(Command1, &QPushButton::clicked, this, &SpecComparingWindow::calculateClicked);
    connect(Command2, &QPushButton::clicked, this, &SpecComparingWindow::back);
    connect(Command3, &QPushButton::clicked, this, &SpecComparingWindow::exportTable);
    connect(Check2, &QCheckBox::clicked, this, &SpecComparingWindow::publicationClicked);
    connect(Check1, &QCheckBox::toggled, this, &SpecComparingWindow::showLevelLines);
    connect(tend, &QLineEdit::textChanged, this, &SpecComparingWindow::limitRangeEnd);
    connect(plot, &PlotView::pointerMoved, this, &SpecComparingWindow::followPointer);
    // The view redraws itself at the new zoom; both curves are then drawn again from the arrays.
    connect(plot, &PlotView::zoomChanged, this, [this] {
        if (!running_) draw();
    });
    // A close of the response spectrum window closes this one without asking (it has no say).
    responseWindow.installEventFilter(this);
}

SpecComparingWindow::~SpecComparingWindow() = default;

void SpecComparingWindow::layOut() {
    // The inputs, the result and "Calculate".
    Frame1 = named(new QGroupBox(QStringLiteral("Setting"), this), "Frame1");
    place(Frame1, 300, 60, 10215, 1500);

    Label9 = named(new QLabel(QStringLiteral("Sa Scale :"), Frame1), "Label9");
    xbeta = named(new QLineEdit(QStringLiteral("1.17"), Frame1), "xbeta");
    Label9->setBuddy(xbeta);
    place(Label9, 150, 375, 1080, 285);
    place(xbeta, 1260, 360, 900, 315);
    Check2 = named(new QCheckBox(publicationCaption, Frame1), "Check2");
    Check2->setFont(persianFont(font()));
    place(Check2, 150, 870, 2010, 315);

    Label66 = named(new QLabel(QStringLiteral("T (start) :"), Frame1), "Label66");
    tstart = named(new QLineEdit(QStringLiteral("0.01"), Frame1), "tstart");
    Label1 = named(new QLabel(QStringLiteral("sec"), Frame1), "Label1");
    Label66->setBuddy(tstart);
    place(Label66, 2520, 375, 1080, 285);
    place(tstart, 3600, 360, 900, 315);
    place(Label1, 4560, 375, 450, 285);
    Label2 = named(new QLabel(QStringLiteral("T (end) :"), Frame1), "Label2");
    tend = named(new QLineEdit(QStringLiteral("4"), Frame1), "tend");
    Label4 = named(new QLabel(QStringLiteral("sec"), Frame1), "Label4");
    Label2->setBuddy(tend);
    place(Label2, 2520, 885, 1080, 285);
    place(tend, 3600, 870, 900, 315);
    place(Label4, 4560, 885, 450, 285);

    Frame4 = named(new QGroupBox(QStringLiteral("Result"), Frame1), "Frame4");
    place(Frame4, 5280, 180, 2880, 1140);
    Label7 = named(new QLabel(QStringLiteral("Scale Factor :"), Frame4), "Label7");
    xzarib = named(new QLineEdit(QStringLiteral("1.0"), Frame4), "xzarib");
    Label7->setBuddy(xzarib);
    place(Label7, 150, 480, 1320, 285);
    place(xzarib, 1500, 465, 1200, 315);

    Check1 = named(new QCheckBox(QStringLiteral("Mouse Co."), Frame1), "Check1");
    place(Check1, 8520, 240, 1455, 285);
    Command1 = named(new QPushButton(QStringLiteral("Calculate"), Frame1), "Command1");
    place(Command1, 8520, 660, 1455, 495);

    // The diagram. Its readout is the three labels above the plot window; the view draws the
    // vertical crosshair alone.
    plot = new PlotView(PlotLayout::Spectrum, QString(), this);
    plot->move(twips(300), twips(1680));
    plot->setReadoutRule([](double, double) { return Readout{}; });
    // A tick at every tenth, a label every G tenths, as in the response spectrum window.
    plot->setYLabelRule([](const YAxisFrame& frame) {
        return spectrumYAxis(frame.yMax, 1, tenthsYLabelStep(frame.yMax), frame.stripHeight, frame.plotHeight);
    });

    const auto readout = [this](const char* name, const QColor& colour, int left) {
        auto* label = named(new QLabel(QStringLiteral("X: 0.00"), plot->picContainer), name);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
        place(label, left, 75, 2160, 270);
        return label;
    };
    LabelBlue = readout("LabelBlue", QColor(0, 0, 255), 2880);
    LabelBlue->setText(QStringLiteral("Y: 0.00"));
    LabelRed = readout("LabelRed", QColor(192, 0, 0), 5160);
    Label12 = readout("Label12", Qt::black, 7485);

    // The progress panel in the middle of the plot window, over the surface.
    makeProgressPanel(plot->picNemodar1, progressPanel, Label3, pbar);

    // Buttons at the right of the zoom slider, below the diagram.
    Command3 = named(new QPushButton(QStringLiteral("Export"), this), "Command3");
    Command2 = named(new QPushButton(QStringLiteral("Back"), this), "Command2");
    place(Command3, 7725, 5625, 1335, 405);
    place(Command2, 9180, 5625, 1335, 405);

    makePeakTargetBoxes(this, {&Text2, &Text3, &Text4, &Text5, &Text6, &Text7});
}

void SpecComparingWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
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

void SpecComparingWindow::publicationClicked() {
    tend->setText(qtext(shortestText(state_.specTEnd)));
    tstart->setText(QStringLiteral("0.01"));
    plot->clearSurface();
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

void SpecComparingWindow::showError(const QString& message, const char* title) {
    prompts_.message(message, QString::fromLatin1(title), Buttons::Ok, Icon::Error);
}

bool SpecComparingWindow::calculatefrm3(double beta, std::int32_t maxnumberfile) {
    if (spectraRunning_) return false;
    spectraRunning_ = true;
    progressPanel->show();
    progressPanel->raise();
    BarProgress progress(pbar);
    bool succeeded = true;
    try {
        computeResponseSpectra(state_, beta, maxnumberfile, SpectrumQuantity::PseudoAcceleration, progress);
    } catch (const std::exception& e) {
        succeeded = false;
        // The run is over: the panel does not go on asking to wait behind the message.
        pbar->setValue(0);
        progressPanel->hide();
        showError(qtext(e.what()), "Err");
    }
    progressPanel->hide();
    spectraRunning_ = false;
    if (!running_) closeIfAsked();
    return succeeded;
}

std::optional<SpecComparingWindow::Inputs> SpecComparingWindow::usableInputs() {
    const auto refuse = [this](const QString& text) {
        showError(text + QStringLiteral("; nothing is calculated."), "Error");
        return std::nullopt;
    };
    Inputs inputs;
    // The response spectrum window is frozen once it handed on, so its damping box holds for the
    // whole calculation.
    if (!responseWindow_)
        return refuse(QStringLiteral("The \"Response spectrum\" window, whose \"Damping\" the spectra are computed "
                                     "with, is closed"));
    const std::optional<double> beta = responseWindow_->damping();
    if (!beta)
        return refuse(QStringLiteral("\"Damping\" of the \"Response spectrum\" window must be a number: the damping "
                                     "ratio of the spectra"));
    inputs.beta = *beta;
    const std::optional<double> saScale = positiveBoxValue(xbeta);
    if (!saScale)
        return refuse(QStringLiteral("\"Sa Scale\" must be a number greater than 0: the factor on the design spectrum "
                                     "(1.17 by default)"));
    inputs.saScale = *saScale;
    if (!positiveBoxValue(tend))
        return refuse(QStringLiteral("\"T (end)\" must be a period greater than 0 (in seconds): the end of the range "
                                     "where the average is compared with the target"));
    inputs.rule = selectedRule();
    const PeakTargetBoxes targets = peakTargetBoxes();
    for (int n = 1; n <= maxQuakes; ++n) {
        inputs.tx[n] = leadingNumber(targets[2 * (n - 1)]->text().toStdString());
        inputs.ty[n] = leadingNumber(targets[2 * (n - 1) + 1]->text().toStdString());
    }
    inputs.tStart = tstart->text().toStdString();
    inputs.tEnd = tend->text().toStdString();
    return inputs;
}

// Records scaled by z from their base series, their spectra, the combined spectra, their average
// and the target. A failure of the spectra is reported and the pass goes on with what they hold.
void SpecComparingWindow::scaledPass(const Inputs& inputs, double z) {
    rescaleRecords(state_, z);
    calculatefrm3(inputs.beta, state_.quakeCount);

    const int quakes = std::clamp(state_.quakeCount, 0, maxQuakes);
    ComparisonSpectra spectra;
    std::vector<double>* combined[] = {nullptr, &spectra.combined1, &spectra.combined2, &spectra.combined3};
    std::vector<const std::vector<double>*> averaged;
    for (int n = 1; n <= quakes; ++n) {
        *combined[n] = combineSpectra(state_.resp(n, Component::X), state_.resp(n, Component::Y), state_.specCount,
                                      inputs.rule, inputs.tx[n], inputs.ty[n]);
        averaged.push_back(combined[n]);
    }
    spectra.combinedAvg = averageSpectra(averaged, state_.specCount);
    spectra.targetSpectrum = targetSpectrum(state_.designSa, inputs.saScale, state_.specCount);
    spectra_ = std::move(spectra);
}

bool SpecComparingWindow::calculate() {
    if (running_) return false;
    const std::optional<Inputs> usable = usableInputs();
    if (!usable) return false;
    const Inputs& inputs = *usable;
    const RunClaim claim;
    if (!claim) {
        prompts_.message(RunClaim::busyText(), {}, Buttons::Ok, Icon::Information);
        return false;
    }
    running_ = true;

    // What a refused calculation puts back.
    const QString factorBefore = xzarib->text();
    std::vector<double> accBefore[maxQuakes + 1][2], respBefore[maxQuakes + 1][2];
    for (int n = 1; n <= maxQuakes; ++n) {
        for (const Component c : {Component::X, Component::Y}) {
            accBefore[n][int(c)] = state_.acc(n, c);
            respBefore[n][int(c)] = state_.resp(n, c);
        }
    }
    const ComparisonSpectra spectraBefore = spectra_;
    const bool drawnBefore = !plot->series().empty();

    bool applied = false;
    try {
        xzarib->setText(QStringLiteral("1"));
        double z = leadingNumber(xzarib->text().toStdString());
        plot->clearSurface();

        scaledPass(inputs, z);
        const std::int32_t computed =
            gridPeriodCount(state_.specTStart, state_.specTEnd, state_.specStep, std::max(state_.specCount, 0));
        const ScaleFactor factor = findScaleFactor(spectra_.combinedAvg, spectra_.targetSpectrum, inputs.tStart,
                                                   inputs.tEnd, state_.specStep, state_.specCount, computed);
        z = factor.applied;
        xzarib->setText(qtext(shortestText(z)));

        // The records are scaled from their base series again, by the factor found.
        scaledPass(inputs, z);
        xzarib->setText(qtext(shortestText(z)));
        draw();
        Command3->setEnabled(true);
        applied = true;
    } catch (const std::exception& e) {
        // No factor is applied: records, spectra and results stay as they were before.
        for (int n = 1; n <= maxQuakes; ++n) {
            for (const Component c : {Component::X, Component::Y}) {
                state_.acc(n, c) = std::move(accBefore[n][int(c)]);
                state_.resp(n, c) = std::move(respBefore[n][int(c)]);
            }
        }
        spectra_ = spectraBefore;
        xzarib->setText(factorBefore);
        if (drawnBefore) draw();
        showError(qtext(e.what()), "Error");
    }

    running_ = false;
    closeIfAsked();
    return applied;
}

void SpecComparingWindow::closeIfAsked() {
    if (!closeAfterRun_) return;
    closeAfterRun_ = false;
    QTimer::singleShot(0, this, [this] { frameOf(this)->close(); });
}

void SpecComparingWindow::calculateClicked() {
    if (running_) return;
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
    // The range follows the average; the target is drawn in its coordinates.
    plot->drawCurve(spectra_.combinedAvg, state_.specStep);
    plot->addCurve(spectra_.targetSpectrum, targetColour);
}

void SpecComparingWindow::followPointer(double x) {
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
    if (!activated_ || running_) return;
    const QString answer = prompts_.saveFile(QStringLiteral("*.txt"), QStringLiteral("*.txt"));
    // A cancelled dialog says nothing.
    if (noFileChosen(answer.toStdString())) return;
    const std::string path = withTxtExtension(answer.toStdString());
    state_.recordPath = path;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        enterStartDir(state_);
        writeTextFile(path, comparisonTable(state_, spectra_, selectedRule()));
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        // Nothing was written, and a file of that name is as it was.
        QApplication::restoreOverrideCursor();
        showError(qtext(e.what()), "Error");
        return;
    }
    prompts_.message(QStringLiteral("Done"), QStringLiteral("Information"), Buttons::Ok, Icon::Information);
}

void SpecComparingWindow::back() { frameOf(this)->close(); }

void SpecComparingWindow::closeWithChain() {
    chainClosing_ = true;
    frameOf(this)->close();
}

bool SpecComparingWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedResponseWindow_ && event->type() == QEvent::Close) chainClosing_ = true;
    return QWidget::eventFilter(watched, event);
}

void SpecComparingWindow::closeEvent(QCloseEvent* event) {
    if (closeConfirmed_) {
        event->accept();
        return;
    }
    if (running_ || spectraRunning_) {
        // The calculation still uses the window; the close follows when it ends.
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    if (!chainClosing_) {
        const Answer answer = prompts_.message(QStringLiteral("Do you want to close the form?"), QStringLiteral("Notice"),
                                               Buttons::YesNo, Icon::None);
        if (answer != Answer::Yes) {
            event->ignore();
            return;
        }
    }
    closeConfirmed_ = true;
    event->accept();
    // The hidden response spectrum window goes with this one, unless it is the one closing.
    if (!chainClosing_ && responseWindow_) frameOf(responseWindow_)->close();
}

}  // namespace quelvar
