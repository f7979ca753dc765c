#pragma once
// One long computation of a window. A run claims the program's single run (a run that another
// window asks for meanwhile, while this one lets events through, is refused with a message),
// disables the controls it is given, shows the progress panel, supplies the progress sink that
// moves the bar and lets events run, keeps the wait cursor, and defers a close of the window
// until it ends. Everything is undone when the run ends, on every path. The panel's "Cancel" button,
// where it has one, stays enabled and stops the run at its next step (the sink throws RunCancelled).

#include "ui/BarProgress.h"
#include "ui/ProgressPanel.h"

#include <QPointer>
#include <QWidget>

#include <initializer_list>
#include <utility>
#include <vector>

class QCloseEvent;

namespace quelvar {

class Prompts;

class ComputationRun {
public:
    // Starts a run of `window`. When another window's run is in progress, shows
    // "Another calculation is running. ..." through `prompts` and the run does not start (false).
    // A run started while the same window already runs (one step of a larger computation) joins it:
    // it shares the claim, shows the panel again, and only the outer run undoes the claim, the
    // panel and the cursor.
    ComputationRun(QWidget& window, Prompts& prompts, const ProgressPanel& panel,
                   std::initializer_list<QWidget*> controls = {});
    ~ComputationRun();
    ComputationRun(const ComputationRun&) = delete;
    ComputationRun& operator=(const ComputationRun&) = delete;

    // Whether the run started.
    explicit operator bool() const { return started_; }
    // The bar of the panel, moved by the computation.
    ProgressSink& progress() { return progress_; }
    // Ends the run before its end of scope (to report a failure with the panel gone); a second
    // call does nothing. Returns whether the window is still there.
    bool end();

    // Whether `window` has a run in progress.
    static bool running(const QWidget& window);
    // Whether any window has a run in progress.
    static bool anyRunning();
    // For a window's closeEvent: while the window runs, the close is ignored and done when the run
    // ends (true); otherwise nothing happens (false).
    static bool deferClose(QWidget& window, QCloseEvent* event);

    // The message of a refused start.
    static QString busyText();

private:
    QPointer<QWidget> window_;
    ProgressPanel panel_;
    BarProgress progress_;
    std::vector<std::pair<QPointer<QWidget>, bool>> controls_;
    bool started_ = false;
    bool outer_ = false;
    bool ended_ = false;
    QMetaObject::Connection cancelConnection_;
};

}  // namespace quelvar
