#pragma once
// The modal About window: the program's picture and its version.

#include <QDialog>

class QLabel;

namespace quelvar {

// "major.minor.revision" of the program, each number without leading zeros.
QString programVersion();

class AboutWindow final : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    QLabel* Label1;  // "Version :"
    QLabel* Label2;  // the version number

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace quelvar
