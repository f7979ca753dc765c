#include "processing/RecordProcessing.h"

#include "base/Error.h"
#include "text/Numbers.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <complex>
#include <limits>
#include <mutex>
#include <numbers>
#include <string>

namespace quelvar {

namespace {

constexpr double cmPerG = 980.665;  // cm/s^2 per g

void checkRecord(const std::vector<double>& acceleration, double dt) {
    if (!(dt > 0) || !std::isfinite(dt)) throw Error("The time step must be above 0 s, not " + shortestText(dt) + ".");
    if (acceleration.size() < 2) throw Error("The record needs at least two samples.");
    for (std::size_t i = 0; i < acceleration.size(); ++i) {
        if (!std::isfinite(acceleration[i]))
            throw Error("Sample " + std::to_string(i + 1) + " of the record is not a number.");
    }
}

// Frequencies in the description line: the shortest text, two decimals at least below 1 Hz.
std::string frequencyText(double hz) {
    std::string text = shortestText(hz);
    if (hz < 1) {
        const std::size_t point = text.find('.');
        if (point == std::string::npos) {
            text += ".00";
        } else if (text.size() - point - 1 < 2 && text.find('E') == std::string::npos) {
            text.append(2 - (text.size() - point - 1), '0');
        }
    }
    return text;
}

// Legendre polynomials P0..P3 at x in [-1, 1], and their derivatives.
std::array<double, 4> legendre(double x) {
    return {1.0, x, 0.5 * (3 * x * x - 1), 0.5 * (5 * x * x * x - 3 * x)};
}
std::array<double, 4> legendreSlope(double x) { return {0.0, 1.0, 3 * x, 0.5 * (15 * x * x - 3)}; }

// Least-squares coefficients of y over P0..P_order of x_i = 2 i / (n - 1) - 1: a polynomial of
// that order in t, in a basis whose normal equations are nearly diagonal. Gaussian elimination
// with partial pivoting on the (order + 1)-square system.
std::array<double, 4> fitLegendre(const std::vector<double>& y, int order) {
    const std::size_t n = y.size();
    const int m = order + 1;
    double g[4][4] = {};
    double r[4] = {};
    const double scale = 2.0 / static_cast<double>(n - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const std::array<double, 4> p = legendre(static_cast<double>(i) * scale - 1);
        for (int j = 0; j < m; ++j) {
            r[j] += p[j] * y[i];
            for (int k = j; k < m; ++k) g[j][k] += p[j] * p[k];
        }
    }
    for (int j = 0; j < m; ++j)
        for (int k = 0; k < j; ++k) g[j][k] = g[k][j];
    for (int col = 0; col < m; ++col) {
        int pivot = col;
        for (int row = col + 1; row < m; ++row)
            if (std::abs(g[row][col]) > std::abs(g[pivot][col])) pivot = row;
        std::swap(g[col], g[pivot]);
        std::swap(r[col], r[pivot]);
        for (int row = col + 1; row < m; ++row) {
            const double f = g[row][col] / g[col][col];
            for (int k = col; k < m; ++k) g[row][k] -= f * g[col][k];
            r[row] -= f * r[col];
        }
    }
    std::array<double, 4> c{};
    for (int row = m - 1; row >= 0; --row) {
        double s = r[row];
        for (int k = row + 1; k < m; ++k) s -= g[row][k] * c[k];
        c[row] = s / g[row][row];
    }
    return c;
}

void removeBaseline(std::vector<double>& a, double dt, const Baseline& baseline) {
    const std::size_t n = a.size();
    const double scale = 2.0 / static_cast<double>(n - 1);
    switch (baseline.kind) {
        case BaselineKind::None:
            return;
        case BaselineKind::Mean: {
            double sum = 0;
            for (const double v : a) sum += v;
            const double mean = sum / static_cast<double>(n);
            for (double& v : a) v -= mean;
            return;
        }
        case BaselineKind::Polynomial: {
            const std::array<double, 4> c = fitLegendre(a, baseline.order);
            for (std::size_t i = 0; i < n; ++i) {
                const std::array<double, 4> p = legendre(static_cast<double>(i) * scale - 1);
                double fit = 0;
                for (int j = 0; j <= baseline.order; ++j) fit += c[j] * p[j];
                a[i] -= fit;
            }
            return;
        }
        case BaselineKind::VelocityPolynomial: {
            // v in g s; the fitted polynomial's derivative d/dt = d/dx x 2 / ((n - 1) dt).
            const std::array<double, 4> c = fitLegendre(integrateTrapezoid(a, dt), baseline.order);
            const double dxdt = scale / dt;
            for (std::size_t i = 0; i < n; ++i) {
                const std::array<double, 4> p = legendreSlope(static_cast<double>(i) * scale - 1);
                double slope = 0;
                for (int j = 1; j <= baseline.order; ++j) slope += c[j] * p[j];
                a[i] -= slope * dxdt;
            }
            return;
        }
    }
}

// The Tukey window of scipy.signal.windows.tukey(n, alpha) (symmetric): cosine ends of
// floor(alpha (n - 1) / 2) + 1 samples each.
void applyTaper(std::vector<double>& a, double alpha) {
    if (!(alpha > 0)) return;
    const std::size_t n = a.size();
    const double pi = std::numbers::pi;
    if (alpha >= 1) {  // the two ends meet: the Hann window, as scipy gives it
        for (std::size_t i = 0; i < n; ++i)
            a[i] *= 0.5 - 0.5 * std::cos(2 * pi * static_cast<double>(i) / static_cast<double>(n - 1));
        return;
    }
    const double span = alpha * static_cast<double>(n - 1);
    const auto width = static_cast<std::size_t>(std::floor(span / 2));
    for (std::size_t i = 0; i <= width && i < n; ++i) {
        a[i] *= 0.5 * (1 + std::cos(pi * (-1 + 2.0 * static_cast<double>(i) / span)));
    }
    for (std::size_t i = n > width + 1 ? n - width - 1 : 0; i < n; ++i) {
        a[i] *= 0.5 * (1 + std::cos(pi * (-2.0 / alpha + 1 + 2.0 * static_cast<double>(i) / span)));
    }
}

// Steady state of each section for a unit step into the cascade (scipy.signal.sosfilt_zi): for
// H = b / a with gain G = H(1), z1 = G - b0 and z2 = b2 - a2 G, times the gain of the sections before.
std::vector<double> stepState(const std::vector<SecondOrderSection>& sections) {
    std::vector<double> state;
    state.reserve(2 * sections.size());
    double scale = 1;
    for (const SecondOrderSection& s : sections) {
        const double gain = (s.b0 + s.b1 + s.b2) / (1 + s.a1 + s.a2);
        state.push_back(scale * (gain - s.b0));
        state.push_back(scale * (s.b2 - s.a2 * gain));
        scale *= gain;
    }
    return state;
}

template <std::size_t Count>
void runFixed(const SecondOrderSection* sections, double* x, std::size_t n, double* state) {
    std::array<SecondOrderSection, Count> s;
    std::array<double, Count> z1, z2;
    for (std::size_t k = 0; k < Count; ++k) {
        s[k] = sections[k];
        z1[k] = state[2 * k];
        z2[k] = state[2 * k + 1];
    }
    for (std::size_t i = 0; i < n; ++i) {
        double v = x[i];
        for (std::size_t k = 0; k < Count; ++k) {
            const double y = s[k].b0 * v + z1[k];
            z1[k] = s[k].b1 * v - s[k].a1 * y + z2[k];
            z2[k] = s[k].b2 * v - s[k].a2 * y;
            v = y;
        }
        x[i] = v;
    }
    for (std::size_t k = 0; k < Count; ++k) {
        state[2 * k] = z1[k];
        state[2 * k + 1] = z2[k];
    }
}

// Sample by sample through every section (sections inner), so that the sections' recurrences
// overlap in the processor; blocks of up to eight sections with their state in registers.
void runBlocks(const std::vector<SecondOrderSection>& sections, double* x, std::size_t n, double* state) {
    std::size_t k = 0;
    while (k < sections.size()) {
        const std::size_t count = std::min<std::size_t>(8, sections.size() - k);
        const SecondOrderSection* s = sections.data() + k;
        double* z = state + 2 * k;
        switch (count) {
            case 1: runFixed<1>(s, x, n, z); break;
            case 2: runFixed<2>(s, x, n, z); break;
            case 3: runFixed<3>(s, x, n, z); break;
            case 4: runFixed<4>(s, x, n, z); break;
            case 5: runFixed<5>(s, x, n, z); break;
            case 6: runFixed<6>(s, x, n, z); break;
            case 7: runFixed<7>(s, x, n, z); break;
            default: runFixed<8>(s, x, n, z); break;
        }
        k += count;
    }
}

void checkOrder(int order) {
    if (order < 1 || order > maxFilterOrder) {
        throw Error("The filter order must be 1 to " + std::to_string(maxFilterOrder) + ", not " +
                    std::to_string(order) + ".");
    }
}

void checkCorner(const char* which, double corner, double dt) {
    const double nyquist = 0.5 / dt;
    if (!(corner > 0 && corner < nyquist)) {
        throw Error(std::string("The ") + which + " corner " + shortestText(corner) +
                    " Hz must lie above 0 and below the Nyquist frequency " + shortestText(nyquist) + " Hz.");
    }
}

std::once_flag plannerSafety;

}  // namespace

std::string baselineName(const Baseline& baseline) {
    switch (baseline.kind) {
        case BaselineKind::None: return "none";
        case BaselineKind::Mean: return "mean";
        case BaselineKind::Polynomial: return std::to_string(baseline.order);
        case BaselineKind::VelocityPolynomial: return "velocity-" + std::to_string(baseline.order);
    }
    return "none";
}

std::optional<Baseline> baselineFromName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "none") return Baseline{};
    if (lower == "mean") return Baseline{BaselineKind::Mean, 1};
    BaselineKind kind = BaselineKind::Polynomial;
    std::string_view digits = lower;
    if (lower.starts_with("velocity-")) {
        kind = BaselineKind::VelocityPolynomial;
        digits = std::string_view(lower).substr(9);
    }
    if (digits.size() != 1 || digits[0] < '1' || digits[0] > '0' + maxBaselineOrder) return std::nullopt;
    return Baseline{kind, digits[0] - '0'};
}

