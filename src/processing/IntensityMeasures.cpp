#include "processing/IntensityMeasures.h"

#include "base/Error.h"
#include "base/ProgressSink.h"
#include "processing/RealFourier.h"
#include "processing/RecordProcessing.h"
#include "spectra/PairSpectra.h"
#include "text/Numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quelvar {

namespace {

constexpr double gravity = 9.80665;  // m/s^2 per g
constexpr double cmPerG = 980.665;   // cm/s^2 per g
constexpr double threshold = 0.05;   // g, of the bracketed duration

void checkRecord(const std::vector<double>& acceleration, double dt) {
    if (!(dt > 0) || !std::isfinite(dt)) throw Error("The time step must be above 0 s, not " + shortestText(dt) + ".");
    if (acceleration.size() < 2) throw Error("The record needs at least two samples.");
    for (std::size_t i = 0; i < acceleration.size(); ++i) {
        if (!std::isfinite(acceleration[i]))
            throw Error("Sample " + std::to_string(i + 1) + " of the record is not a number.");
    }
}

// The time |a| first (or last) reaches the threshold, linear between the samples either side.
double firstReach(const std::vector<double>& a, double dt) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double m = std::abs(a[i]);
        if (m >= threshold) {
            if (i == 0) return 0;
            const double before = std::abs(a[i - 1]);
            return (static_cast<double>(i - 1) + (threshold - before) / (m - before)) * dt;
        }
    }
    return -1;
}

double lastReach(const std::vector<double>& a, double dt) {
    for (std::size_t i = a.size(); i-- > 0;) {
        const double m = std::abs(a[i]);
        if (m >= threshold) {
            if (i + 1 == a.size()) return static_cast<double>(i) * dt;
            const double after = std::abs(a[i + 1]);
            return (static_cast<double>(i + 1) - (threshold - after) / (m - after)) * dt;
        }
    }
    return -1;
}

// The integral over the grid by the trapezoid rule between `from` and `to`, both on the grid.
double integrateOver(const std::vector<double>& periods, const std::vector<double>& values, double from, double to) {
    double sum = 0;
    for (std::size_t k = 1; k < periods.size(); ++k) {
        if (periods[k - 1] >= from && periods[k] <= to)
            sum += 0.5 * (values[k - 1] + values[k]) * (periods[k] - periods[k - 1]);
    }
    return sum;
}

}  // namespace

std::vector<double> husidCurve(const std::vector<double>& acceleration, double dt) {
    (void)dt;  // the curve is normalised: the time step cancels
    std::vector<double> h(acceleration.size(), 0.0);
    double sum = 0;
    for (std::size_t i = 1; i < acceleration.size(); ++i) {
        sum += 0.5 * (acceleration[i - 1] * acceleration[i - 1] + acceleration[i] * acceleration[i]);
        h[i] = sum;
    }
    if (sum > 0) {
        const double inverse = 1 / sum;
        for (double& v : h) v *= inverse;
        h.back() = 1;
    }
    return h;
}

double husidTime(const std::vector<double>& husid, double dt, double level) {
    if (husid.empty()) return 0;
    const auto at = std::lower_bound(husid.begin(), husid.end(), level);
    if (at == husid.end()) return static_cast<double>(husid.size() - 1) * dt;
    const auto i = static_cast<std::size_t>(at - husid.begin());
    if (i == 0) return 0;
    const double below = husid[i - 1], above = husid[i];
    return (static_cast<double>(i - 1) + (level - below) / (above - below)) * dt;
}

// 0.02 to 0.1 s by 0.01, to 0.5 s by 0.02, to 2.5 s by 0.05, to 4 s by 0.1: a step of about a
// tenth of the period or finer where spectra change fastest, 84 periods in all.
const std::vector<double>& measurePeriods() {
    static const std::vector<double> periods = [] {
        std::vector<double> t;
        for (int i = 2; i <= 10; ++i) t.push_back(i / 100.0);
        for (int i = 12; i <= 50; i += 2) t.push_back(i / 100.0);
        for (int i = 55; i <= 250; i += 5) t.push_back(i / 100.0);
        for (int i = 26; i <= 40; ++i) t.push_back(i / 10.0);
        return t;
    }();
    return periods;
}

IntensityMeasures measureRecord(const std::vector<double>& acceleration, double dt) {
    return measureRecord(acceleration, dt, WorkerPool::shared());
}

