#include "fourier/OmegaCalculatorWindow.h"

#include "ui/WindowKit.h"
#include "base/Error.h"
#include "ui/Prompts.h"
#include "base/Twips.h"
#include "fourier/FourierExport.h"
#include "fourier/FourierWindow.h"
#include "text/Numbers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace quelvar {

namespace {

}  // namespace

OmegaCalculatorWindow::OmegaCalculatorWindow(Prompts& prompts, FourierWindow& fourier)
    : QWidget(&fourier, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::MSWindowsFixedSizeDialogHint),
      prompts_(prompts),
      fourier_(fourier) {
    setObjectName(QStringLiteral("OmegaCalculatorWindow"));
    setWindowTitle(QStringLiteral("Omega Calculator"));
    announceAsWindow(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twips(3720), twips(1665));
    useCaptionFont(this);

    Label1 = named(new QLabel(QStringLiteral("T (sec) ="), this), "Label1");
    Text1 = named(new QLineEdit(this), "Text1");
    Text2 = named(new QLineEdit(this), "Text2");
    Label2 = named(new QLabel(QStringLiteral("Rad/Sec"), this), "Label2");
    Command1 = named(new QPushButton(QStringLiteral("Calculate"), this), "Command1");
    Command2 = named(new QPushButton(QStringLiteral("Transfer"), this), "Command2");
    Label1->setBuddy(Text1);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(Label1, 120, 195, 1020, 285);
    place(Text1, 1200, 180, 1110, 315);
    place(Text2, 1200, 600, 1110, 315);
    place(Label2, 2400, 615, 900, 285);
    place(Command1, 360, 1095, 1380, 375);
    place(Command2, 1920, 1095, 1380, 375);
    Command2->setEnabled(false);

    connect(Command1, &QPushButton::clicked, this, &OmegaCalculatorWindow::calculate);
    connect(Command2, &QPushButton::clicked, this, &OmegaCalculatorWindow::transfer);
}

void OmegaCalculatorWindow::calculate() {
    const std::optional<double> omega = circularFrequency(leadingNumber(Text1->text().toStdString()));
    if (!omega) return;
    Text2->setText(QString::fromStdString(shortestText(*omega)));
    Command2->setEnabled(true);
}

void OmegaCalculatorWindow::transfer() {
    const std::optional<double> omega = localeNumber(Text2->text().toStdString());
    try {
        if (!omega) throw Error("The circular frequency is not a number; \"Omega Lim=\" is left as it is.");
        fourier_.Text1->setText(QString::fromStdString(shortestText(toInt32(*omega))));
    } catch (const Error& e) {
        prompts_.message(QString::fromStdString(e.what()), QStringLiteral("Error"), Buttons::Ok, Icon::Error);
        return;
    }
    close();
}

}  // namespace quelvar