void checkProcessingSteps(const ProcessingSteps& steps, double dt) {
    if (!(dt > 0) || !std::isfinite(dt)) throw Error("The time step must be above 0 s, not " + shortestText(dt) + ".");
    const Baseline& b = steps.baseline;
    if ((b.kind == BaselineKind::Polynomial || b.kind == BaselineKind::VelocityPolynomial) &&
        (b.order < 1 || b.order > maxBaselineOrder)) {
        throw Error("The baseline polynomial order must be 1 to " + std::to_string(maxBaselineOrder) + ", not " +
                    std::to_string(b.order) + ".");
    }
    if (!(steps.taper >= 0 && steps.taper <= 1))
        throw Error("The taper must be a share of the record's length from 0 to 1, not " + shortestText(steps.taper) + ".");
    if (!steps.filters()) return;
    checkOrder(steps.order);
    if (steps.lowCut) checkCorner("low-cut", *steps.lowCut, dt);
    if (steps.highCut) checkCorner("high-cut", *steps.highCut, dt);
    if (steps.lowCut && steps.highCut && !(*steps.lowCut < *steps.highCut)) {
        throw Error("The low-cut corner " + shortestText(*steps.lowCut) + " Hz must lie below the high-cut corner " +
                    shortestText(*steps.highCut) + " Hz.");
    }
}

