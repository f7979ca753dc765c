#pragma once
// Small helpers that every window uses to build its controls and to handle its frame.

#include "app/Twips.h"
#include "text/Numbers.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QString>
#include <QWidget>

#include <string>

namespace quelvar {

inline QString qtext(const std::string& text) { return QString::fromStdString(text); }

// The lenient value of a box's text.
inline double boxValue(const QLineEdit* box) { return leadingNumber(box->text().toStdString()); }

// Gives a new control its object name, which is also the name tests and screen readers use.
template <class T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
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

// The wait cursor for the lifetime of the object.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace quelvar
