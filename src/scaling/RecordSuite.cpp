#include "scaling/RecordSuite.h"

#include "base/Error.h"
#include "spectra/SpectrumScaling.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <system_error>
#include <utility>

namespace quelvar {

namespace {

// A ratio within this of the limit counts as at it: the suite factor's own product may round the
// governing ratio one unit in the last place below the limit it was made to meet.
constexpr double limitTolerance = 1e-9;

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string number(double value) { return shortestText(value); }

// A period in a verdict: two decimals where they give it exactly ("0.30", "3.00"), else its
// shortest text ("0.075").
std::string periodText(double t) {
    const std::string two = formatPattern(t, 2);
    const std::optional<double> back = strictNumber(two);
    if (back && *back == shortestTextValue(t)) return two;
    return shortestText(t);
}

// A name or file name in a table field: tabs and line ends would break the columns.
std::string field(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    }
    return out;
}

std::string quotedName(const std::string& name) { return "\"" + name + "\""; }

bool positiveFinite(double v) { return v > 0 && std::isfinite(v); }

// Forwards the periods done by each pair's spectra to the suite's one progress run.
class PairProgress final : public ProgressSink {
public:
    explicit PairProgress(ProgressSink& outer) : outer_(outer) {}
    void begin(int) override {}
    void advance() override { outer_.advance(); }
    void end(int) override {}

private:
    ProgressSink& outer_;
};

double peakOf(const std::vector<double>& samples) {
    double peak = 0;
    for (double a : samples) peak = std::max(peak, std::abs(a));
    return peak;
}

// The indices of `periods` inside [low, high].
std::pair<std::size_t, std::size_t> rangeIndices(const std::vector<double>& periods, double low, double high) {
    std::size_t first = periods.size(), last = 0;
    for (std::size_t k = 0; k < periods.size(); ++k) {
        if (periods[k] >= low && periods[k] <= high) {
            first = std::min(first, k);
            last = k;
        }
    }
    if (first == periods.size()) {
        throw Error("The period range " + number(low) + " s to " + number(high) + " s holds none of the periods.");
    }
    return {first, last};
}

// ag S of a Eurocode 8 target (g); none for another target.
std::optional<double> ec8PeakRequired(const TargetSpectrum& target) {
    if (target.kind != TargetKind::Eurocode8) return std::nullopt;
    return ec8DesignGroundAcceleration(target.ec8) * ec8Constants(target.ec8.type, target.ec8.ground).s;
}

std::string sanitizedFileName(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '-' || c == '_' || c == '.')) c = '_';
    }
    if (out.empty() || out == "." || out == "..") out = "record" + out;
    return out;
}

void checkPairsMatch(const std::vector<SuitePair>& pairs, const SuiteResult& result) {
    if (pairs.size() != result.pairs.size()) {
        throw Error("The suite's result holds " + std::to_string(result.pairs.size()) + " pairs, the list " +
                    std::to_string(pairs.size()) + ": calculate the suite again.");
    }
}

}  // namespace

void loadSuitePair(SuitePair& pair) {
    const SeriesRecord x = loadRecordSeries(pair.fileX, pair.choiceX);
    RecordPair records;
    records.x = x.acceleration;
    records.dtX = x.dt;
    records.nameX = pair.fileX.filename().string();
    if (!pair.fileY.empty()) {
        SeriesRecord y = loadRecordSeries(pair.fileY, pair.choiceY);
        records.y = std::move(y.acceleration);
        records.dtY = y.dt;
        records.nameY = pair.fileY.filename().string();
    }
    checkRecordPair(records);
    pair.records = std::move(records);
}

std::string defaultPairName(const std::filesystem::path& fileX) { return fileX.stem().string(); }

std::string suiteRuleName(SuiteRule rule) {
    switch (rule) {
        case SuiteRule::Standard2800: return "2800";
        case SuiteRule::Asce7_10: return "asce7-10";
        case SuiteRule::Asce7_16: return "asce7-16";
        case SuiteRule::Eurocode8: return "ec8";
    }
    return "?";
}

std::optional<SuiteRule> suiteRuleFromName(std::string_view name) {
    const std::string key = lower(name);
    for (SuiteRule rule : {SuiteRule::Standard2800, SuiteRule::Asce7_10, SuiteRule::Asce7_16, SuiteRule::Eurocode8}) {
        if (key == suiteRuleName(rule)) return rule;
    }
    return std::nullopt;
}

