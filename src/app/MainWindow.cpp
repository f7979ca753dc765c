#include "app/MainWindow.h"

#include "app/AboutWindow.h"
#include "app/Pictures.h"
#include "app/ProjectOpening.h"
#include "app/ProjectSaving.h"
#include "app/ScalingReport.h"
#include "base/ChildPlacement.h"
#include "base/Error.h"
#include "base/ProgressSink.h"
#include "base/ProjectState.h"
#include "base/Twips.h"
#include "capacity/CapacitySpecWindow.h"
#include "fourier/FourierWindow.h"
#include "processing/ProcessWindow.h"
#include "project/ProjectFile.h"
#include "project/SuiteCommand.h"
#include "pushover/TEffectiveWindow.h"
#include "records/RecordInputWindow.h"
#include "scaling/RecordSuiteWindow.h"
#include "spectra/PairSpectraWindow.h"
#include "spectra/ResponseSpectrumWindow.h"
#include "spectra/SpecComparingWindow.h"
#include "spectra/StandardWindow.h"
#include "text/Numbers.h"
#include "ui/ComputationRun.h"
#include "ui/Prompts.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>

namespace quelvar {

MainWindow::MainWindow(ProjectState& state, Prompts& prompts, Printing& printing, QWidget* parent)
    : QMainWindow(parent), state_(state), prompts_(prompts), printing_(printing), mdiArea_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Quelvar"));
    setWindowIcon(programIcon());
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    mdiArea_->setBackground(QColor(0x61, 0x61, 0x61));
    setCentralWidget(mdiArea_);
    mdiArea_->viewport()->installEventFilter(this);

    QMenu* project = menuBar()->addMenu(QStringLiteral("Project"));
    project->setObjectName(QStringLiteral("menu_file"));
    addItem(project, "menu_open", QStringLiteral("Open/Add Record"), &MainWindow::openAddRecord);
    addItem(project, "menu_saveproject", QStringLiteral("Save Project…"), &MainWindow::saveProject);
    addItem(project, "menu_openproject", QStringLiteral("Open Project…"), &MainWindow::openProject);
    addSeparator(project, "sp2");
    addItem(project, "PUSHOVER", QStringLiteral("Coefficient Method"), &MainWindow::coefficientMethod);
    addSeparator(project, "sep");
    addItem(project, "menu_adrs", QStringLiteral("Capacity Spec Method"), &MainWindow::capacitySpecMethod);
    addItem(project, "menu_pairspectra", QStringLiteral("Pair Spectra…"), &MainWindow::pairSpectra);
    addItem(project, "menu_recordsuite", QStringLiteral("Record Suite…"), &MainWindow::recordSuite);
    addSeparator(project, "sp6");
    addItem(project, "menu_exit", QStringLiteral("Exit"), &MainWindow::exitProgram);
    addItem(nullptr, "help", QStringLiteral("About"), &MainWindow::about);
}

QAction* MainWindow::addItem(QMenu* menu, const char* name, const QString& caption, void (MainWindow::*slot)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, slot);
    if (menu)
        menu->addAction(action);
    else
        menuBar()->addAction(action);
    return action;
}

QAction* MainWindow::addSeparator(QMenu* menu, const char* name) {
    QAction* separator = menu->addSeparator();
    separator->setParent(this);
    separator->setObjectName(QString::fromLatin1(name));
    return separator;
}

QMdiSubWindow* MainWindow::subWindowOf(QWidget* window) {
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (sub) return sub;
    sub = mdiArea_->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(windowIcon());
    if (window->minimumSize() == window->maximumSize()) {
        // A fixed-size window keeps its size inside the frame and offers no maximise button.
        sub->setWindowFlags(sub->windowFlags() & ~Qt::WindowMaximizeButtonHint);
        sub->adjustSize();
        sub->setFixedSize(sub->sizeHint());
    }
    return sub;
}

