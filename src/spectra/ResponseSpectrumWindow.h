#pragma once
// "Response spectrum": the damping ratio and the spectral quantity, the response spectra of all
// earthquakes (computeResponseSpectra), the spectrum of one component in the diagram, the export
// of the records and spectra as one text table, and "Next" on to the comparison window.

#include "spectra/DampingSource.h"
#include "ui/PeakTargetBoxes.h"
#include "ui/ProgressPanel.h"
#include "ui/WindowBase.h"
#include "ui/WindowChain.h"
#include "spectra/ResponseSpectrum.h"
#include "spectra/SpectrumScaling.h"  // computedSpectrumSlot

#include <QString>

#include <cstddef>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace quelvar {

class ChildHost;
class PlotView;
class Prompts;
class SpecComparingWindow;
struct ProjectState;

// The name of a spectral quantity on a diagram axis and in its data, with the unit of the records
// in g: "Sa (g)" for the pseudo-acceleration, the record's unit times seconds for the velocities
// ("PSv (g·s)", "Sv (g·s)") and times seconds squared for the displacement ("Sd (g·s²)").
std::string spectrumAxisName(SpectrumQuantity quantity);

class ResponseSpectrumWindow final : public WindowBase, public DampingSource {
    Q_OBJECT
public:
    ResponseSpectrumWindow(ProjectState& state, Prompts& prompts, ChildHost& host, QWidget* parent = nullptr);
    ~ResponseSpectrumWindow() override;

    // Computes the spectra of earthquakes 1 to maxnumberfile with damping ratio beta and the
    // quantity of the check boxes, the progress on pbar. Success: the progress panel hides, "Next"
    // and "Export" are enabled. Failure: the description under the title "Error", "Next" disabled.
    // Refused while a run is in progress.
    void calculate(double beta, std::int32_t maxnumberfile);

    // The quantity the check boxes ask for: Velocity, else Displacement, else Ps.Velocity, else
    // pseudo-acceleration.
    SpectrumQuantity selectedQuantity() const;
    // The damping ratio typed in "Damping :", or no value when the box does not begin with a number
    // (an empty box, letters). The comparison window computes its spectra with it.
    std::optional<double> damping() const override;
    // Whether calculate ran since the window was made (successfully or not).
    bool calculated() const { return calculated_; }
    // Whether the latest calculate computed every spectrum.
    bool calculationSucceeded() const { return succeeded_; }
    // The text of "Damping :" as it stands.
    QString dampingText() const;
    // Sets "Damping :" and checks the box of `quantity` (none for pseudo-acceleration), as a user
    // types and clicks them.
    void applyInputs(const QString& damping, SpectrumQuantity quantity);
    // "Calculate" of the spectra the workflow computed already into ProjectState, for the quantity
    // of the check boxes: the window stands as a successful calculation leaves it and draws them.
    void adoptSpectra();
    // The comparison window "Next" opened, or nullptr.
    // (A template so that this header needs only the window's name; its callers include its header.)
    template <class Window = SpecComparingWindow>
    Window* comparisonWindow() const {
        return qobject_cast<Window*>(chain_.next());
    }
    // Controls, named as their objects.
    QGroupBox* Frame1;            // "Input"
    QLabel* Label1;               // " Damping :"
    QLineEdit* Xbeta;             // damping ratio
    QLabel* Label2;               // "Select earthquake :"
    QComboBox* Combo1;            // earthquakes "1" to quakeCount
    QRadioButton* Option1;        // "Acceleration X"
    QRadioButton* Option2;        // "Acceleration Y"
    QCheckBox* Check1;            // "Displacement"
    QCheckBox* Check2;            // "Ps.Velocity"
    QCheckBox* Check3;            // "Velocity"
    QLabel* Label4;               // quantity of the latest calculation
    QPushButton* Command1;        // "Calculate"
    QPushButton* Command3;        // "Show diagram", never visible
    PlotView* plot;               // readout label Label8
    ProgressPanel progressPanel;  // on the plot while a calculation runs: Label3 "Please Wait...", pbar
    QPushButton* Command5;        // "Export"
    QPushButton* Command2;        // "Back"
    QPushButton* Command4;        // "Next"
    // Peak targets handed on to the comparison window; hidden.
    PeakTargetBoxes peakTargets;

public slots:
    void calculateClicked();  // Command1
    void showDiagram();       // Command3: calculates first when needed, then draws the selected series
    void exportTable();       // Command5
    void next();              // Command4
    void back();              // Command2

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void layOut();
    void load();
    void setRunButtonsEnabled(bool enabled);
    // The spectra of `quantity` are computed: "Next" and "Export" are usable.
    void spectraComputed(SpectrumQuantity quantity);
    std::optional<double> dampingOrRefusal();
    void freezeInputs();
    void checkClicked(QCheckBox* clicked);
    void drawSelected();
    void openComparisonWindow();

    ProjectState& state_;
    ChildHost& host_;
    bool calculated_ = false;
    bool succeeded_ = false;
    // The quantity of the latest calculation, which the spectra hold.
    SpectrumQuantity shownQuantity_ = SpectrumQuantity::PseudoAcceleration;
    WindowChain chain_;  // to the comparison window "Next" opens
};

}  // namespace quelvar