std::string suiteRuleCaption(SuiteRule rule) {
    switch (rule) {
        case SuiteRule::Standard2800: return "2800";
        case SuiteRule::Asce7_10: return "ASCE 7-10";
        case SuiteRule::Asce7_16: return "ASCE 7-16 / 7-22";
        case SuiteRule::Eurocode8: return "Eurocode 8";
    }
    return "?";
}

bool ruleFitsPairs(SuiteRule rule) { return rule == SuiteRule::Asce7_16; }

std::size_t ruleMinimumPairs(SuiteRule rule) { return rule == SuiteRule::Asce7_16 ? 11 : 3; }

std::string suiteMeasureName(const SuiteMeasure& measure) {
    return measure.eachComponent ? "components" : pairMeasureName(measure.measure);
}

std::optional<SuiteMeasure> suiteMeasureFromName(std::string_view name) {
    if (lower(name) == "components") return SuiteMeasure{true, PairMeasure::RotD100};
    const std::optional<PairMeasure> measure = pairMeasureFromName(name);
    if (!measure) return std::nullopt;
    return SuiteMeasure{false, *measure};
}

RuleDefaults defaultsForRule(SuiteRule rule, double structurePeriod) {
    if (!positiveFinite(structurePeriod)) {
        throw Error("The period T of the structure must be a number above 0 s (it is " + number(structurePeriod) +
                    ").");
    }
    const double t = structurePeriod;
    RuleDefaults defaults;
    switch (rule) {
        case SuiteRule::Standard2800:
            defaults = {{false, PairMeasure::Srss}, 1.17, 0.2 * t, 1.5 * t, true};
            break;
        case SuiteRule::Asce7_10:  // ASCE 7-10 16.1.3.2
            defaults = {{false, PairMeasure::Srss}, 1.0, 0.2 * t, 1.5 * t, false};
            break;
        case SuiteRule::Asce7_16:  // ASCE 7-16 16.2.3.1, 16.2.1.1 (lower bound 0.2 T, upper 2 T)
            defaults = {{false, PairMeasure::RotD100}, 0.9, 0.2 * t, 2.0 * t, false};
            break;
        case SuiteRule::Eurocode8:  // EN 1998-1 3.2.3.1.2 (4)
            defaults = {{true, PairMeasure::RotD100}, 0.9, 0.2 * t, 2.0 * t, false};
            break;
        default: throw Error("The rule is none of 2800, ASCE 7-10, ASCE 7-16 / 7-22 and Eurocode 8.");
    }
    return defaults;
}

void applyRuleDefaults(SuiteSettings& settings) {
    const RuleDefaults defaults = defaultsForRule(settings.rule, settings.structurePeriod);
    settings.measure = defaults.measure;
    settings.limitRatio = defaults.limitRatio;
    settings.periodLow = defaults.periodLow;
    settings.periodHigh = defaults.periodHigh;
    settings.neverBelowOne = defaults.neverBelowOne;
}

std::vector<double> suitePeriods(const SuiteSettings& settings) {
    if (settings.periods.empty()) throw Error("The list of periods is empty.");
    for (double t : settings.periods) {
        if (!positiveFinite(t)) throw Error("The period " + number(t) + " s of the list is not a number above 0.");
    }
    if (!positiveFinite(settings.periodLow) || !positiveFinite(settings.periodHigh) ||
        !(settings.periodLow <= settings.periodHigh)) {
        throw Error("The period range " + number(settings.periodLow) + " s to " + number(settings.periodHigh) +
                    " s is not one of two numbers above 0, the first not above the second.");
    }
    std::vector<double> periods = settings.periods;
    periods.push_back(settings.periodLow);
    periods.push_back(settings.periodHigh);
    std::sort(periods.begin(), periods.end());
    periods.erase(std::unique(periods.begin(), periods.end()), periods.end());
    return periods;
}

