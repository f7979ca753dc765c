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

// The six hidden boxes Text2 ... Text7 through which the spectrum windows hand on the peak
// targets TX1, TY1, TX2, TY2, TX3, TY3 as texts.
using PeakTargetBoxes = std::array<QLineEdit*, 6>;

// Creates the six hidden boxes on `parent`, named Text2 ... Text7.
inline void makePeakTargetBoxes(QWidget* parent, const std::array<QLineEdit**, 6>& boxes) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        *boxes[i] = new QLineEdit(parent);
        (*boxes[i])->setObjectName(QStringLiteral("Text%1").arg(i + 2));
        (*boxes[i])->hide();
    }
}

// Copies the texts of one window's peak-target boxes into another's.
inline void copyPeakTargets(const PeakTargetBoxes& from, const PeakTargetBoxes& to) {
    for (std::size_t i = 0; i < from.size(); ++i) to[i]->setText(from[i]->text());
}

// The "Please Wait..............." panel with its progress bar, hidden, in the middle of a plot
// window of 9165 x 2565 twips, over the plot surface.
inline void makeProgressPanel(QWidget* plotWindow, QFrame*& panel, QLabel*& label, QProgressBar*& bar) {
    panel = named(new QFrame(plotWindow), "progressPanel");
    panel->setFrameShape(QFrame::Box);
    panel->setFrameShadow(QFrame::Plain);
    panel->setAutoFillBackground(true);
    place(panel, (9165 - 4500) / 2, (2565 - 1110) / 2, 4500, 1110);
    label = named(new QLabel(QStringLiteral("Please Wait..............."), panel), "Label3");
    place(label, 180, 150, 4140, 285);
    bar = named(new QProgressBar(panel), "pbar");
    bar->setTextVisible(false);
    place(bar, 180, 540, 4140, 375);
    panel->raise();
    panel->setVisible(false);
}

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
