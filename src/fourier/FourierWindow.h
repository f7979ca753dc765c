#pragma once
// "Fourier Transform": the amplitude spectrum of the record that the record window shows, its
// strongest frequencies, the time history rebuilt from the spectrum, the amplitude plot and the
// two exports. A separate top-level window.

#include "base/ProjectState.h"
#include "fourier/FourierTransform.h"
#include "ui/ProgressPanel.h"
#include "ui/WindowBase.h"

#include <QPointer>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace quelvar {

class OmegaCalculatorWindow;
class PlotView;
class Prompts;
class RecordSource;
class TextTableModel;

class FourierWindow final : public WindowBase {
    Q_OBJECT
public:
    // Reads the record that `records` shows (the earthquake quakeIndex in its selected component);
    // `records` outlives the window, which the record window makes its parent. The window is always
    // a top-level window; a parent only ties its lifetime to the parent's.
    FourierWindow(ProjectState& state, Prompts& prompts, RecordSource& records, QWidget* parent = nullptr);
    ~FourierWindow() override;

    // The spectrum as the table shows it.
    const FourierSpectrum& spectrum() const { return spectrum_; }
    // The frequency step in force: as last read from "Delta omega=", or the "Omega Stp=" that
    // replaced it in the latest "Accel".
    double deltaOmega() const { return deltaOmega_; }
    bool exportReady() const { return exportReady_; }
    // The omega calculator opened by "T", or nullptr.
    OmegaCalculatorWindow* calculator() const;
    // "Omega Lim=" takes `text`, as the omega calculator's "Transfer" hands it over.
    void setOmegaLimit(const QString& text);

    // Controls, named as their objects.
    QLabel* omegaLimLabel;    // "Omega Lim="
    QLineEdit* Text1;         // omega limit, rad/s
    QLabel* omegaLimUnit;     // "Rad/Sec"
    QLabel* deltaOmegaLabel;  // "Delta omega="
    QLineEdit* Text2;         // frequency step, rad/s
    QPushButton* Command7;    // "T": the omega calculator
    QPushButton* Command1;    // "GO--!"
    QLabel* omega1Label;      // "Omega1="
    QLineEdit* Text3;         // frequency of the largest amplitude
    QLabel* fAmpLabel;        // "F.Amp="
    QLineEdit* Text4;         // largest amplitude
    QLabel* periodLabel;      // "Rad/Sec,T(s)="
    QLabel* Label11;          // period of "Omega1="
    QPushButton* Command9;    // "Export.fft"
    QPushButton* Command8;    // "Ok"
    QPushButton* Command3;    // "Accel"
    QPushButton* Command4;    // "Export"
    QTableView* Grid1;        // spectrum table
    QTableView* Grid3;        // found-frequencies table
    QTableView* Grid2;        // time table
    QLabel* timeLabel;        // "Time(Sec)="
    QLineEdit* Text5;         // length of the rebuilt history, s
    QLabel* deltaTLabel;      // "Delta t ="
    QLineEdit* Text6;         // time step of the rebuilt history, s
    QCheckBox* Check1;        // "No. Omega="
    QLineEdit* Text8;         // number of frequencies to find
    QLabel* omegaStpLabel;    // "Omega Stp="
    QLineEdit* Text9;         // separation of found frequencies, rad/s
    QPushButton* Command5;    // "Find Omega"
    PlotView* plot;           // amplitude plot
    ProgressPanel Picbar;     // shown while computing: waitLabel "Please Wait...............", pbar

public slots:
    void transform();        // Command1 "GO--!"
    void findFrequencies();  // Command5 "Find Omega"
    void rebuild();          // Command3 "Accel"
    void exportTime();       // Command4 "Export"
    void exportSpectrum();   // Command9 "Export.fft"
    void ok();               // Command8 "Ok"
    void showCalculator();   // Command7 "T"

protected:
    // Too many steps is a notice: the information icon.
    MessageLook failureLook(const std::exception& failure) const override;

private:
    struct RecordRange;

    void layOut();
    void omegaCountToggled(bool checked);
    // The contents of a box that must hold a number greater than 0; throws quelvar::Error naming
    // the box otherwise. Locale-aware boxes read with the system's separators.
    double positiveLocale(const QLineEdit* box, const char* caption) const;
    double positiveLenient(const QLineEdit* box, const char* caption) const;
    // Omega Lim= / Delta omega= as a frequency count; throws quelvar::Error for a box that cannot
    // be used, and TooManySteps for a grid of more frequencies than a spectrum may have.
    std::int32_t readFrequencyCount(double& deltaOmega) const;
    // The frequency count of the boxes for a computation that reads the spectrum of the latest GO;
    // throws quelvar::Error when the boxes ask for more rows than it has.
    void requireSpectrumRows(double count) const;
    RecordRange readRecord() const;
    void drawAmplitudePlot();

    ProjectState& state_;
    RecordSource& records_;
    QPointer<OmegaCalculatorWindow> calculator_;
    TextTableModel* spectrumModel_;
    TextTableModel* foundModel_;
    TextTableModel* timeModel_;
    FourierSpectrum spectrum_;
    std::vector<FoundFrequency> found_;
    TimeHistory history_;
    double deltaOmega_ = 0;
    double plottedDeltaOmega_ = 0;  // the frequency step of the drawn amplitudes
    std::string amplitudeName_;     // "Amplitude (g·s)": the record's unit times seconds
    bool exportReady_ = false;
};

}  // namespace quelvar
