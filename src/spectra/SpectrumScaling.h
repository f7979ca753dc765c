#pragma once
// Combination of the two components of each earthquake, the average over the earthquakes, the
// target spectrum, the scale factor that lifts the average to the target, and the comparison export.

#include "base/ProjectState.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace quelvar {

// How the two horizontal components of an earthquake are combined.
enum class CombinationRule {
    Srss,              // K = sqrt(X^2 + Y^2)
    StrongerComponent  // K = Y when TY >= TX, else X (Publication 360)
};

// The arrays of one comparison, each 0..specCount with index 0 = 0.
struct ComparisonSpectra {
    std::vector<std::vector<double>> combined;  // combined[n - 1]: the combined spectrum of earthquake n
    std::vector<double> combinedAvg, targetSpectrum;
    // The combined spectrum of earthquake n (1, 2, ...); empty beyond the list; throws
    // quelvar::Error for n < 1.
    const std::vector<double>& combinedOf(int quake) const;
};

// K[k], k = 1..specCount, of one earthquake from its spectra x and y (same unit as they), index 0 = 0:
// sqrt(X^2 + Y^2), or the whole Y spectrum when ty >= tx and else X (tx, ty its peak targets, g);
// an index beyond x or y reads 0.
std::vector<double> combineSpectra(const std::vector<double>& x, const std::vector<double>& y, std::int32_t specCount,
                                   CombinationRule rule, double tx, double ty);

// The combined spectrum of one earthquake's pair (its two series and its two spectra) by `rule`, as
// combineSpectra gives it from respX and respY; tx, ty its peak targets (g).
std::vector<double> combinePair(const QuakePair& pair, std::int32_t specCount, CombinationRule rule, double tx,
                                double ty);

// The average of combined[0..quakeCount-1] at k = 1..specCount (sum / count), index 0 = 0; an index
// beyond an array reads 0; no arrays give zeros. Throws quelvar::Error for a null entry.
std::vector<double> averageSpectra(const std::vector<const std::vector<double>*>& combined, std::int32_t specCount);

// saScale x designSa[k] (g), k = 1..specCount, index 0 = 0; an index beyond designSa reads 0.
std::vector<double> targetSpectrum(const std::vector<double>& designSa, double saScale, std::int32_t specCount);

struct ScaleFactor {
    double largestRatio = 1;  // the largest target / average ratio found, at least 1
    double applied = 1;       // appliedScaleFactor(largestRatio)
    // The grid index of the largest ratio (0 when the average nowhere falls short), and the first
    // and last indices searched.
    std::int32_t governingIndex = 0, firstIndex = 0, lastIndex = 0;
};

// The factor applied for the largest ratio r: the smallest two-decimal number not below r,
// ceil(r x 100) / 100 with r x 100 taken to 15 significant digits first, so that a ratio of 1.2 or
// 1.1 (110.00000000000001 hundredths) stays as it is (3.3032 gives 3.31, 1.125 gives 1.13). A ratio
// whose hundredths pass the double range is applied as it is.
double appliedScaleFactor(double largestRatio);

// The periods a search looks at: the texts of T start and T end (s) read by the leading-number
// rule, formatted "0.00" and read back, a negative start taken as 0; the k-th period of the range
// is gridPeriod(T start, k, specStep), k = 0, 1, ... while it is <= T end, at grid index i = period
// / specStep rounded half-even. Index 0 never counts, and indices beyond specCount or beyond
// `computedPeriods` (the last index the spectra reached, see gridPeriodCount) take no part.
struct SearchRange {
    double tStart = 0, tEnd = 0;                 // as read, s
    std::int32_t firstIndex = 0, lastIndex = 0;  // the first and last grid index searched
};
// Throws quelvar::Error for a specStep that is not positive, and, naming "T (start) :" and
// "T (end) :", for a range that holds no period of the grid.
SearchRange searchRange(const std::string& tStartText, const std::string& tEndText, double specStep,
                        std::int32_t specCount, std::int32_t computedPeriods);

// Searches the periods of searchRange for the largest target / average ratio where the average
// falls short. Throws quelvar::Error as searchRange does, and, naming the period, when the average
// is 0 at a searched index where the target is above it.
ScaleFactor findScaleFactor(const std::vector<double>& average, const std::vector<double>& target,
                            const std::string& tStartText, const std::string& tEndText, double specStep,
                            std::int32_t specCount, std::int32_t computedPeriods);