void checkSuiteSettings(const SuiteSettings& settings) {
    if (!(settings.damping >= 0 && settings.damping < 1)) {
        throw Error("The damping ratio must be a number from 0 to below 1 (it is " + number(settings.damping) + ").");
    }
    if (!positiveFinite(settings.limitRatio)) {
        throw Error("The limit ratio must be a number above 0 (it is " + number(settings.limitRatio) + ").");
    }
    if (settings.suiteFactor && !positiveFinite(*settings.suiteFactor)) {
        throw Error("The suite factor must be a number above 0 (it is " + number(*settings.suiteFactor) + ").");
    }
    if (!positiveFinite(settings.fitLow) || !positiveFinite(settings.fitHigh) || settings.fitLow > 1 ||
        settings.fitHigh < 1) {
        throw Error("The bounds of a pair's factor must be numbers with 0 < lower <= 1 <= upper (they are " +
                    number(settings.fitLow) + " and " + number(settings.fitHigh) + ").");
    }
    if (settings.rule == SuiteRule::Standard2800 &&
        (settings.measure.eachComponent ||
         (settings.measure.measure != PairMeasure::Srss && settings.measure.measure != PairMeasure::Larger))) {
        throw Error("The 2800 rule takes the SRSS or the stronger component of each pair, not " +
                    suiteMeasureName(settings.measure) + ".");
    }
    checkTargetSpectrum(settings.target);
    const std::vector<double> periods = suitePeriods(settings);
    for (double t : periods) {
        if (t < settings.periodLow || t > settings.periodHigh) continue;
        const std::optional<double> sa = targetAcceleration(settings.target, t);
        if (!sa) {
            throw Error("The target " + targetDescription(settings.target) + " has no value at " + number(t) +
                        " s, inside the period range: choose a range within its periods, or hold its end values.");
        }
        if (!(*sa > 0)) {
            throw Error("The target " + targetDescription(settings.target) + " is 0 at " + number(t) +
                        " s, inside the period range: no ratio to it can be taken.");
        }
    }
}

