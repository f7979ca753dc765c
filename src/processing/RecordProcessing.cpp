#include "processing/RecordProcessing.h"

#include "base/Error.h"
#include "processing/RealFourier.h"
#include "text/Numbers.h"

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
std::array<double, 4> legendre(double x) { return {1.0, x, 0.5 * (3 * x * x - 1), 0.5 * (5 * x * x * x - 3 * x)}; }
std::array<double, 4> legendreSlope(double x) { return {0.0, 1.0, 3 * x, 0.5 * (15 * x * x - 3)}; }

// Least-squares coefficients of y over P0..P_{M-1} of x_i = 2 i / (n - 1) - 1: a polynomial of
// order M - 1 in t, in a basis whose normal equations are nearly diagonal. Gaussian elimination
// with partial pivoting on the M-square system. M a constant, so the sums stay in registers.
template <int M>
std::array<double, 4> fitLegendre(const double* y, std::size_t n) {
    // The sums in named scalars: as arrays the compiler pairs them into vectors whose loads wait
    // on the stores of the previous sample.
    double g00 = 0, g01 = 0, g02 = 0, g03 = 0, g11 = 0, g12 = 0, g13 = 0, g22 = 0, g23 = 0, g33 = 0;
    double r0 = 0, r1 = 0, r2 = 0, r3 = 0;
    const double scale = 2.0 / static_cast<double>(n - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const std::array<double, 4> p = legendre(static_cast<double>(i) * scale - 1);
        const double v = y[i];
        g00 += 1;
        r0 += v;
        g01 += p[1];
        g11 += p[1] * p[1];
        r1 += p[1] * v;
        if constexpr (M > 2) {
            g02 += p[2];
            g12 += p[1] * p[2];
            g22 += p[2] * p[2];
            r2 += p[2] * v;
        }
        if constexpr (M > 3) {
            g03 += p[3];
            g13 += p[1] * p[3];
            g23 += p[2] * p[3];
            g33 += p[3] * p[3];
            r3 += p[3] * v;
        }
    }
    double g[M][M];
    double r[M];
    const double all[4][4] = {{g00, g01, g02, g03}, {g01, g11, g12, g13}, {g02, g12, g22, g23}, {g03, g13, g23, g33}};
    const double rhs[4] = {r0, r1, r2, r3};
    for (int j = 0; j < M; ++j) {
        r[j] = rhs[j];
        for (int k = 0; k < M; ++k) g[j][k] = all[j][k];
    }
    for (int col = 0; col < M; ++col) {
        int pivot = col;
        for (int row = col + 1; row < M; ++row)
            if (std::abs(g[row][col]) > std::abs(g[pivot][col])) pivot = row;
        std::swap(g[col], g[pivot]);
        std::swap(r[col], r[pivot]);
        for (int row = col + 1; row < M; ++row) {
            const double f = g[row][col] / g[col][col];
            for (int k = col; k < M; ++k) g[row][k] -= f * g[col][k];
            r[row] -= f * r[col];
        }
    }
    std::array<double, 4> c{};
    for (int row = M - 1; row >= 0; --row) {
        double sum = r[row];
        for (int k = row + 1; k < M; ++k) sum -= g[row][k] * c[k];
        c[row] = sum / g[row][row];
    }
    return c;
}

// a -= the fitted polynomial (or, for the velocity, its slope in time, dx/dt = 2 / ((n - 1) dt)).
template <int M>
void removePolynomial(double* a, std::size_t n, double dt, bool ofVelocity) {
    const double scale = 2.0 / static_cast<double>(n - 1);
    if (!ofVelocity) {
        const std::array<double, 4> c = fitLegendre<M>(a, n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::array<double, 4> p = legendre(static_cast<double>(i) * scale - 1);
            double fit = 0;
            for (int j = 0; j < M; ++j) fit += c[j] * p[j];
            a[i] -= fit;
        }
        return;
    }
    const std::vector<double> v = integrateTrapezoid(std::vector<double>(a, a + n), dt);  // g s
    const std::array<double, 4> c = fitLegendre<M>(v.data(), n);
    const double dxdt = scale / dt;
    for (std::size_t i = 0; i < n; ++i) {
        const std::array<double, 4> p = legendreSlope(static_cast<double>(i) * scale - 1);
        double slope = 0;
        for (int j = 1; j < M; ++j) slope += c[j] * p[j];
        a[i] -= slope * dxdt;
    }
}

void removeBaseline(double* a, std::size_t n, double dt, const Baseline& baseline) {
    switch (baseline.kind) {
        case BaselineKind::None: return;
        case BaselineKind::Mean: {
            double sum = 0;
            for (std::size_t i = 0; i < n; ++i) sum += a[i];
            const double mean = sum / static_cast<double>(n);
            for (std::size_t i = 0; i < n; ++i) a[i] -= mean;
            return;
        }
        case BaselineKind::Polynomial:
        case BaselineKind::VelocityPolynomial: {
            const bool ofVelocity = baseline.kind == BaselineKind::VelocityPolynomial;
            switch (baseline.order) {
                case 1: removePolynomial<2>(a, n, dt, ofVelocity); return;
                case 2: removePolynomial<3>(a, n, dt, ofVelocity); return;
                default: removePolynomial<4>(a, n, dt, ofVelocity); return;
            }
        }
    }
}

