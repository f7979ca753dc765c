#include "spectra/SpectrumScaling.h"

#include "base/Error.h"
#include "spectra/DesignSpectrum.h"
#include "text/Numbers.h"

#include "support/QuakeFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace quelvar {
namespace {

// ---------------------------------------------------------------- combination, average, target

TEST(CombineSpectra, SrssOfBothComponentsWithShortInputsReadingZero) {
    const std::vector<double> x = {7, 3, 0.6, -2, 1.5};  // index 0 is never combined
    const std::vector<double> y = {7, 4, 0.8, 0};        // shorter: index 4 reads 0
    const std::vector<double> k = combineSpectra(x, y, 5, CombinationRule::Srss, 0.35, 0.3);
    ASSERT_EQ(k.size(), 6u);
    EXPECT_EQ(k[0], 0);
    EXPECT_DOUBLE_EQ(k[1], 5);
    EXPECT_DOUBLE_EQ(k[2], 1);
    EXPECT_DOUBLE_EQ(k[3], 2);
    EXPECT_DOUBLE_EQ(k[4], 1.5);
    EXPECT_EQ(k[5], 0);  // beyond both inputs
}

TEST(CombineSpectra, StrongerComponentTakesTheWholeSpectrumOfTheLargerTargetAndYOnATie) {
    const std::vector<double> x = {0, 1, 9, 1};
    const std::vector<double> y = {0, 2, 2, 8};
    struct Case {
        double tx, ty;
        const std::vector<double>* expected;
    };
    const Case cases[] = {{0.35, 0.3, &x}, {0.3, 0.35, &y}, {0.35, 0.35, &y}, {0, 0, &y}, {-0.1, -0.2, &x}};
    for (const Case& c : cases) {
        SCOPED_TRACE("tx " + std::to_string(c.tx) + ", ty " + std::to_string(c.ty));
        const std::vector<double> k = combineSpectra(x, y, 3, CombinationRule::StrongerComponent, c.tx, c.ty);
        EXPECT_EQ(k, (std::vector<double>{0, (*c.expected)[1], (*c.expected)[2], (*c.expected)[3]}));
    }
}

TEST(AverageSpectra, OneEarthquakeGivesItsCombinedSpectrumAndSeveralTheirMean) {
    const std::vector<double> c1 = {0, 0.5, 1.25, 2};
    const std::vector<double> c2 = {0, 1.5, 0.75};  // index 3 reads 0
    const std::vector<double> c3 = {0, 1, 1, 1};
    EXPECT_EQ(averageSpectra({&c1}, 3), c1);
    const std::vector<double> average = averageSpectra({&c1, &c2, &c3}, 3);
    ASSERT_EQ(average.size(), 4u);
    EXPECT_EQ(average[0], 0);
    EXPECT_DOUBLE_EQ(average[1], 1);
    EXPECT_DOUBLE_EQ(average[2], 1);
    EXPECT_DOUBLE_EQ(average[3], 1);
    EXPECT_EQ(averageSpectra({}, 2), (std::vector<double>{0, 0, 0}));
    EXPECT_THROW(averageSpectra({&c1, nullptr}, 3), Error);
}

TEST(TargetSpectrum, ScalesTheDesignSpectrumAndReadsZeroBeyondIt) {
    EXPECT_EQ(targetSpectrum({5, 0.5, 0.25}, 1.2, 3), (std::vector<double>{0, 0.6, 0.3, 0}));
}

// ---------------------------------------------------------------- scale factor search

// A grid of `count` periods of 0.01 s with the average at 1 everywhere and a target below it.
struct Grid {
    std::int32_t count;
    std::vector<double> average, target;
    explicit Grid(std::int32_t n) : count(n), average(std::size_t(n) + 1, 1.0), target(std::size_t(n) + 1, 0.5) {
        average[0] = target[0] = 0;
    }
    ScaleFactor search(const std::string& start, const std::string& end, std::int32_t computed = -1) const {
        return findScaleFactor(average, target, start, end, 0.01, count, computed < 0 ? count : computed);
    }
};

TEST(FindScaleFactor, AllPeriodsAboveTargetGiveOne) {
    const Grid grid(400);
    const ScaleFactor factor = grid.search("0.01", "4");
    EXPECT_EQ(factor.largestRatio, 1);
    EXPECT_EQ(factor.applied, 1);
}

TEST(FindScaleFactor, LargestDeficitInsideTheRangeSetsTheFactor) {
    Grid grid(400);
    grid.average[150] = 0.4;   // 20 % below the target of 0.5
    grid.average[151] = 0.45;  // a smaller deficit next to it
    grid.average[300] = 0.1;   // the worst deficit, outside the range searched below
    const ScaleFactor factor = grid.search("0.01", "2.5");
    EXPECT_DOUBLE_EQ(factor.largestRatio, 1.25);
    EXPECT_EQ(factor.applied, 1.25);
    // Where it lies and the indices the search looked at.
    EXPECT_EQ(factor.governingIndex, 150);
    EXPECT_EQ(factor.firstIndex, 1);
    EXPECT_EQ(factor.lastIndex, 250);
    const ScaleFactor whole = grid.search("0.01", "4");
    EXPECT_DOUBLE_EQ(whole.applied, 5);
    EXPECT_EQ(whole.governingIndex, 300);
    EXPECT_EQ(whole.lastIndex, 400);
    // No deficit: no governing index.
    EXPECT_EQ(Grid(400).search("0.01", "4").governingIndex, 0);
}

TEST(FindScaleFactor, AppliedFactorIsTheSmallestTwoDecimalsNotBelowTheLargestRatio) {
    struct Case {
        double ratio, applied;
    };
    const Case cases[] = {
        {3.3032, 3.31}, {1.25, 1.25},      {1.125, 1.13},
        {1.2, 1.2},    // 1.2 x 100 is 120 to 15 digits
        {1.1, 1.1},    // 1.1 x 100 is 110.00000000000001: a hair above 110
        {1.15, 1.15},  // 1.15 x 100 is 114.99999999999999: a hair below 115
        {1.135, 1.14},  {1.2345, 1.24},    {1.0049, 1.01},
        {2.996, 3},     {1.0000001, 1.01}, {1.25000000000006, 1.26},  // a ratio of 15 digits above 1.25 is not 1.25
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        // As the search applies it, where the average is 1 and the target the ratio.
        Grid grid(10);
        grid.target[4] = c.ratio;
        const ScaleFactor factor = grid.search("0.01", "0.1");
        EXPECT_EQ(factor.largestRatio, c.ratio);
        EXPECT_EQ(factor.applied, c.applied);
        EXPECT_EQ(appliedScaleFactor(c.ratio), c.applied);
    }
    // The average nowhere short: 1, and records are never scaled down.
    EXPECT_EQ(Grid(10).search("0.01", "0.1").applied, 1);
    // Hundredths beyond the double range leave the ratio as it is.
    EXPECT_EQ(appliedScaleFactor(1e307), 1e307);
}

TEST(FindScaleFactor, RangeEndsAreReadAsTextsRoundedToTwoDecimals) {
    struct Case {
        const char* start;
        const char* end;
        int deficitAt;
        bool counts;
    };
    const Case cases[] = {
        {"0.004", "4", 1, true},          // 0.004 reads as 0: index 0 does not count, index 1 does
        {"0.014", "4", 1, true},          // 0.01
        {"0.016", "4", 1, false},         // 0.02 starts past index 1
        {"0.01", "2.347", 235, true},     // 2.35
        {"0.01", "2.344", 235, false},    // 2.34
        {"0.01", " 1.5 sec", 100, true},  // the leading-number rule
        {"abc", "1.5", 100, true},        // no number: the range starts at 0
        {"0.2", "1.5", 150, true},        // 0.2 + 130 x 0.01 is 1.5 to 15 digits: the typed end is searched
        {"0.01", "0.015", 2, true},       // 0.02
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " .. " + c.end);
        Grid grid(400);
        grid.average[std::size_t(c.deficitAt)] = 0.25;
        EXPECT_EQ(grid.search(c.start, c.end).applied, c.counts ? 2 : 1);
    }
}