SuiteResult runSuiteOnSpectra(const std::vector<PairSpectraInput>& pairs, const std::vector<double>& periods,
                              const SuiteSettings& settings) {
    checkSuiteSettings(settings);
    for (std::size_t k = 0; k < periods.size(); ++k) {
        if (!positiveFinite(periods[k]) || (k > 0 && !(periods[k] > periods[k - 1]))) {
            throw Error("The periods of the spectra must be numbers above 0 in increasing order.");
        }
    }
    const auto [first, last] = rangeIndices(periods, settings.periodLow, settings.periodHigh);
    const std::size_t count = periods.size();
    const std::size_t spectraPerPair = settings.measure.eachComponent ? 2 : 1;

    SuiteResult result;
    result.settings = settings;
    result.periods = periods;
    result.firstInRange = first;
    result.lastInRange = last;

    result.target.resize(count);
    result.limit.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        result.target[k] = targetAcceleration(settings.target, periods[k]);
        if (result.target[k]) result.limit[k] = settings.limitRatio * *result.target[k];
    }
    for (std::size_t k = first; k <= last; ++k) {
        if (!result.target[k] || !(*result.target[k] > 0)) {
            throw Error("The target has no value above 0 at " + number(periods[k]) + " s, inside the period range.");
        }
    }

    // The pairs: their spectra checked, each used pair fitted where the rule fits.
    std::vector<std::size_t> used;
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        const PairSpectraInput& in = pairs[p];
        SuitePairResult& out = result.pairs.emplace_back();
        out.name = in.name;
        out.used = in.used;
        out.dt = in.dt;
        out.points = in.points;
        out.peakX = in.peakX;
        out.peakY = in.peakY;
        if (!in.used) {
            out.factor = 0;
            out.status = PairFitStatus::NotUsed;
            out.statusText = "not used";
            continue;
        }
        used.push_back(p);
        if (in.spectra.size() != spectraPerPair) {
            throw Error("The pair " + quotedName(in.name) + " has " + std::to_string(in.spectra.size()) +
                        " spectra where the measure " + suiteMeasureName(settings.measure) + " takes " +
                        std::to_string(spectraPerPair) + ".");
        }
        for (const std::vector<double>& spectrum : in.spectra) {
            if (spectrum.size() != count) {
                throw Error("A spectrum of the pair " + quotedName(in.name) + " does not hold one value per period.");
            }
            for (std::size_t k = 0; k < count; ++k) {
                if (!positiveFinite(spectrum[k])) {
                    throw Error("The spectrum of the pair " + quotedName(in.name) + " is " + number(spectrum[k]) +
                                " g at " + number(periods[k]) +
                                " s: a pair's spectrum must be above 0 at every period.");
                }
            }
        }
        if (ruleFitsPairs(settings.rule)) {
            // ln f minimises sum (ln f + ln(S / target))^2: minus the mean of ln(S / target); the
            // sum is convex in ln f, so held within the bounds it is the bounded minimiser.
            double sum = 0;
            std::size_t terms = 0;
            for (const std::vector<double>& spectrum : in.spectra) {
                for (std::size_t k = first; k <= last; ++k) {
                    sum += std::log(spectrum[k] / *result.target[k]);
                    ++terms;
                }
            }
            const double fit = std::exp(-sum / static_cast<double>(terms));
            if (fit < settings.fitLow) {
                out.fitFactor = settings.fitLow;
                out.status = PairFitStatus::AtLowerBound;
                out.statusText = "fit at the lower bound " + number(settings.fitLow);
            } else if (fit > settings.fitHigh) {
                out.fitFactor = settings.fitHigh;
                out.status = PairFitStatus::AtUpperBound;
                out.statusText = "fit at the upper bound " + number(settings.fitHigh);
            } else {
                out.fitFactor = fit;
                out.status = PairFitStatus::Fitted;
                out.statusText = "fitted";
            }
        } else {
            out.status = PairFitStatus::Scaled;
            out.statusText = "scaled";
        }
    }
    if (used.empty()) throw Error("No pair of the suite is used: check at least one.");
    const double curveCount = static_cast<double>(used.size() * spectraPerPair);

    // The smallest suite factor that lifts the mean of the fitted spectra to the limit over the
    // range (and, for Eurocode 8, the mean peak acceleration to ag S).
    double required = 0;
    for (std::size_t k = first; k <= last; ++k) {
        double sum = 0;
        for (std::size_t p : used) {
            for (const std::vector<double>& spectrum : pairs[p].spectra) sum += result.pairs[p].fitFactor * spectrum[k];
        }
        const double mean = sum / curveCount;
        required = std::max(required, *result.limit[k] / mean);
    }
    const std::optional<double> ec8Peak =
        settings.rule == SuiteRule::Eurocode8 ? ec8PeakRequired(settings.target) : std::nullopt;
    const bool checksPeak = ec8Peak.has_value();
    const double peakRequired = ec8Peak.value_or(0.0);
    if (checksPeak) {
        double sum = 0;
        for (std::size_t p : used) sum += result.pairs[p].fitFactor * (pairs[p].peakX + pairs[p].peakY);
        const double meanPeak = sum / (2.0 * static_cast<double>(used.size()));
        if (!positiveFinite(meanPeak)) {
            throw Error("The mean peak acceleration of the used pairs is 0: Eurocode 8's check of it cannot be made.");
        }
        required = std::max(required, peakRequired / meanPeak);
    }
    if (!std::isfinite(required)) throw Error("No finite factor lifts the suite's mean to the limit.");
    result.requiredFactor = required;
    if (settings.suiteFactor) {
        result.suiteFactor = *settings.suiteFactor;
    } else {
        const double wanted = settings.neverBelowOne ? std::max(1.0, required) : required;
        // The 2800 windows' factor rule: two decimals, rounded up.
        result.suiteFactor = settings.rule == SuiteRule::Standard2800 ? appliedScaleFactor(wanted) : wanted;
    }

    // The scaled curves, their mean and dispersion.
    for (std::size_t p : used) {
        SuitePairResult& out = result.pairs[p];
        out.factor = out.fitFactor * result.suiteFactor;
        for (std::size_t c = 0; c < spectraPerPair; ++c) {
            SuiteCurve& curve = result.curves.emplace_back();
            curve.pair = p;
            curve.component = settings.measure.eachComponent ? static_cast<int>(c) + 1 : 0;
            curve.label = out.name + (settings.measure.eachComponent ? (c == 0 ? " x" : " y") : "");
            curve.sa.resize(count);
            for (std::size_t k = 0; k < count; ++k) curve.sa[k] = out.factor * pairs[p].spectra[c][k];
        }
        double squares = 0;
        std::size_t terms = 0;
        for (std::size_t c = 0; c < spectraPerPair; ++c) {
            for (std::size_t k = first; k <= last; ++k) {
                const double ln = std::log(out.factor * pairs[p].spectra[c][k] / *result.target[k]);
                squares += ln * ln;
                ++terms;
            }
        }
        out.misfit = std::sqrt(squares / static_cast<double>(terms));
    }
    result.mean.assign(count, 0.0);
    result.sigmaLn.assign(count, 0.0);
    for (std::size_t k = 0; k < count; ++k) {
        double sum = 0, sumLn = 0;
        for (const SuiteCurve& curve : result.curves) {
            sum += curve.sa[k];
            sumLn += std::log(curve.sa[k]);
        }
        result.mean[k] = sum / curveCount;
        if (result.curves.size() > 1) {
            const double meanLn = sumLn / curveCount;
            double squares = 0;
            for (const SuiteCurve& curve : result.curves) {
                const double d = std::log(curve.sa[k]) - meanLn;
                squares += d * d;
            }
            result.sigmaLn[k] = std::sqrt(squares / (curveCount - 1));
        }
    }

    // The check after scaling.
    result.lowestRatio = std::numeric_limits<double>::infinity();
    for (std::size_t k = first; k <= last; ++k) {
        const double ratio = result.mean[k] / *result.target[k];
        if (ratio < result.lowestRatio) {
            result.lowestRatio = ratio;
            result.lowestPeriod = periods[k];
        }
    }
    const bool meanPasses = result.lowestRatio >= settings.limitRatio * (1 - limitTolerance);
    result.passes = meanPasses;
    std::string ratioText = formatPattern(result.lowestRatio, 2);
    if (!meanPasses && *strictNumber(ratioText) >= settings.limitRatio) ratioText = formatPattern(result.lowestRatio, 4);
    result.verdict = "mean at or above " + number(settings.limitRatio * 100) + " % of the target from " +
                     periodText(periods[first]) + " s to " + periodText(periods[last]) +
                     " s: " + (meanPasses ? "yes" : "no") + "; lowest ratio " + ratioText + " at " +
                     periodText(result.lowestPeriod) + " s";
    if (checksPeak) {
        PeakCheck check;
        double sum = 0;
        for (std::size_t p : used) sum += result.pairs[p].factor * (pairs[p].peakX + pairs[p].peakY);
        check.meanPeak = sum / (2.0 * static_cast<double>(used.size()));
        check.required = peakRequired;
        check.passes = check.meanPeak >= check.required * (1 - limitTolerance);
        result.peakCheck = check;
        result.passes = result.passes && check.passes;
        result.peakVerdict = "mean peak acceleration " + formatPattern(check.meanPeak, 3) + " g, ag·S " +
                             formatPattern(check.required, 3) + " g: " + (check.passes ? "yes" : "no");
    } else if (settings.rule == SuiteRule::Eurocode8) {
        result.notes.push_back("The mean peak acceleration is checked against ag·S only with the Eurocode 8 "
                               "spectrum as target.");
    }

    const std::size_t minimum = ruleMinimumPairs(settings.rule);
    if (used.size() < minimum) {
        result.notes.push_back(suiteRuleCaption(settings.rule) + " asks for at least " + std::to_string(minimum) +
                               " pairs; the suite uses " + std::to_string(used.size()) + ".");
    }
    for (const SuitePairResult& pair : result.pairs) {
        if (pair.status == PairFitStatus::AtLowerBound || pair.status == PairFitStatus::AtUpperBound) {
            result.notes.push_back("The pair " + quotedName(pair.name) + ": " + pair.statusText + ".");
        }
    }
    return result;
}