// The lowest average / target ratio over the periods of searchRange where the target is above 0,
// and its grid index; index 0 (ratio 0) when the target is 0 at every one. Throws as searchRange.
struct LowestRatio {
    double ratio = 0;
    std::int32_t index = 0;
};
LowestRatio lowestRatio(const std::vector<double>& average, const std::vector<double>& target,
                        const std::string& tStartText, const std::string& tEndText, double specStep,
                        std::int32_t specCount, std::int32_t computedPeriods);
// "lowest 1.000 at 1.49 s": the ratio in "0.000" and the period index x specStep (shortest text);
// "lowest: none (the target is 0 over the range)" for index 0.
std::string lowestRatioText(const LowestRatio& lowest, double specStep);

// The number of periods of the grid specTStart, + specStep, ... <= specTEnd (s, repeated addition in
// double precision, as the response spectra count them), at most `limit`: a grid that would be
// longer gives `limit`. Throws quelvar::Error for a specStep that is not positive and finite.
std::int32_t gridPeriodCount(double specTStart, double specTEnd, double specStep,
                             std::int32_t limit = std::numeric_limits<std::int32_t>::max());

// The periods the response spectra of `state` reach: gridPeriodCount over its grid, at most specCount.
std::int32_t computedPeriods(const ProjectState& state);

// The last slot of a response spectrum of `seriesSize` slots that holds a computed period: the
// period loop over specTStart, + specStep, ... <= specTEnd may stop one slot short of specCount.
// All slots where the grid cannot be counted.
std::size_t computedSpectrumSlot(const ProjectState& state, std::size_t seriesSize);

// Sets accX, accY of earthquake n at lines firstLine .. lastLine - 1 to z x its base series auxX,
// auxY (g), for n = 1..quakeCount; line lastLine keeps its value. Throws
// quelvar::Error, before changing anything, when a line range does not lie inside both series.
void rescaleRecords(ProjectState& state, double z);

// The peak targets TX and TY of one earthquake (g).
struct PairTargets {
    double tx = 0, ty = 0;
};

// What a scaling to the target needs: the damping of the spectra, the combination rule, the peak
// targets of each earthquake, Sa Scale and the period range as typed.
struct ScalingInputs {
    double beta = 0;
    CombinationRule rule = CombinationRule::Srss;
    std::vector<PairTargets> targets;  // targets[n - 1] of earthquake n; 0 and 0 beyond the list
    double saScale = 0;
    std::string tStart, tEnd;
};

// One comparison without the spectra pass: the combined spectrum of each earthquake 1..quakeCount
// of `state` by combinePair (from respX, respY), their average and the target Sa Scale x designSa.
ComparisonSpectra compareSpectra(const ProjectState& state, const ScalingInputs& inputs);

struct ScalingResult {
    double factor = 1;          // the applied factor
    ScaleFactor search;         // the search of the first pass that found it
    ComparisonSpectra spectra;  // of the records scaled by it
    LowestRatio lowest;         // of the scaled average to the target over the range searched
};

// The spectra of one pass: computes respX, respY of each earthquake of the state it is given with
// damping beta.
// A failure it reports itself leaves the spectra as they are and the pass goes on with them.
using SpectraPass = std::function<void(ProjectState& state, double beta)>;

// Scales the records to Sa Scale x the design spectrum in two passes: records rescaled from their
// base series by 1, their spectra, the combined spectra, their average and the target; the factor
// found by findScaleFactor over the range; records rescaled by it, spectra, combination and
// average again, and the lowest ratio of that average to the target over the range. A range that
// holds no period is refused before any spectrum is computed. Works on a copy of the state and
// puts the records and spectra of the copy into `state` only when both passes succeed; a failure
// throws quelvar::Error and changes nothing.
ScalingResult scaleToTarget(ProjectState& state, const ScalingInputs& inputs, const SpectraPass& spectra);

// The export's 271-character header line (no line end): "Srss(...)" or "Smax(...)" labels by the rule.
std::string comparisonHeader(CombinationRule rule);

// The 16-column comparison export: the 271-character header ("Srss" or "Smax" labels by the rule),
// then for line i = first .. M (M = largest lastLineOf over 1..quakeCount, 0 when none; first =
// dataFirstLine rounded half-even, at least 1, or 1 when an earthquake's records come from a
// recognised layout, whose samples start at line 1) accX1[i] .. accY3[i], respX1[j] .. respY3[j],
// combinedOf(1..3)[j], combinedAvg[j] with j = i - first + 1, "0.00000000" joined by five spaces, CR LF
// after every line; an index beyond an array's end gives 0.
std::string comparisonTable(const ProjectState& state, const ComparisonSpectra& spectra, CombinationRule rule);

}  // namespace quelvar