QMdiSubWindow* MainWindow::showAt(QWidget* window, int left, int top) {
    QMdiSubWindow* sub = subWindowOf(window);
    sub->move(twips(left), twips(top));
    sub->show();
    window->show();
    mdiArea_->setActiveSubWindow(sub);
    return sub;
}

QWidget* MainWindow::makeChainWindow(ChainWindow which, ProjectState& state, Prompts& prompts, QWidget& previous,
                                     const QStringList& peakTargets) {
    switch (which) {
        case ChainWindow::Standard: {
            auto* window = new StandardWindow(state, prompts, *this);
            window->peakTargets.setTexts(peakTargets);
            return window;
        }
        case ChainWindow::ResponseSpectrum: {
            auto* window = new ResponseSpectrumWindow(state, prompts, *this);
            window->peakTargets.setTexts(peakTargets);
            return window;
        }
        case ChainWindow::SpecComparing: {
            // Opened by the response spectrum window, whose damping its spectra use.
            auto& response = dynamic_cast<ResponseSpectrumWindow&>(previous);
            auto* window = new SpecComparingWindow(state, prompts, *this, response, response);
            // "Report…": the window's run with the project as "Save Project…" would gather it (paths
            // from the saved project's folder), as `quelvar scale --report` reports that project.
            window->setReportSource([this](const SpecComparingWindow::ScalingOutcome& outcome,
                                           const ProjectState& scaled, const ComparisonSpectra& spectra) {
                const std::filesystem::path folder =
                    projectPath_.empty() ? std::filesystem::current_path() : projectPath_.parent_path();
                ScalingRunResult run;
                run.scaleFactor = outcome.scaleFactor;
                run.largestRatio = outcome.largestRatio;
                run.governingPeriod = outcome.governingPeriod;
                run.searchStart = outcome.searchStart;
                run.searchEnd = outcome.searchEnd;
                run.lowestRatio = outcome.lowestRatio;
                run.state = scaled;
                run.spectra = spectra;
                return scalingReport(gatherProject(*this, folder), run, projectPath_);
            });
            window->peakTargets.setTexts(peakTargets);
            return window;
        }
    }
    return nullptr;
}

QWidget* MainWindow::makeFourierWindow(ProjectState& state, Prompts& prompts, QWidget& recordWindow) {
    auto& records = dynamic_cast<RecordInputWindow&>(recordWindow);
    return new FourierWindow(state, prompts, records, &records);
}

QWidget* MainWindow::makeProcessWindow(ProjectState& state, Prompts& prompts, QWidget& recordWindow) {
    auto& records = dynamic_cast<RecordInputWindow&>(recordWindow);
    return new ProcessWindow(state, prompts, records, &records);
}

QMdiSubWindow* MainWindow::showchild(QWidget* window) {
    const WaitCursor wait;
    QApplication::processEvents();

    QMdiSubWindow* sub = subWindowOf(window);
    sub->hide();
    QApplication::processEvents();

    const QSize main = frameGeometry().size();
    const QSize child = sub->frameGeometry().size().isEmpty() ? sub->sizeHint() : sub->frameGeometry().size();
    const ChildPosition position = childPosition(main.width() * twipsPerPixel, main.height() * twipsPerPixel,
                                                 child.width() * twipsPerPixel, child.height() * twipsPerPixel);
    sub->move(twips(position.left), twips(position.top));
    sub->show();
    window->show();
    mdiArea_->setActiveSubWindow(sub);
    return sub;
}

namespace {

const QString countPrompt = QStringLiteral("Number of Both Components ?  (Earthquakes)");
const QString firstLinePrompt = QStringLiteral("Data's First Line ?");

// An answer as a refusal names it.
QString givenAnswer(const QString& answer) {
    return answer.trimmed().isEmpty() ? QStringLiteral("no number was given")
                                      : QStringLiteral("not \"%1\"").arg(answer);
}

}  // namespace

