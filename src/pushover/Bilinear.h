#pragma once
// The bilinear idealisation of a pushover curve and the effective stiffness and period: the
// operations of the T-effective window as procedures over its working values (TEffectiveState)
// and the texts of its boxes (TEffectiveBoxes).
//
// A window keeps one TEffectiveState and one TEffectiveBoxes. For each event it puts the texts of
// its boxes into the boxes record, calls the operation, writes every text and enabled state back
// with its own change handlers blocked (the operations already run the follow-up operations that
// a change of a box runs, in the order the boxes change), draws the bilinear lines and the marker
// from the record, and shows the message of a thrown quelvar::Error under the title "Error".

#include "pushover/PushoverCurve.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar {

// The working values of the T-effective window.
struct TEffectiveState {
    PushoverCurve curve;            // the curve as read; empty until the first read
    double Ki = 0;                  // initial stiffness: force / displacement of the Ki point
    double Ks = 0;                  // secant stiffness of the target point; NaN when its displacement is 0
    std::int32_t targetIndex = 0;   // index in `curve` of the target point (the chosen row's point)
    double maxDisplacement = 0;     // largest displacement of the curve, at least 0
    double maxBaseForce = 0;        // largest base force of the curve, at least 0
    bool manualYield = false;       // the yield point was set with "Manual Yeld Point"
    double targetDisplacement = 0;  // displacement of the target point
    double targetForce = 0;         // base force of the target point
    double Ke = 0;                  // effective stiffness of the last T-effective computation
    double collisionArea = 0;       // area under the bilinear curve of that computation
};

// The two green lines of the bilinear curve: from (0, 0) to the yield point and on to the target.
struct BilinearLines {
    bool shown = false;
    double yieldX = 0, yieldY = 0, targetX = 0, targetY = 0;
};

// The texts of the window's boxes and labels that the operations read or write, named as the
// controls, with their starting texts, and the enabled states the operations change.
struct TEffectiveBoxes {
    std::string Text4 = "1";                          // "Point.No for Cal Ki="
    std::string txtKi;                                // "Start Tan : "
    std::string txtZarib = "0.6";                     // "Ratio :"
    std::string txtTolerance = "0.01";                // "Tolerance :"
    std::string txtXC2;                               // "X Yeld :" (dy)
    std::string txtYC2;                               // "Y Yeld :" (Vy)
    std::string txtTI = "1";                          // "Ti (Sec) : "
    std::string Text11;                               // "alfa1="
    std::string lblArea = "0";                        // "Pushover Area : "
    std::string lblArea2 = "0";                       // "Collision Area :"
    std::string txtKE = "0";                          // "K-Effective :"
    std::string txtTEF = "0";                         // "T-Effective :"
    std::string Label19 = "0 , 0";                    // "Collision in :"
    std::string Label10 = "Current Progress : K = ";  // the search progress line
    std::string Text6;                                // "Vs :"
    std::string Text13, Text7, Text8, Text10, Text9;  // miu, Rs, Rm1, Rm2, Ru
    bool Check1Enabled = false;                       // "Show Ki Line"
    bool Command5Enabled = true;                      // "Calculate Target Displacement"
    bool Command8Enabled = false;                     // "Calculate R"
    BilinearLines lines;
};

// The texts the operations write.
inline constexpr std::string_view progressPrefix = "Current Progress , K=";
inline constexpr std::string_view defaultRatioText = "0.6";
inline constexpr std::string_view defaultToleranceText = "0.01";
std::string kiText(double Ki);       // txtKi: Ki rounded half-even to 3 decimals, shortest text
std::string progressText(double K);  // Label10: "Current Progress , K=" and K in "0.000"

// After a successful read (Browse): the curve, its largest displacement and base force, and
// manualYield false; txtKi shows Ki rounded to 3 decimals. The window hides the bilinear lines and
// then makes the last table row current, which runs selectTargetStep for the last point.
void loadPushoverCurve(TEffectiveState& state, TEffectiveBoxes& boxes, PushoverCurve curve);

// Operation 1, a step table row chosen: the point `index` (data row index + 1 in the table)
// becomes the target: targetIndex, targetDisplacement and targetForce at once, Ks = force /
// displacement; Text4 becomes "1", running setKiPoint, which enables "Show Ki Line" (not when
// point 1 has no secant). The marker goes to the point. Silent: a point whose displacement is 0 becomes the target with Ks NaN (the
// search then refuses it) and changes nothing else; an index outside the curve changes nothing
// and returns false.
bool selectTargetStep(TEffectiveState& state, TEffectiveBoxes& boxes, int index);

// Operation 2, Text4 changed: p = its lenient value rounded half-even; Ki = force / displacement
// of point p; txtKi, Label10 and "Show Ki Line" follow. Silent while the user types: a point
// outside the curve or with a displacement of 0 changes nothing and returns false.
bool setKiPoint(TEffectiveState& state, TEffectiveBoxes& boxes);

// Operation 5, the T-effective computation from the yield boxes (read strictly, as written in
// "0.0000"): the bilinear lines; collisionArea = x y / 2 + (D - x)(F + y) / 2 with (D, F) the
// target point, in lblArea2 ("0.000"); "Calculate R" enabled after "Manual Yeld Point"; Ke = y / x
// in txtKE ("0.000"); Te = Ti (Ki / Ke)^0.5 in txtTEF ("0.000"), Ti the lenient value of txtTI;
// txtKi and Label10 from Ki. Throws quelvar::Error "Error in calculation T-Effective" when a yield
// box is not a number, dy or Vy is 0 or Ki / Ke is negative; what was written before stays.
void computeTEffective(TEffectiveState& state, TEffectiveBoxes& boxes);

