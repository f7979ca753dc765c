#include "plot/ValueAxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quelvar {
namespace {

double sixtyPerCharacter(const std::string& text) { return 60.0 * double(text.size()); }

std::vector<double> labelValues(const std::vector<ScaleLabel>& labels) {
    std::vector<double> values;
    for (const ScaleLabel& label : labels) values.push_back(label.value);
    return values;
}

TEST(ValueAxes, ScalesPlaceValuesLinearlyOrByTheirLogarithm) {
    const AxisScale linear = linearAxis({0.5, 2, std::nan(""), -1});
    EXPECT_FALSE(linear.logarithmic);
    EXPECT_EQ(linear.low, 0);
    EXPECT_DOUBLE_EQ(linear.high, 2.4);
    EXPECT_EQ(linear.user(1.5), 1.5);
    EXPECT_EQ(linearAxis({}).high, 1);

    const AxisScale log = logarithmicAxis({0.01, 0.5, 20, 0, -3}, 1, 0, false);
    EXPECT_TRUE(log.logarithmic);
    EXPECT_EQ(log.low, 0.01);
    EXPECT_EQ(log.high, 20);
    EXPECT_EQ(log.user(0.01), 0);
    EXPECT_NEAR(log.user(1), 2, 1e-15);
    EXPECT_NEAR(log.userMax(), std::log10(2000), 1e-15);
    EXPECT_NEAR(log.value(log.user(0.37)), 0.37, 1e-15);
    EXPECT_TRUE(std::isnan(log.user(0)));
    EXPECT_TRUE(std::isnan(log.user(-1)));

    // Values: headroom above the largest, from the power of ten below the smallest, four decades at most.
    const AxisScale ordinates = logarithmicAxis({0.03, 2}, 1.5, 4, true);
    EXPECT_EQ(ordinates.low, 0.01);
    EXPECT_EQ(ordinates.high, 3);
    const AxisScale deep = logarithmicAxis({1e-9, 2}, 1.5, 4, true);
    EXPECT_DOUBLE_EQ(deep.low, 3e-4);
    // Nothing above 0 and a lone value still give an axis to draw on.
    EXPECT_EQ(logarithmicAxis({0, -1}, 1, 0, false).low, 0.1);
    const AxisScale lone = logarithmicAxis({2}, 1, 0, false);
    EXPECT_LT(lone.low, 2);
    EXPECT_GT(lone.high, 2);
    // Values at the ends of the doubles, or too close together, still give an axis of finite ends
    // and some length.
    for (const AxisScale& edge : {logarithmicAxis({1.7976931348623157e308}, 1.5, 4, true),
                                  logarithmicAxis({6.013470016999068e-154, 6.013470017000383e-154}, 1, 0, false),
                                  logarithmicAxis({4.9e-324}, 1, 0, true), linearAxis({2}, -1)}) {
        EXPECT_TRUE(std::isfinite(edge.low) && std::isfinite(edge.high));
        EXPECT_GT(edge.userMax(), 0);
        EXPECT_TRUE(std::isfinite(edge.userMax()));
    }
    EXPECT_EQ(linearAxis({2}, -1).high, 2);
    EXPECT_TRUE(std::isfinite(logarithmicAxis({1e-300, 1e300}, 1, 0, false).userMax()));
}

TEST(ValueAxes, DecadesAreLabelledAndFinerStepsWhereTheAxisIsShort) {
    struct Case {
        double low, high;
        std::vector<double> labels;
    };
    const Case cases[] = {
        {0.01, 20, {0.01, 0.1, 1, 10}},
        {0.1, 5, {0.1, 0.2, 0.5, 1, 2, 5}},
        {0.3, 2, {0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1, 2}},
        {1e-4, 3, {1e-4, 1e-3, 0.01, 0.1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.high);
        const AxisScale scale{true, c.low, c.high};
        const std::vector<double> labels = labelValues(decadeLabels(scale));
        ASSERT_EQ(labels.size(), c.labels.size());
        for (std::size_t k = 0; k < labels.size(); ++k) EXPECT_NEAR(labels[k], c.labels[k], 1e-12 * c.labels[k]);
    }
    const std::vector<ScaleLabel> texts = decadeLabels({true, 0.01, 20});
    EXPECT_EQ(texts.front().text, "0.01");
    EXPECT_EQ(texts.back().text, "10");
    // The minor ticks: 2 ... 9 times each power inside the axis, none where a label stands.
    const std::vector<double> ticks = decadeTicks({true, 0.01, 20});
    EXPECT_EQ(ticks.size(), 8u * 3 + 1);  // 0.02 ... 9, and 20
    EXPECT_NEAR(ticks.back(), 20, 1e-12);
    EXPECT_EQ(decadeTicks({true, 0.1, 5}).size(), 6u + 2);  // 0.3, 0.4, 0.6 ... 0.9, 3, 4
    EXPECT_TRUE(decadeLabels({false, 0, 1}).empty());
}

TEST(ValueAxes, XLabelsStandAtTheirValuesOnTheZoomedAndScrolledSurface) {
    const XStripPlace place{9165, 9165, 0};
    const AxisScale log{true, 0.01, 20};
    for (const auto& [zoom, scroll] : {std::pair{1, 0}, std::pair{3, 80}}) {
        SCOPED_TRACE(zoom);
        const std::vector<AxisMark> marks = valueXAxis(log, zoom, scroll, sixtyPerCharacter, place);
        const double width = 9165.0 * zoom, o = 100.0 * scroll;
        bool one = false;
        for (const AxisMark& mark : marks) {
            EXPECT_GE(mark.tickX1, -0.5);
            EXPECT_LE(mark.tickX1, 9165.5);
            if (mark.text == "1") {
                one = true;
                EXPECT_NEAR(mark.tickX1, 2 / std::log10(2000) * width - o, 1e-9);
                EXPECT_NEAR(mark.textLeft, mark.tickX1 - 30, 1e-9);
            }
        }
        EXPECT_TRUE(one);
    }
    // Linear: a 1-2-5 step over what the plot window shows, each label at its value.
    const std::vector<AxisMark> linear = valueXAxis({false, 0, 4}, 1, 0, sixtyPerCharacter, place);
    std::vector<std::string> texts;
    for (const AxisMark& mark : linear) {
        texts.push_back(mark.text);
        EXPECT_NEAR(mark.tickX1, std::stod(mark.text) / 4 * 9165, 1e-9) << mark.text;
    }
    EXPECT_GE(texts.size(), 4u);
    EXPECT_EQ(texts.front(), "0");
}

TEST(ValueAxes, YLabelsStandAtTheirValuesUpTheStrip) {
    const AxisScale log{true, 0.001, 3};
    const std::vector<AxisMark> marks = valueYAxis(log, 2565, 200, 540, 660);
    int labelled = 0;
    for (const AxisMark& mark : marks) {
        EXPECT_EQ(mark.tickX2, 660);
        if (mark.text.empty()) {
            EXPECT_EQ(mark.tickX1, 600);  // a minor tick is half as long
            continue;
        }
        ++labelled;
        const double v = std::stod(mark.text);
        EXPECT_NEAR(mark.tickY1, 2565 - std::log10(v / 0.001) / std::log10(3000) * 2565, 1e-9) << mark.text;
        EXPECT_NEAR(mark.textTop, mark.tickY1 - 100, 1e-9);
    }
    EXPECT_EQ(labelled, 4);  // 0.001, 0.01, 0.1, 1
    const std::vector<AxisMark> linear = valueYAxis({false, 0, 2.4}, 2565, 200, 540, 660);
    ASSERT_GE(linear.size(), 4u);
    EXPECT_EQ(std::stod(linear.front().text), 0);
    EXPECT_NEAR(linear.front().tickY1, 2565, 1e-9);
}

}  // namespace
}  // namespace quelvar
