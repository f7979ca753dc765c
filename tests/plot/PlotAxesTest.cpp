#include "plot/PlotAxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quelvar {
namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// A font of 60 twips per character: a one-digit label has h = 30, a two-digit one h = 60.
double sixtyPerCharacter(const std::string& text) { return 60.0 * double(text.size()); }

std::vector<std::string> labelTexts(const std::vector<AxisMark>& marks) {
    std::vector<std::string> texts;
    for (const AxisMark& mark : marks) {
        if (!mark.text.empty()) texts.push_back(mark.text);
    }
    return texts;
}

TEST(PlotAxes, ScrollMaximumGrowsWithTheZoomedWidth) {
    struct Case {
        int zoom;
        int width;
        int maximum;
    };
    const Case cases[] = {
        {1, 9165, 0},
        {2, 18330, 92},    // 91.65
        {5, 45825, 367},   // 366.6
        {10, 91650, 825},  // 824.85
    };
    for (const Case& c : cases) {
        EXPECT_EQ(surfaceWidth(c.zoom), c.width) << "zoom " << c.zoom;
        EXPECT_EQ(scrollMaximum(c.zoom), c.maximum) << "zoom " << c.zoom;
    }
}

TEST(PlotAxes, RecordRangeFollowsThePeakTargetWithoutStretchingTheSeries) {
    // R is rounded to 8 decimals, halves to even: 0.123456785 -> 0.12345678. The series' own peak
    // sets the range only where no target is usable.
    struct Case {
        const char* name;
        ValueRange range;
        double yMax;
    };
    const Case cases[] = {
        {"record", recordRange(0.123456785, 0.5), 1.2 * 0.12345678},
        {"smaller component of a pair", recordRange(0.5, 0.3), 0.6},
        {"record of zeros", recordRange(0.3, 0), 0.36},
        {"record target 0", recordRange(0, 0.3), 0.36},
        {"record target below 1e-8", recordRange(4e-9, 0.3), 0.36},
        {"record target not a number", recordRange(nan, 0.3), 0.36},
        {"no target, record of zeros", recordRange(0, 0), 1},
        {"spectrum of zeros", spectrumRange(0), 1},
        {"spectrum", spectrumRange(0.875), 1.05},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.range.yMax, c.yMax) << c.name;
}

TEST(PlotAxes, SeriesPeakIsTheLargestFiniteMagnitude) {
    EXPECT_EQ(seriesPeak({0, -0.5, 0.3, nan, -inf, inf}), 0.5);
    EXPECT_EQ(seriesPeak({}), 0);
}

TEST(PlotAxes, RecordOf3500SamplesIsLabelledEveryOtherSecondAtZoom1) {
    // S = 17.5 s, L = 17.5 x 800 / 9165 = 1.53, rounded to 2 for "t mod L".
    const std::vector<AxisMark> marks = indexXAxis(PlotLayout::Record, 3500, 0.005, 1, 0, sixtyPerCharacter);
    ASSERT_EQ(marks.size(), 18u);  // a tick at every whole second 0 ... 17
    EXPECT_EQ(labelTexts(marks), (std::vector<std::string>{"0", "2", "4", "6", "8", "10", "12", "14", "16"}));
    const auto d = [](int t) { return std::round(t / 0.005 * 9165 / 3500); };
    for (int t = 0; t < 18; ++t) {
        const AxisMark& mark = marks[std::size_t(t)];
        const double h = t < 10 ? 30 : 60;  // of the latest label
        EXPECT_EQ(mark.tickX1, d(t) - h) << "t = " << t;
        EXPECT_EQ(mark.tickX2, mark.tickX1);
        EXPECT_EQ(mark.tickY1, 0);
        EXPECT_EQ(mark.tickY2, 100);
        EXPECT_EQ(mark.penWidth, t % 2 == 0 ? 2 : 1) << "t = " << t;
        if (!mark.text.empty()) {
            EXPECT_EQ(mark.textLeft, d(t) - h);
            EXPECT_EQ(mark.textTop, 100);
        }
    }
}

TEST(PlotAxes, ZoomAndScrollMoveTheXMarks) {
    // Zoom 10: L = 17.5 x 800 / 91650 < 1, so every second is labelled; scroll 7 moves all by 700.
    const std::vector<AxisMark> marks = indexXAxis(PlotLayout::Record, 3500, 0.005, 10, 7, sixtyPerCharacter);
    ASSERT_EQ(marks.size(), 18u);
    EXPECT_EQ(labelTexts(marks).size(), 18u);
    EXPECT_EQ(marks[1].tickX1, std::round(200.0 * 91650 / 3500) - 30 - 700);
    EXPECT_EQ(marks[17].textLeft, std::round(17 * 200.0 * 91650 / 3500) - 60 - 700);
}