TEST(FindScaleFactor, PeriodIndexIsRoundedHalfToEven) {
    // 0.05 s on a 0.02 s grid is index 2.5, which rounds to 2.
    std::vector<double> average(11, 1.0), target(11, 0.5);
    average[0] = target[0] = 0;
    average[2] = 0.25;
    EXPECT_EQ(findScaleFactor(average, target, "0.05", "0.05", 0.02, 10, 10).applied, 2);
    average[2] = 1;
    average[3] = 0.25;
    EXPECT_EQ(findScaleFactor(average, target, "0.05", "0.05", 0.02, 10, 10).applied, 1);
}

TEST(FindScaleFactor, PeriodsBeyondTheComputedGridTakeNoPart) {
    // T end 2 with step 0.01 reaches only 199 periods; the response spectra leave index 200 at 0.
    Grid grid(200);
    const std::int32_t computed = gridPeriodCount(0.01, 2, 0.01, grid.count);
    ASSERT_EQ(computed, 199);
    grid.average[200] = 0;
    grid.average[100] = 0.4;
    EXPECT_DOUBLE_EQ(grid.search("0.01", "2", computed).largestRatio, 1.25);
    EXPECT_EQ(grid.search("0.01", "2", computed).lastIndex, 199);
    // Index 200 alone holds no computed period; had the whole grid been computed, the zero would
    // be refused as a silent average.
    EXPECT_THROW(grid.search("2", "2", computed), Error);
    EXPECT_THROW(grid.search("2", "2", 200), Error);
}