IntensityMeasures measureRecord(const std::vector<double>& acceleration, double dt, WorkerPool& pool) {
    checkRecord(acceleration, dt);
    const std::vector<double>& a = acceleration;
    const std::size_t n = a.size();
    IntensityMeasures m;
    // One pass: the peaks of a, v and d (v and d as integrateTrapezoid gives them) and the sums of
    // a^2 and |a| by the trapezoid rule.
    const double halfV = 0.5 * cmPerG * dt, halfD = 0.5 * dt;
    double v = 0, d = 0, pga = std::abs(a[0]), pgv = 0, pgd = 0, squares = 0, magnitudes = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const double before = v;
        v += halfV * (a[i - 1] + a[i]);
        d += halfD * (before + v);
        pga = std::max(pga, std::abs(a[i]));
        pgv = std::max(pgv, std::abs(v));
        pgd = std::max(pgd, std::abs(d));
        squares += 0.5 * (a[i - 1] * a[i - 1] + a[i] * a[i]);
        magnitudes += 0.5 * (std::abs(a[i - 1]) + std::abs(a[i]));
    }
    m.pga = pga;
    m.pgv = pgv;
    m.pgd = pgd;
    // Arias (1970): Ia = pi / (2 g) int a^2 dt, a in m/s^2, so pi g / 2 int a^2 dt for a in g.
    m.arias = std::numbers::pi * gravity / 2 * (squares * dt);
    // EPRI (1988), NP-5930: CAV = int |a| dt (without the later 0.025 g window threshold).
    m.cav = magnitudes * dt;

    // Trifunac and Brady (1975): the times between which the Husid curve rises from 5 % to 95 %;
    // the curve's values as husidCurve gives them, found in one pass without keeping it.
    if (squares > 0) {
        const double inverse = 1 / squares;
        const double levels[3] = {0.05, 0.75, 0.95};
        double times[3] = {0, 0, 0};
        int next = 0;
        double sum = 0, below = 0;
        for (std::size_t i = 1; i < n && next < 3; ++i) {
            sum += 0.5 * (a[i - 1] * a[i - 1] + a[i] * a[i]);
            const double h = i + 1 == n ? 1.0 : sum * inverse;
            while (next < 3 && h >= levels[next]) {
                times[next] = (static_cast<double>(i - 1) + (levels[next] - below) / (h - below)) * dt;
                ++next;
            }
            below = h;
        }
        m.d575 = times[1] - times[0];
        m.d595 = times[2] - times[0];
        if (m.d595 > 0) m.rms = std::sqrt(0.9 * squares * dt / m.d595);
    }
    // Bolt (1969): from the first to the last time |a| reaches 0.05 g.
    const double first = firstReach(a, dt);
    if (first >= 0) m.bracketed = lastReach(a, dt) - first;

    // Rathje et al. (1998), J. Geotech. Geoenviron. Eng. 124(2): Tm = sum (C^2 / f) / sum C^2 over
    // the FFT frequencies 0.25 <= f <= 20 Hz.
    double weighted = 0, power = 0;
    {
        RealFourier fourier(n);
        std::copy(a.begin(), a.end(), fourier.input());
        const fftw_complex* c = fourier.transform();
        const double df = 1 / (static_cast<double>(n) * dt);
        for (std::size_t k = 1; k < fourier.bins(); ++k) {
            const double f = static_cast<double>(k) * df;
            if (f < 0.25) continue;
            if (f > 20) break;
            const double c2 = c[k][0] * c[k][0] + c[k][1] * c[k][1];  // C^2 / dt^2: dt cancels
            weighted += c2 / f;
            power += c2;
        }
    }
    if (power > 0) m.meanPeriod = weighted / power;

    // The 5 % pseudo-acceleration spectrum; PSV = PSA g / omega, omega = 2 pi / T.
    RecordPair pair;
    pair.x = a;
    pair.dtX = dt;
    pair.nameX = "record";
    PairSpectraOptions options;
    options.damping = 0.05;
    options.periods = measurePeriods();
    options.measures = {PairMeasure::X};
    options.quantity = PairQuantity::PseudoAcceleration;
    NullProgress progress;
    const PairSpectra spectra = computePairSpectra(pair, options, progress, pool);
    const std::vector<double>& periods = spectra.periods;
    const std::vector<double>& psa = spectra.values[0];
    std::size_t largest = 0;
    for (std::size_t k = 1; k < psa.size(); ++k)
        if (psa[k] > psa[largest]) largest = k;
    m.predominantPeriod = psa[largest] > 0 ? periods[largest] : 0;
    std::vector<double> psv(psa.size());
    for (std::size_t k = 0; k < psa.size(); ++k) psv[k] = psa[k] * cmPerG * periods[k] / (2 * std::numbers::pi);
    // Housner (1952): SI = int PSV dT over 0.1 to 2.5 s; Von Thun et al. (1988): ASI = int PSA dT
    // over 0.1 to 0.5 s.
    m.spectrumIntensity = integrateOver(periods, psv, 0.1, 2.5);
    m.accelerationSpectrumIntensity = integrateOver(periods, psa, 0.1, 0.5);
    return m;
}

const std::vector<std::string>& measureHeaders() {
    static const std::vector<std::string> headers = {"PGA(g)",   "PGV(cm/s)",   "PGD(cm)",  "Ia(m/s)", "D5-75(s)",
                                                     "D5-95(s)", "Dbracket(s)", "CAV(g*s)", "Arms(g)", "Tp(s)",
                                                     "Tm(s)",    "SI(cm)",      "ASI(g*s)"};
    return headers;
}

std::vector<double> measureValues(const IntensityMeasures& m) {
    return {m.pga,
            m.pgv,
            m.pgd,
            m.arias,
            m.d575,
            m.d595,
            m.bracketed,
            m.cav,
            m.rms,
            m.predominantPeriod,
            m.meanPeriod,
            m.spectrumIntensity,
            m.accelerationSpectrumIntensity};
}

std::string measuresTable(const std::vector<MeasuresRow>& rows) {
    std::string text = "file\tcomponent";
    for (const std::string& header : measureHeaders()) text += "\t" + header;
    text += "\r\n";
    for (const MeasuresRow& row : rows) {
        text += row.file + "\t" + std::to_string(row.component);
        for (const double value : measureValues(row.measures)) text += "\t" + roundTripText(value);
        text += "\r\n";
    }
    return text;
}

}  // namespace quelvar