TEST(PlotAxes, DesignSpectrumGridLabelsEveryPeriodCentredOnItsTick) {
    const std::vector<AxisMark> marks = indexXAxis(PlotLayout::Spectrum, 400, 0.01, 1, 0, sixtyPerCharacter);
    ASSERT_EQ(marks.size(), 5u);
    EXPECT_EQ(labelTexts(marks), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    // d = t / 0.01 x 9165 / 400 = 2291.25 t; 4582.5 rounds to the even 4582.
    const double d[] = {0, 2291, 4582, 6874, 9165};
    for (std::size_t t = 0; t < 5; ++t) {
        EXPECT_EQ(marks[t].tickX1, d[t]) << "t = " << t;
        EXPECT_EQ(marks[t].textLeft, d[t] - 30) << "t = " << t;
        EXPECT_EQ(marks[t].penWidth, 2);
    }
}

TEST(PlotAxes, XAxisEdges) {
    // n x step a hair below a whole number still reaches it: 100 x 0.57 = 56.99999999999999.
    EXPECT_EQ(indexXAxis(PlotLayout::Spectrum, 100, 0.57, 1, 0, sixtyPerCharacter).size(), 58u);
    EXPECT_TRUE(indexXAxis(PlotLayout::Record, 0, 0.005, 1, 0, sixtyPerCharacter).empty());
    EXPECT_TRUE(indexXAxis(PlotLayout::Record, 3500, 0, 1, 0, sixtyPerCharacter).empty());
    EXPECT_TRUE(indexXAxis(PlotLayout::Record, 3500, nan, 1, 0, sixtyPerCharacter).empty());
    // A mistyped step cannot make an endless axis.
    EXPECT_EQ(indexXAxis(PlotLayout::Record, 3500, 1e6, 1, 0, sixtyPerCharacter).size(), 100000u);

    // Unthinned: every whole unit labelled (the period axis of a spectrum read from a file).
    XAxisInput input;
    input.length = 30;
    input.twipsPerUnit = 9165 / 30.0;
    input.thinned = false;
    EXPECT_EQ(labelTexts(xAxisMarks(input, sixtyPerCharacter)).size(), 31u);
    input.thinned = true;  // L = 30 x 800 / 9165 = 2.6 -> 3
    EXPECT_EQ(labelTexts(xAxisMarks(input, sixtyPerCharacter)).size(), 11u);
}

TEST(PlotAxes, YLabelSteps) {
    struct Case {
        int step;
        int expected;
    };
    const Case cases[] = {
        {recordYLabelStep(0.35, 1), 1}, {recordYLabelStep(1, 1), 2},  // 2.86
        {recordYLabelStep(0.35, 2), 2},                               // a larger scaling factor spaces the labels out
        {recordYLabelStep(0.1, 1), 1},                                // below 1
        {recordYLabelStep(0.35, 0), 1},                               // 0.35 / 0 is infinite
        {recordYLabelStep(nan, 1), 1},  {spectrumYLabelStep(0.2), 1}, {spectrumYLabelStep(0.7), 2},
        {spectrumYLabelStep(1), 2},     {spectrumYLabelStep(1.5), 4},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].step, cases[i].expected) << "case " << i;
}

TEST(PlotAxes, RecordYLabelsSpanTheStripFromMinusToPlusYmax) {
    // Ymax = 0.42 on the record window's strip of 300 x 2640 twips: j = floor(-4.2) = -5 ... 4.
    const std::vector<AxisMark> marks = recordYAxis(0.42, 1, 300, 2640);
    EXPECT_EQ(labelTexts(marks),
              (std::vector<std::string>{"-0.5", "-0.4", "-0.3", "-0.2", "-0.1", "0.0", "0.1", "0.2", "0.3", "0.4"}));
    const auto y = [](double u) { return (u + 0.84) / 1.68 * 2640; };
    const AxisMark& zero = marks[5];
    EXPECT_DOUBLE_EQ(zero.tickY1, 1320);
    EXPECT_DOUBLE_EQ(zero.tickY2, 1320);
    EXPECT_DOUBLE_EQ(zero.tickX1, 240);
    EXPECT_DOUBLE_EQ(zero.tickX2, 300);
    EXPECT_DOUBLE_EQ(zero.textTop, y(-0.05));
    EXPECT_DOUBLE_EQ(marks[9].tickY1, y(-0.8));
    EXPECT_EQ(marks[9].textLeft, 0);

    EXPECT_EQ(labelTexts(recordYAxis(0.42, 2, 300, 2640)),
              (std::vector<std::string>{"-0.5", "-0.3", "-0.1", "0.1", "0.3"}));
    // A range of whole tenths keeps both end labels although 10 x 1.2 x 2.25 = 26.999999999999996.
    EXPECT_EQ(labelTexts(recordYAxis(1.2 * 2.25, 9, 300, 2640)),
              (std::vector<std::string>{"-2.7", "-1.8", "-0.9", "0.0", "0.9", "1.8", "2.7"}));
    EXPECT_TRUE(recordYAxis(0, 1, 300, 2640).empty());
}