SuiteResult runSuite(const std::vector<SuitePair>& pairs, const SuiteSettings& settings, ProgressSink& progress,
                     WorkerPool& pool) {
    checkSuiteSettings(settings);
    const std::vector<double> periods = suitePeriods(settings);
    std::size_t usedCount = 0;
    for (const SuitePair& pair : pairs) {
        if (!pair.used) continue;
        if (!pair.records) throw Error("The pair " + quotedName(pair.name) + " is not loaded.");
        ++usedCount;
    }
    if (usedCount == 0) throw Error("No pair of the suite is used: check at least one.");
    const double units = static_cast<double>(usedCount) * static_cast<double>(periods.size());
    if (units > std::numeric_limits<int>::max()) throw Error("The suite has too many pairs and periods to run.");

    PairSpectraOptions options;
    options.damping = settings.damping;
    options.periods = periods;
    options.quantity = PairQuantity::PseudoAcceleration;
    options.refine = settings.refine;
    options.measures = settings.measure.eachComponent ? std::vector<PairMeasure>{PairMeasure::X, PairMeasure::Y}
                                                      : std::vector<PairMeasure>{settings.measure.measure};

    std::vector<PairSpectraInput> inputs;
    inputs.reserve(pairs.size());
    progress.begin(static_cast<int>(units));
    PairProgress pairProgress(progress);
    for (const SuitePair& pair : pairs) {
        PairSpectraInput& in = inputs.emplace_back();
        in.name = pair.name;
        in.used = pair.used;
        if (pair.records) {
            in.dt = pair.records->dtX;
            in.points = pair.records->x.size();
            in.peakX = peakOf(pair.records->x);
            in.peakY = peakOf(pair.records->y);
        }
        if (!pair.used) continue;
        PairSpectra spectra = computePairSpectra(*pair.records, options, pairProgress, pool);
        in.spectra = std::move(spectra.values);
    }
    progress.end(static_cast<int>(units));
    return runSuiteOnSpectra(inputs, periods, settings);
}

