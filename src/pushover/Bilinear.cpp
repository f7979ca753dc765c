#include "pushover/Bilinear.h"

#include "base/Error.h"
#include "text/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quelvar {

namespace {

constexpr std::string_view tEffectiveFailure = "Error in calculation T-Effective";
constexpr std::string_view searchFailure = "Error in determining X & Y Yeld !";
constexpr std::string_view notSolved = "Equation Could Not Be Solved !";
constexpr std::string_view noStepSelected = "No Step Selected , Please select one Step !";
constexpr std::string_view severalStepsSelected = "More than one step Selected , Please select one Step !";

// The most trials a search of a positive target stiffness can take (|Ki - Ks| / step < 10^4).
constexpr double maxTrials = 10000;

// An arithmetic failure inside the search (a division by 0, a value beyond the double range):
// the search ends with "Error in determining X & Y Yeld !".
struct ArithmeticFault {};

double finiteOrFault(double value) {
    if (!std::isfinite(value)) throw ArithmeticFault{};
    return value;
}

double divideOrFault(double a, double b) {
    if (b == 0) throw ArithmeticFault{};
    return finiteOrFault(a / b);
}

std::int32_t int32OrFault(double value) {
    if (!(std::fabs(value) < 2147483647.0)) throw ArithmeticFault{};
    return toInt32(value);
}

bool inCurve(const PushoverCurve& curve, double index) {
    return index >= 0 && index < static_cast<double>(curve.size());
}

// The point number of Text4 rounded half-even, or -1 when it is no index of the curve.
std::int32_t kiPointIndex(const PushoverCurve& curve, std::string_view text) {
    const double p = roundHalfEven(leadingNumber(text), 0);
    return inCurve(curve, p) ? static_cast<std::int32_t>(p) : -1;
}

// The operations of the search run the T-effective computation with the window's own failure
// handling: its message is shown and the search goes on. Elsewhere the failure is thrown.
struct Messages {
    std::vector<std::string>* list = nullptr;  // set inside the search
};

void tEffective(TEffectiveState& state, TEffectiveBoxes& boxes, const Messages& messages) {
    if (!messages.list) return computeTEffective(state, boxes);
    try {
        computeTEffective(state, boxes);
    } catch (const Error& e) {
        messages.list->emplace_back(e.what());
    }
}

// Operation 6. Inside the search an alfa1 that cannot be formed is a failure of the search;
// elsewhere (the user types) it changes nothing.
void yieldChanged(TEffectiveState& state, TEffectiveBoxes& boxes, const Messages& messages) {
    const double x = leadingNumber(boxes.txtXC2), y = leadingNumber(boxes.txtYC2);
    if (x == 0 || y == 0) return;
    // No target in the curve (a read that gave no rows): nothing to compute with while the user
    // types; "Manual Yeld Point" says so.
    if (!inCurve(state.curve, state.targetIndex)) return;
    double alfa1 = 0;
    try {
        alfa1 = divideOrFault(divideOrFault(state.targetForce - y, state.targetDisplacement - x), divideOrFault(y, x));
    } catch (const ArithmeticFault&) {
        if (messages.list) throw;
        return;
    }
    boxes.Text11 = shortestText(roundHalfEven(alfa1, 2));
    tEffective(state, boxes, messages);
}

void setYieldBox(std::string& box, double value, TEffectiveState& state, TEffectiveBoxes& boxes,
                 const Messages& messages) {
    box = formatPattern(value, 4);
    yieldChanged(state, boxes, messages);
}

// Whether a, rounded to 4 decimals, lies between the rounded ends b and c (either order, ends
// included). Values far outside are told without rounding: rounding moves a value by at most
// 0.00005 and its 15-digit form, so the test can only differ within that margin.
bool withinRounded(double a, double b, double c) {
    const double lo = std::min(b, c), hi = std::max(b, c);
    const double margin = 1e-4 + 1e-13 * (std::fabs(a) + std::fabs(lo) + std::fabs(hi));
    if (a < lo - margin || a > hi + margin) return false;
    const double ra = roundHalfEven(a, 4), rb = roundHalfEven(b, 4), rc = roundHalfEven(c, 4);
    return std::min(rb, rc) <= ra && ra <= std::max(rb, rc);
}

// Operation 4 for one trial stiffness: -1 when the line does not collide; otherwise the collision
// label, the yield boxes (each write running operation 6), the T-effective computation, and the
// area under the bilinear curve.
double collisionTrial(TEffectiveState& state, TEffectiveBoxes& boxes, std::int32_t target, double K,
                      const Messages& messages) {
    const Collision collision = findCollision(state.curve, target, K);
    if (!collision.found) return -1;
    finiteOrFault(collision.x);
    finiteOrFault(collision.y);
    boxes.Label19 = formatPattern(collision.x, 3) + " , " + formatPattern(collision.y, 3);
    const double ratio = leadingNumber(boxes.txtZarib);
    const double Vy = finiteOrFault(divideOrFault(1, ratio) * collision.y);
    const double dy = divideOrFault(Vy, K);
    const PushoverPoint& t = state.curve[static_cast<std::size_t>(target)];
    const double area = finiteOrFault((t.baseForce + Vy) / 2 * (t.displacement - dy) + dy * Vy / 2);
    setYieldBox(boxes.txtXC2, dy, state, boxes, messages);
    setYieldBox(boxes.txtYC2, Vy, state, boxes, messages);
    tEffective(state, boxes, messages);
    return area;
}

Error refusal(const std::string& text) { return Error(text); }

// The boxes the search reads leniently must hold a number or nothing (an empty box reads as 0).
void requireNumber(std::string_view text, std::string_view caption, std::string_view meaning) {
    if (!numberOrBlank(text)) {
        throw refusal("\"" + std::string(caption) + "\" must be a number (" + std::string(meaning) +
                      "); nothing is searched.");
    }
}

void requireCurve(const TEffectiveState& state) {
    if (state.curve.empty()) {
        throw refusal("No pushover curve is read yet: choose a pushover file with \"Browse\" first.");
    }
}

// The Ki point of Text4: a point of the curve whose displacement is not 0.
std::int32_t requireKiPoint(const TEffectiveState& state, std::string_view text, bool whole) {
    const double p = leadingNumber(text);
    const std::string last = std::to_string(state.curve.size() - 1);
    if (whole && std::isfinite(p) && p != std::floor(p)) {
        throw refusal("\"Point.No for Cal Ki=\" must be a whole number: the number of a point of the curve, 0 to " +
                      last + ".");
    }
    const std::int32_t index = kiPointIndex(state.curve, text);
    if (index < 0) {
        throw refusal("\"Point.No for Cal Ki=\" " + shortestText(p) +
                      " is no point of the curve: its points are 0 to " + last + ".");
    }
    if (state.curve[static_cast<std::size_t>(index)].displacement == 0) {
        throw refusal("Point " + std::to_string(index) +
                      " of the curve has a displacement of 0, so Ki cannot be computed from it; choose another "
                      "\"Point.No for Cal Ki=\".");
    }
    return index;
}

void requireTarget(const TEffectiveState& state) {
    if (!inCurve(state.curve, state.targetIndex)) {
        throw refusal("No target step is chosen: select one step in the step table.");
    }
    if (state.curve[static_cast<std::size_t>(state.targetIndex)].displacement == 0 || std::isnan(state.Ks)) {
        throw refusal("The chosen step has a displacement of 0, so it cannot be the target: select another step.");
    }
}

void captureTarget(TEffectiveState& state) {
    if (!inCurve(state.curve, state.targetIndex)) return;
    const PushoverPoint& t = state.curve[static_cast<std::size_t>(state.targetIndex)];
    state.targetDisplacement = t.displacement;
    state.targetForce = t.baseForce;
}

// The end sequence of the search. A failed search is not handed on as a result.
YieldSearchResult endSearch(TEffectiveState& state, TEffectiveBoxes& boxes, YieldSearchResult result, bool solved) {
    captureTarget(state);
    boxes.Command5Enabled = solved;
    boxes.Command8Enabled = solved;
    boxes.Check1Enabled = true;
    return result;
}

}  // namespace

