// The scale factor search over the period range typed as text, the lowest ratio over the same
// range, and the period count of a grid.
// Input: the period step, specCount, the last computed period and the number of ordinates (one
// byte each), the ordinates of the average and the target (one byte each), then the texts of
// T start and T end, split at the first "|".

#include "FuzzInput.h"

#include "base/Error.h"
#include "spectra/SpectrumScaling.h"
#include "text/Numbers.h"

#include <cmath>
#include <limits>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    using fuzz::require;
    if (size > 4096) return 0;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    fuzz::ByteReader in(data, size);
    const double specStep = in.pick({0.1, 0.05, 0.01, 0.02, 0.25, 1e-300, 0.0, -0.1, nan, inf, 0.3, 7.0});
    const std::int32_t specCount = in.byte() % 70 - 2;
    const std::int32_t computedPeriods = in.byte() % 70 - 2;
    const std::size_t ordinates = in.byte() % 72;
    std::vector<double> average, target;
    for (std::size_t k = 0; k < ordinates; ++k) {
        // Quarters of g from 0 up, so that zeros and equal ratios come often.
        average.push_back(in.byte() % 16 * 0.25);
        target.push_back(in.byte() % 16 * 0.25);
    }
    const std::string_view texts = in.rest();
    const auto bar = texts.find('|');
    const std::string tStartText(texts.substr(0, bar));
    const std::string tEndText(bar == std::string_view::npos ? std::string_view() : texts.substr(bar + 1));

    const std::int32_t lastIndex = std::min(specCount, computedPeriods);
    try {
        const ScaleFactor factor =
            findScaleFactor(average, target, tStartText, tEndText, specStep, specCount, computedPeriods);
        require(factor.largestRatio >= 1 && std::isfinite(factor.largestRatio), "the factor is finite and at least 1");
        // The applied factor: two decimals, not below the ratio (to the ratio's 15 digits), and
        // less than 0.01 above it.
        const double hundredths = factor.applied * 100;
        require(std::fabs(hundredths - std::round(hundredths)) <= 1e-9 * hundredths, "the factor has two decimals");
        require(factor.applied >= factor.largestRatio * (1 - 1e-14), "the factor is not below the ratio");
        require(factor.applied - 0.01 < factor.largestRatio * (1 + 1e-14), "the factor is the smallest such");
        require(factor.firstIndex >= 1 && factor.firstIndex <= factor.lastIndex && factor.lastIndex <= lastIndex,
                "the range searched lies inside the grid");
        // A factor above 1 is the ratio of an index the search reached.
        if (factor.largestRatio > 1) {
            const std::size_t k = static_cast<std::size_t>(factor.governingIndex);
            require(factor.governingIndex >= factor.firstIndex && factor.governingIndex <= factor.lastIndex &&
                        k < average.size() && average[k] < target[k] && target[k] / average[k] == factor.largestRatio,
                    "the factor is the ratio of an index inside the range searched");
        }
        // T end on the grid (both ends read to two decimals, a whole number of steps apart) is searched.
        const SearchRange range = searchRange(tStartText, tEndText, specStep, specCount, computedPeriods);
        require(range.firstIndex == factor.firstIndex && range.lastIndex == factor.lastIndex,
                "searchRange gives the indices the search looked at");
        const double steps = (range.tEnd - range.tStart) / specStep, endIndex = range.tEnd / specStep;
        if (std::isfinite(steps) && std::fabs(steps - std::round(steps)) < 1e-9 &&
            std::fabs(endIndex - std::round(endIndex)) < 1e-9 && std::round(endIndex) <= lastIndex)
            require(factor.lastIndex == std::lround(endIndex), "a range end on the grid is searched");

        const LowestRatio lowest =
            lowestRatio(average, target, tStartText, tEndText, specStep, specCount, computedPeriods);
        if (lowest.index != 0) {
            const std::size_t k = static_cast<std::size_t>(lowest.index);
            require(lowest.index >= factor.firstIndex && lowest.index <= factor.lastIndex && k < target.size() &&
                        target[k] > 0 && lowest.ratio == average[k] / target[k],
                    "the lowest ratio is the ratio of an index inside the range searched");
            // Scaled by the factor, the average reaches the target wherever the search could see.
            require(lowest.ratio * factor.applied >= 1 - 1e-12 || lowest.ratio == 0,
                    "the factor lifts the lowest ratio to the target");
        }
    } catch (const Error&) {
        // Refused: a step that is not positive, a range without a period, or a zero average below
        // the target in range.
    }

    // The grid of the same step over the two texts read as numbers, at most specCount periods.
    const double tStart = leadingNumber(tStartText), tEnd = leadingNumber(tEndText);
    try {
        const std::int32_t limit = std::max(specCount, 0) * 100;
        const std::int32_t count = gridPeriodCount(tStart, tEnd, specStep, limit);
        require(count >= 0 && count <= std::max(limit, 0), "the period count lies within its limit");
        if (tStart <= tEnd && limit > 0) {
            require(count >= 1, "a grid that starts at or before its end has a period");
        } else {
            require(count == 0, "a grid that starts after its end, or has no room, has no period");
        }
    } catch (const Error&) {
        require(!(specStep > 0 && std::isfinite(specStep)), "only a step that is not positive is refused");
    }
    return 0;
}