std::optional<std::int32_t> quakeCountOf(const QString& answer) {
    try {
        const std::int32_t count = toInt32(leadingNumber(answer.toStdString()));
        if (count >= 1 && count <= maxQuakes) return count;
    } catch (const Error&) {
        // beyond any count
    }
    return std::nullopt;
}

std::optional<double> dataFirstLineOf(const QString& answer) {
    const double line = leadingNumber(answer.toStdString());
    if (line >= 1 && std::isfinite(line) && line == std::floor(line)) return line;
    return std::nullopt;
}

void MainWindow::openAddRecord() {
    ProjectState& state = state_;
    if (state.quakeCount == 0) {
        // Cancel on either question ends here with nothing changed; a count that cannot be scaled
        // is refused with a message, before the first line is asked, and so is a first line that
        // names no line, before any state changes or a file is asked for.
        const std::optional<QString> countAnswer = prompts_.input(countPrompt, QStringLiteral("Input"));
        if (!countAnswer) return;
        const std::optional<std::int32_t> count = quakeCountOf(*countAnswer);
        if (!count) {
            prompts_.message(QStringLiteral("\"%1\": 1, 2 or 3 earthquakes can be scaled, %2.")
                                 .arg(countPrompt, givenAnswer(*countAnswer)),
                             {}, Buttons::Ok, Icon::Error);
            return;
        }
        const std::optional<QString> firstLineAnswer = prompts_.input(firstLinePrompt, QStringLiteral("Input"));
        if (!firstLineAnswer) return;
        const std::optional<double> firstLine = dataFirstLineOf(*firstLineAnswer);
        if (!firstLine) {
            prompts_.message(QStringLiteral("\"%1\": the first data line is a whole line number, 1 or more, %2.")
                                 .arg(firstLinePrompt, givenAnswer(*firstLineAnswer)),
                             {}, Buttons::Ok, Icon::Error);
            return;
        }
        // A new set of earthquakes starts: a record window left from the previous set belongs to a
        // wizard that is over, so it is closed (which also closes the windows that followed it).
        closeRecordWindow();
        state.quakeCount = *count;
        state.quakeIndex = 1;
        state.dataFirstLine = *firstLine;
    }
    if (state.quakeCount < 1 || state.quakeCount > maxQuakes || state.quakeCount < state.quakeIndex) {
        state.quakeCount = 0;
        return;
    }

    enterStartDir(state);
    // The record layouts the reader recognises are offered beside "*.txt".
    const QString path = prompts_.openFile(QStringLiteral("*.txt"), recordFileFilter());
    if (path.isEmpty() || path == QStringLiteral("*.txt")) {
        state.quakeCount = 0;
        return;
    }
    // recordPath becomes the file once the record window has read it.
    feedRecordWindow([&path](RecordInputWindow& window) { window.setChosenFile(path.toStdString()); });
}

void MainWindow::showReadRecord(ReadRecord record) {
    enterStartDir(state_);
    feedRecordWindow([&record](RecordInputWindow& window) { window.setReadRecord(std::move(record)); });
}

void MainWindow::feedRecordWindow(const std::function<void(RecordInputWindow&)>& take) {
    if (!recordWindow_) {
        // The first file of a set opens the window; showing it activates it, which reads the file.
        auto* window = new RecordInputWindow(state_, prompts_, *this);
        connect(window, &RecordInputWindow::closed, this, [this, window] {
            if (recordWindow_ == window) recordWindow_ = nullptr;
        });
        recordWindow_ = window;
        take(*window);
        window->clearActivationFlag();
        showchild(window);
    } else {
        take(*recordWindow_);
        recordWindow_->clearActivationFlag();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frameOf(recordWindow_))) mdiArea_->setActiveSubWindow(sub);
        recordWindow_->activate();
    }
    if (recordWindow_) recordWindow_->showDataFirstLine();
}

RecordInputWindow* MainWindow::recordWindow() const { return recordWindow_.data(); }