TEST(PlotAxes, SpectrumYLabelsStandAtTheirValueAboveTheBottom) {
    // Ymax = 1.05 on the design spectrum window's strip (2865 high) beside a surface 2565 high.
    const std::vector<AxisMark> marks = spectrumYAxis(1.05, 2, 2, 2865, 2565);
    EXPECT_EQ(labelTexts(marks), (std::vector<std::string>{"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}));
    const AxisMark& top = marks.back();
    const double p = 2443;  // 1.0 x 2565 / 1.05 = 2442.86
    EXPECT_EQ(top.tickY1, 2865 - p);
    EXPECT_EQ(top.tickX1, 200);
    EXPECT_EQ(top.tickX2, 300);
    EXPECT_EQ(top.textTop, 2865 - (120 + p));
    EXPECT_EQ(marks.front().tickY1, 2865);

    // A tick at every tenth with a label every third (the response spectrum windows' rule).
    const std::vector<AxisMark> tenths = spectrumYAxis(1.05, 1, 3, 2865, 2565);
    EXPECT_EQ(tenths.size(), 11u);
    EXPECT_EQ(labelTexts(tenths), (std::vector<std::string>{"0.0", "0.3", "0.6", "0.9"}));
}

TEST(PlotAxes, FrequencyAxisMarksEveryRadianPerSecondAndLabelsEveryLth) {
    struct Case {
        const char* name;
        double n, deltaOmega;
        std::size_t marks;
        std::vector<std::string> labels;  // all of them; empty: only the count is checked
    };
    const Case cases[] = {
        // S = 50 rad/s, L = 50 x 800 / 9165 = 4.36 -> 4.
        {"the window's defaults",
         1000,
         0.05,
         51,
         {"0", "4", "8", "12", "16", "20", "24", "28", "32", "36", "40", "44", "48"}},
        {"a coarser step, the same S",
         100,
         0.5,
         51,
         {"0", "4", "8", "12", "16", "20", "24", "28", "32", "36", "40", "44", "48"}},
        // S = 10, L = 0.87 -> at least 1: every unit labelled.
        {"a short axis", 100, 0.1, 11, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        // 100 x 0.57 = 56.99999999999999 still reaches 57; L = 4.97 -> 5.
        {"S a hair below a whole number",
         100,
         0.57,
         58,
         {"0", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55"}},
        {"a mistyped step cannot make an endless axis", 1e6, 1, 100000, {}},
        {"no frequencies", 0, 0.05, 0, {}},
        {"step 0", 1000, 0, 0, {}},
        {"step not a number", 1000, nan, 0, {}},
        {"S beyond the double range", 1e308, 10, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<AxisMark> marks = frequencyAxis(c.n, c.deltaOmega, 9165, 285, sixtyPerCharacter);
        EXPECT_EQ(marks.size(), c.marks);
        if (!c.labels.empty()) {
            EXPECT_EQ(labelTexts(marks), c.labels);
        }
    }

    // The defaults: c = t / 0.05 = 20 t, 9.165 twips per index; h = 30 / 9.165 -> 3 up to the label
    // "12", then 60 / 9.165 -> 7. Ticks hang 100 twips from the strip's top, labels stand below them.
    const std::vector<AxisMark> marks = frequencyAxis(1000, 0.05, 9165, 285, sixtyPerCharacter);
    ASSERT_EQ(marks.size(), 51u);
    for (int t = 0; t <= 50; ++t) {
        SCOPED_TRACE(t);
        const AxisMark& mark = marks[std::size_t(t)];
        const double x = (20.0 * t - (t < 12 ? 3 : 7)) * 9.165;
        EXPECT_NEAR(mark.tickX1, x, 1e-9);
        EXPECT_EQ(mark.tickX2, mark.tickX1);
        EXPECT_EQ(mark.tickY1, 0);
        EXPECT_EQ(mark.tickY2, 100);
        EXPECT_EQ(mark.penWidth, t % 4 == 0 ? 2 : 1);
        EXPECT_EQ(mark.text.empty(), t % 4 != 0);
        if (!mark.text.empty()) {
            EXPECT_EQ(mark.textLeft, mark.tickX1);
            EXPECT_EQ(mark.textTop, 100) << "below the tick";
        }
    }
}

TEST(PlotAxes, AmplitudeAxisLabelsTenthsFromHalfYmaxAndSkipsLabelsThatWouldOverlap) {
    struct Case {
        const char* name;
        double yMax, labelHeight;
        std::size_t marks;
        std::vector<std::string> labels;  // first and last, or all when the list is short
    };
    const Case cases[] = {
        {"every tenth labelled", 0.6, 195, 7, {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6"}},
        // Tenths stand 427.5 twips apart: a label 500 high leaves out every other one.
        {"labels taller than a tenth", 0.6, 500, 7, {"0.0", "0.2", "0.4", "0.6"}},
        // j runs from floor(6) = 6 to 120.
        {"a large amplitude starts at half Ymax", 12, 0, 115, {"0.6", "12.0"}},
        // 10 x 1.2 x 2.25 = 26.999999999999996 still reaches 27.
        {"Ymax a hair below a whole tenth", 1.2 * 2.25, 0, 27, {"0.1", "2.7"}},
        {"no amplitude", 0, 195, 0, {}},
        {"Ymax not a number", nan, 195, 0, {}},
        {"Ymax infinite", inf, 195, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<AxisMark> marks = amplitudeAxis(c.yMax, 300, 2565, c.labelHeight);
        EXPECT_EQ(marks.size(), c.marks);
        std::vector<std::string> labels = labelTexts(marks);
        if (c.labels.size() == 2 && labels.size() > 2) labels = {labels.front(), labels.back()};
        EXPECT_EQ(labels, c.labels);
    }

    // Ymax 0.6 on a strip of 300 x 2565 twips: value v at (0.6 - v) / 0.6 x 2565 from the top, the
    // label 0.015 above its tick.
    const std::vector<AxisMark> marks = amplitudeAxis(0.6, 300, 2565, 195);
    ASSERT_EQ(marks.size(), 7u);
    for (std::size_t j = 0; j < marks.size(); ++j) {
        SCOPED_TRACE(j);
        const double v = double(j) / 10;
        EXPECT_NEAR(marks[j].tickY1, (0.6 - v) / 0.6 * 2565, 1e-9);
        EXPECT_EQ(marks[j].tickY2, marks[j].tickY1);
        EXPECT_EQ(marks[j].tickX1, 240);
        EXPECT_EQ(marks[j].tickX2, 300);
        EXPECT_EQ(marks[j].textLeft, 0);
        EXPECT_NEAR(marks[j].textTop, (0.6 - v - 0.015) / 0.6 * 2565, 1e-9);
    }
}

TEST(PlotAxes, ReadoutReadsTheElementAtTheRoundedIndex) {
    // Element i holds 10 + i, so every read shows which element it took.
    const std::vector<double> series = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
    struct Case {
        double x;
        double value;
    };
    const Case cases[] = {
        {10.5, 20},               // halves to even: element 10
        {11.5, 22},               // element 12
        {10.51, 21}, {-0.5, 10},  // element 0
        {12.5, 22},               // to even: still the last element
        {13.5, 0},                // outside
        {-0.6, 0},                // outside: index -1
        {1e12, 0},   {nan, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(seriesValueAt(series, c.x), c.value) << "x = " << c.x;
    EXPECT_EQ(seriesValueAt({}, 0), 0);
}

TEST(PlotAxes, ReadoutAndZoomTexts) {
    EXPECT_EQ(recordReadout(0.0525, -0.125), "t: 0.05 , Accel: -0.13  ");
    EXPECT_EQ(recordReadout(0, 0), "t: 0.00 , Accel: 0.00  ");
    EXPECT_EQ(spectrumReadout(1.5, 0.875), "T(Period): 1.50, B.A: 0.88  ");
    EXPECT_EQ(std::string(initialZoomCaption), "X Axis Scale : 1X");
    EXPECT_EQ(zoomCaption(1), "X Axis Scale :1X");
    EXPECT_EQ(zoomCaption(10), "X Axis Scale :10X");
}

}  // namespace
}  // namespace quelvar
