#include "plot/PlotAxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quelvar {
namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();

// 11 pixels of the strips' 9-pixel font.
constexpr double labelHeight = 165;

std::vector<std::string> labelTexts(const std::vector<AxisMark>& marks) {
    std::vector<std::string> texts;
    for (const AxisMark& mark : marks) {
        if (!mark.text.empty()) texts.push_back(mark.text);
    }
    return texts;
}

bool sameMarks(const std::vector<AxisMark>& a, const std::vector<AxisMark>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const AxisMark &x = a[i], &y = b[i];
        if (x.text != y.text || x.textLeft != y.textLeft || x.textTop != y.textTop || x.tickX1 != y.tickX1 ||
            x.tickX2 != y.tickX2 || x.tickY1 != y.tickY1 || x.tickY2 != y.tickY2 || x.penWidth != y.penWidth)
            return false;
    }
    return true;
}

// The strips of the three layouts: the design spectrum window's, the record window's and the
// Fourier window's.
enum class Rule { Spectrum, Tenths, Record, Amplitude };

std::vector<AxisMark> ruleMarks(Rule rule, double yMax, int labelStep) {
    switch (rule) {
        case Rule::Spectrum: return spectrumYAxis(yMax, labelStep, labelStep, 2865, 2565);
        case Rule::Tenths: return spectrumYAxis(yMax, 1, tenthsYLabelStep(yMax), 2865, 2565);
        case Rule::Record: return recordYAxis(yMax, labelStep, 300, 2640);
        case Rule::Amplitude: return amplitudeAxis(yMax, 300, 2565, labelHeight);
    }
    return {};
}

std::vector<AxisMark> readableMarks(Rule rule, double yMax, int labelStep) {
    switch (rule) {
        case Rule::Spectrum: return readableSpectrumYAxis(yMax, labelStep, labelStep, 2865, 2565, labelHeight);
        case Rule::Tenths: return readableSpectrumYAxis(yMax, 1, tenthsYLabelStep(yMax), 2865, 2565, labelHeight);
        case Rule::Record: return readableRecordYAxis(yMax, labelStep, 300, 2640, labelHeight);
        case Rule::Amplitude: return readableAmplitudeAxis(yMax, 300, 2565, labelHeight);
    }
    return {};
}

YAxisSpan ruleSpan(Rule rule, double yMax) {
    switch (rule) {
        case Rule::Spectrum:
        case Rule::Tenths: return spectrumYSpan(yMax, 2865, 2565);
        case Rule::Record: return recordYSpan(yMax, 300, 2640);
        case Rule::Amplitude: return amplitudeYSpan(yMax, 300, 2565);
    }
    return {};
}

struct Case {
    const char* name;
    Rule rule;
    double yMax;
    int labelStep;                    // of the spectrum and record rules
    bool kept;                        // the rule's own marks stay
    std::vector<std::string> labels;  // all labels of the result
};

class ReadableYAxis : public testing::TestWithParam<Case> {};

TEST_P(ReadableYAxis, KeepsAReadableRuleElseStepsOneTwoFive) {
    const Case& c = GetParam();
    const std::vector<AxisMark> own = ruleMarks(c.rule, c.yMax, c.labelStep);
    const std::vector<AxisMark> marks = readableMarks(c.rule, c.yMax, c.labelStep);
    EXPECT_EQ(labelTexts(marks), c.labels);
    EXPECT_EQ(sameMarks(marks, own), c.kept);
    if (c.kept) return;

    // Stepped: a tick at every label, inside the span, the text centred on it, no two texts
    // overlapping and the ticks well apart.
    const YAxisSpan span = ruleSpan(c.rule, c.yMax);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(i);
        const AxisMark& mark = marks[i];
        EXPECT_FALSE(mark.text.empty());
        EXPECT_EQ(mark.tickY1, mark.tickY2);
        EXPECT_GE(mark.tickY1, span.topY - 1e-6);
        EXPECT_LE(mark.tickY1, span.bottomY + 1e-6);
        EXPECT_EQ(mark.tickX1, span.tickX1);
        EXPECT_EQ(mark.tickX2, span.tickX2);
        EXPECT_DOUBLE_EQ(mark.textTop, mark.tickY1 - labelHeight / 2);
        // The tick stands at the label's value.
        const double value = std::stod(mark.text);
        const double height = span.bottomY - (value - span.low) / (span.high - span.low) * (span.bottomY - span.topY);
        EXPECT_NEAR(mark.tickY1, height, span.wholeTwips ? 0.5 : 1e-6);
        if (i > 0) {
            EXPECT_GE(marks[i - 1].textTop - mark.textTop, labelHeight);
        }
    }
    EXPECT_TRUE(readableYMarks(marks, span, labelHeight));
}