// Butterworth: the prototype's poles s_k = exp(i pi (2k + order + 1) / (2 order)), k = 0 ... order-1,
// in the left half plane; the corner prewarped to W = (2 / dt) tan(pi fc dt); low-pass poles W s_k,
// high-pass W / s_k (zeros at s = 0); the bilinear transform z = (1 + s dt / 2) / (1 - s dt / 2),
// which puts the low-pass zeros at z = -1 and the high-pass zeros at z = 1. Each section is
// scaled to a gain of 1 at z = 1 (low-pass) or z = -1 (high-pass), as the whole filter's is.
std::vector<SecondOrderSection> butterworthSections(int order, double corner, double dt, bool highPass) {
    if (!(dt > 0) || !std::isfinite(dt)) throw Error("The time step must be above 0 s, not " + shortestText(dt) + ".");
    checkOrder(order);
    checkCorner(highPass ? "low-cut" : "high-cut", corner, dt);
    const double pi = std::numbers::pi;
    const double warped = 2 / dt * std::tan(pi * corner * dt);
    const double zeroAt = highPass ? 1.0 : -1.0;  // of each section's numerator, z = 1 or z = -1
    auto toZ = [&](std::complex<double> s) {
        const std::complex<double> analog = highPass ? warped / s : warped * s;
        return (1.0 + analog * (dt / 2)) / (1.0 - analog * (dt / 2));
    };
    // Gain of (1 - zeroAt z^-1)^m / (1 + a1 z^-1 + a2 z^-2) at z = -zeroAt, made 1.
    std::vector<SecondOrderSection> sections;
    for (int k = 0; k < order / 2; ++k) {
        const std::complex<double> s = std::polar(1.0, pi * (2.0 * k + order + 1) / (2.0 * order));
        const std::complex<double> p = toZ(s);
        SecondOrderSection section;
        section.a1 = -2 * p.real();
        section.a2 = std::norm(p);
        const double w = -zeroAt;  // z^-1 at the frequency of unit gain
        const double gain = 4 / (1 + section.a1 * w + section.a2);
        section.b0 = 1 / gain;
        section.b1 = -2 * zeroAt / gain;
        section.b2 = 1 / gain;
        sections.push_back(section);
    }
    if (order % 2 == 1) {
        const std::complex<double> p = toZ(std::complex<double>(-1, 0));
        SecondOrderSection section;
        section.a1 = -p.real();
        const double w = -zeroAt;
        const double gain = 2 / (1 + section.a1 * w);
        section.b0 = 1 / gain;
        section.b1 = -zeroAt / gain;
        sections.push_back(section);
    }
    return sections;
}

