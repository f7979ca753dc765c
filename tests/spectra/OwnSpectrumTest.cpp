#include "spectra/OwnSpectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace quelvar {
namespace {

OwnSpectrum spectrum(std::vector<double> t, std::vector<double> sa, bool fromFile = false) {
    OwnSpectrum s;
    s.designT = std::move(t);
    s.designSa = std::move(sa);
    s.fromFile = fromFile;
    return s;
}

constexpr auto any = ZeroPeriod::AsAnyPeriod;
constexpr auto zero = ZeroPeriod::GivesZero;
constexpr auto only = ZeroPeriod::PeriodOnly;

// Worked by hand: each case gives the spectrum, the period and the value under each zero rule.
TEST(OwnSpectrum, SpectrumAtReadsPeriodsLinesAndTheZeroRule) {
    const OwnSpectrum across = spectrum({0, -0.2, 0.2, 0.4, 0.6}, {0, 1, 3, 5, 7});  // a period below 0
    const OwnSpectrum atZero = spectrum({0, 0, 0.2, 0.4}, {0, 2, 3, 5});             // a period 0 first
    const OwnSpectrum file = spectrum({0, 0.2, 0.4, 0}, {0, 3, 5, 0}, true);         // the zero pad last
    struct Case {
        const OwnSpectrum* s;
        double t;
        ZeroPeriod rule;
        std::optional<double> expected;
    };
    const std::vector<Case> cases = {
        // 0 on the line from (-0.2, 1) to (0.2, 3); 0 by the zero rule; no period 0.
        {&across, 0, any, 2.0},
        {&across, 0, zero, 0.0},
        {&across, 0, only, 0.0},
        // Between periods, at the last element of a computed spectrum, and beyond.
        {&across, 0.3, zero, 4.0},
        {&across, 0.3, only, 4.0},
        {&across, 0.6, any, 7.0},
        {&across, 0.6, only, 7.0},
        {&across, 0.7, any, std::nullopt},
        {&across, 0.7, only, std::nullopt},
        // A period 0: its Sa, except where a later element says 0.
        {&atZero, 0, any, 2.0},
        {&atZero, 0, zero, 0.0},
        {&atZero, 0, only, 2.0},
        // A file's last element is no period.
        {&file, 0.4, only, 5.0},
        {&file, 0.3, any, 4.0},
        {&file, 0, any, std::nullopt},
        {&file, 0, zero, 0.0},
        {&file, 0, only, 0.0},
    };
    for (const Case& c : cases) {
        const std::optional<double> got = spectrumAt(*c.s, c.t, c.rule);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.t << " rule " << int(c.rule);
        if (got) {
            EXPECT_NEAR(*got, *c.expected, 1e-12) << c.t << " rule " << int(c.rule);
        }
    }
}

TEST(OwnSpectrum, DrawingLeavesOutUnreachedElementsAndCountsInfinitiesByRule) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::optional<SpectrumDrawing> infinite =
        spectrumDrawing(spectrum({0, 0.1, 0.2, 0.3}, {0, 1, inf, 2}), NonFinite::Counted);
    ASSERT_TRUE(infinite);
    EXPECT_EQ(infinite->x, (std::vector<double>{0.1, 0.2}));
    EXPECT_EQ(infinite->yMax, inf);
    EXPECT_DOUBLE_EQ(infinite->xMax, 0.3);
    EXPECT_DOUBLE_EQ(spectrumDrawing(spectrum({0, 0.1, 0.2, 0.3}, {0, 1, inf, 2}), NonFinite::Skipped)->yMax, 2.4);

    // Elements a computed loop did not reach are left out; a file's are drawn as they are.
    EXPECT_EQ(spectrumDrawing(spectrum({0, 0.1, 0.2, 0, 0}, {0, 1, 2, 0, 0}), NonFinite::Counted)->x,
              (std::vector<double>{0.1, 0.2}));
    EXPECT_EQ(spectrumDrawing(spectrum({0, 0.1, 0.2, 0, 0}, {0, 1, 2, 0, 0}, true), NonFinite::Counted)->x,
              (std::vector<double>{0.1, 0.2, 0}));
    EXPECT_FALSE(spectrumDrawing(spectrum({0}, {0}), NonFinite::Counted));
}

TEST(OwnSpectrum, ReadoutComparesInTheGivenPrecision) {
    const OwnSpectrum s = spectrum({0, 0.1, 0.2, 0.3}, {0, 1, 2, 3});
    // A hair above 0.1 is above it in double precision and equal to it in single precision.
    EXPECT_EQ(readoutValue(s, 0.1 + 1e-12, Precision::Double), 2);
    EXPECT_EQ(readoutValue(s, 0.1 + 1e-12, Precision::Single), 0);
    EXPECT_EQ(readoutValue(s, 0.15, Precision::Single), 2);
    EXPECT_EQ(readoutText(s, 0.15, Precision::Double), "T(Period): 0.15, B.A: 2.00  ");
}

}  // namespace
}  // namespace quelvar
