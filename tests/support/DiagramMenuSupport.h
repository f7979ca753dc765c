#pragma once
// Window tests of a diagram's right-click menu: a right click on a widget of the diagram, the
// texts of the menu that opens and, on request, one of its actions triggered.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace quelvar::test {

// Right-clicks `widget` at `at` and returns the texts of the menu shown (empty when none opened).
// When `trigger` names an action (copyImage, saveImage, copyData) it is triggered before the menu
// closes.
inline QStringList rightClickMenu(QWidget* widget, const QString& trigger = {}, QPoint at = {20, 20}) {
    QStringList shown;
    // A timer of this call: where no menu opens it is gone before it could fire.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions()) shown << action->text();
            if (!trigger.isEmpty()) {
                if (auto* action = menu->findChild<QAction*>(trigger)) action->trigger();
            }
            menu->close();
        }
    });
    timer.start(0);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    return shown;
}

// Right-clicks `widget`, triggers "Copy data" and returns the clipboard's text.
inline QString copiedDiagramData(QWidget* widget) {
    QApplication::clipboard()->clear();
    rightClickMenu(widget, QStringLiteral("copyData"));
    return QApplication::clipboard()->text();
}

}  // namespace quelvar::test
