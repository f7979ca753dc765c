#pragma once
// "Process record": the processing steps of the record the record window shows (or of its pair):
// baseline, taper, Butterworth filter; the acceleration, velocity and displacement before and
// after, the Fourier amplitudes before and after with the corners, the Husid plot with the
// significant durations, the intensity measures of each component; "Apply" puts the processed
// records in place of the records in the record window, "Revert" gives the files' records back.
// A separate top-level window that the record window owns.

#include "processing/IntensityMeasures.h"
#include "processing/RecordProcessing.h"
#include "records/RecordFile.h"
#include "ui/WindowBase.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace quelvar {

class LineDiagram;
class Prompts;
class RecordInputWindow;
class TextTableModel;
struct ProjectState;

// The baselines of the "Baseline" list, in its order: none, the mean, polynomials of order 1 to 3
// fitted to the acceleration, then to the velocity.
const std::vector<Baseline>& baselineChoices();
// A baseline as the list names it ("None", "Mean", "Order 2 (acceleration)", "Order 1 (velocity)").
QString baselineCaption(const Baseline& baseline);
// A measure as the window's table shows it: four significant digits.
QString measureText(double value);

class ProcessWindow final : public WindowBase {
    Q_OBJECT
public:
    // Works on the records of the earthquake `records` shows; `records` outlives the window, which
    // it owns.
    ProcessWindow(ProjectState& state, Prompts& prompts, RecordInputWindow& records, QWidget* parent = nullptr);
    ~ProcessWindow() override;

    // The steps the boxes give. Throws quelvar::Error naming the box for a text that is not a number.
    ProcessingSteps steps() const;
    // Sets the boxes to `steps`, as a user types them.
    void setSteps(const ProcessingSteps& steps);

    // One component worked on: its records before and after and their measures.
    struct Result {
        Component component = Component::X;
        LineRange lines;
        std::string unit;         // of the record's file, canonical
        ProcessedRecord record;   // in g, cm/s, cm
        std::vector<double> samples;  // the processed acceleration in the record's unit
        IntensityMeasures before, after;
    };
    // The results of the latest "Process" (or "Apply"), the component shown first.
    const std::vector<Result>& results() const { return results_; }
    // The components Apply and Revert work on: the one chosen, or both with "The pair".
    std::vector<Component> components() const;

    // Controls, named as their objects.
    QGroupBox* frmRecords;      // "Records"
    QRadioButton* optX;         // "Acceleration X"
    QRadioButton* optY;         // "Acceleration Y"
    QCheckBox* chkPair;         // "The pair (X and Y)": Apply, Revert and the measures take both
    QGroupBox* frmSteps;        // "Steps"
    QLabel* lblBaseline;        // "Baseline :"
    QComboBox* cboBaseline;
    QLabel* lblTaper;           // "Taper (%) :"
    QLineEdit* txtTaper;        // share of the length in the two cosine ends, %
    QLabel* lblLowCut;          // "Low-cut (Hz) :"
    QLineEdit* txtLowCut;       // high-pass corner; empty for none
    QLabel* lblHighCut;         // "High-cut (Hz) :"
    QLineEdit* txtHighCut;      // low-pass corner; empty for none
    QLabel* lblOrder;           // "Order (1 to 8) :"
    QLineEdit* txtOrder;
    QCheckBox* chkCausal;       // "Causal (forward only)"
    QLabel* lblEffective;       // the effective order and the padding
    QPushButton* cmdProcess;    // "Process"
    QPushButton* cmdApply;      // "Apply"
    QPushButton* cmdRevert;     // "Revert"
    QPushButton* cmdClose;      // "Close"
    QLabel* lblApplied;         // what the record window shows now
    QFrame* picStrips;          // the three strips, one diagram menu
    LineDiagram* picAcceleration;
    LineDiagram* picVelocity;
    LineDiagram* picDisplacement;
    LineDiagram* picFourier;    // Fourier amplitudes, log-log, corners marked
    LineDiagram* picHusid;      // normalised Arias intensity, D5-75 and D5-95 marked
    QTableView* gridMeasures;   // the measures of each component, before and after
    QPushButton* cmdCopy;       // "Copy table"

    // The measures table as "Copy table" puts it on the clipboard: a header line of the columns
    // with their units, one row per record, tab-separated, numbers in roundTripText, CR LF.
    QString measuresText() const;

public slots:
    void process();  // cmdProcess
    void apply();    // cmdApply
    void revert();   // cmdRevert
    void copyTable();  // cmdCopy

private:
    void layOut();
    // Processes the components worked on from their files' records with the boxes' steps; throws
    // quelvar::Error with the reason, leaving the shown results as they were.
    std::vector<Result> processRecords() const;
    void showResults(std::vector<Result> results);
    void showApplied();
    void setCaption();

    ProjectState& state_;
    RecordInputWindow& records_;
    TextTableModel* measuresModel_;
    std::vector<Result> results_;
};

}  // namespace quelvar
