#include "fourier/OmegaCalculatorWindow.h"

#include "base/Error.h"
#include "fourier/FourierExport.h"
#include "fourier/FourierWindow.h"
#include "text/Numbers.h"
#include "ui/FormBuilder.h"
#include "ui/Prompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace quelvar {

OmegaCalculatorWindow::OmegaCalculatorWindow(Prompts& prompts, FourierWindow& fourier)
    : WindowBase({.name = "OmegaCalculatorWindow",
                  .title = QStringLiteral("Omega Calculator"),
                  .width = 3720,
                  .height = 1665,
                  .separate = true},
                 prompts, &fourier,
                 Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                     Qt::MSWindowsFixedSizeDialogHint),
      fourier_(fourier) {
    const Form form(this);
    Label1 = form.label("Label1", QStringLiteral("T (sec) ="), {120, 195, 1020, 285});
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text1 = form.box("Text1", QString(), {1200, 180, 1110, 315}, Label1);
    Text2 = form.box("Text2", QString(), {1200, 600, 1110, 315});
    Label2 = form.label("Label2", QStringLiteral("Rad/Sec"), {2400, 615, 900, 285});
    Command1 = form.button("Command1", QStringLiteral("Calculate"), {360, 1095, 1380, 375});
    Command2 = form.button("Command2", QStringLiteral("Transfer"), {1920, 1095, 1380, 375});
    Command2->setEnabled(false);

    connect(Command1, &QPushButton::clicked, this, &OmegaCalculatorWindow::calculate);
    connect(Command2, &QPushButton::clicked, this, &OmegaCalculatorWindow::transfer);
}

void OmegaCalculatorWindow::calculate() {
    const std::optional<double> omega = circularFrequency(leadingNumber(Text1->text().toStdString()));
    if (!omega) return;
    Text2->setText(qtext(shortestText(*omega)));
    Command2->setEnabled(true);
}

void OmegaCalculatorWindow::transfer() {
    const std::optional<double> omega = localeNumber(Text2->text().toStdString());
    try {
        if (!omega) throw Error("The circular frequency is not a number; \"Omega Lim=\" is left as it is.");
        fourier_.setOmegaLimit(qtext(shortestText(toInt32(*omega))));
    } catch (const Error& e) {
        showFailure(e);
        return;
    }
    close();
}

}  // namespace quelvar
