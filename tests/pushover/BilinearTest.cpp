#include "base/Error.h"
#include "pushover/Bilinear.h"
#include "text/Numbers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace quelvar {
namespace {

using testing::HasSubstr;

// The worked curve: steps 0 to 5, displacements 0 to 5, base forces 0 ... 2600.
PushoverCurve workedCurve(int firstStep = 0) {
    const double forces[] = {0, 1000, 1800, 2300, 2500, 2600};
    PushoverCurve curve;
    for (int i = 0; i < 6; ++i) curve.push_back({static_cast<std::int16_t>(firstStep + i), double(i), forces[i]});
    return curve;
}

// A window's state after reading a curve and choosing its last row.
struct Window {
    TEffectiveState state;
    TEffectiveBoxes boxes;
    explicit Window(PushoverCurve curve) {
        loadPushoverCurve(state, boxes, std::move(curve));
        selectTargetStep(state, boxes, static_cast<int>(state.curve.size()) - 1);
    }
};

// Keeps every trial and the boxes as they stood after it.
class RecordingSearch final : public YieldSearchProgress {
public:
    void begin(int maximum) override { maxima.push_back(maximum); }
    void trial(const YieldTrial& trial, const TEffectiveBoxes& boxes) override {
        trials.push_back(trial);
        shown.push_back(boxes);
    }
    std::vector<int> maxima;
    std::vector<YieldTrial> trials;
    std::vector<TEffectiveBoxes> shown;
};

// ---- The worked case ----

TEST(AutoYieldPoint, WorkedCaseAcceptsK957AtThe44thTrial) {
    Window w(workedCurve());
    EXPECT_EQ(w.state.Ks, 520);
    EXPECT_EQ(w.state.Ki, 1000);
    RecordingSearch search;
    const YieldSearchResult result = autoYieldPoint(w.state, w.boxes, 1, search);

    ASSERT_EQ(result.outcome, YieldSearchOutcome::Solved) << result.message;
    EXPECT_TRUE(result.message.empty());
    EXPECT_EQ(result.trials, 44);
    EXPECT_EQ(result.K, 957);
    EXPECT_EQ(search.maxima, std::vector<int>{480});  // |1000 - 520| / step 1
    ASSERT_EQ(search.trials.size(), 44u);
    for (int i = 0; i < 44; ++i) {
        EXPECT_EQ(search.trials[i].number, i + 1);
        EXPECT_EQ(search.trials[i].K, 1000 - i);
        EXPECT_EQ(search.trials[i].progress, i);
        EXPECT_TRUE(search.trials[i].messages.empty());
    }
    // Before the accepted trial the collision area shown is each trial's own.
    EXPECT_EQ(search.shown[42].lblArea2, formatPattern(search.trials[42].area, 3));

    const TEffectiveBoxes& b = w.boxes;
    EXPECT_EQ(b.lblArea, "8900.000");
    EXPECT_EQ(b.Label19, "1.274 , 1219.108");
    EXPECT_EQ(b.txtXC2, "2.1231");
    EXPECT_EQ(b.txtYC2, "2031.8471");
    EXPECT_EQ(formatPattern(search.trials.back().area, 3), "8819.533");  // the trial's own area, shown first
    EXPECT_EQ(b.lblArea2, "8819.588");                                   // then from the rounded yield point
    EXPECT_EQ(b.txtKE, "957.019");
    EXPECT_EQ(b.txtTEF, "1.022");
    EXPECT_EQ(b.Text11, "0.21");
    EXPECT_EQ(b.txtKi, "1000");
    EXPECT_EQ(b.Text4, "1");
    EXPECT_EQ(b.Label10, "Current Progress , K=1000.000");
    EXPECT_TRUE(b.Command5Enabled);
    EXPECT_TRUE(b.Command8Enabled);
    EXPECT_TRUE(b.Check1Enabled);
    EXPECT_EQ(b.lines.yieldX, 2.1231);
    EXPECT_EQ(b.lines.targetX, 5);
    EXPECT_EQ(b.lines.targetY, 2600);
    EXPECT_NEAR(w.state.collisionArea, 8819.58775, 1e-9);
    EXPECT_DOUBLE_EQ(w.state.Ke, 2031.8471 / 2.1231);
    EXPECT_EQ(w.state.targetDisplacement, 5);
    EXPECT_EQ(w.state.targetForce, 2600);
}

// The target is the chosen row's point: steps that start at 1 change nothing.
TEST(AutoYieldPoint, StepNumbersDoNotChooseThePoint) {
    Window w(workedCurve(1));
    EXPECT_EQ(w.state.targetIndex, 5);
    RecordingSearch search;
    const YieldSearchResult result = autoYieldPoint(w.state, w.boxes, 1, search);
    ASSERT_EQ(result.outcome, YieldSearchOutcome::Solved);
    EXPECT_EQ(result.trials, 44);
    EXPECT_EQ(w.boxes.txtTEF, "1.022");
}

// The start stiffness moves on from the Ki point to the first point whose secant exceeds Ks.
TEST(AutoYieldPoint, StartStiffnessIsTheFirstSecantAboveKs) {
    PushoverCurve curve{{0, 0, 0}, {1, 1, 1000}, {2, 2, 3000}, {3, 3, 3900}, {4, 4, 4800}, {5, 5, 5500}};
    Window w(curve);
    EXPECT_EQ(w.state.Ks, 1100);
    RecordingSearch search;
    autoYieldPoint(w.state, w.boxes, 1, search);
    EXPECT_EQ(w.boxes.Text4, "2");
    ASSERT_FALSE(search.trials.empty());
    EXPECT_EQ(search.trials.front().K, 1500);  // the step stays that of the Ki point's 1000
}

// ---- Searches that end without a result ----

TEST(AutoYieldPoint, TargetStepOneExaminesNoSegment) {
    Window w(workedCurve());
    selectTargetStep(w.state, w.boxes, 1);
    w.boxes.txtXC2 = "2";
    w.boxes.txtYC2 = "2000";
    RecordingSearch search;
    const YieldSearchResult result = autoYieldPoint(w.state, w.boxes, 1, search);
    EXPECT_EQ(result.outcome, YieldSearchOutcome::NotSolved);
    EXPECT_EQ(result.message, "Equation Could Not Be Solved !");
    EXPECT_EQ(w.boxes.lblArea, "500.000");
    EXPECT_EQ(w.boxes.lblArea2, "-1.000");
    EXPECT_EQ(w.boxes.txtXC2, "");  // cleared at the start, no trial collided
    EXPECT_EQ(w.boxes.txtYC2, "");
    EXPECT_FALSE(w.boxes.Command5Enabled);
    EXPECT_FALSE(w.boxes.Command8Enabled);
    EXPECT_TRUE(w.boxes.Check1Enabled);
}

TEST(AutoYieldPoint, AnUnsolvedSearchKeepsItsLastTrialButHandsNothingOn) {
    Window w(workedCurve());
    w.boxes.txtTolerance = "0";
    RecordingSearch search;
    const YieldSearchResult result = autoYieldPoint(w.state, w.boxes, 1, search);
    EXPECT_EQ(result.outcome, YieldSearchOutcome::NotSolved);
    EXPECT_EQ(result.trials, 481);  // K = 1000 down to 520
    EXPECT_EQ(search.shown.back().txtXC2, w.boxes.txtXC2);
    EXPECT_FALSE(w.boxes.txtXC2.empty());
    EXPECT_FALSE(w.boxes.Command5Enabled);
    EXPECT_FALSE(w.boxes.Command8Enabled);
    // A manual yield point hands on again.
    manualYieldPoint(w.state, w.boxes);
    EXPECT_TRUE(w.boxes.Command5Enabled);
    EXPECT_TRUE(w.boxes.Command8Enabled);
}

TEST(AutoYieldPoint, ArithmeticFailuresEndTheSearch) {
    struct Case {
        const char* name;
        PushoverCurve curve;
        const char* ratio;
    };
    const std::vector<Case> cases{
        // Ton and metre: Ki = 500 has fewer than four digits.
        {"small_stiffness", {{0, 0, 0}, {1, 0.01, 5}, {2, 0.02, 9}, {3, 0.03, 11}}, "0.6"},
        {"ratio_zero", workedCurve(), "0"},
        // A point on the way to the target with a displacement of 0.
        {"zero_displacement_on_the_way", {{0, 0, 0}, {1, 1, 100}, {2, 0, 1800}, {3, 3, 2300}}, "0.6"},
    };
    for (const Case& c : cases) {
        Window w(c.curve);
        w.boxes.txtZarib = c.ratio;
        RecordingSearch search;
        const YieldSearchResult result = autoYieldPoint(w.state, w.boxes, 1, search);
        EXPECT_EQ(result.outcome, YieldSearchOutcome::Failed) << c.name;
        EXPECT_EQ(result.message, "Error in determining X & Y Yeld !") << c.name;
        EXPECT_FALSE(w.boxes.Command5Enabled) << c.name;
        EXPECT_FALSE(w.boxes.Command8Enabled) << c.name;
        EXPECT_TRUE(w.boxes.Check1Enabled) << c.name;
    }
}

TEST(AutoYieldPoint, SelectionOtherThanOneRowIsRefusedAfterTheYieldBoxesAreCleared) {
    for (const int selected : {0, 2}) {
        Window w(workedCurve());
        w.boxes.txtXC2 = "2";
        w.boxes.txtYC2 = "2000";
        w.boxes.Command8Enabled = true;
        RecordingSearch search;
        const YieldSearchResult result = autoYieldPoint(w.state, w.boxes, selected, search);
        EXPECT_EQ(result.outcome, YieldSearchOutcome::SelectionRefused);
        EXPECT_EQ(result.message, selected == 0 ? "No Step Selected , Please select one Step !"
                                                : "More than one step Selected , Please select one Step !");
        EXPECT_EQ(w.boxes.txtXC2, "");
        EXPECT_TRUE(search.trials.empty());
        EXPECT_TRUE(w.boxes.Command8Enabled);
    }
}

// Cases without a defined outcome: a clear message and nothing changed.
TEST(AutoYieldPoint, UnusableInputsAreRefusedWithNothingChanged) {
    struct Case {
        const char* name;
        void (*prepare)(Window&);
        const char* says;
    };
    const std::vector<Case> cases{
        {"ratio_letters", [](Window& w) { w.boxes.txtZarib = "abc"; }, "\"Ratio :\""},
        {"tolerance_comma", [](Window& w) { w.boxes.txtTolerance = "0,01"; }, "\"Tolerance :\""},
        {"ti_letters", [](Window& w) { w.boxes.txtTI = "1s"; }, "\"Ti (Sec) : \""},
        {"point_not_whole", [](Window& w) { w.boxes.Text4 = "1.5"; }, "whole number"},
        {"point_outside", [](Window& w) { w.boxes.Text4 = "9"; }, "points are 0 to 5"},
        {"point_zero_displacement", [](Window& w) { w.boxes.Text4 = "0"; }, "displacement of 0"},
        {"target_zero_displacement", [](Window& w) { selectTargetStep(w.state, w.boxes, 0); }, "cannot be the target"},
        {"no_curve", [](Window& w) { w.state = TEffectiveState{}; }, "Browse"},
    };
    for (const Case& c : cases) {
        Window w(workedCurve());
        w.boxes.txtXC2 = "2";
        w.boxes.txtYC2 = "2000";
        c.prepare(w);
        const TEffectiveBoxes before = w.boxes;
        const double Ki = w.state.Ki;
        RecordingSearch search;
        try {
            autoYieldPoint(w.state, w.boxes, 1, search);
            ADD_FAILURE() << c.name << " was searched";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.says)) << c.name;
        }
        EXPECT_EQ(w.boxes.txtXC2, before.txtXC2) << c.name;
        EXPECT_EQ(w.boxes.Text4, before.Text4) << c.name;
        EXPECT_EQ(w.state.Ki, Ki) << c.name;
        EXPECT_TRUE(search.trials.empty()) << c.name;
    }
}

