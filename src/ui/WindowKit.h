#pragma once
// Small helpers that every window uses to build its controls and to handle its frame.

#include "base/Twips.h"
#include "text/Numbers.h"
#include "ui/AccessibleNames.h"
#include "ui/FormBuilder.h"
#include "ui/WindowChain.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QString>
#include <QWidget>

#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace quelvar {

// One long computation at a time in the whole program. A window's run holds a claim while it
// runs; a run that another window tries to start meanwhile (its events keep being handled) gets
// no claim and does not start.
class RunClaim {
public:
    RunClaim() : held_(!active_) { active_ = true; }
    ~RunClaim() {
        if (held_) active_ = false;
    }
    RunClaim(const RunClaim&) = delete;
    RunClaim& operator=(const RunClaim&) = delete;
    explicit operator bool() const { return held_; }

    // Message for the window whose start was refused.
    static QString busyText() {
        return QStringLiteral("Another calculation is running. Start this one when it has ended.");
    }

private:
    bool held_;
    static inline bool active_ = false;
};

// The wait cursor for the lifetime of the object.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace quelvar
