#include "app/AboutWindow.h"

#include "app/Pictures.h"
#include "base/Twips.h"
#include "app/Version.h"
#include "ui/WindowBase.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>

namespace quelvar {

QString programVersion() {
    return QStringLiteral("%1.%2.%3").arg(QUELVAR_VERSION_MAJOR).arg(QUELVAR_VERSION_MINOR).arg(QUELVAR_VERSION_PATCH);
}

AboutWindow::AboutWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Label1(new QLabel(QStringLiteral("Version :"), this)),
      Label2(new QLabel(programVersion(), this)) {
    setUpWindow(this, {.name = "AboutWindow",
                       .title = QStringLiteral("About"),
                       .width = 6000,
                       .height = 3600,
                       .deleteOnClose = false,
                       .captionFont = false});
    setModal(true);
    const QSize size = this->size();

    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, QBrush(aboutPicture(size)));
    setPalette(palette);
    setAutoFillBackground(true);

    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    for (QLabel* label : {Label1, Label2}) {
        QPalette text = label->palette();
        text.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(text);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    Label1->setGeometry(twips(1800), twips(2880), twips(1200), twips(300));
    Label2->setGeometry(twips(3000), twips(2880), twips(1500), twips(300));
}

void AboutWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        move(available.center() - rect().center());
    }
}

}  // namespace quelvar
