#pragma once
// A suite of record pairs scaled to a target spectrum by the rule of a code: the 2800 (one factor,
// the mean of the SRSS or of the stronger component at or above Sa Scale x the design spectrum),
// ASCE 7-10 16.1.3.2 (one factor, the mean of the SRSS at or above the target), ASCE 7-16 / 7-22
// 16.2.3 (each pair fitted to the target, then one factor so that the mean of the RotD100 spectra
// is not below 90 % of it) and EN 1998-1 3.2.3.1.2 (every component counted, the mean at or above
// 90 % of the elastic spectrum, the mean peak acceleration not below ag S). The engine behind the
// "Record Suite" window and `quelvar suite`: spectra, factors, mean, dispersion, verdict, the two
// text exports and the scaled records. Accelerations and spectral ordinates are in g, periods in s.

#include "base/ProgressSink.h"
#include "base/WorkerPool.h"
#include "records/RecordSeries.h"
#include "spectra/CodeSpectra.h"
#include "spectra/PairSpectra.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar {

// One pair of horizontal components as the suite lists it: the two files with what the user said
// about each (the time step and first line of a one-value-per-line file, the component of a file
// of several), whether it takes part, and its records once loaded.
struct SuitePair {
    std::string name;                  // as tables, exports and scaled record names call it
    std::filesystem::path fileX, fileY;
    SeriesChoice choiceX, choiceY;
    bool used = true;
    std::optional<RecordPair> records;  // the two components in g (loadSuitePair); none until loaded
};

// Loads both components (loadRecordSeries) and checks them as a pair (checkRecordPair), names
// taken from the files. Throws quelvar::Error naming the file that cannot be read or the two that
// do not make a pair; the pair is unchanged then.
void loadSuitePair(SuitePair& pair);

// The name a pair takes from its first file when none is given: the file's stem.
std::string defaultPairName(const std::filesystem::path& fileX);

// The rules.
enum class SuiteRule {
    Standard2800,  // one factor: mean >= Sa Scale x target over the range; "never below 1" by default
    Asce7_10,      // ASCE 7-10 16.1.3.2: one factor, mean SRSS >= target over 0.2 T .. 1.5 T
    Asce7_16,      // ASCE 7-16 / 7-22 16.2.3: pairs fitted, one factor, mean RotD100 >= 90 % target over 0.2 T .. 2 T
    Eurocode8,     // EN 1998-1 3.2.3.1.2: 2N component spectra, mean >= 90 % target over 0.2 T1 .. 2 T1, mean PGA >= ag S
};

// "2800", "asce7-10", "asce7-16", "ec8"; any letter case read back.
std::string suiteRuleName(SuiteRule rule);
std::optional<SuiteRule> suiteRuleFromName(std::string_view name);
// The caption: "2800", "ASCE 7-10", "ASCE 7-16 / 7-22", "Eurocode 8".
std::string suiteRuleCaption(SuiteRule rule);
// Whether the rule fits each pair to the target before the suite factor (ASCE 7-16 / 7-22 only).
bool ruleFitsPairs(SuiteRule rule);
// The fewest pairs the code asks for: 3 (2800, ASCE 7-10, Eurocode 8), 11 (ASCE 7-16 / 7-22).
std::size_t ruleMinimumPairs(SuiteRule rule);

// What each pair contributes to the mean: one spectrum of a pair measure, or both components'
// own spectra ("each component": the mean over 2 N spectra).
struct SuiteMeasure {
    bool eachComponent = false;
    PairMeasure measure = PairMeasure::RotD100;  // not read with eachComponent
    bool operator==(const SuiteMeasure&) const = default;
};
// pairMeasureName, or "components" for each component; read back in any letter case.
std::string suiteMeasureName(const SuiteMeasure& measure);
std::optional<SuiteMeasure> suiteMeasureFromName(std::string_view name);

struct SuiteSettings {
    TargetSpectrum target;
    SuiteRule rule = SuiteRule::Asce7_16;
    SuiteMeasure measure;               // RotD100
    // The limit line is limitRatio x target; the mean must be at or above it over the range. For
    // the 2800 rule this is its Sa Scale (1.17 with the SRSS, 1.3 with the stronger component, as
    // the comparison window: a window or command switching the 2800 rule to the stronger component
    // sets 1.3); 1 for ASCE 7-10; 0.9 for ASCE 7-16 and Eurocode 8.
    double limitRatio = 0.9;
    double periodLow = 0.2, periodHigh = 2.0;  // s, the range the rule looks at
    double fitLow = 0.25, fitHigh = 4;         // bounds of a pair's fitted factor (ASCE 7-16)
    // The suite factor is not below 1 (the 2800 windows' rule, on by default for the 2800 rule).
    bool neverBelowOne = false;
    // A factor of the user's own in place of the rule's: the suite is only checked at it.
    std::optional<double> suiteFactor;
    double damping = 0.05;                     // ratio of the record spectra, 0 <= damping < 1
    std::vector<double> periods = ngaPeriods();  // s, each > 0 (the NGA-West2 list by default)
    ShortPeriods refine = ShortPeriods::Linear;
    double structurePeriod = 1.0;              // T (T1) of the structure, s, for the rules' ranges
};

