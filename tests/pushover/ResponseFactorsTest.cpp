/*
 * Checks the response factors worked out from a bilinear yield point, first as numbers from
 * computeResponseFactors and then as texts that calculateR writes into form boxes. Most tests copy
 * one worked input and change a single field, so a different result can be traced to that field.
 * Input that cannot be used must throw an Error and leave the boxes untouched.
 */
#include "base/Error.h"
#include "pushover/ResponseFactors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quelvar {
namespace {

using testing::HasSubstr;

// The worked case: the bilinear idealisation's yield point with Vs = 1500.
constexpr ResponseInputs worked{1500, 1, 5, 2.1231, 2031.8471, 8819.58775, 2031.8471 / 2.1231};

TEST(ResponseFactors, WorkedCase) {
    // By hand, miu is D / dy = 5 / 2.1231 = 2.355 and Rs is Vy / Vs = 2031.8471 / 1500 = 1.355.
    // The texts keep one decimal and drop a zero, so 2.022 shows as 2.
    const ResponseFactors f = computeResponseFactors(worked);
    EXPECT_EQ(factorText(f.miu), "2.4");
    EXPECT_EQ(factorText(f.Rs), "1.4");
    EXPECT_EQ(factorText(f.Rm1), "2");  // 2.022
    EXPECT_NEAR(f.Rm1, 2.022, 5e-4);
    EXPECT_EQ(factorText(f.Rm2), "2.8");
    EXPECT_EQ(factorText(f.Ru), "2.7");
    EXPECT_DOUBLE_EQ(f.Ru, f.Rs * f.Rm1);  // from the unrounded factors: 1.4 x 2 would be 2.8
}

TEST(ResponseFactors, AnyZeroInputIsAnErrorInInputs) {
    // Pointers to members let one loop set each field to 0 in turn, on a fresh copy each time.
    double ResponseInputs::*fields[] = {&ResponseInputs::Vs, &ResponseInputs::T,  &ResponseInputs::D,
                                        &ResponseInputs::dy, &ResponseInputs::Vy, &ResponseInputs::Ke};
    for (auto field : fields) {
        ResponseInputs in = worked;
        in.*field = 0;
        try {
            computeResponseFactors(in);
            ADD_FAILURE();
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Error in Inputs!");
        }
    }
    ResponseInputs noArea = worked;
    noArea.A = 0;  // A is not among them: Rm1 is then 0
    EXPECT_EQ(computeResponseFactors(noArea).Rm1, 0);
}

TEST(ResponseFactors, UndefinedStepsGetAClearMessage) {
    struct Case {
        ResponseInputs in;
        const char* says;
    };
    ResponseInputs miu12 = worked, negativeT = worked, negativeArea = worked;
    // miu is D / dy, so this makes it 12, a value for which the message must name the number.
    miu12.D = 12 * worked.dy;
    negativeT.T = -1;
    negativeArea.A = -1;
    for (const Case& c : {Case{miu12, "12"}, Case{negativeT, "negative"}, Case{negativeArea, "negative"}}) {
        try {
            computeResponseFactors(c.in);
            ADD_FAILURE() << c.says;
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.says));
        }
    }
}

TEST(ResponseFactors, EdgeRelations) {
    ResponseInputs elastic = worked;
    elastic.D = elastic.dy;  // miu = 1
    EXPECT_DOUBLE_EQ(computeResponseFactors(elastic).Rm2, 1);
    ResponseInputs sameShear = worked;
    sameShear.Vs = sameShear.Vy;
    const ResponseFactors f = computeResponseFactors(sameShear);
    EXPECT_EQ(f.Rs, 1);
    // Ru is Rs times the smaller of Rm1 and Rm2, so with Rs at 1 that smaller factor is left
    // alone.
    EXPECT_EQ(f.Ru, std::min(f.Rm1, f.Rm2));
}

TEST(CalculateR, WritesTheFiveBoxesOrNothing) {
    // The inputs come from two places: displacement, area and stiffness from the state, the yield
    // point and Vs from the boxes.
    TEffectiveState state;
    state.targetDisplacement = 5;
    state.collisionArea = worked.A;
    state.Ke = worked.Ke;
    TEffectiveBoxes boxes;
    boxes.txtXC2 = "2.1231";
    boxes.txtYC2 = "2031.8471";
    boxes.Text6 = "1500";
    calculateR(state, boxes);
    EXPECT_EQ(std::vector<std::string>({boxes.Text13, boxes.Text7, boxes.Text8, boxes.Text10, boxes.Text9}),
              std::vector<std::string>({"2.4", "1.4", "2", "2.8", "2.7"}));

    // The first Vs holds two letters O. Text that is no number is reported with its box's caption,
    // while an empty Vs gets the same message as a zero input.
    const struct {
        const char* vs;
        const char* ti;
        const char* says;
    } refused[] = {{"15OO", "1", "\"Vs :\""}, {"1500", "one", "\"Ti (Sec) : \""}, {"", "1", "Error in Inputs!"}};
    for (const auto& c : refused) {
        TEffectiveBoxes b = boxes;
        // The marks show any write, so calculateR must finish every check before it fills the
        // first box.
        b.Text13 = b.Text7 = b.Text8 = b.Text10 = b.Text9 = "x";
        b.Text6 = c.vs;
        b.txtTI = c.ti;
        try {
            calculateR(state, b);
            ADD_FAILURE() << c.vs;
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.says));
        }
        EXPECT_EQ(b.Text13 + b.Text7 + b.Text8 + b.Text10 + b.Text9, "xxxxx");
    }
}

}  // namespace
}  // namespace quelvar
