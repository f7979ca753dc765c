// Response spectra of a record pair: the component spectra, their combinations and the rotated
// measures, by the plain reference loop and by the fast path.
//
// RotDnn: Boore, D. M. (2010), BSSA 100(4), 1830-1835, "Orientation-independent, nongeometric-mean
// measures of seismic intensity from two horizontal components of motion".
// GMRotD50, GMRotI50: Boore, Watson-Lamprey and Abrahamson (2006), BSSA 96(4A), 1502-1511,
// "Orientation-independent measures of ground motion".
// Linear refinement at short periods: as the NGA-West2 database computes its spectra (Ancheta et
// al. 2014, Earthquake Spectra 30(3); PEER Report 2013/03).
//
// This file is compiled with -ffp-contract=off: every product and sum is rounded on its own, in the
// order written, so the recurrence matches peakResponse and the fast path the reference bit for bit.

#include "spectra/PairSpectra.h"

#include "base/Error.h"
#include "spectra/PairSpectraDetail.h"
#include "spectra/ResponseSpectrum.h"
#include "text/Numbers.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <numbers>

namespace quelvar {

namespace {

constexpr double gravity = 980.665;  // cm/s^2 in one g

constexpr PairMeasure allMeasures[] = {
    PairMeasure::X,      PairMeasure::Y,      PairMeasure::Srss,    PairMeasure::Larger,   PairMeasure::GeoMean,
    PairMeasure::RotD00, PairMeasure::RotD50, PairMeasure::RotD100, PairMeasure::GMRotD50, PairMeasure::GMRotI50,
};
constexpr PairQuantity allQuantities[] = {PairQuantity::PseudoAcceleration, PairQuantity::Displacement,
                                          PairQuantity::PseudoVelocity, PairQuantity::RelativeVelocity,
                                          PairQuantity::AbsoluteAcceleration};
constexpr ShortPeriods allRefinements[] = {ShortPeriods::None, ShortPeriods::Linear, ShortPeriods::BandLimited};

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

// ---- Names -------------------------------------------------------------------------------------

std::string pairMeasureName(PairMeasure measure) {
    switch (measure) {
        case PairMeasure::X: return "x";
        case PairMeasure::Y: return "y";
        case PairMeasure::Srss: return "srss";
        case PairMeasure::Larger: return "larger";
        case PairMeasure::GeoMean: return "geomean";
        case PairMeasure::RotD00: return "rotd00";
        case PairMeasure::RotD50: return "rotd50";
        case PairMeasure::RotD100: return "rotd100";
        case PairMeasure::GMRotD50: return "gmrotd50";
        case PairMeasure::GMRotI50: return "gmroti50";
    }
    return "";
}

std::optional<PairMeasure> pairMeasureFromName(std::string_view name) {
    for (PairMeasure measure : allMeasures)
        if (sameLetters(name, pairMeasureName(measure))) return measure;
    return std::nullopt;
}

bool isRotatedMeasure(PairMeasure measure) {
    switch (measure) {
        case PairMeasure::RotD00:
        case PairMeasure::RotD50:
        case PairMeasure::RotD100:
        case PairMeasure::GMRotD50:
        case PairMeasure::GMRotI50: return true;
        default: return false;
    }
}

std::string pairQuantityName(PairQuantity quantity) {
    switch (quantity) {
        case PairQuantity::PseudoAcceleration: return "psa";
        case PairQuantity::Displacement: return "sd";
        case PairQuantity::PseudoVelocity: return "psv";
        case PairQuantity::RelativeVelocity: return "sv";
        case PairQuantity::AbsoluteAcceleration: return "sa";
    }
    return "";
}

std::optional<PairQuantity> pairQuantityFromName(std::string_view name) {
    for (PairQuantity quantity : allQuantities)
        if (sameLetters(name, pairQuantityName(quantity))) return quantity;
    return std::nullopt;
}

std::string pairQuantityUnit(PairQuantity quantity) {
    switch (quantity) {
        case PairQuantity::PseudoAcceleration:
        case PairQuantity::AbsoluteAcceleration: return "g";
        case PairQuantity::Displacement: return "cm";
        case PairQuantity::PseudoVelocity:
        case PairQuantity::RelativeVelocity: return "cm/s";
    }
    return "";
}

std::string shortPeriodsName(ShortPeriods refine) {
    switch (refine) {
        case ShortPeriods::None: return "none";
        case ShortPeriods::Linear: return "linear";
        case ShortPeriods::BandLimited: return "fourier";
    }
    return "";
}

std::optional<ShortPeriods> shortPeriodsFromName(std::string_view name) {
    for (ShortPeriods refine : allRefinements)
        if (sameLetters(name, shortPeriodsName(refine))) return refine;
    return std::nullopt;
}

// ---- The pair ----------------------------------------------------------------------------------

namespace {

void checkRecord(const std::vector<double>& a, double dt, const std::string& name) {
    if (!(dt > 0 && std::isfinite(dt)))
        throw Error("The time step of " + quoted(name) + " must be greater than 0; it is " + shortestText(dt) + " s");
    if (a.size() < 2)
        throw Error(quoted(name) + " has " + std::to_string(a.size()) + (a.size() == 1 ? " sample" : " samples") +
                    ": a record needs at least two");
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!std::isfinite(a[i]))
            throw Error("Sample " + std::to_string(i + 1) + " of " + quoted(name) + " is not a finite number");
}

}  // namespace

void checkRecordPair(const RecordPair& pair) {
    checkRecord(pair.x, pair.dtX, pair.nameX);
    if (pair.y.empty() && pair.nameY.empty()) return;
    checkRecord(pair.y, pair.dtY, pair.nameY);
    if (std::abs(pair.dtX - pair.dtY) > 1e-6 * std::max(pair.dtX, pair.dtY))
        throw Error("The records " + quoted(pair.nameX) + " and " + quoted(pair.nameY) +
                    " have different time steps (" + shortestText(pair.dtX) + " s and " + shortestText(pair.dtY) +
                    " s): a pair needs one time step");
    if (pair.x.size() != pair.y.size())
        throw Error("The records " + quoted(pair.nameX) + " and " + quoted(pair.nameY) +
                    " have different numbers of samples (" + std::to_string(pair.x.size()) + " and " +
                    std::to_string(pair.y.size()) + "): a pair needs the same number");
}

// ---- Shared pieces of both paths ---------------------------------------------------------------

namespace pairdetail {

const Rotation& rotation() {
    // cos and sin of 0 ... 45 degrees, the rest by the exact symmetries, so that 90 degrees is
    // exactly (0, 1), 45 and 135 degrees have |cos| == |sin| and 0 degrees projects x unchanged.
    static const Rotation table = [] {
        Rotation r;
        for (int k = 0; k <= 45; ++k) {
            const double angle = k * std::numbers::pi / 180;
            r.c[k] = k == 45 ? std::sqrt(0.5) : std::cos(angle);
            r.s[k] = k == 45 ? std::sqrt(0.5) : std::sin(angle);
        }
        for (int k = 46; k <= 90; ++k) {
            r.c[k] = r.s[90 - k];
            r.s[k] = r.c[90 - k];
        }
        for (int k = 91; k < angles; ++k) {
            r.c[k] = -r.s[k - 90];
            r.s[k] = r.c[k - 90];
        }
        return r;
    }();
    return table;
}

int refinementOf(double period, double dt, ShortPeriods refine) {
    if (refine == ShortPeriods::None || !(period < 10 * dt)) return 1;
    return static_cast<int>(std::min(32.0, std::ceil(10 * dt / period)));
}

namespace {

std::mutex& plannerMutex() {
    static std::mutex mutex;  // FFTW's planner is not thread-safe; fftw_execute is
    return mutex;
}

// The record's band-limited interpolation at dt / m: its FFT, the record padded with zeros to
// fftLength(n) samples, is padded with zero coefficients to m times as many and transformed back.
// The Nyquist coefficient of the padded record is split evenly between +N/2 and -N/2, so the
// refined series is real and passes through the original samples, which are then set exactly.
std::vector<double> bandLimited(const std::vector<double>& a, int m) {
    const std::size_t n = a.size();
    const std::size_t N = fftLength(n);
    const std::size_t L = N * static_cast<std::size_t>(m);
    if (L > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw Error("The record of " + std::to_string(n) + " samples is too long for the band-limited refinement at " +
                    std::to_string(m) + " times its rate");
    double* in = fftw_alloc_real(N);
    fftw_complex* spectrum = fftw_alloc_complex(N / 2 + 1);
    fftw_complex* wide = fftw_alloc_complex(L / 2 + 1);
    double* out = fftw_alloc_real(L);
    fftw_plan forward, backward;
    {
        std::lock_guard<std::mutex> lock(plannerMutex());
        forward = fftw_plan_dft_r2c_1d(static_cast<int>(N), in, spectrum, FFTW_ESTIMATE);
        backward = fftw_plan_dft_c2r_1d(static_cast<int>(L), wide, out, FFTW_ESTIMATE);
    }
    std::copy(a.begin(), a.end(), in);
    std::fill(in + n, in + N, 0.0);
    fftw_execute(forward);
    for (std::size_t k = 0; k <= L / 2; ++k) wide[k][0] = wide[k][1] = 0;
    for (std::size_t k = 0; k < N / 2; ++k) {
        wide[k][0] = spectrum[k][0] / static_cast<double>(N);
        wide[k][1] = spectrum[k][1] / static_cast<double>(N);
    }
    wide[N / 2][0] = spectrum[N / 2][0] / static_cast<double>(N) / 2;  // its mirror at L - N/2 is implied
    wide[N / 2][1] = 0;
    fftw_execute(backward);
    std::vector<double> refined(out, out + (n - 1) * static_cast<std::size_t>(m) + 1);
    for (std::size_t i = 0; i < n; ++i) refined[i * static_cast<std::size_t>(m)] = a[i];
    {
        std::lock_guard<std::mutex> lock(plannerMutex());
        fftw_destroy_plan(forward);
        fftw_destroy_plan(backward);
    }
    fftw_free(in);
    fftw_free(spectrum);
    fftw_free(wide);
    fftw_free(out);
    return refined;
}

}  // namespace

std::size_t fftLength(std::size_t n) {
    // The smallest even 2^a 3^b 5^c at least twice the record: the periodic interpolation then
    // has a record's length of zeros between the record's end and its start.
    const std::size_t least = std::max<std::size_t>(2 * n, 2);
    for (std::size_t N = least;; ++N) {
        if (N % 2 != 0) continue;
        std::size_t rest = N;
        for (std::size_t p : {2, 3, 5})
            while (rest % p == 0) rest /= p;
        if (rest == 1) return N;
    }
}

std::vector<double> refineRecord(const std::vector<double>& a, int m, ShortPeriods refine) {
    if (m <= 1 || refine == ShortPeriods::None || a.size() < 2) return a;
    if (refine == ShortPeriods::BandLimited) return bandLimited(a, m);
    std::vector<double> refined((a.size() - 1) * static_cast<std::size_t>(m) + 1);
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        const double rise = a[i + 1] - a[i];
        for (int k = 0; k < m; ++k) refined[i * m + k] = a[i] + rise * (static_cast<double>(k) / m);
    }
    refined.back() = a.back();
    return refined;
}

ComponentPeaks integrateHistory(const std::vector<double>& a, const StepCoefficients& c, double w, double damping,
                                double* history) {
    // u[0] = v[0] = 0, the start at rest; then the recurrence of peakResponse, operation for operation.
    double u = 0, v = 0;
    ComponentPeaks peak;
    const double twoZetaW = 2 * damping * w;
    const double w2 = w * w;
    if (history) history[0] = 0;
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        const double newV = c.a21 * u + c.a22 * v + c.b21 * a[i] + c.b22 * a[i + 1];
        const double newU = c.a11 * u + c.a12 * v + c.b11 * a[i] + c.b12 * a[i + 1];
        u = newU;
        v = newV;
        if (history) history[i + 1] = u;
        if (std::abs(u) > peak.u) peak.u = std::abs(u);
        if (std::abs(v) > peak.v) peak.v = std::abs(v);
        const double acceleration = std::abs(twoZetaW * v + w2 * u);  // |-(2 zeta w v + w^2 u)|
        if (acceleration > peak.a) peak.a = acceleration;
    }
    return peak;
}

// The recurrence's own w (makeStepCoefficients), so that every quantity comes from one oscillator.
double circularFrequency(double period) { return 6.28318530717958 / period; }

namespace {

// The median of values[0 ... n - 1], which it reorders.
double medianInPlace(double* values, std::size_t n) {
    if (n == 0) return 0;
    double* middle = values + n / 2;
    std::nth_element(values, middle, values + n);
    if (n % 2 == 1) return *middle;
    return (*std::max_element(values, middle) + *middle) / 2;  // the two middle values
}

}  // namespace

double median(std::vector<double> values) { return medianInPlace(values.data(), values.size()); }

RotatedSummary summarise(const std::array<double, angles>& d) {
    RotatedSummary s;
    s.rotD00 = *std::min_element(d.begin(), d.end());
    s.rotD100 = d[0];
    s.rotD100Angle = 0;
    for (int k = 1; k < angles; ++k)
        if (d[k] > s.rotD100) {
            s.rotD100 = d[k];
            s.rotD100Angle = k;
        }
    std::array<double, angles> sorted = d;
    s.rotD50 = medianInPlace(sorted.data(), sorted.size());
    for (int k = 0; k < angles / 2; ++k) s.gm[k] = std::sqrt(d[k] * d[k + angles / 2]);
    std::copy(s.gm.begin(), s.gm.end(), sorted.begin());
    s.gmRotD50 = medianInPlace(sorted.data(), s.gm.size());
    return s;
}

int gmRotI50Angle(const std::vector<RotatedSummary>& periods) {
    // The penalty of Boore et al. (2006), summed over the periods whose GMRotD50 is not 0 (a period
    // where every GM is 0 says nothing about the angle); the smallest angle of equal penalties.
    int best = 0;
    double bestPenalty = 0;
    for (int k = 0; k < angles / 2; ++k) {
        double penalty = 0;
        for (const RotatedSummary& s : periods) {
            if (!(s.gmRotD50 > 0)) continue;
            const double ratio = s.gm[k] / s.gmRotD50 - 1;
            penalty += ratio * ratio;
        }
        if (k == 0 || penalty < bestPenalty) {
            best = k;
            bestPenalty = penalty;
        }
    }
    return best;
}

void validate(const RecordPair& pair, const PairSpectraOptions& options) {
    if (!(options.damping >= 0 && options.damping < 1))
        throw Error("The damping ratio must be at least 0 and less than 1; it is " + shortestText(options.damping));
    for (std::size_t k = 0; k < options.periods.size(); ++k) {
        const double T = options.periods[k];
        if (!(T > 0 && std::isfinite(T)))
            throw Error("Period " + std::to_string(k + 1) + " must be greater than 0; it is " + shortestText(T) + " s");
    }
    const bool single = pair.y.empty() && pair.nameY.empty();
    for (PairMeasure measure : options.measures) {
        if (single && measure != PairMeasure::X)
            throw Error("The measure " + quoted(pairMeasureName(measure)) + " needs a second component; only " +
                        quoted(pair.nameX) + " is given");
        if (isRotatedMeasure(measure) && (options.quantity == PairQuantity::RelativeVelocity ||
                                          options.quantity == PairQuantity::AbsoluteAcceleration))
            throw Error("The rotated measure " + quoted(pairMeasureName(measure)) + " has no " +
                        quoted(pairQuantityName(options.quantity)) + ": it gives psa, sd or psv");
    }
    checkRecordPair(pair);
}

double fromDisplacement(PairQuantity quantity, double period, double d) {
    // d in g s^2 (the recurrence on a record in g).
    const double w = circularFrequency(period);
    switch (quantity) {
        case PairQuantity::PseudoAcceleration: return w * w * d;
        case PairQuantity::Displacement: return d * gravity;
        case PairQuantity::PseudoVelocity: return w * d * gravity;
        case PairQuantity::RelativeVelocity:
        case PairQuantity::AbsoluteAcceleration: break;
    }
    return 0;
}

double componentOrdinate(PairQuantity quantity, double period, const ComponentPeaks& peak) {
    switch (quantity) {
        case PairQuantity::RelativeVelocity: return peak.v * gravity;
        case PairQuantity::AbsoluteAcceleration: return peak.a;
        default: return fromDisplacement(quantity, period, peak.u);
    }
}

bool xIsLarger(const RecordPair& pair) {
    double px = 0, py = 0;
    for (double a : pair.x) px = std::max(px, std::abs(a));
    for (double a : pair.y) py = std::max(py, std::abs(a));
    return px >= py;
}

PairSpectra assemble(const RecordPair& pair, const PairSpectraOptions& options,
                     const std::vector<PeriodResult>& results) {
    PairSpectra spectra;
    spectra.periods = options.periods;
    spectra.measures = options.measures;
    const std::size_t count = options.periods.size();
    bool anyRotD100 = false, anyGmRotI = false;
    for (PairMeasure measure : options.measures) {
        anyRotD100 = anyRotD100 || measure == PairMeasure::RotD100;
        anyGmRotI = anyGmRotI || measure == PairMeasure::GMRotI50;
    }
    int thetaStar = 0;
    if (anyGmRotI) {
        std::vector<RotatedSummary> summaries;
        for (const PeriodResult& r : results) summaries.push_back(r.rotated);
        thetaStar = gmRotI50Angle(summaries);
        spectra.gmRotI50Angle = thetaStar;
    }
    if (anyRotD100)
        for (const PeriodResult& r : results) spectra.rotD100Angle.push_back(r.rotated.rotD100Angle);
    const bool larger = options.measures.empty() || pair.y.empty() ? true : xIsLarger(pair);
    for (PairMeasure measure : options.measures) {
        std::vector<double>& column = spectra.values.emplace_back(count);
        for (std::size_t k = 0; k < count; ++k) {
            const double T = options.periods[k];
            const PeriodResult& r = results[k];
            const PairQuantity q = options.quantity;
            const auto x = [&] { return componentOrdinate(q, T, r.x); };
            const auto y = [&] { return componentOrdinate(q, T, r.y); };
            double value = 0;
            switch (measure) {
                case PairMeasure::X: value = x(); break;
                case PairMeasure::Y: value = y(); break;
                case PairMeasure::Srss: value = std::sqrt(x() * x() + y() * y()); break;
                case PairMeasure::Larger: value = larger ? x() : y(); break;
                case PairMeasure::GeoMean: value = std::sqrt(x() * y()); break;
                case PairMeasure::RotD00: value = fromDisplacement(q, T, r.rotated.rotD00); break;
                case PairMeasure::RotD50: value = fromDisplacement(q, T, r.rotated.rotD50); break;
                case PairMeasure::RotD100: value = fromDisplacement(q, T, r.rotated.rotD100); break;
                case PairMeasure::GMRotD50: value = fromDisplacement(q, T, r.rotated.gmRotD50); break;
                case PairMeasure::GMRotI50: value = fromDisplacement(q, T, r.rotated.gm[thetaStar]); break;
            }
            column[k] = value;
        }
    }
    return spectra;
}

bool needsRotation(const PairSpectraOptions& options) {
    return std::any_of(options.measures.begin(), options.measures.end(), isRotatedMeasure);
}

bool needsY(const PairSpectraOptions& options) {
    return std::any_of(options.measures.begin(), options.measures.end(),
                       [](PairMeasure m) { return m != PairMeasure::X; });
}

// The refined pair of each refinement the periods need (none for m = 1).
RefinedRecords::RefinedRecords(const RecordPair& pair, const PairSpectraOptions& options, bool withY) {
    for (double T : options.periods) {
        const int m = refinementOf(T, pair.dtX, options.refine);
        if (m <= 1 || records_.count(m)) continue;
        Refined& r = records_[m];
        r.x = refineRecord(pair.x, m, options.refine);
        if (withY) r.y = refineRecord(pair.y, m, options.refine);
    }
}

const std::vector<double>& RefinedRecords::x(const RecordPair& pair, int m) const {
    return m <= 1 ? pair.x : records_.at(m).x;
}

const std::vector<double>& RefinedRecords::y(const RecordPair& pair, int m) const {
    return m <= 1 ? pair.y : records_.at(m).y;
}

std::array<double, angles> bruteForcePeaks(const double* ux, const double* uy, std::size_t count) {
    const Rotation& r = rotation();
    std::array<double, angles> d{};
    for (int k = 0; k < angles; ++k) {
        const double c = r.c[k], s = r.s[k];
        double peak = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const double p = std::abs(ux[i] * c + uy[i] * s);
            if (p > peak) peak = p;
        }
        d[k] = peak;
    }
    return d;
}

}  // namespace pairdetail

