#include "ui/ComputationRun.h"

#include "ui/Prompts.h"
#include "ui/WindowChain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace quelvar {

namespace {

// The window that holds the program's run, how deep its runs are nested and whether a close
// of it waits for the end.
struct Holder {
    QPointer<QWidget> window;
    const QWidget* address = nullptr;  // compared only, never read: the window may be going
    int depth = 0;
    bool closeAsked = false;
};
Holder holder;

}  // namespace

QString ComputationRun::busyText() {
    return QStringLiteral("Another calculation is running. Start this one when it has ended.");
}

ComputationRun::ComputationRun(QWidget& window, Prompts& prompts, const ProgressPanel& panel,
                               std::initializer_list<QWidget*> controls)
    : window_(&window), panel_(panel), progress_(panel.bar) {
    if (holder.depth > 0 && holder.address != &window) {
        prompts.message(busyText(), {}, Buttons::Ok, Icon::Information);
        return;
    }
    started_ = true;
    outer_ = holder.depth == 0;
    if (outer_) {
        holder.window = &window;
        holder.address = &window;
        holder.closeAsked = false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (panel_.bar) panel_.bar->setValue(0);
    }
    // A step shows the panel again where a failure of an earlier step hid it for its message.
    if (panel_.frame) panel_.show();
    ++holder.depth;
    for (QWidget* control : controls) {
        controls_.emplace_back(control, control->isEnabled());
        control->setEnabled(false);
    }
    if (panel_.cancel) {
        panel_.cancel->setEnabled(true);
        cancelConnection_ = QObject::connect(panel_.cancel, &QPushButton::clicked, panel_.cancel,
                                             [this] { progress_.cancel(); });
    }
}

ComputationRun::~ComputationRun() { end(); }

bool ComputationRun::end() {
    if (!started_ || ended_) return !window_.isNull();
    ended_ = true;
    QObject::disconnect(cancelConnection_);
    for (auto& [control, enabled] : controls_)
        if (control) control->setEnabled(enabled);
    --holder.depth;
    if (!outer_) return !window_.isNull();
    if (panel_.frame && window_) {
        if (panel_.bar) panel_.bar->setValue(0);
        panel_.hide();
    }
    QApplication::restoreOverrideCursor();
    const bool closeAsked = holder.closeAsked;
    holder = Holder{};
    // The close waits until the handler that ran the computation has returned.
    if (closeAsked && window_) {
        QPointer<QWidget> window = window_;
        QTimer::singleShot(0, window, [window] { closeChild(window); });
    }
    return !window_.isNull();
}

bool ComputationRun::running(const QWidget& window) { return holder.depth > 0 && holder.address == &window; }

bool ComputationRun::anyRunning() { return holder.depth > 0; }

bool ComputationRun::deferClose(QWidget& window, QCloseEvent* event) {
    if (!running(window)) return false;
    holder.closeAsked = true;
    event->ignore();
    return true;
}

}  // namespace quelvar
