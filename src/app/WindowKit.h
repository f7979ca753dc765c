#pragma once
// Small helpers that every window uses to build its controls and to handle its frame.

#include "app/Twips.h"
#include "text/Numbers.h"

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

inline QString qtext(const std::string& text) { return QString::fromStdString(text); }

// The lenient value of a box's text.
inline double boxValue(const QLineEdit* box) { return leadingNumber(box->text().toStdString()); }

// The lenient value of a box that must hold a number greater than 0 (a factor, a period), or no
// value for a text that does not begin with a number, for 0, a negative or an infinite value.
inline std::optional<double> positiveBoxValue(const QLineEdit* box) {
    const double value = boxValue(box);
    if (value > 0 && std::isfinite(value)) return value;
    return std::nullopt;
}

// Gives a new control its object name, which is also the name tests and screen readers use.
template <class T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Captions in 8.25 pt at 15 twips per pixel (11 pixels), so that they fit the boxes laid out in twips.
inline void useCaptionFont(QWidget* window) {
    QFont font = window->font();
    font.setPixelSize(11);
    window->setFont(font);
}

// Announces a separate top-level window to accessibility tools as a window named by its title; a
// plain widget is announced as a client area ("filler" on AT-SPI). Called in the window's
// constructor, before anything asks for the window's accessible interface.
inline void announceAsWindow(QWidget* window) {
    static const char* const marker = "quelvarSeparateWindow";
    static const bool installed = [] {
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            auto* widget = qobject_cast<QWidget*>(object);
            if (widget && widget->isWindow() && widget->property(marker).toBool())
                return new QAccessibleWidget(widget, QAccessible::Window);
            return nullptr;
        });
        return true;
    }();
    (void)installed;
    window->setProperty(marker, true);
}

// Places a control at a position and size given in twips.
inline void place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

// The window's frame in the document area, or the window itself outside one.
inline QWidget* frameOf(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
    return window;
}

// Closes a child window through its frame; nothing for a window that is gone.
inline void closeChild(QWidget* window) {
    if (window) frameOf(window)->close();
}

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