std::string kiText(double Ki) { return shortestText(roundHalfEven(Ki, 3)); }

std::string progressText(double K) { return std::string(progressPrefix) + formatPattern(K, 3); }

void loadPushoverCurve(TEffectiveState& state, TEffectiveBoxes& boxes, PushoverCurve curve) {
    state.curve = std::move(curve);
    const CurveMaxima maxima = curveMaxima(state.curve);
    state.maxDisplacement = maxima.displacement;
    state.maxBaseForce = maxima.baseForce;
    boxes.lines.shown = false;
    if (leadingNumber(boxes.txtXC2) == 0 && leadingNumber(boxes.txtYC2) == 0) {
        state.manualYield = false;
        boxes.txtKi = kiText(state.Ki);
    } else {
        state.manualYield = true;
    }
}

bool selectTargetStep(TEffectiveState& state, TEffectiveBoxes& boxes, int index) {
    if (!inCurve(state.curve, index)) return false;
    const PushoverPoint& point = state.curve[static_cast<std::size_t>(index)];
    state.targetIndex = index;
    state.targetDisplacement = point.displacement;
    state.targetForce = point.baseForce;
    // A point whose displacement is 0 has no secant: the operation ends there, silently, with the
    // point number, Ki and "Show Ki Line" as they were (the search refuses such a target).
    if (point.displacement == 0) {
        state.Ks = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    state.Ks = point.baseForce / point.displacement;
    boxes.Text4 = "1";
    // setKiPoint enables "Show Ki Line"; a point 1 without a secant ends the operation before.
    setKiPoint(state, boxes);
    return true;
}

bool setKiPoint(TEffectiveState& state, TEffectiveBoxes& boxes) {
    const std::int32_t p = kiPointIndex(state.curve, boxes.Text4);
    if (p < 0) return false;
    const PushoverPoint& point = state.curve[static_cast<std::size_t>(p)];
    if (point.displacement == 0) return false;
    const double Ki = point.baseForce / point.displacement;
    if (!std::isfinite(Ki)) return false;
    state.Ki = Ki;
    boxes.txtKi = kiText(Ki);
    boxes.Label10 = progressText(Ki);
    boxes.Check1Enabled = true;
    return true;
}

void computeTEffective(TEffectiveState& state, TEffectiveBoxes& boxes) {
    const auto fail = [] { return Error(std::string(tEffectiveFailure)); };
    const bool target = inCurve(state.curve, state.targetIndex);
    const PushoverPoint t = target ? state.curve[static_cast<std::size_t>(state.targetIndex)] : PushoverPoint{};
    boxes.lines = {true, leadingNumber(boxes.txtXC2), leadingNumber(boxes.txtYC2), t.displacement, t.baseForce};

    const std::optional<double> x = strictNumber(boxes.txtXC2), y = strictNumber(boxes.txtYC2);
    if (!x || !y || !target) throw fail();
    const double area = *x * *y / 2 + (t.displacement - *x) * (t.baseForce + *y) / 2;
    if (!std::isfinite(area)) throw fail();
    state.collisionArea = area;
    boxes.lblArea2 = formatPattern(area, 3);
    if (state.manualYield && !boxes.Command8Enabled) boxes.Command8Enabled = true;

    if (*x == 0 || !std::isfinite(*y / *x)) throw fail();
    state.Ke = *y / *x;
    boxes.txtKE = formatPattern(state.Ke, 3);
    if (state.Ke == 0) throw fail();
    const double ratio = state.Ki / state.Ke;
    if (!(ratio >= 0) || !std::isfinite(ratio)) throw fail();
    const double Te = leadingNumber(boxes.txtTI) * std::sqrt(ratio);

    boxes.txtKi = kiText(state.Ki);
    boxes.Label10 = progressText(state.Ki);
    boxes.txtTEF = formatPattern(Te, 3);
}

void yieldEdited(TEffectiveState& state, TEffectiveBoxes& boxes) { yieldChanged(state, boxes, Messages{}); }

void manualYieldPoint(TEffectiveState& state, TEffectiveBoxes& boxes) {
    requireCurve(state);
    if (!inCurve(state.curve, state.targetIndex)) {
        throw refusal("No target step is chosen: select one step in the step table.");
    }
    requireKiPoint(state, boxes.Text4, false);
    const double x = leadingNumber(boxes.txtXC2), y = leadingNumber(boxes.txtYC2);
    if (x != 0 && y != 0 && x == state.targetDisplacement) {
        throw refusal(
            "The yield displacement \"X Yeld :\" equals the displacement of the target step, so alfa1 "
            "cannot be computed; choose a smaller yield displacement.");
    }
    boxes.Command5Enabled = true;
    boxes.Check1Enabled = true;
    state.manualYield = true;
    computeTEffective(state, boxes);
}

void tiEdited(const TEffectiveState& state, TEffectiveBoxes& boxes) {
    if (state.Ke != 0) {
        const double ratio = state.Ki / state.Ke;
        const double Te = std::sqrt(ratio) * leadingNumber(boxes.txtTI);
        if (ratio >= 0 && std::isfinite(Te)) boxes.txtTEF = formatPattern(Te, 3);
    }
    boxes.Text10.clear();
    boxes.Text9.clear();
}

void setDefaultRatio(TEffectiveBoxes& boxes) { boxes.txtZarib = defaultRatioText; }
void setDefaultTolerance(TEffectiveBoxes& boxes) { boxes.txtTolerance = defaultToleranceText; }

double pushoverArea(const PushoverCurve& curve, std::int32_t targetIndex) {
    double area = 0;
    const auto last = std::min<std::int64_t>(targetIndex, static_cast<std::int64_t>(curve.size()) - 1);
    for (std::int64_t i = 1; i <= last; ++i) {
        const PushoverPoint& a = curve[static_cast<std::size_t>(i - 1)];
        const PushoverPoint& b = curve[static_cast<std::size_t>(i)];
        area += (a.baseForce + b.baseForce) * (b.displacement - a.displacement) / 2;
    }
    return area;
}

Collision findCollision(const PushoverCurve& curve, std::int32_t targetIndex, double K) {
    const auto last = std::min<std::int64_t>(targetIndex, static_cast<std::int64_t>(curve.size()) - 1);
    for (std::int64_t i = 2; i <= last; ++i) {
        const PushoverPoint& a = curve[static_cast<std::size_t>(i - 1)];
        const PushoverPoint& b = curve[static_cast<std::size_t>(i)];
        const double d1 = a.displacement, f1 = a.baseForce, d2 = b.displacement, f2 = b.baseForce;
        // A segment with equal displacements at both ends counts as almost vertical.
        const double s = d2 == d1 ? (f2 - f1) / 1e-11 : (f2 - f1) / (d2 - d1);
        if (s >= K) continue;
        const double x = (f1 - s * d1) / (K - s);
        const double y = K * x;
        if (withinRounded(x, d1, d2) && withinRounded(y, f1, f2)) return {true, x, y, static_cast<int>(i)};
    }
    return {};
}

YieldSearchResult autoYieldPoint(TEffectiveState& state, TEffectiveBoxes& boxes, int selectedRows,
                                 YieldSearchProgress& progress) {
    // Refusals that leave everything as it is.
    requireNumber(boxes.txtZarib, "Ratio :", "the ratio of the collision force to the yield force, 0.6 by default");
    requireNumber(boxes.txtTolerance, "Tolerance :", "the relative area tolerance, 0.01 by default");
    requireNumber(boxes.txtTI, "Ti (Sec) : ", "the initial period in seconds");
    requireCurve(state);
    const std::int32_t p = requireKiPoint(state, boxes.Text4, true);
    if (selectedRows == 1) requireTarget(state);

    const std::int32_t target = state.targetIndex;
    captureTarget(state);
    boxes.txtXC2.clear();
    boxes.txtYC2.clear();
    state.manualYield = false;
    const PushoverPoint& kiPoint = state.curve[static_cast<std::size_t>(p)];
    state.Ki = kiPoint.baseForce / kiPoint.displacement;

    YieldSearchResult result;
    boxes.Check1Enabled = true;
    if (selectedRows != 1) {
        result.outcome = YieldSearchOutcome::SelectionRefused;
        result.message = selectedRows < 1 ? noStepSelected : severalStepsSelected;
        return result;
    }

    std::vector<std::string> trialMessages;
    const Messages messages{&trialMessages};
    bool solved = false;
    try {
        const double Apo = pushoverArea(state.curve, target);
        boxes.lblArea = formatPattern(Apo, 3);

        // The search step: 1 followed by n - 4 zeros for a Ki of n characters as a whole number.
        const std::size_t n = formatPattern(state.Ki, 0).size();
        if (n < 4) throw ArithmeticFault{};
        const double step = leadingNumber("1" + std::string(n - 4, '0'));

        for (std::int64_t i = p; i <= target; ++i) {
            const PushoverPoint& point = state.curve[static_cast<std::size_t>(i)];
            state.Ki = divideOrFault(point.baseForce, point.displacement);
            if (state.Ki > state.Ks) {
                boxes.Text4 = std::to_string(i);
                setKiPoint(state, boxes);
                break;
            }
        }

        const double Ki = state.Ki, Ks = state.Ks;
        const std::int32_t roundedStep = int32OrFault(step);
        const double trialsNeeded = std::fabs(Ki - Ks) / step;
        if (trialsNeeded > maxTrials) {
            result.outcome = YieldSearchOutcome::Failed;
            result.message = "The secant stiffness of the target step, Ks = " + shortestText(Ks) +
                             ", lies so far below Ki = " + shortestText(Ki) + " that the search would need " +
                             shortestText(std::floor(trialsNeeded)) +
                             " trials (a curve of positive values needs fewer than 10000); choose another target step.";
            return endSearch(state, boxes, std::move(result), false);
        }
        progress.begin(int32OrFault(std::fabs(Ki - Ks)) / roundedStep);

        int number = 0;
        for (double K = Ki; K >= Ks; K -= step) {
            YieldTrial trial;
            trial.number = ++number;
            trial.K = K;
            boxes.Label10 = progressText(K);
            trial.progress = int32OrFault(Ki - K) / roundedStep;
            trialMessages.clear();
            const double A = collisionTrial(state, boxes, target, K, messages);
            trial.area = A;
            boxes.lblArea2 = formatPattern(A, 3);
            if (A != -1) {
                const double tol = leadingNumber(boxes.txtTolerance);
                if ((1 - tol) * A <= Apo && Apo <= (1 + tol) * A) {
                    tEffective(state, boxes, messages);
                    solved = true;
                    result.K = K;
                }
            }
            trial.messages = std::move(trialMessages);
            result.trials = number;
            progress.trial(trial, boxes);
            if (solved) break;
        }
        result.outcome = solved ? YieldSearchOutcome::Solved : YieldSearchOutcome::NotSolved;
        if (!solved) result.message = notSolved;
    } catch (const ArithmeticFault&) {
        result.outcome = YieldSearchOutcome::Failed;
        result.message = searchFailure;
    }
    return endSearch(state, boxes, std::move(result), solved);
}

std::optional<std::string> handOverText(std::string_view boxText) {
    const double lenient = leadingNumber(boxText);
    if (lenient == 0) return std::nullopt;
    return handOverText(strictNumber(boxText).value_or(lenient));
}

std::optional<std::string> handOverText(double value) {
    if (value == 0) return std::nullopt;
    return shortestText(roundHalfEven(value, 2));
}

}  // namespace quelvar
