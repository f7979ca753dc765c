#include "ui/WindowChain.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QObject>
#include <QVariant>

namespace quelvar {

namespace {

// Marks a window whose close comes from the window before it; it stays marked, so that a close
// deferred until a computation ends still asks nothing.
constexpr const char* chainClosingProperty = "quelvarClosedByChain";

// Takes the minimise and maximise buttons off the frame a window is put into.
class CloseButtonOnly final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ParentChange) {
            if (auto* frame = qobject_cast<QMdiSubWindow*>(static_cast<QWidget*>(watched)->parentWidget()))
                frame->setWindowFlags(frame->windowFlags() &
                                      ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        }
        return false;
    }
};

}  // namespace

void offerCloseButtonOnly(QWidget* window) { window->installEventFilter(new CloseButtonOnly(window)); }

QWidget* frameOf(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
    return window;
}

void closeChild(QWidget* window) {
    if (window) frameOf(window)->close();
}

void hideChild(QWidget* window) {
    if (window) frameOf(window)->hide();
}

void WindowChain::open(ChildHost& host, ChainWindow which, ProjectState& state, Prompts& prompts, QWidget& owner,
                       const QStringList& peakTargets) {
    if (QWidget* next = host.makeChainWindow(which, state, prompts, owner, peakTargets)) open(host, next);
}

void WindowChain::open(ChildHost& host, QWidget* next) {
    closeNext();
    next_ = next;
    host.showchild(next);
}

void WindowChain::closeNext() {
    if (!next_) return;
    QWidget* next = next_;
    next_ = nullptr;
    next->setProperty(chainClosingProperty, true);
    closeChild(next);
}

bool WindowChain::closedByChain(const QWidget* window) {
    return window && window->property(chainClosingProperty).toBool();
}

}  // namespace quelvar
