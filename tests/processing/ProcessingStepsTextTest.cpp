#include "processing/ProcessingStepsText.h"

#include "base/Error.h"

#include <gtest/gtest.h>

namespace quelvar {
namespace {

// Steps written and read back are the same steps, bit for bit.
TEST(ProcessingStepsText, RoundTrip) {
    ProcessingSteps plain;
    ProcessingSteps full;
    full.baseline = {BaselineKind::VelocityPolynomial, 2};
    full.taper = 0.1 / 3;
    full.lowCut = 0.1;
    full.highCut = 1.0 / 7;
    full.order = 8;
    full.causal = true;
    ProcessingSteps lowPass;
    lowPass.baseline = {BaselineKind::Mean, 1};
    lowPass.highCut = 25;
    for (const ProcessingSteps& steps : {plain, full, lowPass}) {
        EXPECT_EQ(stepsFromText(stepsText(steps)), steps) << stepsText(steps);
    }
    EXPECT_EQ(stepsText(lowPass), "baseline=mean taper=0 highCut=25 order=4 causal=0");
}

TEST(ProcessingStepsText, RefusesWordsItDoesNotKnow) {
    for (const char* text : {"baseline=4", "taper", "lowCut=x", "order=2.5", "causal=yes", "colour=red", "taper=nan"}) {
        EXPECT_THROW(stepsFromText(text), Error) << text;
    }
}

}  // namespace
}  // namespace quelvar