// Operation 6, txtXC2 or txtYC2 changed: when the lenient values x and y of both are not 0,
// alfa1 = ((targetForce - y) / (targetDisplacement - x)) / (y / x) goes into Text11 (rounded
// half-even to 2 decimals) and the T-effective computation runs (its failure is thrown). Silent
// (nothing changes) when alfa1 cannot be formed, as for dy equal to the target displacement, and
// when the target is no point of the curve.
void yieldEdited(TEffectiveState& state, TEffectiveBoxes& boxes);

// Operation 7, "Manual Yeld Point": "Calculate Target Displacement" and "Show Ki Line" enabled,
// manualYield true, then the T-effective computation. Refused first, with a message and nothing
// changed, when no curve is read, the Ki point is outside the curve or has a displacement of 0,
// or the yield displacement equals the target displacement (alfa1 would divide by 0).
void manualYieldPoint(TEffectiveState& state, TEffectiveBoxes& boxes);

// Operation 8, txtTI changed: when Ke is not 0, txtTEF = (Ki / Ke)^0.5 x Ti in "0.000" (left as
// it is, silently, for a negative Ki / Ke); Rm2 (Text10) and Ru (Text9) are cleared in every case.
void tiEdited(const TEffectiveState& state, TEffectiveBoxes& boxes);

// Operation 9, the two "Set Default" labels.
void setDefaultRatio(TEffectiveBoxes& boxes);
void setDefaultTolerance(TEffectiveBoxes& boxes);

// The pushover area: trapezoids from point 0 up to point `targetIndex`, in curve order.
double pushoverArea(const PushoverCurve& curve, std::int32_t targetIndex);

// Operation 4 without its box writes: where the line F = K D first crosses a segment of the curve
// between points 1 and targetIndex (segment 0-1 is never examined; a segment steeper than K is
// skipped; the crossing counts when, rounded to 4 decimals, it lies within the segment's ends).
struct Collision {
    bool found = false;
    double x = 0, y = 0;  // the crossing
    int segment = 0;      // index of the segment's second point
};
Collision findCollision(const PushoverCurve& curve, std::int32_t targetIndex, double K);

// One trial of the search, reported after the boxes show it.
struct YieldTrial {
    int number = 0;    // 1 for the first trial
    double K = 0;      // the trial stiffness
    int progress = 0;  // the progress bar's value: (Ki - K) \ step of the rounded operands
    double area = -1;  // the collision area of the trial, -1 when the line does not collide
    // Messages that the T-effective computations of the trial met ("Error in calculation
    // T-Effective"); the window shows each, as the search goes on after them.
    std::vector<std::string> messages;
};

// What the window does while the search runs: the bar's maximum once, then every trial with the
// boxes as they stand (the window writes them, redraws the bilinear lines, moves the bar and lets
// pending events run). An exception thrown here ends the search and leaves it.
class YieldSearchProgress {
public:
    virtual ~YieldSearchProgress() = default;
    virtual void begin(int maximum) = 0;
    virtual void trial(const YieldTrial& trial, const TEffectiveBoxes& boxes) = 0;
};

enum class YieldSearchOutcome {
    Solved,            // a trial met the tolerance; the boxes hold its yield point and results
    NotSolved,         // "Equation Could Not Be Solved !"
    Failed,            // "Error in determining X & Y Yeld !"
    SelectionRefused,  // no row or several rows selected: nothing was searched
};

struct YieldSearchResult {
    YieldSearchOutcome outcome = YieldSearchOutcome::Failed;
    std::string message;  // empty when solved; else the message to show, title "Error"
    int trials = 0;       // trials made
    double K = 0;         // the accepted trial stiffness when solved
};

// Operation 3, "Auto Yeld Point": the automatic search. `selectedRows` is the number of rows
// selected in the step table. Refused first with a quelvar::Error naming the box, nothing
// changed, when Ratio, Tolerance or Ti holds something else than a number (numberOrBlank), no
// curve is read, the Ki point is not a whole number, lies outside the curve or has a displacement
// of 0, or (with one row selected) the target point has a displacement of 0. Otherwise the boxes
// change as the search goes: the yield boxes cleared; the pushover area in lblArea; the start
// stiffness Ki (the first point from the Ki point on whose secant exceeds Ks; Text4 moves to it);
// trial stiffnesses K = Ki, Ki - step, ... down to Ks, the step being 10^(n - 4) for a Ki of the
// Ki point of n digits; each trial writes the collision point, the yield point (Vy = y / ratio,
// dy = Vy / K) in "0.0000", alfa1, the T-effective results and then its own collision area in
// lblArea2, and is accepted when (1 - tol) A <= Apo <= (1 + tol) A. A start stiffness below 999.5,
// a ratio of 0 or a division by 0 fail the search, as does a target whose Ks lies so far below Ki
// that more than 10000 trials would be needed (a negative Ks). "Calculate Target Displacement" and
// "Calculate R" are enabled after a solution and disabled after a failed search; "Show Ki Line" is
// enabled in every case. The table must not change the target while the search runs.
YieldSearchResult autoYieldPoint(TEffectiveState& state, TEffectiveBoxes& boxes, int selectedRows,
                                 YieldSearchProgress& progress);

// A value handed to the target displacement window: no text when the box's lenient value is 0
// (the target keeps its text), else the value rounded half-even to 2 decimals in its shortest text
// (the strict value of the text, or its lenient value when it is not a number as a whole).
std::optional<std::string> handOverText(std::string_view boxText);
std::optional<std::string> handOverText(double value);

}  // namespace quelvar
