#pragma once
// "Omega Calculator": turns a period into a circular frequency and hands it to the Fourier
// window's "Omega Lim=". A separate top-level window of its Fourier window.

#include "ui/WindowBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quelvar {

class FourierWindow;
class Prompts;

class OmegaCalculatorWindow final : public WindowBase {
    Q_OBJECT
public:
    // "Transfer" hands the frequency to `fourier`'s "Omega Lim="; the calculator lives no longer
    // than that window.
    OmegaCalculatorWindow(Prompts& prompts, FourierWindow& fourier);

    // Controls, named as their objects.
    QLabel* Label1;         // "T (sec) ="
    QLineEdit* Text1;       // period, s
    QLineEdit* Text2;       // circular frequency, rad/s
    QLabel* Label2;         // "Rad/Sec"
    QPushButton* Command1;  // "Calculate"
    QPushButton* Command2;  // "Transfer"

public slots:
    void calculate();  // Command1
    void transfer();   // Command2

private:
    FourierWindow& fourier_;
};

}  // namespace quelvar
