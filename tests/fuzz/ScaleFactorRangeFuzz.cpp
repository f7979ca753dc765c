// The scale factor search over the period range typed as text, and the period count of a grid.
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

    try {
        const ScaleFactor factor =
            findScaleFactor(average, target, tStartText, tEndText, specStep, specCount, computedPeriods);
        require(factor.largestRatio >= 1 && std::isfinite(factor.largestRatio), "the factor is finite and at least 1");
        require(factor.applied == roundHalfEven(factor.largestRatio, 2), "the applied factor is rounded to 0.01");
        // A factor above 1 is the ratio of an index the search may reach.
        if (factor.largestRatio > 1) {
            bool found = false;
            for (std::int32_t i = 1; i <= std::min(specCount, computedPeriods); ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                if (k < average.size() && average[k] < target[k] && target[k] / average[k] == factor.largestRatio) {
                    found = true;
                }
            }
            require(found, "the factor is the ratio of an index inside the grid");
        }
    } catch (const Error&) {
        // Refused: a step that is not positive, or a zero average below the target in range.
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
