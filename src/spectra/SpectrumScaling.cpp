#include "spectra/SpectrumScaling.h"

#include "base/Error.h"
#include "plot/PlotData.h"
#include "spectra/DesignSpectrum.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <cstddef>
#include <string_view>

namespace quelvar {

namespace {

double at(const std::vector<double>& series, std::int64_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < series.size() ? series[static_cast<std::size_t>(index)]
                                                                         : 0.0;
}

// Index range 0..specCount of a result array; a negative count leaves index 0 alone.
std::size_t resultSize(std::int32_t specCount) { return static_cast<std::size_t>(std::max(specCount, 0)) + 1; }

void requirePositiveStep(double specStep) {
    if (specStep > 0 && std::isfinite(specStep)) return;
    throw Error("The period step must be a positive number of seconds (it is " + shortestText(specStep) + ")");
}

// A range end as the search reads it: the leading number formatted "0.00" and read back, so that it
// is rounded to two decimals. An infinite number stays infinite (the grid clamps it).
double rangeEnd(const std::string& text) {
    const double value = leadingNumber(text);
    if (!std::isfinite(value)) return value;
    return leadingNumber(formatPattern(value, 2));
}

int announcedQuakes(const ProjectState& state) { return std::clamp(state.quakeCount, 0, maxQuakes); }

// The column titles of the export, each after the number of blanks that precedes it; the last four
// titles take the rule's name in front of their bracket.
struct HeaderColumn {
    int blanks;
    std::string_view title;
    bool ruleLabel;
};
constexpr std::array<HeaderColumn, 16> headerColumns = {{
    {0, "a(x1)", false},
    {15, "a(y1)", false},
    {13, "a(x2)", false},
    {14, "a(y2)", false},
    {13, "a(x3)", false},
    {13, "a(y3)", false},
    {12, "Sa(x1)", false},
    {11, "Sa(y1)", false},
    {12, "Sa(x2)", false},
    {11, "Sa(y2)", false},
    {11, "Sa(x3)", false},
    {10, "Sa(y3)", false},
    {12, "(1)", true},
    {10, "(2)", true},
    {9, "(3)", true},
    {9, "(Ave)", true},
}};

constexpr std::string_view separator = "     ";
constexpr int decimals = 8;

}  // namespace

const std::vector<double>& ComparisonSpectra::combinedOf(int quake) const {
    if (quake < 1) throw Error("Earthquake " + std::to_string(quake) + " does not exist");
    static const std::vector<double> none;
    return std::size_t(quake) <= combined.size() ? combined[std::size_t(quake) - 1] : none;
}

std::vector<double> combineSpectra(const std::vector<double>& x, const std::vector<double>& y, std::int32_t specCount,
                                   CombinationRule rule, double tx, double ty) {
    std::vector<double> combined(resultSize(specCount), 0.0);
    if (rule == CombinationRule::Srss) {
        for (std::int32_t k = 1; k <= specCount; ++k) {
            const double a = at(x, k);
            const double b = at(y, k);
            combined[static_cast<std::size_t>(k)] = std::sqrt(a * a + b * b);
        }
    } else {
        // The whole spectrum of the component with the larger peak target; equal targets take Y.
        const std::vector<double>& chosen = ty >= tx ? y : x;
        for (std::int32_t k = 1; k <= specCount; ++k) combined[static_cast<std::size_t>(k)] = at(chosen, k);
    }
    return combined;
}

std::vector<double> combinePair(const QuakePair& pair, std::int32_t specCount, CombinationRule rule, double tx,
                                double ty) {
    // SRSS and the stronger component need only the pair's spectra; a rule on both components'
    // time histories reads pair.accX and pair.accY here.
    return combineSpectra(pair.respX, pair.respY, specCount, rule, tx, ty);
}

std::vector<double> averageSpectra(const std::vector<const std::vector<double>*>& combined, std::int32_t specCount) {
    std::vector<double> average(resultSize(specCount), 0.0);
    if (combined.empty()) return average;
    for (const std::vector<double>* spectrum : combined) {
        if (spectrum == nullptr) throw Error("A combined spectrum to average is missing");
    }
    const double count = static_cast<double>(combined.size());
    for (std::int32_t k = 1; k <= specCount; ++k) {
        double sum = 0;
        for (const std::vector<double>* spectrum : combined) sum += at(*spectrum, k);
        average[static_cast<std::size_t>(k)] = sum / count;
    }
    return average;
}

std::vector<double> targetSpectrum(const std::vector<double>& designSa, double saScale, std::int32_t specCount) {
    std::vector<double> target(resultSize(specCount), 0.0);
    for (std::int32_t k = 1; k <= specCount; ++k) target[static_cast<std::size_t>(k)] = saScale * at(designSa, k);
    return target;
}

namespace {

// The range as read and the last grid index that can take part.
struct RangeBounds {
    double tStart, tEnd;
    std::int32_t lastIndex;
};

RangeBounds rangeBounds(const std::string& tStartText, const std::string& tEndText, double specStep,
                        std::int32_t specCount, std::int32_t computedPeriods) {
    requirePositiveStep(specStep);
    // A negative start begins at the grid's origin. Indices beyond the grid, or beyond the last
    // period the spectra reached, take no part.
    return {std::max(rangeEnd(tStartText), 0.0), rangeEnd(tEndText), std::min(specCount, computedPeriods)};
}

// Calls visit(i) for the grid index i of each period of the range, in order; index 0 is left out.
template <class Visit>
void forEachSearchedIndex(const RangeBounds& range, double specStep, Visit&& visit) {
    for (std::int64_t k = 0;; ++k) {
        const double t = gridPeriod(range.tStart, k, specStep);
        if (!(t <= range.tEnd)) return;
        const double position = t / specStep;
        if (!(position < static_cast<double>(range.lastIndex) + 1)) return;  // t only grows from here
        const std::int32_t i = toInt32(position);
        if (i > range.lastIndex) return;
        if (i >= 1) visit(i);
    }
}

SearchRange searchedIndices(const RangeBounds& range, double specStep, std::int32_t specCount) {
    SearchRange searched{range.tStart, range.tEnd, 0, 0};
    forEachSearchedIndex(range, specStep, [&](std::int32_t i) {
        if (searched.firstIndex == 0) searched.firstIndex = i;
        searched.lastIndex = i;
    });
    if (searched.firstIndex != 0) return searched;
    std::string periods = "the spectra hold no period";
    if (range.lastIndex >= 1) {
        periods = "the periods of the spectra run from " + shortestText(gridPeriod(0, 1, specStep)) + " s to " +
                  shortestText(gridPeriod(0, range.lastIndex, specStep)) + " s";
    } else if (specCount >= 1) {
        periods = "the spectra reached no period of the grid";
    }
    throw Error("The range from \"T (start) :\" " + shortestText(range.tStart) + " s to \"T (end) :\" " +
                shortestText(range.tEnd) + " s holds no period (" + periods +
                "): the scale factor is searched over the periods from T (start) to T (end), both read to two "
                "decimals.");
}

}  // namespace

double appliedScaleFactor(double largestRatio) {
    const double hundredths = shortestTextValue(largestRatio * 100);
    if (!std::isfinite(hundredths)) return largestRatio;
    return std::ceil(hundredths) / 100;
}

SearchRange searchRange(const std::string& tStartText, const std::string& tEndText, double specStep,
                        std::int32_t specCount, std::int32_t computedPeriods) {
    return searchedIndices(rangeBounds(tStartText, tEndText, specStep, specCount, computedPeriods), specStep,
                           specCount);
}

ScaleFactor findScaleFactor(const std::vector<double>& average, const std::vector<double>& target,
                            const std::string& tStartText, const std::string& tEndText, double specStep,
                            std::int32_t specCount, std::int32_t computedPeriods) {
    const RangeBounds range = rangeBounds(tStartText, tEndText, specStep, specCount, computedPeriods);
    const SearchRange searched = searchedIndices(range, specStep, specCount);
    ScaleFactor found;
    found.firstIndex = searched.firstIndex;
    found.lastIndex = searched.lastIndex;
    double scaleFactor = 1;
    forEachSearchedIndex(range, specStep, [&](std::int32_t i) {
        const double a = at(average, i);
        const double d = at(target, i);
        if (!(a < d)) return;
        const double ratio = d / a;
        if (a == 0 || ratio == HUGE_VAL) {
            throw Error("The average spectrum is " + shortestText(a) + " at T = " + shortestText(i * specStep) +
                        " s, where the target is " + shortestText(d) +
                        ": no scale factor can lift it to the target. Check the records for a silent component.");
        }
        if (ratio > scaleFactor) {
            scaleFactor = ratio;
            found.governingIndex = i;
        }
    });
    found.largestRatio = scaleFactor;
    found.applied = appliedScaleFactor(scaleFactor);
    return found;
}

LowestRatio lowestRatio(const std::vector<double>& average, const std::vector<double>& target,
                        const std::string& tStartText, const std::string& tEndText, double specStep,
                        std::int32_t specCount, std::int32_t computedPeriods) {
    const RangeBounds range = rangeBounds(tStartText, tEndText, specStep, specCount, computedPeriods);
    searchedIndices(range, specStep, specCount);
    LowestRatio lowest;
    forEachSearchedIndex(range, specStep, [&](std::int32_t i) {
        const double d = at(target, i);
        if (!(d > 0)) return;
        const double ratio = at(average, i) / d;
        if (lowest.index == 0 || ratio < lowest.ratio) lowest = {ratio, i};
    });
    return lowest;
}

std::string lowestRatioText(const LowestRatio& lowest, double specStep) {
    if (lowest.index == 0) return "lowest: none (the target is 0 over the range)";
    return "lowest " + formatPattern(lowest.ratio, 3) + " at " + shortestText(gridPeriod(0, lowest.index, specStep)) +
           " s";
}

std::int32_t gridPeriodCount(double specTStart, double specTEnd, double specStep, std::int32_t limit) {
    requirePositiveStep(specStep);
    if (limit <= 0 || !(specTStart <= specTEnd)) return 0;
    // A grid far longer than the limit is not walked period by period. The accumulated rounding of
    // up to 2^31 additions stays well inside the relative margin.
    const double estimate = (specTEnd - specTStart) / specStep + 1;
    if (!(estimate <= static_cast<double>(limit) * (1 + 1e-6) + 2)) return limit;

    std::int32_t count = 0;
    double T = specTStart;
    while (T <= specTEnd && count < limit) {
        ++count;
        const double next = T + specStep;
        if (next == T) return limit;  // the sum no longer grows: the grid never ends
        T = next;
    }
    return count;
}

std::int32_t computedPeriods(const ProjectState& state) {
    return gridPeriodCount(state.specTStart, state.specTEnd, state.specStep, std::max(state.specCount, 0));
}

std::size_t computedSpectrumSlot(const ProjectState& state, std::size_t seriesSize) {
    try {
        return lastComputedSlot(seriesSize,
                                gridPeriodCount(state.specTStart, state.specTEnd, state.specStep, state.specCount));
    } catch (const std::exception&) {
        return seriesSize == 0 ? 0 : seriesSize - 1;
    }
}

void rescaleRecords(ProjectState& state, double z) {
    const int quakes = std::max(state.quakeCount, 0);
    // Every range is checked before any series changes, so a failure leaves the records as they were.
    for (int n = 1; n <= quakes; ++n) {
        const QuakePair& pair = state.quake(n);
        const std::int64_t first = pair.firstLine;
        const std::int64_t last = std::int64_t(pair.lastLine) - 1;
        if (last < first) continue;
        for (const Component component : {Component::X, Component::Y}) {
            const std::size_t size = std::min(pair.acc(component).size(), pair.aux(component).size());
            if (first >= 0 && static_cast<std::size_t>(last) < size) continue;
            throw Error(
                "The record of earthquake " + std::to_string(n) + ", component " +
                (component == Component::X ? "X" : "Y") + ", lines " + std::to_string(first) + " to " +
                std::to_string(last) + ", lies outside its series " +
                (size == 0 ? std::string("(which is empty)") : "(lines 0 to " + std::to_string(size - 1) + ")") +
                " and cannot be scaled");
        }
    }
    for (int n = 1; n <= quakes; ++n) {
        QuakePair& pair = state.quake(n);
        const std::int64_t first = pair.firstLine;
        const std::int64_t last = std::int64_t(pair.lastLine) - 1;
        for (const Component component : {Component::X, Component::Y}) {
            std::vector<double>& acc = pair.acc(component);
            const std::vector<double>& aux = pair.aux(component);
            for (std::int64_t i = first; i <= last; ++i) {
                acc[static_cast<std::size_t>(i)] = z * aux[static_cast<std::size_t>(i)];
            }
        }
    }
}

ComparisonSpectra compareSpectra(const ProjectState& state, const ScalingInputs& inputs) {
    ComparisonSpectra spectra;
    const int quakes = std::max(state.quakeCount, 0);
    spectra.combined.reserve(std::size_t(quakes));
    std::vector<const std::vector<double>*> averaged;
    for (int n = 1; n <= quakes; ++n) {
        const PairTargets targets =
            std::size_t(n) <= inputs.targets.size() ? inputs.targets[std::size_t(n) - 1] : PairTargets{};
        spectra.combined.push_back(
            combinePair(state.quake(n), state.specCount, inputs.rule, targets.tx, targets.ty));
    }
    for (const std::vector<double>& combined : spectra.combined) averaged.push_back(&combined);
    spectra.combinedAvg = averageSpectra(averaged, state.specCount);
    spectra.targetSpectrum = targetSpectrum(state.designSa, inputs.saScale, state.specCount);
    return spectra;
}

ScalingResult scaleToTarget(ProjectState& state, const ScalingInputs& inputs, const SpectraPass& spectra) {
    ProjectState work = state;
    const auto pass = [&](double z) {
        rescaleRecords(work, z);
        spectra(work, inputs.beta);
        return compareSpectra(work, inputs);
    };
    const std::int32_t computed = computedPeriods(work);
    // A range without a period is refused before the spectra are computed for nothing.
    searchRange(inputs.tStart, inputs.tEnd, work.specStep, work.specCount, computed);
    ScalingResult result;
    const ComparisonSpectra first = pass(1);
    result.search = findScaleFactor(first.combinedAvg, first.targetSpectrum, inputs.tStart, inputs.tEnd, work.specStep,
                                    work.specCount, computed);
    result.factor = result.search.applied;
    // The records are scaled from their base series again, by the factor found.
    result.spectra = pass(result.factor);
    result.lowest = lowestRatio(result.spectra.combinedAvg, result.spectra.targetSpectrum, inputs.tStart, inputs.tEnd,
                                work.specStep, work.specCount, computed);
    // The state's list reaches at least the three earthquakes of the 2800 windows, as their names do.
    for (int n = 1; n <= std::max(maxQuakes, work.quakeCount); ++n) {
        QuakePair& to = state.quake(n);
        QuakePair& from = work.quake(n);
        for (const Component c : {Component::X, Component::Y}) {
            to.acc(c).swap(from.acc(c));
            to.resp(c).swap(from.resp(c));
        }
    }
    return result;
}

std::string comparisonHeader(CombinationRule rule) {
    const std::string_view name = rule == CombinationRule::Srss ? "Srss" : "Smax";
    std::string header;
    header.reserve(271);
    for (const HeaderColumn& column : headerColumns) {
        header.append(static_cast<std::size_t>(column.blanks), ' ');
        if (column.ruleLabel) header += name;
        header += column.title;
    }
    return header;
}

std::string comparisonTable(const ProjectState& state, const ComparisonSpectra& spectra, CombinationRule rule) {
    std::int64_t lastLine = 0;
    for (int n = 1; n <= announcedQuakes(state); ++n) lastLine = std::max<std::int64_t>(lastLine, state.lastLineOf(n));

    // The first line, rounded half-even; a line below 1 starts at line 1, so the spectra then start
    // at their first period next to record line 1. Records read from a layout start at line 1: their
    // first samples are not left out for a dataFirstLine given for files with header lines.
    bool fromLayout = false;
    for (int n = 1; n <= announcedQuakes(state); ++n) fromLayout = fromLayout || state.layoutRecordOf(n);
    const double wanted = fromLayout ? 1 : state.dataFirstLine;
    if (std::isnan(wanted)) throw Error("The first data line is not a number");
    std::int64_t firstLine = lastLine + 1;  // beyond the last line: a header alone
    if (wanted <= 1) {
        firstLine = 1;
    } else if (wanted <= static_cast<double>(lastLine) + 1) {
        firstLine = std::max<std::int64_t>(toInt32(wanted), 1);
    }

    const std::array<const std::vector<double>*, 16> columns = {
        &state.accX1(),     &state.accY1(),     &state.accX2(),     &state.accY2(),
        &state.accX3(),     &state.accY3(),     &state.respX1(),    &state.respY1(),
        &state.respX2(),    &state.respY2(),    &state.respX3(),    &state.respY3(),
        &spectra.combinedOf(1), &spectra.combinedOf(2), &spectra.combinedOf(3), &spectra.combinedAvg};
    constexpr std::size_t recordColumns = 6;

    const std::string header = comparisonHeader(rule);
    const std::size_t rows = static_cast<std::size_t>(std::max<std::int64_t>(lastLine - firstLine + 1, 0));
    // Most numbers are "0.00000000" or a little longer; the reserve avoids regrowth for those.
    constexpr std::size_t typicalLine = 16 * (decimals + 3) + 15 * separator.size() + crlf.size();
    std::string text;
    text.reserve(header.size() + crlf.size() + rows * typicalLine);
    text += header;
    text += crlf;
    for (std::int64_t i = firstLine; i <= lastLine; ++i) {
        const std::int64_t j = i - firstLine + 1;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0) text += separator;
            text += formatPattern(at(*columns[c], c < recordColumns ? i : j), decimals);
        }
        text += crlf;
    }
    return text;
}

}  // namespace quelvar
