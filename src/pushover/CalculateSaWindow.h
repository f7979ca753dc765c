#pragma once
// "Calculate SA": the spectral acceleration calculator of the coefficient method, opened modally
// by "Cal" of the target displacement window. It builds a design spectrum on its own period grid, or
// reads a period-and-Sa file, draws it over the period axis, and "Calculate Sa" interpolates Sa
// at te_input, hands it back (saCalculated) and closes. Its spectrum is its own: the record
// scaling workflow's design spectrum in ProjectState is left alone.

#include "base/ProjectState.h"
#include "pushover/SpectralAcceleration.h"
#include "ui/WindowBase.h"
#include "ui/SpectrumPanel.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quelvar {

class PlotView;
class Prompts;

class CalculateSaWindow final : public WindowBase {
    Q_OBJECT
public:
    // A separate window over `parent`, modal for the whole program, deleted when it closes.
    CalculateSaWindow(ProjectState& state, Prompts& prompts, QWidget* parent = nullptr);
    ~CalculateSaWindow() override;

    double te_input = 0;  // the period at which Sa is wanted, set before the window is shown
    double sa_cal = 0;    // the interpolated Sa; 0 until computed

    // The spectrum shown, built by "Show Diagram" or read by "Browse".
    const CalculatorSpectrum& spectrum() const { return spectrum_; }
    // The boxes and options "Show Diagram" reads.
    CalculateSaBoxes boxes() const;

    // Controls, named as their objects.
    QGroupBox* Framex;      // "Input"
    QGroupBox* fsoil;       // "Soil"
    QRadioButton* Option1;  // "I"
    QRadioButton* Option2;  // "II"
    QRadioButton* Option3;  // "III"
    QRadioButton* Option4;  // "IV"
    QGroupBox* Frisk;       // "Hazard"
    QRadioButton* Option5;  // "Low"
    QRadioButton* Option6;  // "High"
    QLabel* tstartLabel;    // "T (start) ="
    QLineEdit* tstart;
    QLabel* tstartUnit;  // "sec"
    QLabel* tendLabel;   // "T (end) ="
    QLineEdit* tend;
    QLabel* tendUnit;    // "sec"
    QLabel* xstepLabel;  // "Step ="
    QLineEdit* xstep;
    QLabel* Label8;         // "Scale(A) ="
    QLineEdit* xscale;      // A
    QCheckBox* Check1;      // "From File"
    QPushButton* Command4;  // "Browse"
    QPushButton* Command6;  // "Show Diagram"
    PlotView* plot;         // readout Label7, zoom caption Label11
    QPushButton* Command7;  // "Calculate Sa"

signals:
    // "Calculate Sa" found sa_cal; the window closes after it.
    void saCalculated(double sa);

public slots:
    void showDiagram();  // Command6
    void browse();       // Command4
    void calculateSa();  // Command7

protected:
    // The time-step message is a plain box.
    MessageLook failureLook(const std::exception& failure) const override;

private:
    void layOut();
    void fromFileToggled(bool checked);
    void drawSpectrum();

    ProjectState& state_;
    SpectrumPanel panel_;  // the soil, hazard and period grid controls above
    CalculatorSpectrum spectrum_;
};

}  // namespace quelvar