TEST(AutoYieldPoint, EmptyBoxesReadAsZeroAsBefore) {
    Window w(workedCurve());
    w.boxes.txtZarib = "";
    RecordingSearch search;
    EXPECT_EQ(autoYieldPoint(w.state, w.boxes, 1, search).outcome, YieldSearchOutcome::Failed);  // a ratio of 0
}

// ---- Choosing the target and the Ki point ----

TEST(SelectTargetStep, TheRowsPointBecomesTheTargetAtOnce) {
    Window w(workedCurve());
    w.boxes.Text4 = "3";
    EXPECT_TRUE(selectTargetStep(w.state, w.boxes, 3));
    EXPECT_EQ(w.state.targetIndex, 3);
    EXPECT_EQ(w.state.targetDisplacement, 3);
    EXPECT_EQ(w.state.targetForce, 2300);
    EXPECT_DOUBLE_EQ(w.state.Ks, 2300.0 / 3);
    EXPECT_EQ(w.boxes.Text4, "1");
    EXPECT_EQ(w.state.Ki, 1000);
    EXPECT_EQ(w.boxes.txtKi, "1000");
    EXPECT_EQ(w.boxes.Label10, "Current Progress , K=1000.000");

    // A row whose displacement is 0 is silent and becomes the target (the search then refuses
    // it), but it reaches no further: the point number, Ki and "Show Ki Line" stay as they were.
    w.boxes.Text4 = "3";
    ASSERT_TRUE(setKiPoint(w.state, w.boxes));
    w.boxes.Check1Enabled = false;
    EXPECT_TRUE(selectTargetStep(w.state, w.boxes, 0));
    EXPECT_EQ(w.state.targetIndex, 0);
    EXPECT_EQ(w.state.targetDisplacement, 0);
    EXPECT_EQ(w.state.targetForce, 0);
    EXPECT_TRUE(std::isnan(w.state.Ks));
    EXPECT_EQ(w.boxes.Text4, "3");
    EXPECT_DOUBLE_EQ(w.state.Ki, 2300.0 / 3);
    EXPECT_EQ(w.boxes.txtKi, "766.667");
    EXPECT_EQ(w.boxes.Label10, "Current Progress , K=766.667");
    EXPECT_FALSE(w.boxes.Check1Enabled);

    // A point 1 without a secant (displacement 0) ends the row change at the point number: Ki
    // keeps its value and "Show Ki Line" stays disabled.
    PushoverCurve flatStart = workedCurve();
    flatStart[1].displacement = 0;
    Window f(flatStart);
    f.state.Ki = 5;
    f.boxes.Check1Enabled = false;
    EXPECT_TRUE(selectTargetStep(f.state, f.boxes, 4));
    EXPECT_EQ(f.state.targetIndex, 4);
    EXPECT_EQ(f.state.Ks, 625);
    EXPECT_EQ(f.boxes.Text4, "1");
    EXPECT_EQ(f.state.Ki, 5);
    EXPECT_FALSE(f.boxes.Check1Enabled);
    EXPECT_FALSE(selectTargetStep(w.state, w.boxes, 6));
    EXPECT_EQ(w.state.targetIndex, 0);
}