std::vector<SecondOrderSection> filterSections(const ProcessingSteps& steps, double dt) {
    std::vector<SecondOrderSection> sections;
    if (steps.lowCut) sections = butterworthSections(steps.order, *steps.lowCut, dt, true);
    if (steps.highCut) {
        const std::vector<SecondOrderSection> low = butterworthSections(steps.order, *steps.highCut, dt, false);
        sections.insert(sections.end(), low.begin(), low.end());
    }
    return sections;
}

void runSections(const std::vector<SecondOrderSection>& sections, std::vector<double>& x, std::vector<double> state) {
    if (sections.empty() || x.empty()) return;
    if (state.empty()) state.assign(2 * sections.size(), 0.0);
    if (state.size() != 2 * sections.size()) throw Error("The filter state must hold two values per section.");
    runBlocks(sections, x.data(), x.size(), state.data());
}

void runSectionsZeroPhase(const std::vector<SecondOrderSection>& sections, std::vector<double>& x) {
    if (sections.empty() || x.empty()) return;
    const std::vector<double> step = stepState(sections);
    std::vector<double> state(step.size());
    for (std::size_t k = 0; k < step.size(); ++k) state[k] = step[k] * x.front();
    runBlocks(sections, x.data(), x.size(), state.data());
    std::reverse(x.begin(), x.end());
    for (std::size_t k = 0; k < step.size(); ++k) state[k] = step[k] * x.front();
    runBlocks(sections, x.data(), x.size(), state.data());
    std::reverse(x.begin(), x.end());
}

// Boore and Bommer (2005), Soil Dyn. Earthq. Eng. 25, 93-115: an acausal filter needs a total pad
// of 1.5 n / fc s (n the order, fc the low-cut corner) before its transients are inside the pads.
std::int64_t paddingPerEnd(const ProcessingSteps& steps, double dt) {
    if (steps.causal || !steps.filters()) return 0;
    const double corner = steps.lowCut ? *steps.lowCut : *steps.highCut;
    const double samples = 0.75 * steps.order / (corner * dt);
    // A quotient a rounding above a whole number is that number.
    return static_cast<std::int64_t>(std::ceil(samples * (1 - 1e-12)));
}

