#pragma once
// The target displacement of the coefficient method, dt = C0 C1 C2 Sa Te^2 / (4 pi^2) g, with its
// coefficient tables, the strength ratio Ru, the post-yield slope ratio alpha and Rmax: the
// operations of the target displacement window over the texts of its boxes
// (TargetDisplacementBoxes).
//
// The window keeps one TargetDisplacementBoxes. For each event it puts the texts of its boxes and
// the checked box of each group into the record, calls the operation, writes the texts back, and
// shows the message of a thrown quelvar::Error: missingInputMessage as a plain message box with
// the application's title, any other under the title "Error".

#include <optional>
#include <string>
#include <string_view>

namespace quelvar {

// The C0 columns: Check2 (shear building, load distribution of the first kind), Check1 (shear
// building, of the second kind), Check3 (other buildings, any distribution).
enum class C0Column { FirstKind, SecondKind, OtherBuildings };
// The Cm columns: Check11 (concrete or steel moment frame), Check12 (steel braced frame), Check13
// (structure with shear walls), Check14 (other structural systems).
enum class CmColumn { MomentFrame, BracedFrame, ShearWalls, OtherSystems };
// The soil boxes: Check7 "SOIL I", Check8 "Soil II", Check9 "Soil III,IV".
enum class SoilColumn { I, II, IIIandIV };

// C0 for n stories: 1, 1.2/1.15/1.2, 1.2/1.2/1.3, 1.25/1.2/1.35, 1.3/1.2/1.4 for n = 1 to 5 exactly;
// above 5 and below 10 1.3, 1.2 and (0.1 (n - 5) + 7) / 5; from 10 on 1.3, 1.2, 1.5. No value for n
// below 1 or not a whole number up to 5.
std::optional<double> c0Value(C0Column column, double n);
// Cm for n stories: 1 for n exactly 1 or 2; else 0.9, 0.9, 0.8 and 1 by column.
double cmValue(CmColumn column, double n);
// The soil factor a of C1: 130 (I), 90 (II), 60 (III and IV).
double soilFactor(SoilColumn soil);

// The text shown for "Alpha < 0" in Label17 when alpha is negative.
inline constexpr std::string_view negativeAlphaWarning = "Alpha < 0 . . . !!";
// The message of a W, Cm, C0, dy or Vy whose lenient value is 0 (a plain message box).
inline constexpr std::string_view missingInputMessage = "Pleas Input W ,C0 , Cm, dy, Vy";

// The texts of the window's boxes, named as the controls, with their starting texts, and the box
// checked in each group (the group rule keeps at most one).
struct TargetDisplacementBoxes {
    // Inputs
    std::string Text1 = "1";                 // "Input Number of Stories:" (n)
    std::string Text15 = "0";                // alpha e
    bool Check10 = false;                    // "Use" (alpha e in Rmax)
    std::string Text2 = "1";                 // "Sa : (for Te)", g
    std::string Text10;                      // "W:", user unit
    std::string Text7;                       // "Te :", s
    std::string Text12;                      // C0
    std::string Text11;                      // Cm
    std::string Text16;                      // "dy =", cm
    std::string Text17;                      // "Vy =", user unit
    std::string Text18;                      // delta d, cm
    std::optional<C0Column> c0Column;        // Check2, Check1 or Check3; none when created
    std::optional<CmColumn> cmColumn;        // Check11 to Check14; none when created
    SoilColumn soil = SoilColumn::IIIandIV;  // Check9 is checked when the window is created
    // Outputs
    std::string Text3;    // "C0 ="
    std::string Text13;   // "Ru="
    std::string Text4;    // "C1 ="
    std::string Text5;    // "C2 ="
    std::string Label18;  // alpha
    std::string Label17;  // the negative alpha warning
    std::string Text14;   // "Rmax=="
    std::string Text9;    // dt, cm
};

// A C0 box clicked (it ends up checked): Text12 = C0 of the column for n = lenient value of Text1,
// as shortest text; empty where the table has none.
void chooseC0Column(TargetDisplacementBoxes& boxes, C0Column column);
// A Cm box clicked: Text11 = Cm of the column for n, as shortest text.
void chooseCmColumn(TargetDisplacementBoxes& boxes, CmColumn column);
// Text1 changed: the checked C0 column rewrites Text12 for the new n, and so does the checked Cm
// column unless it is "other systems" (Check14 is not touched, its Cm being 1 for every n); with
// no column chosen in a group its box keeps its text.
void storiesChanged(TargetDisplacementBoxes& boxes);

// What Calculate reads from the T-effective window: its target displacement D and force F, and
// the texts of txtXC2 (dyT) and txtKi (Kis), read leniently.
struct TEffectiveValues {
    double targetDisplacement = 0;  // D
    double targetForce = 0;         // F
    std::string txtXC2;             // dyT
    std::string txtKi;              // Kis
};

// "Calculate", from the lenient values of the boxes: alpha = ((F - Vy) / (D - dyT)) / Kis when dyT
// is not 0, else 0; Ru = Cm Sa / (Vy / W); C2 = 1 + ((Ru - 1) / Te)^2 / 800 for Te < 0.7, else 1;
// C1 = 1 for Te > 1, 1 + (Ru - 1) / (a Te^2) for 0.2 < Te <= 1, 1 + 25 (Ru - 1) / a for Te <= 0.2;
// dt = C0 C1 C2 Sa 981 Te^2 / 39.47860224 (cm, g = 981 cm/s^2, 4 x 3.1416^2), multiplied in this
// order; Rmax = max(dt, delta d) / dy, plus |alpha e|^-(1 + 0.15 ln Te) / 4 when "Use" is checked
// and alpha e is not 0. Writes Text3 (C0, shortest text), Label18 (alpha), Label17, Text13, Text4,
// Text5, Text14 and Text9 (rounded half-even to 2 decimals, shortest text).
// Throws quelvar::Error, with nothing written: naming the box when W or Sa holds something else
// than a number (letters, a decimal comma); missingInputMessage when W, Cm, C0, dy or Vy is 0; for
// Te <= 0 (C1, C2 and the logarithm are undefined); for D = dyT or Kis = 0 where alpha is formed;
// and when a result lies beyond the number range.
void calculateTargetDisplacement(TargetDisplacementBoxes& boxes, const TEffectiveValues& tEffective);

}  // namespace quelvar
