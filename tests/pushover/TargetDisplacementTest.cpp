/*
 * Checks the target displacement calculation and its coefficient tables without a window, on a
 * plain struct of text boxes. A test fills the boxes from one worked case, changes the inputs it
 * is about and calls calculateTargetDisplacement, which takes the T-effective values beside the
 * boxes and writes its results back into the same struct as rounded text. Choosing a C0 or Cm
 * column writes that coefficient's box at once, while a new story count reaches the boxes through
 * storiesChanged. Refused input throws Error and must leave the output boxes as they were.
 */
#include "base/Error.h"
#include "pushover/TargetDisplacement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quelvar {
namespace {

using testing::HasSubstr;

// The worked case: the hand-over of the T-effective window's worked case, n = 5, first-kind C0,
// moment-frame Cm, soil II, Sa 0.5 and W 10000.
TargetDisplacementBoxes workedBoxes() {
    TargetDisplacementBoxes b;
    b.Text1 = "5";
    b.Text7 = "1.022";
    b.Text16 = "2.12";
    b.Text15 = "0.21";
    b.Text17 = "2031.85";
    b.Text18 = "5";
    b.Text2 = "0.5";
    b.Text10 = "10000";
    b.soil = SoilColumn::II;
    // Choosing a column computes its coefficient from the story count in Text1 and writes it to
    // Text12 (C0) or Text11 (Cm), so Text1 has to be set before these two calls.
    chooseC0Column(b, C0Column::FirstKind);
    chooseCmColumn(b, CmColumn::MomentFrame);
    return b;
}

// D, F, dyT and Kis in that order, the first two as numbers and the last two as the texts of their
// boxes. With Vy 2031.85 they give alpha = (2600 - 2031.85) / (5 - 2.1231) / 1000 = 0.1975.
const TEffectiveValues workedTEffective{5, 2600, "2.1231", "1000"};

std::vector<std::string> outputs(const TargetDisplacementBoxes& b) {
    return {b.Text3, b.Text13, b.Text4, b.Text5, b.Label18, b.Label17, b.Text14, b.Text9};
}

TEST(TargetDisplacement, WorkedCase) {
    TargetDisplacementBoxes b = workedBoxes();
    EXPECT_EQ(b.Text12, "1.3");
    EXPECT_EQ(b.Text11, "0.9");
    // Ru = Sa W Cm / Vy = 0.5 x 10000 x 0.9 / 2031.85 = 2.2147. Te 1.022 lies above 1, so C1 is
    // exactly 1; the middle form would give 1.0129 and show 1.01. Rmax is dt over dy, 16.87 / 2.12
    // = 7.96.
    calculateTargetDisplacement(b, workedTEffective);
    // C0, Ru, C1, C2, alpha (0.1975), no warning, Rmax, dt.
    EXPECT_EQ(outputs(b), std::vector<std::string>({"1.3", "2.21", "1", "1", "0.2", "", "7.96", "16.87"}));

    // Here |alpha e| is 0.21 and h is close to 1, so the added term is about 4.79 / 4 = 1.2 and
    // Rmax goes from 7.96 to 9.15.
    b.Check10 = true;  // "Use": Rmax + |alpha e|^-h / 4
    calculateTargetDisplacement(b, workedTEffective);
    EXPECT_EQ(b.Text14, "9.15");
    b.Text15 = "0";  // alpha e 0 is left out even with "Use"
    calculateTargetDisplacement(b, workedTEffective);
    EXPECT_EQ(b.Text14, "7.96");
}

TEST(TargetDisplacement, PeriodBranchesOfC1AndC2) {
    struct Case {
        const char *te, *sa;
        const char *ru, *c1, *c2, *rmax, *dt;
    };
    // Reference values computed apart from the code; Delta d = 5 carries Rmax where dt is smaller.
    const Case cases[] = {
        {"1", "0.5", "2.21", "1.01", "1", "7.72", "16.37"},   // Te = 1: the middle form of C1
        {"0.7", "0.5", "2.21", "1.03", "1", "3.84", "8.13"},  // Te = 0.7: C2 = 1
        {"0.5", "0.5", "2.21", "1.05", "1.01", "2.36", "4.29"},
        {"0.2", "0.5", "2.21", "1.34", "1.05", "2.36", "0.9"},  // Te = 0.2: 1 + 25 (Ru - 1) / a
        {"0.1", "0.5", "2.21", "1.34", "1.18", "2.36", "0.26"},
        {"0.5", "0.1", "0.44", "0.98", "1", "2.36", "0.79"},  // Ru < 1: C1 below 1, C2 not
    };
    // With Ru - 1 = 1.2147 and a = 90, Te 0.5 gives C1 = 1 + 1.2147 / (90 x 0.25) = 1.054. Below
    // Te 0.2 C1 stops growing, while C2 still rises from 1.05 to 1.18. At Te 0.7 the short-period
    // form of C2 would also show as 1, but it would move dt from 8.13 to 8.16, so dt is what tells
    // the two branches apart.
    for (const Case& c : cases) {
        TargetDisplacementBoxes b = workedBoxes();
        b.Text7 = c.te;
        b.Text2 = c.sa;
        calculateTargetDisplacement(b, workedTEffective);
        EXPECT_EQ(std::vector<std::string>({b.Text13, b.Text4, b.Text5, b.Text14, b.Text9}),
                  std::vector<std::string>({c.ru, c.c1, c.c2, c.rmax, c.dt}))
            << "Te " << c.te << ", Sa " << c.sa;
    }
    TargetDisplacementBoxes soilI = workedBoxes();
    soilI.Text7 = "0.1";
    soilI.soil = SoilColumn::I;  // a = 130: 1 + 25 x 1.2147 / 130
    calculateTargetDisplacement(soilI, workedTEffective);
    EXPECT_EQ(soilI.Text4, "1.23");
}

TEST(TargetDisplacement, AlphaFromTheTEffectiveWindow) {
    struct Case {
        TEffectiveValues tEffective;
        const char *alpha, *warning;
    };
    const Case cases[] = {
        // Before any search D = F = 0: (-Vy / -dyT) / Kis, positive.
        {{0, 0, "2.1231", "1000"}, "0.96", ""},
        {{5, 1500, "2.1231", "1000"}, "-0.18", "Alpha < 0 . . . !!"},
        // No yield point yet (dyT 0): alpha is 0, whatever D and Kis are.
        {{0, 0, "", "0"}, "0", ""},
    };
    // The last case has Kis 0 and still passes, because a dyT of 0 settles alpha before Kis is
    // divided by; with a real dyT the same Kis is refused.
    for (const Case& c : cases) {
        TargetDisplacementBoxes b = workedBoxes();
        calculateTargetDisplacement(b, c.tEffective);
        EXPECT_EQ(b.Label18, c.alpha) << c.tEffective.txtXC2;
        EXPECT_EQ(b.Label17, c.warning);
        EXPECT_EQ(b.Text9, "16.87");  // the computation goes on
    }
}

TEST(TargetDisplacement, LargerDeltaDCarriesRmax) {
    TargetDisplacementBoxes b = workedBoxes();
    // Rmax takes the larger of Delta d and dt over the dy in Text16: 21.2 / 2.12 = 10. The
    // unrounded dyT of 2.1231 would give 9.99. The target displacement itself does not depend on
    // Delta d.
    b.Text18 = "21.2";
    calculateTargetDisplacement(b, workedTEffective);
    EXPECT_EQ(b.Text14, "10");
    EXPECT_EQ(b.Text9, "16.87");
}

TEST(TargetDisplacement, RefusalsWriteNothing) {
    struct Case {
        const char* name;
        void (*change)(TargetDisplacementBoxes&, TEffectiveValues&);
        const char* says;
    };
    // The cases keep bare pointers into this string, so it must be declared before them and live
    // as long as they do.
    const std::string missing(missingInputMessage);
    const Case cases[] = {
        {"W with letters", [](auto& b, auto&) { b.Text10 = "10 t"; }, "\"W:\""},
        {"W as a word", [](auto& b, auto&) { b.Text10 = "abc"; }, "\"W:\""},
        {"Sa with a decimal comma", [](auto& b, auto&) { b.Text2 = "0,5"; }, "\"Sa : (for Te)\""},
        {"W empty", [](auto& b, auto&) { b.Text10 = ""; }, missing.c_str()},
        {"Cm 0", [](auto& b, auto&) { b.Text11 = "0"; }, missing.c_str()},
        {"C0 empty", [](auto& b, auto&) { b.Text12 = ""; }, missing.c_str()},
        {"dy 0", [](auto& b, auto&) { b.Text16 = "0"; }, missing.c_str()},
        {"Vy empty", [](auto& b, auto&) { b.Text17 = ""; }, missing.c_str()},
        {"n 4.5: no C0",
         [](auto& b, auto&) {
             b.Text1 = "4.5";
             storiesChanged(b);
         },
         missing.c_str()},
        {"Te empty", [](auto& b, auto&) { b.Text7 = ""; }, "\"Te :\""},
        {"Te negative", [](auto& b, auto&) { b.Text7 = "-1"; }, "\"Te :\""},
        {"D = dyT", [](auto&, auto& t) { t.targetDisplacement = 2.1231; }, "equals its target displacement"},
        {"Kis 0", [](auto&, auto& t) { t.txtKi = "0"; }, "Ki of the T-effective window is 0"},
        {"beyond the range", [](auto& b, auto&) { b.Text2 = "1e308"; }, "number range"},
    };
    for (const Case& c : cases) {
        TargetDisplacementBoxes b = workedBoxes();
        TEffectiveValues t = workedTEffective;
        // The marks make a partial write visible: a box filled or cleared before the refusal would
        // no longer read "x", the warning label included.
        for (std::string* out : {&b.Text3, &b.Text13, &b.Text4, &b.Text5, &b.Label18, &b.Label17, &b.Text14, &b.Text9})
            *out = "x";
        c.change(b, t);
        try {
            calculateTargetDisplacement(b, t);
            ADD_FAILURE() << c.name;
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.says)) << c.name;
        }
        EXPECT_EQ(outputs(b), std::vector<std::string>(8, "x")) << c.name;
    }
    // The missing-input message is the program's text exactly.
    TargetDisplacementBoxes b = workedBoxes();
    b.Text10 = "";
    try {
        calculateTargetDisplacement(b, workedTEffective);
        ADD_FAILURE() << "W empty";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Pleas Input W ,C0 , Cm, dy, Vy");
    }
}

