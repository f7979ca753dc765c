#include "ui/AccessibleNames.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace quelvar {

bool AccessibleNames::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->accessibleDescription().isEmpty() && !widget->objectName().isEmpty())
            widget->setAccessibleDescription(widget->objectName());
    }
    return false;
}

void installAccessibleNames() {
    auto* filter = new AccessibleNames(qApp);
    qApp->installEventFilter(filter);
}

void announceAsWindow(QWidget* window) {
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

}  // namespace quelvar
