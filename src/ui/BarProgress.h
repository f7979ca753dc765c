#pragma once
// The progress sink of a computing window: it moves the window's progress bar by one unit per
// step and lets pending events run, so that the window repaints and stays responsive while the
// computation runs; events run at most every few milliseconds, so that a fast computation is
// not slowed down by repainting. A run with a "Cancel" button stops at the first step after the
// button was pressed: the sink throws RunCancelled there, which ends the computation.

#include "base/Error.h"
#include "base/ProgressSink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>

#include <algorithm>

namespace quelvar {

// Thrown by a sink whose run was cancelled; the window that computes says nothing and keeps what it
// had before the run.
class RunCancelled final : public Error {
public:
    RunCancelled() : Error("The calculation was cancelled.") {}
};

class BarProgress final : public ProgressSink {
public:
    explicit BarProgress(QProgressBar* bar) : bar_(bar) {}

    void begin(int maximum) override {
        value_ = 0;
        if (bar_) {
            bar_->setRange(0, std::max(maximum, 0));
            bar_->setValue(0);
        }
        letEventsRun();
    }
    void advance() override {
        ++value_;
        if (bar_) bar_->setValue(std::min(value_, bar_->maximum()));
        if (sinceEvents_.hasExpired(eventInterval)) letEventsRun();
    }
    // Asks the run to stop at its next step (the "Cancel" button's click, while events run).
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }

    void end(int maximum) override {
        value_ = 0;
        if (bar_) {
            bar_->setRange(0, std::max(maximum, 0));
            bar_->setValue(0);
        }
    }

private:
    static constexpr qint64 eventInterval = 15;  // ms

    void letEventsRun() {
        QCoreApplication::processEvents();
        sinceEvents_.start();
        if (cancelled_) throw RunCancelled();
    }

    QPointer<QProgressBar> bar_;
    QElapsedTimer sinceEvents_;
    int value_ = 0;
    bool cancelled_ = false;
};

}  // namespace quelvar