void MainWindow::closeRecordWindow() {
    RecordInputWindow* window = recordWindow_;
    recordWindow_ = nullptr;
    closeChild(window);
}

namespace {

const QString projectPattern = QStringLiteral("*.quelvar");

const QString projectFilter = QStringLiteral("Quelvar projects (*.quelvar)");

// The chosen project file name, with the extension where it has none; none for a cancelled dialog.
std::optional<std::filesystem::path> chosenProjectFile(const QString& answer, bool saving) {
    if (answer.isEmpty() || answer == projectPattern) return std::nullopt;
    const QString extension = QString::fromLatin1(projectExtension.data(), qsizetype(projectExtension.size()));
    if (saving && !answer.endsWith(extension, Qt::CaseInsensitive)) return (answer + extension).toStdString();
    return answer.toStdString();
}

}  // namespace

bool MainWindow::refuseWhileBusy(const QString& what) {
    // The windows change under a calculation or an opening: a project is neither taken from them
    // nor put into them then.
    if (!openingProject_ && !ComputationRun::anyRunning()) return false;
    prompts_.message(
        QStringLiteral("A calculation or the opening of a project is running. %1 when it has ended.").arg(what), {},
        Buttons::Ok, Icon::Information);
    return true;
}

void MainWindow::saveProject() {
    if (refuseWhileBusy(QStringLiteral("Save the project"))) return;
    // What the run lacks is said before a file is asked for.
    const QString missing = missingForProject(*this);
    if (!missing.isEmpty()) {
        prompts_.message(missing, QStringLiteral("Error"), Buttons::Ok, Icon::Error);
        return;
    }
    enterStartDir(state_);
    const std::optional<std::filesystem::path> path =
        chosenProjectFile(prompts_.saveFile(projectPattern, projectFilter, QStringLiteral("Save Project")), true);
    if (!path) return;
    try {
        ProjectFile project = gatherProject(*this, std::filesystem::absolute(*path).parent_path());
        if (openedRecordWindow_ && openedRecordWindow_ == recordWindow_) project.sourceText = openedProjectText_;
        writeProjectFile(*path, project);
    } catch (const std::exception& e) {
        prompts_.message(QString::fromStdString(e.what()), QStringLiteral("Error"), Buttons::Ok, Icon::Error);
        return;
    }
    state_.recordPath = path->string();
    projectPath_ = std::filesystem::absolute(*path);
    prompts_.message(QStringLiteral("Done"), QStringLiteral("Information"), Buttons::Ok, Icon::Information);
}

void MainWindow::openProject() {
    if (refuseWhileBusy(QStringLiteral("Open the project"))) return;
    enterStartDir(state_);
    const std::optional<std::filesystem::path> path =
        chosenProjectFile(prompts_.openFile(projectPattern, projectFilter, QStringLiteral("Open Project")), false);
    if (!path) return;
    // A project that cannot be used (not JSON, a later version, a value out of range, a record file
    // moved or changed) is refused before any window changes.
    ProjectFile project;
    try {
        project = readProjectFile(*path);
    } catch (const std::exception& e) {
        prompts_.message(QString::fromStdString(e.what()), QStringLiteral("Error"), Buttons::Ok, Icon::Error);
        return;
    }
    openingProject_ = true;
    try {
        NullProgress progress;
        if (!project.earthquakes.empty()) ProjectOpening(*this, prompts_, progress).run(project);
    } catch (const std::exception& e) {
        // The windows report their own failures; anything else stops the opening here.
        prompts_.message(QString::fromStdString(e.what()), QStringLiteral("Error"), Buttons::Ok, Icon::Error);
    }
    openingProject_ = false;
    if (project.suite) openSuite(*project.suite);
    openedRecordWindow_ = recordWindow_;
    openedProjectText_ = project.sourceText;
    projectPath_ = std::filesystem::absolute(*path);
}

TEffectiveWindow* MainWindow::tEffectiveWindow() const { return tEffectiveWindow_.data(); }

