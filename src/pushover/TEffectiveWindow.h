#pragma once
// "Calculate T-Effective": the first window of the coefficient method. The user reads a pushover
// curve into the step table and the diagram, chooses the target step, finds the yield point of
// the bilinear idealisation (searched or typed) with the effective stiffness and period, and
// computes the R factors. A child window of the main window.

#include "pushover/Bilinear.h"
#include "pushover/PushoverCurve.h"
#include "pushover/TEffectiveSource.h"
#include "ui/Printing.h"
#include "ui/WindowBase.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

namespace quelvar {

class ChildHost;
class Printing;
class Prompts;
class PushoverDiagram;
class TargetDisplacementWindow;
class TextTableModel;
struct ProjectState;

class TEffectiveWindow final : public WindowBase, public TEffectiveSource {
    Q_OBJECT
public:
    // `host` shows the target displacement window that "Calculate Target Displacement" opens;
    // `printing` prints the diagram with the results.
    TEffectiveWindow(ProjectState& state, Prompts& prompts, Printing& printing, ChildHost& host,
                     QWidget* parent = nullptr);
    ~TEffectiveWindow() override;

    const TEffectiveState& state() const { return state_; }
    // The values of the latest hand-over, or none before the first.
    const std::optional<TargetHandOver>& lastHandOver() const { return lastHandOver_; }
    // The values the target displacement window would receive now; throws quelvar::Error naming
    // the box when a yield box or alfa1 starts with a number but is not one as a whole.
    TargetHandOver handOverValues() const;
    // D and F of the target point and the yield and start stiffness boxes, as they stand.
    TEffectiveValues tEffectiveValues() const override;
    // The target displacement window opened by the latest hand-over, while it is open.
    TargetDisplacementWindow* targetWindow() const;
    // The page that Print sends: the diagram with both label strips and the six lines of the results.
    PrintPage printPage() const;

    // Controls, named as their objects.
    QLabel* Label2;              // "Step 1 : Selecting Pushover File ( ... )"
    QLabel* Label1;              // "Select Pushover File :"
    QLineEdit* Text1;            // the chosen path
    QPushButton* Command1;       // "Browse"
    QLabel* Label3;              // "Step 2 : Drawing Diagram :"
    QTableView* Fg;              // the step table
    PushoverDiagram* Picture1;   // the diagram: yBar, xBar, picDiagram
    QLabel* Label20;             // "Select Device :"
    QComboBox* xprinter;         // printer names
    QPushButton* Command6;       // "Print"
    QLabel* Label4;              // "Collision in :"
    QLabel* Label19;             // the collision point
    QLabel* Label9;              // "Step 3 : Determine Yeld Point"
    QLabel* Label21;             // "Point.No for Cal Ki="
    QLineEdit* Text4;            // point number for Ki
    QLabel* Label7;              // how to start
    QLabel* Label10;             // the search progress line
    QLabel* Label6;              // "Start Tan : "
    QLineEdit* txtKi;            // Ki
    QCheckBox* Check1;           // "Show Ki Line"
    QLabel* Label30;             // "alfa1="
    QLineEdit* Text11;           // alfa1
    QLabel* Label28;             // the ratio of the slopes of the bilinear lines, in Persian
    QLabel* Label12;             // "Ratio :"
    QLineEdit* txtZarib;         // ratio of the collision force to Vy
    QLabel* Label16;             // "Set Default" of the ratio
    QLabel* Label13;             // "Tolerance :"
    QLineEdit* txtTolerance;     // relative area tolerance
    QLabel* Label17;             // "Set Default" of the tolerance
    QLabel* Label14;             // "X Yeld :"
    QLineEdit* txtXC2;           // dy
    QPushButton* Command3;       // "Auto Yeld Point"
    QLabel* Label15;             // "Y Yeld :"
    QLineEdit* txtYC2;           // Vy
    QPushButton* Command4;       // "Manual Yeld Point"
    QProgressBar* ProgressBar1;  // the search's progress
    QGroupBox* Frame1;           // "Final Results"
    QLabel* Label11;             // "Pushover Area : "
    QLabel* lblArea;             // pushover area
    QLabel* lblPArea;            // "Collision Area :"
    QLabel* lblArea2;            // area under the bilinear curve
    QLabel* Label5;              // "K-Effective :"
    QLabel* txtKE;               // Ke
    QLabel* Label8;              // "Ti (Sec) : "
    QLineEdit* txtTI;            // Ti, s
    QLabel* Label18;             // "T-Effective :"
    QLabel* txtTEF;              // Te
    QPushButton* Command8;       // "Calculate R"
    QLabel* Label29;             // "miu :"
    QLineEdit* Text13;           // miu
    QLabel* Label27;             // "Vs :"
    QLineEdit* Text6;            // Vs
    QLabel* Label22;             // "Input Unit"
    QLabel* Label23;             // "Rs :"
    QLineEdit* Text7;            // Rs
    QLabel* Label24;             // "Rm1 :"
    QLineEdit* Text8;            // Rm1
    QLabel* Label26;             // "Rm2 :"
    QLineEdit* Text10;           // Rm2
    QLabel* Label25;             // "Ru :"
    QLineEdit* Text9;            // Ru
    QPushButton* Command5;       // "Calculate Target Displacement"
    QTimer* Timer1;              // blinks the target marker

public slots:
    void browse();            // Command1
    void autoYieldPoint();    // Command3
    void manualYieldPoint();  // Command4
    void calculateR();        // Command8
    void handOver();          // Command5
    void print();             // Command6

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class SearchProgress;

    void layOut();
    void connectEvents();
    // The boxes as they stand, and the boxes written back with the change handlers blocked.
    TEffectiveBoxes readBoxes() const;
    // `withStates` also sets the enabled states the operations change. Returns whether a change of
    // alfa1 cleared Ru and Rm1.
    bool showBoxes(TEffectiveBoxes boxes, bool withStates = true);
    // What a failed change of the boxes leaves: the boxes as they were, or the values written
    // before the failure.
    enum class Failed { KeepBoxes, WritePartial };
    // One change of the boxes by core, unless the search runs: `change` gets the state and the boxes
    // as they stand and returns whether the boxes are written back. A failure is shown.
    void editBoxes(const std::function<bool(TEffectiveState&, TEffectiveBoxes&)>& change,
                   Failed failed = Failed::KeepBoxes);
    void drawDiagram();
    void targetRowChanged(int row);
    void kiPointChanged();
    void yieldChanged();
    void tiChanged();
    void kiLineClicked();
    void blink();

    ProjectState& project_;
    ChildHost& host_;
    QPointer<TargetDisplacementWindow> targetWindow_;
    TEffectiveState state_;
    TextTableModel* steps_;
    std::vector<StepRow> rows_;
    BilinearLines lines_;
    std::optional<TargetHandOver> lastHandOver_;
};

}  // namespace quelvar