std::string suiteTable(const std::vector<SuitePair>& pairs, const SuiteResult& result) {
    checkPairsMatch(pairs, result);
    std::string text =
        "pair\tfile x\tfile y\tdt(s)\tpoints\tpeak x(g)\tpeak y(g)\tfit factor\tfactor\tmisfit\tused\tstatus";
    text += crlf;
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        const SuitePairResult& row = result.pairs[p];
        text += field(row.name) + '\t' + field(pairs[p].fileX.string()) + '\t' + field(pairs[p].fileY.string()) +
                '\t' + roundTripText(row.dt) + '\t' + std::to_string(row.points) + '\t' + roundTripText(row.peakX) +
                '\t' + roundTripText(row.peakY) + '\t' + roundTripText(row.fitFactor) + '\t' +
                roundTripText(row.factor) + '\t' + roundTripText(row.misfit) + '\t' + (row.used ? "yes" : "no") +
                '\t' + field(row.statusText);
        text += crlf;
    }
    text += crlf;
    text += "suite factor\t" + roundTripText(result.suiteFactor);
    text += crlf;
    text += "required factor\t" + roundTripText(result.requiredFactor);
    text += crlf;
    text += field(result.verdict);
    text += crlf;
    if (!result.peakVerdict.empty()) {
        text += field(result.peakVerdict);
        text += crlf;
    }
    for (const std::string& note : result.notes) {
        text += field(note);
        text += crlf;
    }
    return text;
}

std::string suiteSpectraTable(const SuiteResult& result) {
    const std::size_t count = result.periods.size();
    const auto fits = [count](std::size_t size) { return size == count; };
    if (!fits(result.mean.size()) || !fits(result.sigmaLn.size()) || !fits(result.target.size()) ||
        !fits(result.limit.size())) {
        throw Error("The suite's spectra do not hold one value per period.");
    }
    for (const SuiteCurve& curve : result.curves) {
        if (!fits(curve.sa.size())) throw Error("The suite's spectra do not hold one value per period.");
    }
    std::string text = "T(s)";
    for (const SuiteCurve& curve : result.curves) text += '\t' + field(curve.label) + " psa(g)";
    text += "\tmean(g)\tsigma ln\ttarget(g)\tlimit(g)\tin range";
    text += crlf;
    const auto optionalText = [](const std::optional<double>& v) { return v ? roundTripText(*v) : std::string(); };
    for (std::size_t k = 0; k < count; ++k) {
        text += roundTripText(result.periods[k]);
        for (const SuiteCurve& curve : result.curves) text += '\t' + roundTripText(curve.sa[k]);
        text += '\t' + roundTripText(result.mean[k]) + '\t' + roundTripText(result.sigmaLn[k]) + '\t' +
                optionalText(result.target[k]) + '\t' + optionalText(result.limit[k]) + '\t' +
                (k >= result.firstInRange && k <= result.lastInRange ? "1" : "0");
        text += crlf;
    }
    return text;
}