// The rule's defaults for a structure of period T (s).
struct RuleDefaults {
    SuiteMeasure measure;
    double limitRatio = 1;
    double periodLow = 0, periodHigh = 0;  // s
    bool neverBelowOne = false;
};
// 2800: SRSS, limit 1.17 (Sa Scale), 0.2 T .. 1.5 T, never below 1; ASCE 7-10: SRSS, 1,
// 0.2 T .. 1.5 T; ASCE 7-16 / 7-22: RotD100, 0.9, 0.2 T .. 2 T; Eurocode 8: each component, 0.9,
// 0.2 T .. 2 T. Throws quelvar::Error for a T that is not a number above 0.
RuleDefaults defaultsForRule(SuiteRule rule, double structurePeriod);
// Sets the measure, limit, range and "never below 1" of `settings` to defaultsForRule(settings.rule,
// settings.structurePeriod), the rest as it is.
void applyRuleDefaults(SuiteSettings& settings);

// The periods the suite is computed at: settings.periods with the range's two ends added where the
// list lacks them, in increasing order, each once. Throws quelvar::Error for a period that is not
// a number above 0, an empty list, or a range whose ends are not numbers with 0 < low <= high.
std::vector<double> suitePeriods(const SuiteSettings& settings);

// Throws quelvar::Error, with the reason, for settings that cannot run: those suitePeriods or
// checkTargetSpectrum refuse, a damping outside 0 <= d < 1, a limit ratio or a given suite factor
// not above 0, fit bounds not 0 < low <= 1 <= high, a measure the rule cannot take (the 2800 rule
// takes the SRSS or the larger component), a target without a value somewhere in the range.
void checkSuiteSettings(const SuiteSettings& settings);

// One pair's spectra at the suite's periods, as runSuiteOnSpectra takes them.
struct PairSpectraInput {
    std::string name;
    bool used = true;
    // spectra[c][k] in g at periods[k]: one spectrum (the measure), or two (x, y) under each component.
    std::vector<std::vector<double>> spectra;
    double peakX = 0, peakY = 0;  // g, the peak absolute accelerations (Eurocode 8's check)
    double dt = 0;                // s
    std::size_t points = 0;
};

enum class PairFitStatus {
    NotUsed,       // unchecked: takes no part
    Scaled,        // the suite factor alone (a rule without a fit)
    Fitted,        // fitted within the bounds
    AtLowerBound,  // the fit wanted less than fitLow
    AtUpperBound,  // the fit wanted more than fitHigh
};

struct SuitePairResult {
    std::string name;
    bool used = true;
    double dt = 0;                // s
    std::size_t points = 0;
    double peakX = 0, peakY = 0;  // g, as read (unscaled)
    // The pair's fitted factor exp(mean over the range of ln(target / S)), the minimiser of
    // sum ln^2(f S / target), held within the fit bounds; 1 for a rule without a fit.
    double fitFactor = 1;
    double factor = 1;  // applied to the pair's records: fitFactor x the suite factor; 0 when not used
    // RMS over the range's periods (and both components under each component) of
    // ln(factor S / target), the pair as scaled; 0 when not used.
    double misfit = 0;
    PairFitStatus status = PairFitStatus::Scaled;
    // "not used", "scaled", "fitted", "fit at the lower bound 0.25", "fit at the upper bound 4".
    std::string statusText;
};

// One scaled spectrum of the diagram and the spectra table.
struct SuiteCurve {
    std::size_t pair = 0;  // index into the result's pairs
    int component = 0;     // 0: the measure; 1 (x), 2 (y) under each component
    std::string label;     // the pair's name, with " x" or " y" under each component
    std::vector<double> sa;  // g at each period: factor x the spectrum
};

// Eurocode 8's second check: the mean of the scaled components' peak accelerations against ag S.
struct PeakCheck {
    double meanPeak = 0;  // g, scaled
    double required = 0;  // g, ag S
    bool passes = false;
};

