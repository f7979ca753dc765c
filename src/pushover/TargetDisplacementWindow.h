#pragma once
// "Calculate Target Displacement": the second window of the coefficient method. The user chooses
// C0, Cm and the soil from the pictured tables, enters W and Sa (typed, or from the "Calculate SA"
// calculator through "Cal"), and Calculate gives Ru, C1, C2, alpha, Rmax and the target
// displacement. Te, dy, alpha e, Vy and delta d arrive from the T-effective window, which also
// gives D, F, dyT and Kis at every Calculate while it is open. A child window of the main window.

#include "base/ProjectState.h"
#include "pushover/TargetDisplacement.h"
#include "ui/Printing.h"
#include "ui/WindowBase.h"

#include <QPicture>
#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quelvar {

class CalculateSaWindow;
class Printing;
class Prompts;
class TEffectiveSource;
struct TargetHandOver;

class TargetDisplacementWindow final : public WindowBase {
    Q_OBJECT
public:
    TargetDisplacementWindow(ProjectState& state, Prompts& prompts, Printing& printing, QWidget* parent = nullptr);
    ~TargetDisplacementWindow() override;

    // The window that gives D, F, dyT and Kis: a widget that is a TEffectiveSource. It is read at
    // every Calculate while it is open; once it is closed (or gone), Calculate uses the values last
    // read from it. A widget that is not a TEffectiveSource, or nullptr, gives no source.
    void setTEffectiveSource(QWidget* window);
    // The values Calculate used last from the T-effective window (all 0 and empty before the first).
    const TEffectiveValues& lastTEffectiveValues() const { return lastTEffective_; }

    // The hand-over of "Calculate Target Displacement": Te always, dy, alpha e, Vy and delta d where
    // the hand-over has a text (a source of 0 keeps the box's text).
    void receiveHandOver(const TargetHandOver& values);

    // The box texts and the chosen columns as the core reads them.
    TargetDisplacementBoxes boxes() const;
    // The calculator opened by "Cal", while it is open.
    CalculateSaWindow* calculator() const;
    // The page that Print sends: the whole window, from (20, 80) printer dots across the printable width.
    PrintPage printPage();
    // The window's drawing of the latest Print (pic1's picture); null before the first.
    const QPicture& printDrawing() const { return printDrawing_; }

    // Controls, named as their objects.
    QWidget* Picture1;      // the formula of the target displacement
    QLabel* Label1;         // "Calculate Target Displacement"
    QLabel* Label11;        // "Te :"
    QLineEdit* Text7;       // Te, s
    QLabel* Label22;        // "Sec"
    QPushButton* print;     // "Print"
    QPushButton* Command1;  // "Calculate"
    QGroupBox* Frame1;      // "Input"
    QLabel* Label2;         // "Input Number of Stories:"
    QLineEdit* Text1;       // n
    QLabel* Label26;        // alpha
    QLabel* Label27;        // "e:"
    QLineEdit* Text15;      // alpha e
    QCheckBox* Check10;     // "Use"
    QLabel* Label9;         // "Sa : (for Te)"
    QLineEdit* Text2;       // Sa, g
    QLabel* Label20;        // "g"
    QPushButton* Command3;  // "Cal"
    QLabel* Label14;        // "W:"
    QLabel* Label15;        // "(user Unit)"
    QLineEdit* Text10;      // W
    QWidget* Picture2;      // the C0 table
    QLabel* Label23_1;      // Label23(1): "distribution of the first kind", in Persian
    QLabel* Label23_0;      // Label23(0): "distribution of the second kind", in Persian
    QCheckBox* Check2;      // C0: shear building, first kind
    QCheckBox* Check1;      // C0: shear building, second kind
    QCheckBox* Check3;      // C0: other buildings
    QLabel* Label3;         // "C0"
    QLineEdit* Text12;      // C0 chosen
    QWidget* Picture3;      // the C2 formula
    QLabel* Label4;         // "C2"
    QWidget* Picture4;      // the Cm table
    QCheckBox* Check14;     // Cm: other structural systems
    QCheckBox* Check13;     // Cm: structure with shear walls
    QCheckBox* Check12;     // Cm: steel braced frame
    QCheckBox* Check11;     // Cm: concrete or steel moment frame
    QLabel* Label10;        // "Cm"
    QLineEdit* Text11;      // Cm chosen
    QGroupBox* Frame2;      // "Output"
    QLabel* Label5;         // "C0 ="
    QLineEdit* Text3;       // C0
    QLabel* Label28_0;      // Label28(0): "dy ="
    QLineEdit* Text16;      // dy, cm
    QLabel* Label29_0;      // Label29(0): "cm"
    QLabel* Label16;        // "Ru="
    QLineEdit* Text13;      // Ru
    QWidget* Line1;         // upper stroke of the "less than" sign between Ru and Rmax
    QWidget* Line2;         // lower stroke
    QLabel* Label25;        // "Rmax=="
    QLineEdit* Text14;      // Rmax
    QLabel* Label6;         // "C1 ="
    QLineEdit* Text4;       // C1
    QLabel* Label28_1;      // Label28(1): "Vy ="
    QLineEdit* Text17;      // Vy, user unit
    QLabel* Label29_1;      // Label29(1): "(user Unit)"
    QLabel* Label7;         // "C2 ="
    QLineEdit* Text5;       // C2
    QLabel* Label8;         // capital delta
    QLabel* Label30;        // "d="
    QLineEdit* Text18;      // delta d, cm
    QLabel* Label29_2;      // Label29(2): "cm"
    QLabel* Label19;        // "Alpha="
    QLabel* Label18;        // alpha
    QLabel* Label17;        // the negative alpha warning
    QWidget* Picture6;      // "dt ="
    QLineEdit* Text9;       // dt, cm
    QLabel* Label13;        // "cm"
    QCheckBox* Check9;      // "Soil III,IV"
    QCheckBox* Check8;      // "Soil II"
    QCheckBox* Check7;      // "SOIL I"
    QWidget* Picture7;      // the soil table
    QWidget* Picture5;      // the C1 and Ru formulas
    QLabel* pic1;           // hidden; keeps the drawing of the latest Print

public slots:
    void calculate();       // Command1
    void openCalculator();  // Command3
    void printWindow();     // print

protected:
    // The missing-input message is a plain box.
    MessageLook failureLook(const std::exception& failure) const override;

private:
    void layOut();
    void layOutInput();
    void layOutOutput();
    void connectEvents();
    // The group rule for `box` of `group`, then the value of the box left checked.
    void groupClicked(std::initializer_list<QCheckBox*> group, QCheckBox* box);
    void c0Clicked(QCheckBox* box);
    void cmClicked(QCheckBox* box);
    void storiesChanged();
    void showChoices(const TargetDisplacementBoxes& b);
    TEffectiveValues readTEffective();

    ProjectState& state_;
    QPointer<QWidget> sourceWindow_;
    TEffectiveSource* source_ = nullptr;
    TEffectiveValues lastTEffective_;
    QPointer<CalculateSaWindow> calculator_;
    QPicture printDrawing_;
};

}  // namespace quelvar