TEST(SetKiPoint, RoundsHalvesToEvenAndStaysSilentOutsideTheCurve) {
    Window w(workedCurve());
    const std::vector<std::pair<std::string, double>> cases{
        {"2", 900}, {"2.5", 900}, {"3.5", 625}, {" 3 ", 2300.0 / 3}};
    for (const auto& [text, Ki] : cases) {
        w.boxes.Text4 = text;
        EXPECT_TRUE(setKiPoint(w.state, w.boxes)) << text;
        EXPECT_DOUBLE_EQ(w.state.Ki, Ki) << text;
        EXPECT_EQ(w.boxes.txtKi, kiText(Ki));
    }
    EXPECT_EQ(w.boxes.txtKi, "766.667");
    for (const char* text : {"0", "6", "-1", "", "abc", "1e300"}) {
        w.boxes.Text4 = text;
        EXPECT_FALSE(setKiPoint(w.state, w.boxes)) << text;
        EXPECT_DOUBLE_EQ(w.state.Ki, 2300.0 / 3) << text;
        EXPECT_EQ(w.boxes.txtKi, "766.667") << text;
    }
}

// ---- A typed yield point ----

TEST(ManualYield, TypedYieldPointUsesTheChosenTargetAtOnce) {
    Window w(workedCurve());
    w.boxes.txtXC2 = "2.1231";
    yieldEdited(w.state, w.boxes);  // the other box still empty: nothing happens
    EXPECT_EQ(w.boxes.Text11, "");
    w.boxes.txtYC2 = "2031.8471";
    yieldEdited(w.state, w.boxes);
    EXPECT_EQ(w.boxes.Text11, "0.21");  // not 1: the target is the chosen row's point
    EXPECT_EQ(w.boxes.lblArea2, "8819.588");
    EXPECT_EQ(w.boxes.txtKE, "957.019");
    EXPECT_EQ(w.boxes.txtTEF, "1.022");
    EXPECT_FALSE(w.boxes.Command8Enabled);

    manualYieldPoint(w.state, w.boxes);
    EXPECT_TRUE(w.state.manualYield);
    EXPECT_TRUE(w.boxes.Command5Enabled);
    EXPECT_TRUE(w.boxes.Command8Enabled);
}

