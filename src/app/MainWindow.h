#pragma once
// The program's main window: a multiple-document area with the "Project" menu.

#include "app/AnsweringPrompts.h"
#include "ui/WindowChain.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace quelvar {

class CapacitySpecWindow;
class PairSpectraWindow;
class RecordSuiteWindow;
struct ProjectSuite;
class Printing;
class Prompts;
class RecordInputWindow;
class TEffectiveWindow;
struct ProjectState;
struct ReadRecord;

// The answer to "Number of Both Components ?  (Earthquakes)" as a count of earthquakes: its
// lenient value rounded half to even, when it is one of 1 to maxQuakes.
std::optional<std::int32_t> quakeCountOf(const QString& answer);
// The answer to "Data's First Line ?" as a line: its lenient value, when it is a whole line number
// of 1 or more.
std::optional<double> dataFirstLineOf(const QString& answer);

class MainWindow final : public QMainWindow, public ChildHost {
    Q_OBJECT
public:
    MainWindow(ProjectState& state, Prompts& prompts, Printing& printing, QWidget* parent = nullptr);

    ProjectState& state() { return state_; }
    const ProjectState& state() const { return state_; }
    // The prompts every window of the program asks through (answered by the project while one is
    // being opened).
    AnsweringPrompts& prompts() { return prompts_; }
    QMdiArea* mdiArea() const { return mdiArea_; }

    // Shows `window` as a child window centred in the main window (see childPosition); the window
    // is wrapped in a sub-window of the document area on its first showing.
    QMdiSubWindow* showchild(QWidget* window) override;

    // Shows `window` as a child window at its own designed place in the document area, in twips.
    QMdiSubWindow* showAt(QWidget* window, int left, int top) override;

    // The windows of the scaling chain and the record window's Fourier window, made for the window
    // that opens them.
    QWidget* makeChainWindow(ChainWindow which, ProjectState& state, Prompts& prompts, QWidget& previous,
                             const QStringList& peakTargets) override;
    QWidget* makeFourierWindow(ProjectState& state, Prompts& prompts, QWidget& recordWindow) override;
    QWidget* makeProcessWindow(ProjectState& state, Prompts& prompts, QWidget& recordWindow) override;

    // The open "Input file parameters" window, or nullptr.
    RecordInputWindow* recordWindow() const;
    // The open "Calculate T-Effective" window, or nullptr.
    TEffectiveWindow* tEffectiveWindow() const;
    // The open "Capacity Spec Method" window, or nullptr.
    CapacitySpecWindow* capacitySpecWindow() const;
    // The open "Pair Spectra" window, or nullptr.
    PairSpectraWindow* pairSpectraWindow() const;
    // The open "Record Suite" window, or nullptr.
    RecordSuiteWindow* recordSuiteWindow() const;

    // Closes the record window and the windows that follow it: the record set is over.
    void closeRecordWindow();
    // The record window (opened for the first record of a set) shows `record`, read already, as
    // "Open/Add Record" shows a file it reads: a project's opening hands over what it read.
    void showReadRecord(ReadRecord record);

public slots:
    void openAddRecord();       // menu_open
    void saveProject();         // menu_saveproject: "Save Project…"
    void openProject();         // menu_openproject: "Open Project…"
    void coefficientMethod();   // PUSHOVER
    void capacitySpecMethod();  // menu_adrs
    void pairSpectra();         // menu_pairspectra: "Pair Spectra…"
    void recordSuite();         // menu_recordsuite: "Record Suite…"
    void exitProgram();         // menu_exit: ends at once
    void about();               // help: the modal About window

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens "Record Suite" with a project's suite; what cannot be read is said in one message.
    void openSuite(const ProjectSuite& suite);
    QAction* addItem(QMenu* menu, const char* name, const QString& caption, void (MainWindow::*slot)());
    QAction* addSeparator(QMenu* menu, const char* name);
    // True, after a message, while a calculation runs or a project is being opened.
    bool refuseWhileBusy(const QString& what);
    // The record window, opened when none is, takes its next record as `take` tells it and reads
    // (or shows) it; "First Line" then shows dataFirstLine.
    void feedRecordWindow(const std::function<void(RecordInputWindow&)>& take);
    // The sub-window that holds `window` in the document area, made on its first showing.
    QMdiSubWindow* subWindowOf(QWidget* window);
    // One window of its kind at a time: an open `window` is brought to the front (true); for none
    // (nullptr) nothing happens (false) and the caller opens a fresh one.
    bool bringToFront(QWidget* window);

    ProjectState& state_;
    AnsweringPrompts prompts_;
    Printing& printing_;
    QMdiArea* mdiArea_;
    QPointer<RecordInputWindow> recordWindow_;
    QPointer<TEffectiveWindow> tEffectiveWindow_;
    QPointer<CapacitySpecWindow> capacitySpecWindow_;
    QPointer<PairSpectraWindow> pairSpectraWindow_;
    QPointer<RecordSuiteWindow> recordSuiteWindow_;
    // The project the open record window was opened from, with the text it was read from: saved
    // again, the fields this version does not know are kept.
    QPointer<RecordInputWindow> openedRecordWindow_;
    std::string openedProjectText_;
    // The project file last saved or opened (absolute); empty before. Names a report's footer.
    std::filesystem::path projectPath_;
    bool openingProject_ = false;
};

}  // namespace quelvar