TEST(FindScaleFactor, ZeroAverageUnderATargetIsRefusedNamingThePeriod) {
    Grid grid(400);
    grid.average[125] = 0;
    try {
        grid.search("0.01", "4");
        FAIL() << "a zero average under the target was accepted";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("The average spectrum is 0 at T = 1.25 s"), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(grid.search("1.3", "4").applied, 1);  // outside the range it does not matter
    grid.target[125] = 0;                           // nor where the target is 0 too
    EXPECT_EQ(grid.search("0.01", "4").applied, 1);
}

TEST(FindScaleFactor, RangeOutsideTheGridIsClamped) {
    // The arrays run past specCount; their tail must never be read.
    Grid grid(10);
    grid.average.resize(20, 0.0);
    grid.target.resize(20, 9.0);
    grid.average[1] = 0.25;  // reached from a negative start
    grid.average[10] = 0.2;  // the last period of the grid
    const ScaleFactor factor = grid.search("-3", "1e9");
    EXPECT_DOUBLE_EQ(factor.largestRatio, 2.5);
    EXPECT_DOUBLE_EQ(grid.search("-1e300", "1e999").largestRatio, 2.5);
    EXPECT_EQ(factor.firstIndex, 1);
    EXPECT_EQ(factor.lastIndex, 10);
}

TEST(FindScaleFactor, ARangeThatHoldsNoPeriodIsRefusedNamingBothBoxes) {
    const Grid grid(10);
    struct Case {
        const char* start;
        const char* end;
        const char* named;
    };
    const Case cases[] = {
        {"0.01", "0.004", "\"T (start) :\" 0.01 s to \"T (end) :\" 0 s"},  // the end reads as 0.00
        {"0", "0.004", "\"T (start) :\" 0 s to \"T (end) :\" 0 s"},        // index 0 alone never counts
        {"0.08", "0.05", "\"T (start) :\" 0.08 s to \"T (end) :\" 0.05 s"},
        {"0.01", "", "\"T (start) :\" 0.01 s to \"T (end) :\" 0 s"},
        {"5", "9", "\"T (start) :\" 5 s to \"T (end) :\" 9 s"},  // entirely beyond the grid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " .. " + c.end);
        for (const auto& call : std::initializer_list<std::function<void()>>{
                 [&] { grid.search(c.start, c.end); },
                 [&] { searchRange(c.start, c.end, 0.01, grid.count, grid.count); },
                 [&] { lowestRatio(grid.average, grid.target, c.start, c.end, 0.01, grid.count, grid.count); }}) {
            try {
                call();
                ADD_FAILURE() << "an empty range was searched";
            } catch (const Error& error) {
                const std::string text = error.what();
                EXPECT_NE(text.find(std::string("The range from ") + c.named + " holds no period"), std::string::npos)
                    << text;
                EXPECT_NE(text.find("0.01 s to 0.1 s"), std::string::npos) << "the periods of the spectra: " << text;
            }
        }
    }
    const SearchRange range = searchRange("0.2", "1.5", 0.01, 400, 400);
    EXPECT_EQ(range.firstIndex, 20);
    EXPECT_EQ(range.lastIndex, 150);
    EXPECT_EQ(range.tEnd, 1.5);
}

TEST(SearchRange, TheKthPeriodIsTheStartPlusKStepsToFifteenDigitsSoATypedEndOnTheGridIsSearched) {
    struct Case {
        const char* start;
        const char* end;
        double step;
        std::int32_t first, last;
    };
    // A repeated sum passes some of these ends (0.2 and 130 additions of 0.01 give 1.500000000000001,
    // 0.1 and 70 of 0.02 give 1.5000000000000009, 0.01 and 199 of 0.01 give 2.0000000000000013),
    // whose periods took no part before.
    const Case cases[] = {
        {"0.2", "1.5", 0.01, 20, 150}, {"0.1", "1.5", 0.02, 5, 75}, {"0.01", "4", 0.01, 1, 400},
        {"0.05", "3.95", 0.05, 1, 79}, {"0.6", "0.9", 0.3, 2, 3},   {"0.01", "2", 0.01, 1, 200},
        {"0.15", "0.45", 0.05, 3, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " .. " + c.end);
        const SearchRange range = searchRange(c.start, c.end, c.step, 400, 400);
        EXPECT_EQ(range.firstIndex, c.first);
        EXPECT_EQ(range.lastIndex, c.last);
    }
    EXPECT_EQ(gridPeriod(0.2, 130, 0.01), 1.5);
    EXPECT_EQ(gridPeriod(0.1, 70, 0.02), 1.5);
    EXPECT_EQ(gridPeriod(0.01, 0, 0.01), 0.01);
}

TEST(LowestRatio, TheLowestAverageOverTargetInTheRangeAndWhereItLies) {
    Grid grid(400);
    grid.average[150] = 0.4;  // 0.8 of the target at the range's typed end
    grid.average[151] = 0.2;  // beyond the range
    grid.average[30] = 0.45;  // 0.9
    grid.target[40] = 0;      // a target of 0 takes no part
    grid.average[40] = 0;
    const LowestRatio lowest = lowestRatio(grid.average, grid.target, "0.2", "1.5", 0.01, 400, 400);
    EXPECT_DOUBLE_EQ(lowest.ratio, 0.8);
    EXPECT_EQ(lowest.index, 150);
    EXPECT_EQ(lowestRatioText(lowest, 0.01), "lowest 0.800 at 1.5 s");
    EXPECT_EQ(lowestRatioText({1.0004, 149}, 0.01), "lowest 1.000 at 1.49 s");
    // A target of 0 over the whole range.
    grid.target.assign(grid.target.size(), 0.0);
    const LowestRatio none = lowestRatio(grid.average, grid.target, "0.2", "1.5", 0.01, 400, 400);
    EXPECT_EQ(none.index, 0);
    EXPECT_EQ(lowestRatioText(none, 0.01), "lowest: none (the target is 0 over the range)");
}

TEST(FindScaleFactor, StepThatIsNotPositiveIsRefused) {
    const Grid grid(10);
    for (const double step : {0.0, -0.01, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(step);
        EXPECT_THROW(findScaleFactor(grid.average, grid.target, "0.01", "0.1", step, 10, 10), Error);
    }
}

TEST(GridPeriodCount, CountsAsTheRepeatedAdditionDoesAndStopsAtTheLimit) {
    struct Case {
        double start, end, step;
        std::int32_t limit, expected;
    };
    constexpr std::int32_t noLimit = std::numeric_limits<std::int32_t>::max();
    const Case cases[] = {
        {0.01, 4, 0.01, noLimit, 400},
        {0.01, 2, 0.01, noLimit, 199},  // the accumulated sum passes 2 one period early
        {0.01, 0.01, 0.01, noLimit, 1},
        {0.01, 0.005, 0.01, noLimit, 0},
        {0.01, 4, 0.01, 250, 250},
        {0.01, 1e12, 0.01, 401, 401},  // far too long: not walked
        {1e20, 1e20, 0.01, 401, 401},  // the sum never grows
        {0.01, std::numeric_limits<double>::infinity(), 0.01, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " .. " + std::to_string(c.end) + " by " + std::to_string(c.step));
        EXPECT_EQ(gridPeriodCount(c.start, c.end, c.step, c.limit), c.expected);
    }
    EXPECT_THROW(gridPeriodCount(0.01, 4, 0), Error);
    EXPECT_THROW(gridPeriodCount(0.01, 4, -0.01), Error);
}

// ---------------------------------------------------------------- rescaling the records

ProjectState twoRecords() {
    ProjectState state;
    state.quakeCount = 2;
    setEach(state, &ProjectState::firstLineOf, {0, 2, 1, 1});
    setEach(state, &ProjectState::lastLineOf, {0, 4, 2, 2});
    state.auxX1() = {0, 0.1, 0.2, 0.3, 0.4, 0.5};
    state.auxY1() = {0, -0.1, -0.2, -0.3, -0.4, -0.5};
    state.accX1() = state.auxX1();
    state.accY1() = state.auxY1();
    state.auxX2() = {0, 1, 2};
    state.auxY2() = {0, 3, 4};
    state.accX2() = state.auxX2();
    state.accY2() = state.auxY2();
    state.auxX3() = {0, 7, 7};  // earthquake 3 is not announced
    state.accX3() = {0, 5, 5};
    return state;
}

TEST(RescaleRecords, ScalesFromTheBaseSeriesUpToTheLineBeforeTheLast) {
    ProjectState state = twoRecords();
    rescaleRecords(state, 2);
    rescaleRecords(state, 3);  // from the base series again, not from the first result
    EXPECT_EQ(state.accX1(), (std::vector<double>{0, 0.1, 3 * 0.2, 3 * 0.3, 0.4, 0.5}));
    EXPECT_EQ(state.accY1(), (std::vector<double>{0, -0.1, 3 * -0.2, 3 * -0.3, -0.4, -0.5}));
    EXPECT_EQ(state.accX2(), (std::vector<double>{0, 3, 2}));
    EXPECT_EQ(state.accY2(), (std::vector<double>{0, 9, 4}));
    EXPECT_EQ(state.accX3(), (std::vector<double>{0, 5, 5}));
    EXPECT_EQ(state.auxX1(), (std::vector<double>{0, 0.1, 0.2, 0.3, 0.4, 0.5}));
}

TEST(RescaleRecords, RangeOutsideASeriesIsRefusedBeforeAnythingChanges) {
    ProjectState state = twoRecords();
    state.lastLineOf(2) = 5;  // lines 1 to 4 of a series of lines 0 to 2
    const ProjectState before = state;
    EXPECT_THROW(rescaleRecords(state, 2), Error);
    EXPECT_EQ(state.accX1(), before.accX1());  // earthquake 1 was valid but is not touched either
    EXPECT_EQ(state.accX2(), before.accX2());

    state = twoRecords();
    state.auxY1().resize(3);  // the base copy shorter than the working series
    EXPECT_THROW(rescaleRecords(state, 2), Error);

    state = twoRecords();
    state.firstLineOf(1) = -1;
    EXPECT_THROW(rescaleRecords(state, 2), Error);
}

// ---------------------------------------------------------------- scaling to the target

// Spectra that are easy to follow: every ordinate of a component is |its first scaled line|.
void firstLineSpectra(ProjectState& state, double) {
    for (int n = 1; n <= state.quakeCount; ++n) {
        for (const Component c : {Component::X, Component::Y}) {
            std::vector<double> resp(std::size_t(state.specCount) + 1, std::abs(state.acc(n, c)[state.firstLineOf(n)]));
            resp[0] = 0;
            state.resp(n, c) = std::move(resp);
        }
    }
}

ProjectState gridOfTwoRecords(double design) {
    ProjectState state = twoRecords();
    state.specStep = 0.1;
    state.specTStart = 0.1;
    state.specTEnd = 0.5;
    state.specCount = 5;
    state.designSa.assign(6, design);
    state.designSa[0] = 0;
    return state;
}

ScalingInputs srssTo(double saScale) {
    ScalingInputs inputs;
    inputs.saScale = saScale;
    inputs.tStart = "0.1";
    inputs.tEnd = "0.5";
    inputs.targets = {{1, 1}, {1, 1}};
    return inputs;
}

TEST(ScaleToTarget, ScalesByOneFindsTheFactorAndScalesTheBaseRecordsByIt) {
    ProjectState state = gridOfTwoRecords(1);
    std::vector<double> passes;
    const ScalingResult result = scaleToTarget(state, srssTo(2.5), [&](ProjectState& work, double beta) {
        EXPECT_NE(&work, &state) << "the passes work on a copy";
        passes.push_back(work.accX2()[1]);
        firstLineSpectra(work, beta);
    });
    // Averages of the first pass: (0.2 sqrt 2 + sqrt 10) / 2 under a target of 2.5.
    const double average = (0.2 * std::sqrt(2.0) + std::sqrt(10.0)) / 2;
    // 2.5 / 1.72256 = 1.45133: the smallest two decimals not below it are 1.46.
    ASSERT_NEAR(2.5 / average, 1.45133, 1e-5);
    const double factor = 1.46;
    EXPECT_EQ(result.factor, factor);
    EXPECT_EQ(result.search.largestRatio, 2.5 / average);
    EXPECT_EQ(result.search.firstIndex, 1);
    EXPECT_EQ(result.search.lastIndex, 5);
    // The scaled average over the target: 1.46 / 1.45133 = 1.006 at every period.
    EXPECT_NEAR(result.lowest.ratio, factor * average / 2.5, 1e-12);
    EXPECT_GE(result.lowest.ratio, 1);
    EXPECT_EQ(passes, (std::vector<double>{1, factor}));
    EXPECT_EQ(state.accX2(), (std::vector<double>{0, factor, 2})) << "committed: scaled from the base series";
    EXPECT_EQ(state.auxX2(), (std::vector<double>{0, 1, 2}));
    ASSERT_EQ(state.respY2().size(), 6u);
    EXPECT_DOUBLE_EQ(state.respY2()[3], 3 * factor);
    ASSERT_EQ(result.spectra.combinedAvg.size(), 6u);
    EXPECT_NEAR(result.spectra.combinedAvg[2], factor * average, 1e-12);
    EXPECT_DOUBLE_EQ(result.spectra.targetSpectrum[2], 2.5);
    EXPECT_TRUE(result.spectra.combinedOf(3).empty());
}

// Four earthquakes of one scaled line each (line 2 keeps its value), their spectra |line 1| at
// every period: the pairs combine by SRSS to 5, 10, 0 and 13 (3-4-5, 6-8-10, silence, 5-12-13).
ProjectState fourPairs() {
    ProjectState state;
    state.quakeCount = 4;
    state.specStep = state.specTStart = 0.1;
    state.specTEnd = 0.2;
    state.specCount = 2;
    state.designSa = {0, 7, 7};
    const double lines[][2] = {{3, 4}, {6, 8}, {0, 0}, {5, 12}};
    for (int n = 1; n <= 4; ++n) {
        QuakePair& pair = state.quake(n);
        pair.firstLine = 1;
        pair.lastLine = 2;
        pair.auxX = pair.accX = {0, lines[n - 1][0], 9};
        pair.auxY = pair.accY = {0, lines[n - 1][1], 9};
        pair.respX = {0, lines[n - 1][0], 1};
        pair.respY = {0, lines[n - 1][1], 0};
    }
    state.quake(3).respX = {0, 0, 2};
    state.quake(4).respY = {0, 12, 4};
    return state;
}

TEST(CompareSpectra, FourPairsCombineAndAverageByHand) {
    // At T = 0.1 s and 0.2 s: X 3, 6, 0, 5 and 1, 1, 2, 1; Y 4, 8, 0, 12 and 0, 0, 0, 4.
    const ProjectState state = fourPairs();
    struct Case {
        const char* name;
        CombinationRule rule;
        std::vector<PairTargets> targets;
        std::vector<std::vector<double>> combined;
        std::vector<double> average;
    };
    const Case cases[] = {
        // (5 + 10 + 0 + 13) / 4 = 7; (1 + sqrt 1 + 2 + sqrt 17) / 4 at 0.2 s.
        {"SRSS", CombinationRule::Srss, {}, {{0, 5, 1}, {0, 10, 1}, {0, 0, 2}, {0, 13, std::sqrt(17.0)}},
         {0, 7, (4 + std::sqrt(17.0)) / 4}},
        // X of pair 1 (TX > TY), Y of the others (TY >= TX; pair 4 lies beyond the targets: 0 and 0):
        // (3 + 8 + 0 + 12) / 4 = 5.75 and (1 + 0 + 0 + 4) / 4 = 1.25.
        {"stronger component", CombinationRule::StrongerComponent, {{0.3, 0.2}, {0.1, 0.4}, {0.2, 0.2}},
         {{0, 3, 1}, {0, 8, 0}, {0, 0, 0}, {0, 12, 4}}, {0, 5.75, 1.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScalingInputs inputs;
        inputs.rule = c.rule;
        inputs.targets = c.targets;
        inputs.saScale = 2;
        const ComparisonSpectra spectra = compareSpectra(state, inputs);
        EXPECT_EQ(spectra.combined, c.combined);
        EXPECT_EQ(spectra.combinedOf(4), c.combined[3]);
        EXPECT_TRUE(spectra.combinedOf(5).empty());
        EXPECT_THROW(spectra.combinedOf(0), Error);
        ASSERT_EQ(spectra.combinedAvg.size(), 3u);
        EXPECT_DOUBLE_EQ(spectra.combinedAvg[1], c.average[1]);
        EXPECT_DOUBLE_EQ(spectra.combinedAvg[2], c.average[2]);
        EXPECT_EQ(spectra.targetSpectrum, (std::vector<double>{0, 14, 14}));
    }
}

TEST(ScaleToTarget, FourPairsAreScaledToTheTargetTogether) {
    ProjectState state = fourPairs();
    ScalingInputs inputs;
    inputs.targets = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    inputs.saScale = 2;
    inputs.tStart = "0.1";
    inputs.tEnd = "0.2";
    const ScalingResult result = scaleToTarget(state, inputs, [](ProjectState& work, double) {
        for (QuakePair& pair : work.quakes) {
            pair.respX.assign(3, std::abs(pair.accX[1]));
            pair.respY.assign(3, std::abs(pair.accY[1]));
            pair.respX[0] = pair.respY[0] = 0;
        }
    });
    // The average (5 + 10 + 0 + 13) / 4 = 7 under a target of 14: the factor 2.
    EXPECT_EQ(result.search.largestRatio, 2);
    EXPECT_EQ(result.factor, 2);
    EXPECT_EQ(result.spectra.combinedAvg, (std::vector<double>{0, 14, 14}));
    EXPECT_EQ(result.lowest.ratio, 1);
    ASSERT_EQ(state.quakes.size(), 4u);
    EXPECT_EQ(state.quake(4).accX, (std::vector<double>{0, 10, 9})) << "line 2 keeps its value";
    EXPECT_EQ(state.quake(4).accY, (std::vector<double>{0, 24, 9}));
    EXPECT_EQ(state.quake(4).respY, (std::vector<double>{0, 24, 24}));
    EXPECT_EQ(state.quake(1).auxX, (std::vector<double>{0, 3, 9})) << "the base series stay";
}

TEST(ScaleToTarget, AFailedSearchChangesNothing) {
    ProjectState state = gridOfTwoRecords(1);
    state.auxX1().assign(6, 0.0);  // a silent earthquake 1 and 2: the average is 0 under the target
    state.auxY1().assign(6, 0.0);
    state.auxX2().assign(3, 0.0);
    state.auxY2().assign(3, 0.0);
    state.respX1() = {7, 7};
    const ProjectState before = state;
    int passes = 0;
    EXPECT_THROW(scaleToTarget(state, srssTo(1),
                               [&](ProjectState& work, double beta) {
                                   ++passes;
                                   firstLineSpectra(work, beta);
                               }),
                 Error);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(state.accX1(), before.accX1());
    EXPECT_EQ(state.accX2(), before.accX2());
    EXPECT_EQ(state.respX1(), before.respX1());
    EXPECT_TRUE(state.respY2().empty());
}

// ---------------------------------------------------------------- the comparison export

const std::string srssHeader =
    "a(x1)               a(y1)             a(x2)              a(y2)             a(x3)             a(y3)            "
    "Sa(x1)           Sa(y1)            Sa(x2)           Sa(y2)           Sa(x3)          Sa(y3)            "
    "Srss(1)          Srss(2)         Srss(3)         Srss(Ave)";
const std::string smaxHeader =
    "a(x1)               a(y1)             a(x2)              a(y2)             a(x3)             a(y3)            "
    "Sa(x1)           Sa(y1)            Sa(x2)           Sa(y2)           Sa(x3)          Sa(y3)            "
    "Smax(1)          Smax(2)         Smax(3)         Smax(Ave)";

// The lines of a CR LF text; fails unless every line, the last included, ends with CR LF.
std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find("\r\n", from);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text after the last CR LF: " << text.substr(from);
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at = line.find("     "); at != std::string::npos; at = line.find("     ", from)) {
        out.push_back(line.substr(from, at - from));
        from = at + 5;
    }
    out.push_back(line.substr(from));
    return out;
}

TEST(ComparisonTable, HeaderIsTheExact271CharactersOfEitherRule) {
    EXPECT_EQ(srssHeader.size(), 271u);
    EXPECT_EQ(smaxHeader.size(), 271u);
    EXPECT_EQ(comparisonHeader(CombinationRule::Srss), srssHeader);
    EXPECT_EQ(comparisonHeader(CombinationRule::StrongerComponent), smaxHeader);
}

// Two earthquakes of 3 and 2 lines; earthquake 3 holds values although only two are announced.
struct SmallComparison {
    ProjectState state;
    ComparisonSpectra spectra;
    SmallComparison() {
        state.quakeCount = 2;
        setEach(state, &ProjectState::lastLineOf, {0, 3, 2, 9});
        state.dataFirstLine = 1;
        state.accX1() = {9, 0.1, -0.25, 0.123456785};
        state.accY1() = {9, 1, 2, 3};
        state.accX2() = {9, 0.5, -0.5};
        state.accX3() = {9, 7, 8, 9};
        state.respX1() = {0, 1.5, 0.75};
        state.respY1() = {0, 2, 1, 0.5};
        state.respX2() = {0, 3, 4, 5};
        state.respY2() = {0, 0.2};
        spectra.combined = {{0, 2.5, 1.25, 0.5}, {0, 3.1, 4.2, -5.3}};
        spectra.combinedAvg = {0, 2.8, 2.725, 2.9};
    }
};

TEST(ComparisonTable, SmallStateLineByLine) {
    const SmallComparison small;
    const std::string text = comparisonTable(small.state, small.spectra, CombinationRule::Srss);
    const std::vector<std::string> expected = {
        srssHeader,
        "0.10000000     1.00000000     0.50000000     0.00000000     7.00000000     0.00000000     1.50000000     "
        "2.00000000     3.00000000     0.20000000     0.00000000     0.00000000     2.50000000     3.10000000     "
        "0.00000000     2.80000000",
        "-0.25000000     2.00000000     -0.50000000     0.00000000     8.00000000     0.00000000     0.75000000     "
        "1.00000000     4.00000000     0.00000000     0.00000000     0.00000000     1.25000000     4.20000000     "
        "0.00000000     2.72500000",
        "0.12345679     3.00000000     0.00000000     0.00000000     9.00000000     0.00000000     0.00000000     "
        "0.50000000     5.00000000     0.00000000     0.00000000     0.00000000     0.50000000     -5.30000000     "
        "0.00000000     2.90000000",
    };
    EXPECT_EQ(crlfLines(text), expected);
    EXPECT_EQ(crlfLines(comparisonTable(small.state, small.spectra, CombinationRule::StrongerComponent))[0],
              smaxHeader);
}

TEST(ComparisonTable, NoEarthquakeGivesTheHeaderAlone) {
    SmallComparison small;
    small.state.quakeCount = 0;
    EXPECT_EQ(comparisonTable(small.state, small.spectra, CombinationRule::Srss), srssHeader + "\r\n");
}

TEST(ComparisonTable, RecordsStartAtTheFirstDataLineAndSpectraAtTheFirstPeriod) {
    // One earthquake of six lines: accX1[i] = i and respX1[j] = j / 100.
    ProjectState state;
    state.quakeCount = 1;
    setEach(state, &ProjectState::lastLineOf, {0, 6, 0, 0});
    state.accX1() = {0, 1, 2, 3, 4, 5, 6};
    state.respX1() = {0, 0.01, 0.02, 0.03, 0.04, 0.05, 0.06};
    const ComparisonSpectra spectra;

    struct Case {
        double dataFirstLine;
        std::size_t rows;
        const char* firstRecord;
    };
    const Case cases[] = {
        {1, 6, "1.00000000"},   {5, 2, "5.00000000"},                            // line 5 next to the first period
        {0, 6, "1.00000000"},   {-4, 6, "1.00000000"},                           // below 1: from line 1, and j = i
        {2.5, 5, "2.00000000"}, {3.5, 3, "4.00000000"}, {0.5, 6, "1.00000000"},  // rounded half-even
        {6, 1, "6.00000000"},   {7, 0, nullptr},        {1e12, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataFirstLine);
        state.dataFirstLine = c.dataFirstLine;
        const std::vector<std::string> lines = crlfLines(comparisonTable(state, spectra, CombinationRule::Srss));
        ASSERT_EQ(lines.size(), c.rows + 1);
        for (std::size_t r = 1; r < lines.size(); ++r) {
            const std::vector<std::string> row = fields(lines[r]);
            ASSERT_EQ(row.size(), 16u);
            EXPECT_EQ(row[6], "0.0" + std::to_string(r) + "000000");  // respX1[j], j = r
            if (r == 1) {
                EXPECT_EQ(row[0], c.firstRecord);
            }
        }
    }
    state.dataFirstLine = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(comparisonTable(state, spectra, CombinationRule::Srss), Error);

    // Records read from a layout hold only samples: every row from line 1, whatever dataFirstLine
    // says, also where another earthquake's file has header lines (its lines before them are 0).
    state.dataFirstLine = 5;
    state.quakeCount = 2;
    setEach(state, &ProjectState::lastLineOf, {0, 6, 6, 0});
    state.accY2() = {0, 0, 0, 0, 0, 7, 8};
    for (const std::array<bool, 2>& layouts : {std::array{true, false}, std::array{false, true}}) {
        setEach(state, &ProjectState::layoutRecordOf, {false, layouts[0], layouts[1], false});
        const std::vector<std::string> lines = crlfLines(comparisonTable(state, spectra, CombinationRule::Srss));
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(fields(lines[1])[0], "1.00000000");
        EXPECT_EQ(fields(lines[1])[6], "0.01000000");
        EXPECT_EQ(fields(lines[5])[3], "7.00000000");
    }
    // An earthquake beyond the announced ones does not count.
    state.quakeCount = 1;
    setEach(state, &ProjectState::layoutRecordOf, {false, false, true, false});
    EXPECT_EQ(crlfLines(comparisonTable(state, spectra, CombinationRule::Srss)).size(), 3u);
}

}  // namespace
}  // namespace quelvar