TEST(ManualYield, TEffectiveFailuresKeepWhatWasWrittenBefore) {
    struct Case {
        const char* x;
        const char* y;
        const char* lblArea2;  // written before the failure, or "0" when it was not reached
        const char* txtKE;
    };
    const std::vector<Case> cases{
        {"", "", "0", "0"},                         // not numbers
        {"2.1231x", "2031.8471", "0", "0"},         // strict: the whole text must be a number
        {"0.0000", "2031.8471", "11579.618", "0"},  // dy of 0
        {"2", "-100", "3650.000", "-50.000"},       // Ki / Ke negative
    };
    for (const Case& c : cases) {
        Window w(workedCurve());
        w.boxes.txtXC2 = c.x;
        w.boxes.txtYC2 = c.y;
        try {
            manualYieldPoint(w.state, w.boxes);
            ADD_FAILURE() << c.x << " " << c.y;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Error in calculation T-Effective");
        }
        EXPECT_EQ(w.boxes.lblArea2, c.lblArea2) << c.x;
        EXPECT_EQ(w.boxes.txtKE, c.txtKE) << c.x;
        EXPECT_EQ(w.boxes.txtTEF, "0") << c.x;
    }
}

TEST(ManualYield, YieldDisplacementAtTheTargetIsSilentWhileTypingAndRefusedOnTheButton) {
    Window w(workedCurve());
    w.boxes.txtXC2 = "5";
    w.boxes.txtYC2 = "2000";
    yieldEdited(w.state, w.boxes);
    EXPECT_EQ(w.boxes.Text11, "");
    EXPECT_EQ(w.boxes.txtKE, "0");
    try {
        manualYieldPoint(w.state, w.boxes);
        FAIL();
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("alfa1"));
    }
    EXPECT_FALSE(w.state.manualYield);
}