std::string describeSteps(const ProcessingSteps& steps) {
    std::string text;
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    switch (steps.baseline.kind) {
        case BaselineKind::None: break;
        case BaselineKind::Mean: add("baseline mean"); break;
        case BaselineKind::Polynomial: add("baseline order " + std::to_string(steps.baseline.order)); break;
        case BaselineKind::VelocityPolynomial:
            add("baseline velocity order " + std::to_string(steps.baseline.order));
            break;
    }
    if (steps.taper > 0) add("taper " + shortestText(steps.taper * 100) + " %");
    if (steps.filters()) {
        std::string band;
        if (steps.lowCut && steps.highCut) {
            band = frequencyText(*steps.lowCut) + " to " + frequencyText(*steps.highCut) + " Hz";
        } else if (steps.lowCut) {
            band = "above " + frequencyText(*steps.lowCut) + " Hz";
        } else {
            band = "below " + frequencyText(*steps.highCut) + " Hz";
        }
        add(band + (steps.causal ? " causal" : " acausal") + " order " + std::to_string(steps.order));
    }
    return text.empty() ? "no processing" : text;
}

std::vector<double> integrateTrapezoid(const std::vector<double>& x, double dt, double scale) {
    std::vector<double> y(x.size());
    if (x.empty()) return y;
    const double half = 0.5 * scale * dt;
    double sum = 0;
    for (std::size_t i = 1; i < x.size(); ++i) {
        sum += half * (x[i - 1] + x[i]);
        y[i] = sum;
    }
    return y;
}

ProcessedRecord processRecord(const std::vector<double>& acceleration, double dt, const ProcessingSteps& steps) {
    checkProcessingSteps(steps, dt);
    checkRecord(acceleration, dt);
    ProcessedRecord result;
    result.dt = dt;
    result.accelerationBefore = acceleration;
    result.velocityBefore = integrateTrapezoid(acceleration, dt, cmPerG);
    result.displacementBefore = integrateTrapezoid(result.velocityBefore, dt);

    std::vector<double> a = acceleration;
    removeBaseline(a, dt, steps.baseline);
    applyTaper(a, steps.taper);
    if (steps.filters()) {
        const std::vector<SecondOrderSection> sections = filterSections(steps, dt);
        if (steps.causal) {
            runSections(sections, a);
            result.effectiveOrder = steps.order;
        } else {
            const std::int64_t pad = paddingPerEnd(steps, dt);
            const auto padding = static_cast<std::size_t>(pad);
            std::vector<double> padded(a.size() + 2 * padding, 0.0);
            std::copy(a.begin(), a.end(), padded.begin() + static_cast<std::ptrdiff_t>(padding));
            runSectionsZeroPhase(sections, padded);
            std::copy(padded.begin() + static_cast<std::ptrdiff_t>(padding),
                      padded.begin() + static_cast<std::ptrdiff_t>(padding + a.size()), a.begin());
            result.effectiveOrder = 2 * steps.order;
            result.paddingSamples = 2 * pad;
            result.paddingSeconds = static_cast<double>(2 * pad) * dt;
        }
    }
    result.acceleration = std::move(a);
    result.velocity = integrateTrapezoid(result.acceleration, dt, cmPerG);
    result.displacement = integrateTrapezoid(result.velocity, dt);
    result.description = describeSteps(steps);
    return result;
}

FourierAmplitudes fourierAmplitudes(const std::vector<double>& acceleration, double dt) {
    checkRecord(acceleration, dt);
    const std::size_t n = acceleration.size();
    const std::size_t bins = n / 2 + 1;
    if (n > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw Error("The record is too long for its Fourier spectrum.");
    double* in = fftw_alloc_real(n);
    fftw_complex* out = fftw_alloc_complex(bins);
    if (in == nullptr || out == nullptr) {
        fftw_free(in);
        fftw_free(out);
        throw Error("The record is too long for its Fourier spectrum.");
    }
    // Every FFTW plan of the program is then made under FFTW's own lock.
    std::call_once(plannerSafety, [] { fftw_make_planner_thread_safe(); });
    const fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(n), in, out, FFTW_ESTIMATE);
    std::copy(acceleration.begin(), acceleration.end(), in);
    fftw_execute(plan);
    FourierAmplitudes result;
    result.frequency.resize(bins);
    result.amplitude.resize(bins);
    const double df = 1 / (static_cast<double>(n) * dt);
    for (std::size_t k = 0; k < bins; ++k) {
        result.frequency[k] = static_cast<double>(k) * df;
        result.amplitude[k] = dt * std::hypot(out[k][0], out[k][1]);
    }
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
    return result;
}

}  // namespace quelvar