// ---- The reference -----------------------------------------------------------------------------

using namespace pairdetail;

PairSpectra computePairSpectraReference(const RecordPair& pair, const PairSpectraOptions& options,
                                        ProgressSink& progress) {
    validate(pair, options);
    const bool withY = needsY(options);
    const bool rotate = needsRotation(options);
    const RefinedRecords refined(pair, options, withY);
    const int count = static_cast<int>(options.periods.size());
    progress.begin(count);
    std::vector<PeriodResult> results(options.periods.size());
    std::vector<double> ux, uy;
    for (std::size_t k = 0; k < options.periods.size(); ++k) {
        const double T = options.periods[k];
        const int m = refinementOf(T, pair.dtX, options.refine);
        const double dt = m > 1 ? pair.dtX / m : pair.dtX;
        const StepCoefficients c = makeStepCoefficients(T, options.damping, dt);
        const double w = circularFrequency(T);
        const std::vector<double>& ax = refined.x(pair, m);
        ux.assign(ax.size(), 0.0);
        results[k].x = integrateHistory(ax, c, w, options.damping, ux.data());
        if (withY) {
            const std::vector<double>& ay = refined.y(pair, m);
            uy.assign(ay.size(), 0.0);
            results[k].y = integrateHistory(ay, c, w, options.damping, uy.data());
        }
        if (rotate) results[k].rotated = summarise(bruteForcePeaks(ux.data(), uy.data(), ux.size()));
        progress.advance();
    }
    PairSpectra spectra = assemble(pair, options, results);
    progress.end(count);
    return spectra;
}