bool MainWindow::bringToFront(QWidget* window) {
    if (!window) return false;
    QMdiSubWindow* sub = subWindowOf(window);
    sub->show();
    sub->raise();
    mdiArea_->setActiveSubWindow(sub);
    return true;
}

void MainWindow::coefficientMethod() {
    // A second choice brings the window to the front. Closing it discards its state, so the next
    // choice opens a fresh one.
    if (bringToFront(tEffectiveWindow_)) return;
    auto* window = new TEffectiveWindow(state_, prompts_, printing_, *this);
    tEffectiveWindow_ = window;
    // Shown where it was designed to stand, not centred: it is opened from the menu directly.
    QMdiSubWindow* sub = subWindowOf(window);
    sub->setWindowFlags(sub->windowFlags() & ~Qt::WindowMinimizeButtonHint);
    showAt(window, 5160, 1350);
}

CapacitySpecWindow* MainWindow::capacitySpecWindow() const { return capacitySpecWindow_.data(); }

void MainWindow::capacitySpecMethod() {
    // As the coefficient method's: a second choice brings the window to the front.
    if (bringToFront(capacitySpecWindow_)) return;
    auto* window = new CapacitySpecWindow(state_, prompts_, printing_, *this);
    capacitySpecWindow_ = window;
    showchild(window);
}

PairSpectraWindow* MainWindow::pairSpectraWindow() const { return pairSpectraWindow_.data(); }

void MainWindow::pairSpectra() {
    // As the capacity method's: a second choice brings the window to the front.
    if (bringToFront(pairSpectraWindow_)) return;
    auto* window = new PairSpectraWindow(state_, prompts_);
    pairSpectraWindow_ = window;
    showchild(window);
}

void MainWindow::openSuite(const ProjectSuite& suite) {
    recordSuite();
    RecordSuiteWindow* window = recordSuiteWindow_.data();
    std::vector<SuitePair> pairs = projectSuitePairs(suite);
    std::vector<SuitePair> loaded;
    QStringList refused;
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        try {
            loadSuitePair(pairs[k]);
            loaded.push_back(std::move(pairs[k]));
        } catch (const std::exception& e) {
            refused << QStringLiteral("suite.pairs[%1]: %2").arg(k + 1).arg(QString::fromStdString(e.what()));
        }
    }
    try {
        window->showSuite(std::move(loaded), suite.settings,
                          suite.targetFile ? QString::fromStdString(suite.targetFile->resolved.string()) : QString());
    } catch (const std::exception& e) {
        refused << QString::fromStdString(e.what());
    }
    if (!refused.isEmpty())
        prompts_.message(QStringLiteral("The record suite is opened without what cannot be read:\n") +
                             refused.join(QLatin1Char('\n')),
                         QStringLiteral("Error"), Buttons::Ok, Icon::Error);
}

RecordSuiteWindow* MainWindow::recordSuiteWindow() const { return recordSuiteWindow_.data(); }

void MainWindow::recordSuite() {
    // As Pair Spectra: a second choice brings the window to the front.
    if (bringToFront(recordSuiteWindow_)) return;
    auto* window = new RecordSuiteWindow(state_, prompts_);
    recordSuiteWindow_ = window;
    // Wider than most document areas: at their top left corner, where as much of it as fits is in view.
    showAt(window, 0, 0);
}

void MainWindow::exitProgram() { QApplication::exit(0); }

void MainWindow::about() {
    AboutWindow window(this);
    window.exec();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the program at once: no child is asked, nothing is saved.
    event->accept();
    QApplication::exit(0);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The background picture is drawn for the size of the document area.
    if (watched == mdiArea_->viewport() && event->type() == QEvent::Resize) {
        const QSize size = mdiArea_->viewport()->size();
        if (!size.isEmpty()) mdiArea_->setBackground(QBrush(mainBackground(size)));
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace quelvar