INSTANTIATE_TEST_SUITE_P(
    PlotAxes, ReadableYAxis,
    testing::Values(
        // A displacement spectrum: the plain rule prints "0.0" alone.
        Case{"tiny spectrum 0.004", Rule::Spectrum, 0.004, 1, false, {"0.000", "0.001", "0.002", "0.003", "0.004"}},
        Case{"velocity spectrum 0.07",
             Rule::Spectrum,
             0.07,
             1,
             false,
             {"0.00", "0.01", "0.02", "0.03", "0.04", "0.05", "0.06", "0.07"}},
        // The response spectrum rule ticks every tenth: 3500 ticks run together.
        Case{"large spectrum 350", Rule::Tenths, 350, 0, false, {"0", "50", "100", "150", "200", "250", "300", "350"}},
        Case{"very large spectrum 1e5",
             Rule::Spectrum,
             1e5,
             1,
             false,
             {"0", "20000", "40000", "60000", "80000", "100000"}},
        // Ymax 6 with a tick at every tenth: 42.75 twips apart, a black band.
        Case{"comparison ticks run together", Rule::Tenths, 6, 0, false, {"0", "1", "2", "3", "4", "5", "6"}},
        // The plain design spectrum: labels every 0.2 well apart.
        Case{"design spectrum kept", Rule::Spectrum, 1.05, 2, true, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
        Case{"comparison of an ordinary range kept",
             Rule::Tenths,
             1.5,
             0,
             true,
             {"0.0", "0.3", "0.6", "0.9", "1.2", "1.5"}},
        Case{"record kept",
             Rule::Record,
             0.42,
             1,
             true,
             {"-0.5", "-0.4", "-0.3", "-0.2", "-0.1", "0.0", "0.1", "0.2", "0.3", "0.4"}},
        // R = 0.05: the plain rule gives -0.1 (off the strip) and 0.0.
        Case{"small record", Rule::Record, 0.06, 1, false, {"-0.06", "-0.04", "-0.02", "0.00", "0.02", "0.04", "0.06"}},
        // Tenths 147 twips apart overlap; 0.2 gives nine labels and 0.5 three: the nearer to four to
        // eight on a tie is the larger count.
        Case{"record tenths overlap",
             Rule::Record,
             0.9,
             1,
             false,
             {"-0.8", "-0.6", "-0.4", "-0.2", "0.0", "0.2", "0.4", "0.6", "0.8"}},
        Case{"large mixed record", Rule::Record, 350, 1, false, {"-300", "-200", "-100", "0", "100", "200", "300"}},
        // The Fourier axis of a small amplitude shows 0.0 and 0.1 alone.
        Case{"small amplitude",
             Rule::Amplitude,
             0.15,
             0,
             false,
             {"0.00", "0.02", "0.04", "0.06", "0.08", "0.10", "0.12", "0.14"}},
        Case{"amplitude kept", Rule::Amplitude, 0.6, 0, true, {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6"}},
        // From half Ymax, 115 ticks 22 twips apart.
        Case{"large amplitude", Rule::Amplitude, 12, 0, false, {"0", "2", "4", "6", "8", "10", "12"}}),
    [](const testing::TestParamInfo<Case>& info) {
        std::string name = info.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

TEST(PlotAxes, ScaleStepAndLabels) {
    struct StepCase {
        double low, high, length, labelHeight, step;
    };
    const StepCase cases[] = {
        {0, 1, 2565, 165, 0.2},      // six labels; 0.1 gives eleven
        {0, 0.35, 2565, 165, 0.05},  // eight
        {-1, 2.5, 2565, 165, 0.5},   // a mixed range: -1 ... 2.5, eight
        {0, 1, 600, 165, 0.5},       // 0.2 would print labels 120 twips apart: three labels
        {0, 1, 100, 165, 2},         // no two labels fit: 0 alone
        {0, 0, 2565, 165, 0},        // no range
        {1, 0, 2565, 165, 0},
        {0, nan, 2565, 165, 0},
        {0, 1, 0, 165, 0},
        {1e300, 1.0000000000000002e300, 2565, 165, 0},  // too narrow to label
        {5.562684646269263e-309, 5.56268466699568e-309, 2565, 165, 0},
    };
    for (const StepCase& c : cases) {
        EXPECT_DOUBLE_EQ(scaleStep(c.low, c.high, c.length, c.labelHeight), c.step)
            << c.low << " .. " << c.high << " over " << c.length;
    }

    const std::vector<ScaleLabel> labels = scaleLabels(-0.3, 0.31, 0.1);
    ASSERT_EQ(labels.size(), 7u);
    EXPECT_EQ(labels[0].text, "-0.3");
    EXPECT_EQ(labels[0].value, -0.3);  // not -0.30000000000000004
    EXPECT_EQ(labels[3].text, "0.0");  // no "-0.0"
    EXPECT_EQ(labels[6].value, 0.3);
    EXPECT_EQ(scaleLabels(0, 0.1, 0.05).back().text, "0.10");
    EXPECT_EQ(scaleLabels(0, 4e-9, 2e-9).back().text, "4E-09");
    EXPECT_EQ(scaleLabels(-3e-270, 0, 1e-270).front().text, "-3E-270");
    EXPECT_EQ(scaleLabels(0, 1e5, 2e4).back().text, "100000");
    EXPECT_TRUE(scaleLabels(0, 1, 0).empty());
    EXPECT_TRUE(scaleLabels(0, 1e9, 1).empty());  // beyond 1000 labels
    // A range a few units of the last digit wide, far from 0: its multiples cannot be counted.
    EXPECT_TRUE(scaleLabels(1e300, 1.0000000000000002e300, 2e283).empty());
}

TEST(PlotAxes, SideBySideLabelsSettleTheirStepAndWidths) {
    // 90 twips a character: the labels' own widths decide the step, not the sample's.
    const TextWidth width = [](const std::string& text) { return 90.0 * double(text.size()); };
    struct Case {
        double low, high, length;
        std::string sample;
        double step;
    };
    const Case cases[] = {
        {0, 250, 9165, "0.000", 50},       // "250" is narrower than the sample: six labels
        {0, 250000, 9165, "0", 50000},     // "250000" is wider than the sample: a coarser step
        {0, 0.0123, 3000, "0.00", 0.005},  // decimals follow the step
        {0, 0, 9165, "0", 0},              // no range, no labels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.high);
        const std::vector<ScaleLabel> labels = sideBySideScaleLabels(c.low, c.high, c.length, width, 60, c.sample);
        if (c.step == 0) {
            EXPECT_TRUE(labels.empty());
            continue;
        }
        ASSERT_GE(labels.size(), 3u);
        EXPECT_NEAR(labels[1].value - labels[0].value, c.step, 1e-12 * c.high);
        double widest = 0;
        for (const ScaleLabel& label : labels) widest = std::max(widest, width(label.text));
        EXPECT_GE(c.step / (c.high - c.low) * c.length, 1.5 * widest + 60) << "each label has its room";
    }
}

TEST(PlotAxes, ReadableYAxisLeavesAnEmptyRangeAsTheRuleDrewIt) {
    EXPECT_TRUE(readableSpectrumYAxis(0, 1, 1, 2865, 2565, labelHeight).empty());
    EXPECT_TRUE(readableRecordYAxis(nan, 1, 300, 2640, labelHeight).empty());
    EXPECT_TRUE(readableAmplitudeAxis(0, 300, 2565, labelHeight).empty());
    // Two labels and a span with no height: nothing to place them on.
    const std::vector<AxisMark> two = recordYAxis(0.06, 1, 300, 2640);
    EXPECT_TRUE(sameMarks(readableYAxis(two, recordYSpan(0.06, 300, 0), labelHeight), two));
    YAxisSpan far = recordYSpan(1, 300, 2640);
    far.low = 1e300;
    far.high = 1.0000000000000002e300;
    EXPECT_TRUE(sameMarks(readableYAxis(two, far, labelHeight), two));
}

}  // namespace
}  // namespace quelvar
