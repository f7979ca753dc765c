#include "app/AccessibleNames.h"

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

}  // namespace quelvar