TEST(ManualYield, NoTargetInTheCurveIsSilentWhileTypingAndRefusedOnTheButton) {
    // A read whose first step cell is empty leaves the single zero point and no target row.
    Window w(workedCurve());
    loadPushoverCurve(w.state, w.boxes, PushoverCurve{PushoverPoint{}});
    w.boxes.txtXC2 = "2";
    w.boxes.txtYC2 = "2000";
    EXPECT_NO_THROW(yieldEdited(w.state, w.boxes));
    EXPECT_EQ(w.boxes.Text11, "");
    EXPECT_EQ(w.boxes.txtKE, "0");
    EXPECT_FALSE(w.boxes.lines.shown);
    w.boxes.Text4 = "0";
    try {
        manualYieldPoint(w.state, w.boxes);
        FAIL();
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("No target step"));
    }
    EXPECT_FALSE(w.state.manualYield);
}

TEST(TiEdited, RescalesTEffectiveAndClearsRm2AndRu) {
    Window w(workedCurve());
    RecordingSearch search;
    autoYieldPoint(w.state, w.boxes, 1, search);
    w.boxes.Text7 = "1.4";
    w.boxes.Text10 = "2.8";
    w.boxes.Text9 = "2.7";
    w.boxes.txtTI = "2";
    tiEdited(w.state, w.boxes);
    EXPECT_EQ(w.boxes.txtTEF, "2.044");
    EXPECT_EQ(w.boxes.Text10, "");
    EXPECT_EQ(w.boxes.Text9, "");
    EXPECT_EQ(w.boxes.Text7, "1.4");
    w.state.Ki = -1;  // a negative Ki / Ke leaves T-Effective as it is
    tiEdited(w.state, w.boxes);
    EXPECT_EQ(w.boxes.txtTEF, "2.044");
}

// ---- The collision of a trial line with the curve ----