struct SuiteResult {
    SuiteSettings settings;          // as run
    std::vector<double> periods;     // s, suitePeriods(settings)
    std::size_t firstInRange = 0, lastInRange = 0;  // indices of periods: the range is [first, last]
    std::vector<SuitePairResult> pairs;  // every pair, in order
    std::vector<SuiteCurve> curves;       // the used pairs' scaled spectra, in pair order
    // At each period, over the curves: the mean (g), the standard deviation of ln Sa (n - 1 in the
    // denominator; 0 for one curve), the target (g) and limitRatio x target (g); the target and
    // the limit are none outside the range where a file spectrum has no value.
    std::vector<double> mean, sigmaLn;
    std::vector<std::optional<double>> target, limit;
    // The smallest factor that lifts the mean (times the fits) to the limit over the range, and
    // for Eurocode 8 the mean peak to ag S; and the factor applied: the rule's rounding of it (the
    // 2800: appliedScaleFactor, two decimals up, of it or of at least 1), or the user's own.
    double requiredFactor = 1;
    double suiteFactor = 1;
    // The lowest mean / target over the range, after scaling, and its period (s).
    double lowestRatio = 0;
    double lowestPeriod = 0;
    bool passes = false;  // the lowest ratio at or above limitRatio (within 1e-9), and the peak check
    std::optional<PeakCheck> peakCheck;  // Eurocode 8 only
    // "mean at or above 90 % of the target from 0.30 s to 3.00 s: yes; lowest ratio 0.93 at 0.42 s"
    std::string verdict;
    // "mean peak acceleration 0.352 g, ag·S 0.300 g: yes" for Eurocode 8; empty otherwise.
    std::string peakVerdict;
    // Remarks for the report: fewer pairs than the code asks for, pairs fitted at a bound.
    std::vector<std::string> notes;
};

// The suite from precomputed spectra at `periods` (suitePeriods(settings), or any increasing list
// holding the range's periods): the seam the hand-worked tests use; runSuite computes the spectra
// and calls it. Throws quelvar::Error for settings checkSuiteSettings refuses, no used pair,
// spectra not of one value per period or of the wrong count for the measure, a used spectrum
// that is not above 0 at a period of the range (naming the pair and the period), and a mean of 0
// where the target is above 0.
SuiteResult runSuiteOnSpectra(const std::vector<PairSpectraInput>& pairs, const std::vector<double>& periods,
                              const SuiteSettings& settings);

// The suite: the spectra of every used pair (computePairSpectra with the settings' damping,
// periods and refinement, pseudo-acceleration in g), then runSuiteOnSpectra. Throws
// quelvar::Error for settings checkSuiteSettings refuses and a used pair that is not loaded
// (naming it), before any spectrum is computed. Progress: begin(used pairs x periods), advance()
// per period done, end; a sink that throws stops the run, the exception reaches the caller and
// nothing is returned. The numbers are the same on any number of workers.
SuiteResult runSuite(const std::vector<SuitePair>& pairs, const SuiteSettings& settings, ProgressSink& progress,
                     WorkerPool& pool);

// The pair table export: a header line "pair\tfile x\tfile y\tdt(s)\tpoints\tpeak x(g)\tpeak y(g)\t
// fit factor\tfactor\tmisfit\tused\tstatus", one row per pair ("yes"/"no" for used), then an empty
// line, "suite factor\t<factor>", "required factor\t<factor>", the verdict, the peak verdict and
// the notes, a line each. Numbers by roundTripText; tabs separate columns; a tab, CR or LF in a
// name or a file name is written as a blank; every line ends with CR LF. `pairs` are those run
// (their files name the rows), in the result's order; throws quelvar::Error when their number
// differs from the result's.
std::string suiteTable(const std::vector<SuitePair>& pairs, const SuiteResult& result);

// The spectra export: a header "T(s)", one column per curve ("<label> psa(g)"), "mean(g)",
// "sigma ln", "target(g)", "limit(g)", "in range" (1 or 0); one row per period; numbers by
// roundTripText, an empty field where the target has no value; tabs, CR LF.
std::string suiteSpectraTable(const SuiteResult& result);

// How a scaled record is written: one acceleration per line, or time (s) and acceleration
// separated by a tab; accelerations in g, numbers by roundTripText, CR LF.
enum class ScaledRecordLayout { Values, TimeValues };

// The files writeScaledRecords writes for each used pair, x then y: in `folder`, named by the
// component file's stem with ".txt" (the pair's name with "_x" or "_y" where a file is not named),
// characters other than letters, digits, '-', '_' and '.' written as '_'. Throws quelvar::Error
// when two of them would have the same name, naming both pairs.
std::vector<std::filesystem::path> scaledRecordFiles(const std::vector<SuitePair>& pairs, const SuiteResult& result,
                                                     const std::filesystem::path& folder);

// Writes each used component, its loaded samples (g) times its pair's factor, to the files of
// scaledRecordFiles. Every file is first written whole to a temporary file in the folder (as
// writeTextFile does); only when all are written are they renamed to their names, so a failure
// or a cancel (a sink that throws) leaves none of them. An existing file is refused before
// anything is written (naming it) unless `overwrite`. Throws quelvar::Error also for a used pair
// that is not loaded and for pairs that do not match the result. Progress: begin(files),
// advance() per file written, end. Returns the files written.
std::vector<std::filesystem::path> writeScaledRecords(const std::vector<SuitePair>& pairs, const SuiteResult& result,
                                                      const std::filesystem::path& folder, ScaledRecordLayout layout,
                                                      bool overwrite, ProgressSink& progress);

}  // namespace quelvar