std::vector<double> rotatedPeaks(const RecordPair& pair, double period, double damping, ShortPeriods refine) {
    PairSpectraOptions options;
    options.damping = damping;
    options.periods = {period};
    options.measures = {PairMeasure::RotD50};
    options.quantity = PairQuantity::Displacement;
    options.refine = refine;
    validate(pair, options);
    const int m = refinementOf(period, pair.dtX, refine);
    const RefinedRecords refined(pair, options, true);
    const StepCoefficients c = makeStepCoefficients(period, damping, m > 1 ? pair.dtX / m : pair.dtX);
    const double w = circularFrequency(period);
    const std::vector<double>& ax = refined.x(pair, m);
    const std::vector<double>& ay = refined.y(pair, m);
    std::vector<double> ux(ax.size()), uy(ay.size());
    integrateHistory(ax, c, w, damping, ux.data());
    integrateHistory(ay, c, w, damping, uy.data());
    const std::array<double, angles> d = bruteForcePeaks(ux.data(), uy.data(), ux.size());
    std::vector<double> cm(d.begin(), d.end());
    for (double& value : cm) value *= gravity;
    return cm;
}

const std::vector<double>& ngaPeriods() {
    static const std::vector<double> periods = {
        0.01, 0.02, 0.022, 0.025, 0.029, 0.03, 0.032, 0.035, 0.036, 0.04, 0.042, 0.044, 0.045, 0.046, 0.048,
        0.05, 0.055, 0.06, 0.065, 0.067, 0.07, 0.075, 0.08, 0.085, 0.09, 0.095, 0.1,  0.11, 0.12, 0.13,
        0.133, 0.14, 0.15, 0.16, 0.17, 0.18, 0.19, 0.2,  0.22, 0.24, 0.25, 0.26, 0.28, 0.29, 0.3,
        0.32, 0.34, 0.35, 0.36, 0.38, 0.4,  0.42, 0.44, 0.45, 0.46, 0.48, 0.5,  0.55, 0.6,  0.65,
        0.667, 0.7, 0.75, 0.8,  0.85, 0.9,  0.95, 1,    1.1,  1.2,  1.3,  1.4,  1.5,  1.6,  1.7,
        1.8,  1.9,  2,    2.2,  2.4,  2.5,  2.6,  2.8,  3,    3.2,  3.4,  3.5,  3.6,  3.8,  4,
        4.2,  4.4,  4.6,  4.8,  5,    5.5,  6,    6.5,  7,    7.5,  8,    8.5,  9,    9.5,  10,
        11,   12,   13,   14,   15,   20,
    };
    return periods;
}

}  // namespace quelvar
