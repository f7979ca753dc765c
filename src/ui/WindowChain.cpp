#include "ui/WindowChain.h"

#include <QMdiSubWindow>
#include <QVariant>

namespace quelvar {

namespace {

// Marks a window whose close comes from the window before it; it stays marked, so that a close
// deferred until a computation ends still asks nothing.
constexpr const char* chainClosingProperty = "quelvarClosedByChain";

}  // namespace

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
