#pragma once
// Gives every widget without an accessible description its object name as description, so screen
// readers and automation tools address each control by its name.

#include <QObject>

namespace quelvar {

class AccessibleNames final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Installs one AccessibleNames filter on the running application.
void installAccessibleNames();

}  // namespace quelvar