TEST(CoefficientTables, C0ByStoriesAndColumn) {
    struct Case {
        double n;
        std::optional<double> first, second, other;
    };
    const Case cases[] = {
        {1, 1, 1, 1},        {2, 1.2, 1.15, 1.2},   {3, 1.2, 1.2, 1.3},       {4, 1.25, 1.2, 1.35}, {5, 1.3, 1.2, 1.4},
        {7, 1.3, 1.2, 1.44}, {5.5, 1.3, 1.2, 1.41}, {9.99, 1.3, 1.2, 1.4998}, {10, 1.3, 1.2, 1.5},  {12, 1.3, 1.2, 1.5},
        {4.5, {}, {}, {}},   {0, {}, {}, {}},       {-3, {}, {}, {}},         {0.5, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const std::optional<double> expected[] = {c.first, c.second, c.other};
        const C0Column columns[] = {C0Column::FirstKind, C0Column::SecondKind, C0Column::OtherBuildings};
        for (int i = 0; i < 3; ++i) {
            // Below 5 only the whole numbers 1 to 4 have a C0. From 5 to 10 the third column is
            // interpolated, so n = 7 gives 1.4 + 0.1 x 2 / 5 = 1.44, and from 10 on it stays at
            // 1.5. The tolerance is for that interpolation.
            const std::optional<double> got = c0Value(columns[i], c.n);
            ASSERT_EQ(got.has_value(), expected[i].has_value()) << "n " << c.n << ", column " << i;
            if (got) {
                EXPECT_NEAR(*got, *expected[i], 1e-12) << "n " << c.n << ", column " << i;
            }
        }
    }
}

TEST(CoefficientTables, CmAndSoil) {
    for (const CmColumn column :
         {CmColumn::MomentFrame, CmColumn::BracedFrame, CmColumn::ShearWalls, CmColumn::OtherSystems}) {
        EXPECT_EQ(cmValue(column, 1), 1);
        EXPECT_EQ(cmValue(column, 2), 1);
    }
    EXPECT_EQ(cmValue(CmColumn::MomentFrame, 3), 0.9);
    // Only n = 1 and n = 2 exactly give 1. At 1.5 the column's own value applies, so a test for n
    // <= 2 would be wrong here.
    EXPECT_EQ(cmValue(CmColumn::BracedFrame, 1.5), 0.9);
    EXPECT_EQ(cmValue(CmColumn::ShearWalls, 3), 0.8);
    EXPECT_EQ(cmValue(CmColumn::OtherSystems, 0), 1);
    EXPECT_EQ(soilFactor(SoilColumn::I), 130);
    EXPECT_EQ(soilFactor(SoilColumn::II), 90);
    EXPECT_EQ(soilFactor(SoilColumn::IIIandIV), 60);
}

TEST(CoefficientTables, ColumnTextsFollowTheStories) {
    TargetDisplacementBoxes b;
    b.Text1 = "7";
    chooseC0Column(b, C0Column::OtherBuildings);
    EXPECT_EQ(b.Text12, "1.44");
    storiesChanged(b);  // no Cm column chosen: Text11 keeps its text
    EXPECT_EQ(b.Text11, "");
    b.Text1 = "12";
    storiesChanged(b);
    EXPECT_EQ(b.Text12, "1.5");
    chooseC0Column(b, C0Column::OtherBuildings);  // clicking the checked box rewrites the same C0
    EXPECT_EQ(b.Text12, "1.5");
    b.Text1 = "4.5";
    storiesChanged(b);
    EXPECT_EQ(b.Text12, "");

    b.Text1 = "3";
    chooseCmColumn(b, CmColumn::ShearWalls);
    EXPECT_EQ(b.Text11, "0.8");
    b.Text1 = "2";
    storiesChanged(b);
    EXPECT_EQ(b.Text11, "1");
    chooseCmColumn(b, CmColumn::OtherSystems);
    b.Text11 = "0.95";  // typed by the user: "other systems" is not rewritten on a change of n
    b.Text1 = "6";
    storiesChanged(b);
    EXPECT_EQ(b.Text11, "0.95");
}

}  // namespace
}  // namespace quelvar
