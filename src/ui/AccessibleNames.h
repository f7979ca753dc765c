#pragma once
// Gives every widget without an accessible description its object name as description, so screen
// readers and automation tools address each control by its name.

#include <QObject>

class QWidget;

namespace quelvar {

class AccessibleNames final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Installs one AccessibleNames filter on the running application.
void installAccessibleNames();

// Announces a separate top-level window to accessibility tools as a window named by its title; a
// plain widget is announced as a client area ("filler" on AT-SPI). Called in the window's
// constructor, before anything asks for the window's accessible interface.
void announceAsWindow(QWidget* window);

}  // namespace quelvar
