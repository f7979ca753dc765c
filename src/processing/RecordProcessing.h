#pragma once
// Processing of one acceleration record before scaling: baseline correction, a cosine taper, a
// Butterworth band-pass filter (causal, or acausal with zero padding) and integration to velocity
// and displacement, each step optional, in that order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar {

// What the baseline correction removes from the acceleration.
enum class BaselineKind {
    None,
    Mean,                // the mean of the acceleration
    Polynomial,          // a polynomial of order 1 to 3 in t fitted to a(t) by least squares
    VelocityPolynomial,  // the derivative of a polynomial of order 1 to 3 fitted to v(t) by least squares
};

struct Baseline {
    BaselineKind kind = BaselineKind::None;
    int order = 1;  // 1 to 3 for Polynomial and VelocityPolynomial; not used otherwise
    bool operator==(const Baseline&) const = default;
};

// The baseline's name on the command line and in a project: "none", "mean", "N", "velocity-N".
std::string baselineName(const Baseline& baseline);
// The baseline a name gives (any letter case); none for a name that is not one, or an order
// outside 1 to 3.
std::optional<Baseline> baselineFromName(std::string_view name);

// Largest filter order (of each of the high-pass and low-pass filters).
inline constexpr int maxFilterOrder = 8;
// Largest polynomial order of a baseline.
inline constexpr int maxBaselineOrder = 3;
// Largest zero padding of an acausal filter, both ends together (160 MB of samples).
inline constexpr std::int64_t maxPaddingSamples = 20000000;

// The steps, as the user chose them (a project keeps these, not the processed values).
struct ProcessingSteps {
    Baseline baseline;
    // Share of the record's length in the two cosine ends together (the Tukey window's alpha:
    // taper / 2 at each end), 0 (no taper) to 1 (a Hann window).
    double taper = 0;
    std::optional<double> lowCut;   // Hz: the high-pass corner; none for no high-pass
    std::optional<double> highCut;  // Hz: the low-pass corner; none for no low-pass
    int order = 4;                  // of each filter, 1 to maxFilterOrder
    bool causal = false;            // false: forward and backward (zero phase) on the zero-padded record
    bool operator==(const ProcessingSteps&) const = default;

    bool filters() const { return lowCut.has_value() || highCut.has_value(); }
    bool empty() const { return baseline.kind == BaselineKind::None && taper == 0 && !filters(); }
};

// Throws quelvar::Error with the message the window and the command line show for steps that
// cannot be applied to a record of time step dt (s): a baseline order outside 1 to 3, a taper
// outside 0 to 1, a filter order outside 1 to 8 ("The filter order must be 1 to 8, not 0."), a
// corner that is not above 0 and below the Nyquist frequency 1 / (2 dt), a low-cut corner not
// below the high-cut corner, an acausal filter whose padding would exceed maxPaddingSamples, a
// time step that is not positive and finite.
void checkProcessingSteps(const ProcessingSteps& steps, double dt);

// One second-order section of a digital filter, as scipy.signal writes them:
// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2); a first-order section has b2 = a2 = 0.
struct SecondOrderSection {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// The digital Butterworth filter of `order` (1 to 8) and corner `corner` Hz at time step dt s:
// the analog prototype's poles, the corner prewarped, the bilinear transform, a section per pair
// of conjugate poles (and a first-order one for an odd order): the filter of
// scipy.signal.butter(order, corner, btype, fs=1/dt, output='sos'). highPass false is the
// low-pass. Throws as checkProcessingSteps.
std::vector<SecondOrderSection> butterworthSections(int order, double corner, double dt, bool highPass);

// The sections of the steps' filter: the high-pass at lowCut, then the low-pass at highCut (each
// of the steps' order; a band-pass is the two in cascade). Empty when the steps do not filter.
std::vector<SecondOrderSection> filterSections(const ProcessingSteps& steps, double dt);

// Runs the sections over `x` in place, direct form II transposed, from the state `state`
// (two values per section; zeros when empty): scipy.signal.sosfilt.
void runSections(const std::vector<SecondOrderSection>& sections, std::vector<double>& x,
                 std::vector<double> state = {});

// Forward and backward, each pass starting from the sections' steady state for a step of the
// pass's first value (scipy.signal.sosfiltfilt with padtype=None): zero phase, the squared
// magnitude.
void runSectionsZeroPhase(const std::vector<SecondOrderSection>& sections, std::vector<double>& x);

// Zero padding at each end of an acausal filter (Boore and Bommer 2005: 1.5 order / fc s in total,
// fc the low-cut corner, or the high-cut corner without a low-cut): ceil(0.75 order / (fc dt))
// samples at each end. 0 for a causal filter or none. Throws as checkProcessingSteps.
std::int64_t paddingPerEnd(const ProcessingSteps& steps, double dt);

struct ProcessedRecord {
    double dt = 0;                           // s
    std::vector<double> accelerationBefore;  // g, the record as given
    std::vector<double> velocityBefore;      // cm/s, its trapezoid integral from 0
    std::vector<double> displacementBefore;  // cm
    std::vector<double> acceleration;        // g, processed: as many samples as given, same time axis
    std::vector<double> velocity;            // cm/s, the trapezoid integral of it from 0
    std::vector<double> displacement;        // cm
    int effectiveOrder = 0;           // the order of the magnitude roll-off: order, twice that acausal; 0 unfiltered
    std::int64_t paddingSamples = 0;  // in total, both ends (paddingPerEnd x 2)
    double paddingSeconds = 0;        // paddingSamples x dt
    std::string description;          // describeSteps(steps)
};

// The line that says what was done, the steps in their order, separated by ", ":
// "baseline mean", "baseline order N", "baseline velocity order N"; "taper P %" (P = taper x 100);
// the filter "F1 to F2 Hz", "above F1 Hz" (high-pass only) or "below F2 Hz" (low-pass only),
// then "acausal order N" or "causal order N" (N as given). Frequencies as the shortest text, with
// two decimals at least below 1 Hz ("0.10", "0.05", "0.125", "25", "12.5"). E.g. "baseline order 1,
// 0.10 to 25 Hz acausal order 4". "no processing" for empty steps.
std::string describeSteps(const ProcessingSteps& steps);

// The steps over an acceleration record in g at time step dt s: the baseline removed, the taper,
// then the filter (acausal: on the record with paddingPerEnd zeros at each end, the padding cut
// off after), then the processed acceleration and the one given integrated by the trapezoid rule
// from v(0) = d(0) = 0 (980.665 cm/s^2 per g). Throws quelvar::Error for steps checkProcessingSteps
// refuses, fewer than two samples, fewer samples than a baseline polynomial has coefficients
// (order + 1), or a sample that is not finite.
ProcessedRecord processRecord(const std::vector<double>& acceleration, double dt, const ProcessingSteps& steps);

// The trapezoid integral of x from 0, times `scale`: y[0] = 0, y[i] = y[i-1] + scale dt (x[i-1] + x[i]) / 2.
std::vector<double> integrateTrapezoid(const std::vector<double>& x, double dt, double scale = 1.0);

// The Fourier amplitude spectrum of a record in g: |dt sum a[j] exp(-2 pi i k j / N)| (g s) at
// f = k / (N dt) Hz, k = 0 ... N / 2, N the number of samples (an FFT of the record's own length).
struct FourierAmplitudes {
    std::vector<double> frequency;  // Hz
    std::vector<double> amplitude;  // g s
};
FourierAmplitudes fourierAmplitudes(const std::vector<double>& acceleration, double dt);

}  // namespace quelvar