// The Tukey window of scipy.signal.windows.tukey(n, alpha) (symmetric): cosine ends of
// floor(alpha (n - 1) / 2) + 1 samples each, the end the mirror of the start (scipy's own form of
// the end overflows for an alpha near 0).
void applyTaper(double* a, std::size_t n, double alpha) {
    if (!(alpha > 0)) return;
    const double pi = std::numbers::pi;
    if (alpha >= 1) {  // the two ends meet: the Hann window, as scipy gives it
        for (std::size_t i = 0; i < n; ++i)
            a[i] *= 0.5 - 0.5 * std::cos(2 * pi * static_cast<double>(i) / static_cast<double>(n - 1));
        return;
    }
    const double span = alpha * static_cast<double>(n - 1);
    const auto width = static_cast<std::size_t>(std::floor(span / 2));
    for (std::size_t i = 0; i <= width && i < n; ++i) {
        const double w = 0.5 * (1 + std::cos(pi * (-1 + 2.0 * static_cast<double>(i) / span)));
        a[i] *= w;
        a[n - 1 - i] *= w;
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
        throw Error("The taper must be a share of the record's length from 0 to 1, not " + shortestText(steps.taper) +
                    ".");
    if (!steps.filters()) return;
    checkOrder(steps.order);
    if (steps.lowCut) checkCorner("low-cut", *steps.lowCut, dt);
    if (steps.highCut) checkCorner("high-cut", *steps.highCut, dt);
    if (steps.lowCut && steps.highCut && !(*steps.lowCut < *steps.highCut)) {
        throw Error("The low-cut corner " + shortestText(*steps.lowCut) + " Hz must lie below the high-cut corner " +
                    shortestText(*steps.highCut) + " Hz.");
    }
    if (!steps.causal) {
        const double corner = steps.lowCut ? *steps.lowCut : *steps.highCut;
        const double total = 1.5 * steps.order / (corner * dt);
        if (total > static_cast<double>(maxPaddingSamples)) {
            throw Error("The " + std::string(steps.lowCut ? "low-cut" : "high-cut") + " corner " +
                        shortestText(corner) + " Hz would need " + shortestText(std::ceil(total)) +
                        " samples of zero padding (1.5 x order / corner s); at most " +
                        std::to_string(maxPaddingSamples) + " can be used: raise the corner or filter causally.");
        }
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
    checkProcessingSteps(steps, dt);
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
    const Baseline& baseline = steps.baseline;
    const bool polynomial =
        baseline.kind == BaselineKind::Polynomial || baseline.kind == BaselineKind::VelocityPolynomial;
    if (polynomial && acceleration.size() < static_cast<std::size_t>(baseline.order) + 1) {
        // Fewer samples than coefficients: the least-squares fit has no single answer.
        throw Error("A baseline polynomial of order " + std::to_string(baseline.order) + " needs at least " +
                    std::to_string(baseline.order + 1) + " samples; the record has " +
                    std::to_string(acceleration.size()) + ".");
    }
    ProcessedRecord result;
    result.dt = dt;
    result.accelerationBefore = acceleration;
    result.velocityBefore = integrateTrapezoid(acceleration, dt, cmPerG);
    result.displacementBefore = integrateTrapezoid(result.velocityBefore, dt);

    // The steps run in place on the record inside its padding (none but for an acausal filter).
    const std::size_t n = acceleration.size();
    const auto padding = static_cast<std::size_t>(paddingPerEnd(steps, dt));
    std::vector<double> work(n + 2 * padding, 0.0);
    double* a = work.data() + padding;
    std::copy(acceleration.begin(), acceleration.end(), a);
    removeBaseline(a, n, dt, steps.baseline);
    applyTaper(a, n, steps.taper);
    if (steps.filters()) {
        const std::vector<SecondOrderSection> sections = filterSections(steps, dt);
        if (steps.causal) {
            runSections(sections, work);
            result.effectiveOrder = steps.order;
        } else {
            runSectionsZeroPhase(sections, work);
            result.effectiveOrder = 2 * steps.order;
            result.paddingSamples = static_cast<std::int64_t>(2 * padding);
            result.paddingSeconds = static_cast<double>(2 * padding) * dt;
        }
    }
    // The padding cut off in place (the record moved to the front), no second buffer.
    if (padding > 0) work.erase(work.begin(), work.begin() + static_cast<std::ptrdiff_t>(padding));
    work.resize(n);
    result.acceleration = std::move(work);
    result.velocity = integrateTrapezoid(result.acceleration, dt, cmPerG);
    result.displacement = integrateTrapezoid(result.velocity, dt);
    result.description = describeSteps(steps);
    return result;
}

FourierAmplitudes fourierAmplitudes(const std::vector<double>& acceleration, double dt) {
    checkRecord(acceleration, dt);
    const std::size_t n = acceleration.size();
    RealFourier fourier(n);
    std::copy(acceleration.begin(), acceleration.end(), fourier.input());
    const fftw_complex* out = fourier.transform();
    FourierAmplitudes result;
    result.frequency.resize(fourier.bins());
    result.amplitude.resize(fourier.bins());
    const double df = 1 / (static_cast<double>(n) * dt);
    for (std::size_t k = 0; k < fourier.bins(); ++k) {
        result.frequency[k] = static_cast<double>(k) * df;
        result.amplitude[k] = dt * std::sqrt(out[k][0] * out[k][0] + out[k][1] * out[k][1]);
    }
    return result;
}

}  // namespace quelvar