// The crossing test written out plainly, every value rounded: the reference for the fast path.
Collision referenceCollision(const PushoverCurve& curve, int target, double K) {
    const auto between = [](double a, double b, double c) {
        const double ra = roundHalfEven(a, 4), rb = roundHalfEven(b, 4), rc = roundHalfEven(c, 4);
        return (rb <= ra && ra <= rc) || (rc <= ra && ra <= rb);
    };
    for (int i = 2; i <= target; ++i) {
        const double d1 = curve[i - 1].displacement, f1 = curve[i - 1].baseForce;
        const double d2 = curve[i].displacement, f2 = curve[i].baseForce;
        const double s = d2 == d1 ? (f2 - f1) / 1e-11 : (f2 - f1) / (d2 - d1);
        if (s >= K) continue;
        const double x = (f1 - s * d1) / (K - s), y = K * x;
        if (between(x, d1, d2) && between(y, f1, f2)) return {true, x, y, i};
    }
    return {};
}

TEST(FindCollision, AgreesWithThePlainRoundedTestOnRandomCurves) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> step(0, 0.002), drop(-0.0004, 0.001);
    for (int c = 0; c < 200; ++c) {
        PushoverCurve curve{{0, 0, 0}};
        double d = 0, f = 0;
        for (int i = 1; i < 60; ++i) {
            d += step(random);
            f += 1000 * drop(random) + (i < 10 ? 2 : 0);
            curve.push_back({static_cast<std::int16_t>(i), roundHalfEven(d, 5), roundHalfEven(f, 5)});
        }
        for (double K = 100; K < 4000; K += 37) {
            const Collision fast = findCollision(curve, 59, K), plain = referenceCollision(curve, 59, K);
            ASSERT_EQ(fast.found, plain.found) << c << " " << K;
            EXPECT_EQ(fast.segment, plain.segment);
            EXPECT_EQ(fast.x, plain.x);
        }
    }
}

TEST(FindCollision, FirstSegmentSkippedAndVerticalSegmentsAlmostVertical) {
    // The line through the origin meets the first segment only at the origin, which is never examined.
    EXPECT_FALSE(findCollision({{0, 0, 0}, {1, 1, 1000}}, 1, 500).found);
    // Equal displacements: slope (f2 - f1) / 1e-11, so a drop of force is crossed at that displacement.
    const Collision c = findCollision({{0, 0, 0}, {1, 1, 100}, {2, 2, 2000}, {3, 2, 200}}, 3, 500);
    ASSERT_TRUE(c.found);
    EXPECT_EQ(c.segment, 3);
    EXPECT_NEAR(c.x, 2, 1e-9);
    // A crossing short of a segment's end by less than half the fourth decimal still counts.
    const PushoverCurve flat{{0, 0, 0}, {1, 1, 100}, {2, 2, 100}};
    EXPECT_TRUE(findCollision(flat, 2, 100 / 2.00004).found);
    EXPECT_FALSE(findCollision(flat, 2, 100 / 2.00006).found);
}

TEST(PushoverArea, TrapezoidsUpToTheTarget) {
    EXPECT_EQ(pushoverArea(workedCurve(), 5), 8900);
    EXPECT_EQ(pushoverArea(workedCurve(), 1), 500);
    EXPECT_EQ(pushoverArea(workedCurve(), 0), 0);
}

TEST(HandOver, RoundedToTwoDecimalsOrNothingForZero) {
    EXPECT_EQ(handOverText("2.1231"), "2.12");
    EXPECT_EQ(handOverText("2031.8471"), "2031.85");
    EXPECT_EQ(handOverText("0.215"), "0.22");  // halves to even: 0.215 has an odd 1 before it
    EXPECT_EQ(handOverText("2.125"), "2.12");
    EXPECT_EQ(handOverText("2.1231x"), "2.12");  // not a number as a whole: its lenient value
    EXPECT_EQ(handOverText(""), std::nullopt);
    EXPECT_EQ(handOverText("0.000"), std::nullopt);
    EXPECT_EQ(handOverText(0.0), std::nullopt);
    EXPECT_EQ(handOverText(5.0), "5");
}

TEST(LoadPushoverCurve, SetsTheMaximaAndHidesTheBilinearLines) {
    TEffectiveState state;
    TEffectiveBoxes boxes;
    boxes.lines.shown = true;
    state.Ki = 1234.5678;
    loadPushoverCurve(state, boxes, workedCurve());
    EXPECT_EQ(state.maxDisplacement, 5);
    EXPECT_EQ(state.maxBaseForce, 2600);
    EXPECT_FALSE(state.manualYield);
    EXPECT_FALSE(boxes.lines.shown);
    EXPECT_EQ(boxes.txtKi, "1234.568");
}

}  // namespace
}  // namespace quelvar