std::vector<std::filesystem::path> scaledRecordFiles(const std::vector<SuitePair>& pairs, const SuiteResult& result,
                                                     const std::filesystem::path& folder) {
    checkPairsMatch(pairs, result);
    std::vector<std::filesystem::path> files;
    std::map<std::string, std::size_t> owner;  // lower-case name: the pair that has it
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        const SuitePair& pair = pairs[p];
        if (!result.pairs[p].used) continue;
        const bool hasY = pair.records ? !pair.records->y.empty() : !pair.fileY.empty();
        for (int c = 0; c < (hasY ? 2 : 1); ++c) {
            const std::filesystem::path& file = c == 0 ? pair.fileX : pair.fileY;
            const std::string stem = file.stem().string();
            const std::string name =
                sanitizedFileName(stem.empty() ? pair.name + (c == 0 ? "_x" : "_y") : stem) + ".txt";
            const auto [at, added] = owner.emplace(lower(name), p);
            if (!added) {
                throw Error("The scaled records of the pairs " + quotedName(pairs[at->second].name) + " and " +
                            quotedName(pair.name) + " would both be named " + quotedName(name) +
                            ": rename a file or write them to separate folders.");
            }
            files.push_back(folder / name);
        }
    }
    return files;
}

std::vector<std::filesystem::path> writeScaledRecords(const std::vector<SuitePair>& pairs, const SuiteResult& result,
                                                      const std::filesystem::path& folder, ScaledRecordLayout layout,
                                                      bool overwrite, ProgressSink& progress) {
    checkPairsMatch(pairs, result);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        throw Error("The folder " + quotedName(folder.string()) + " does not exist; no record is written.");
    }
    const std::vector<std::filesystem::path> files = scaledRecordFiles(pairs, result, folder);
    // The samples of each file, in the order of the files.
    std::vector<std::pair<const std::vector<double>*, double>> samples;  // component, factor
    std::vector<double> steps;
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        if (!result.pairs[p].used) continue;
        if (!pairs[p].records) throw Error("The pair " + quotedName(pairs[p].name) + " is not loaded.");
        const RecordPair& records = *pairs[p].records;
        samples.emplace_back(&records.x, result.pairs[p].factor);
        steps.push_back(records.dtX);
        if (!records.y.empty()) {
            samples.emplace_back(&records.y, result.pairs[p].factor);
            steps.push_back(records.dtY);
        }
    }
    if (samples.size() != files.size()) throw Error("The loaded pairs do not match the suite's result.");
    if (!overwrite) {
        for (const std::filesystem::path& file : files) {
            if (std::filesystem::exists(file, error)) {
                throw Error("The file " + quotedName(file.string()) + " exists already; no record is written.");
            }
        }
    }

    // Each file whole under a temporary name first; all renamed only when all are written.
    std::vector<std::filesystem::path> temporaries;
    const auto removeTemporaries = [&temporaries]() {
        for (const std::filesystem::path& temporary : temporaries) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
        }
    };
    progress.begin(static_cast<int>(files.size()));
    try {
        for (std::size_t f = 0; f < files.size(); ++f) {
            const auto& [component, factor] = samples[f];
            std::string text;
            text.reserve(component->size() * 24);
            for (std::size_t i = 0; i < component->size(); ++i) {
                if (layout == ScaledRecordLayout::TimeValues) {
                    text += shortestText(static_cast<double>(i) * steps[f]);
                    text += '\t';
                }
                text += roundTripText(factor * (*component)[i]);
                text += crlf;
            }
            std::filesystem::path temporary;
            for (int n = 0;; ++n) {
                temporary = files[f];
                temporary += ".part" + std::to_string(n);
                if (!std::filesystem::exists(temporary, error)) break;
            }
            temporaries.push_back(temporary);
            writeTextFile(temporary, text);
            progress.advance();
        }
    } catch (...) {
        removeTemporaries();
        throw;
    }
    std::vector<std::filesystem::path> written;
    for (std::size_t f = 0; f < files.size(); ++f) {
        std::filesystem::rename(temporaries[f], files[f], error);
        if (error) {
            const std::string reason = error.message();
            temporaries.erase(temporaries.begin(), temporaries.begin() + static_cast<std::ptrdiff_t>(f));
            removeTemporaries();
            std::string message = "The file " + quotedName(files[f].string()) + " could not be written (" + reason + ")";
            message += written.empty() ? "; no record is written." : "; written before it:";
            for (const std::filesystem::path& file : written) message += " " + quotedName(file.string());
            throw Error(message);
        }
        written.push_back(files[f]);
    }
    progress.end(static_cast<int>(files.size()));
    return written;
}

}  // namespace quelvar
