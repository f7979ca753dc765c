#include "processing/RecordProcessing.h"

#include "base/Error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace quelvar {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

const fs::path dataDir = fs::path(QUELVAR_TEST_DATA) / "processing";

std::vector<double> readRecord() {
    std::ifstream in(dataDir / "record.txt");
    std::vector<double> values;
    double v;
    while (in >> v) values.push_back(v);
    return values;
}

struct Reference {
    std::vector<std::size_t> sample;
    std::vector<double> a, v, d;
};

// A case file of make_processing_fixtures.py: "# ..." then "i a v d" lines.
Reference readCase(const std::string& name) {
    std::ifstream in(dataDir / ("case-" + name + ".txt"));
    std::string line;
    std::getline(in, line);
    Reference r;
    std::size_t i;
    double a, v, d;
    while (in >> i >> a >> v >> d) {
        r.sample.push_back(i);
        r.a.push_back(a);
        r.v.push_back(v);
        r.d.push_back(d);
    }
    return r;
}

double peakOf(const std::vector<double>& x) {
    double peak = 0;
    for (const double v : x) peak = std::max(peak, std::abs(v));
    return peak;
}

ProcessingSteps stepsOf(const std::string& baseline, double taper, std::optional<double> low,
                        std::optional<double> high, int order, bool causal) {
    ProcessingSteps steps;
    steps.baseline = *baselineFromName(baseline);
    steps.taper = taper;
    steps.lowCut = low;
    steps.highCut = high;
    steps.order = order;
    steps.causal = causal;
    return steps;
}

struct FixtureCase {
    const char* name;
    const char* baseline;
    double taper;
    std::optional<double> low, high;
    int order;
    bool causal;
};

// The table of make_processing_fixtures.py: scipy's butter / sosfilt / sosfiltfilt (padtype=None
// on the record zero-padded by hand), numpy's polyfit and scipy's tukey and cumulative_trapezoid.
const FixtureCase fixtureCases[] = {
    {"band-order4-acausal", "1", 0.0, 0.1, 25.0, 4, false},
    {"high-order1-acausal", "mean", 0.0, 0.5, std::nullopt, 1, false},
    {"low-order5-causal", "none", 0.0, std::nullopt, 10.0, 5, true},
    {"band-order8-causal", "none", 0.1, 0.2, 15.0, 8, true},
    {"velocity2-band-order3-acausal", "velocity-2", 0.05, 0.2, 20.0, 3, false},
    {"poly3-high-order6-acausal", "3", 0.2, 1.0, std::nullopt, 6, false},
    {"low-order2-acausal", "none", 0.0, std::nullopt, 5.0, 2, false},
};

TEST(RecordProcessing, MatchesScipyOnEveryFixtureCase) {
    const std::vector<double> record = readRecord();
    ASSERT_EQ(record.size(), 1000u);
    for (const FixtureCase& c : fixtureCases) {
        SCOPED_TRACE(c.name);
        const Reference ref = readCase(c.name);
        ASSERT_EQ(ref.sample.size(), 200u);
        const ProcessedRecord p =
            processRecord(record, 0.01, stepsOf(c.baseline, c.taper, c.low, c.high, c.order, c.causal));
        ASSERT_EQ(p.acceleration.size(), record.size());
        const double aScale = peakOf(ref.a), vScale = peakOf(ref.v), dScale = peakOf(ref.d);
        for (std::size_t k = 0; k < ref.sample.size(); ++k) {
            const std::size_t i = ref.sample[k];
            ASSERT_NEAR(p.acceleration[i], ref.a[k], 1e-9 * aScale) << "sample " << i;
            ASSERT_NEAR(p.velocity[i], ref.v[k], 1e-9 * vScale) << "sample " << i;
            ASSERT_NEAR(p.displacement[i], ref.d[k], 1e-9 * dScale) << "sample " << i;
        }
        EXPECT_EQ(p.accelerationBefore, record);
    }
}

// |H| of the sections at f Hz.
double magnitude(const std::vector<SecondOrderSection>& sections, double f, double dt) {
    const std::complex<double> zi = std::polar(1.0, -2 * std::numbers::pi * f * dt);  // z^-1
    std::complex<double> h = 1;
    for (const SecondOrderSection& s : sections)
        h *= (s.b0 + s.b1 * zi + s.b2 * zi * zi) / (1.0 + s.a1 * zi + s.a2 * zi * zi);
    return std::abs(h);
}

// The prewarped bilinear Butterworth: |H| = 1 / sqrt(1 + (tan(pi f dt) / tan(pi fc dt))^(+-2n)),
// so 1/sqrt(2) at the corner, 1 in the pass band's end (0 or Nyquist) and 0 at the other.
TEST(RecordProcessing, ButterworthMagnitudeIsTheClosedForm) {
    const double dt = 0.005, nyquist = 100;
    for (int order = 1; order <= maxFilterOrder; ++order) {
        for (const bool high : {false, true}) {
            for (const double fc : {0.05, 1.0, 30.0, 95.0}) {
                SCOPED_TRACE(std::to_string(order) + (high ? " high " : " low ") + std::to_string(fc));
                const std::vector<SecondOrderSection> s = butterworthSections(order, fc, dt, high);
                EXPECT_EQ(s.size(), static_cast<std::size_t>((order + 1) / 2));
                EXPECT_NEAR(magnitude(s, fc, dt), std::sqrt(0.5), 1e-9);
                for (const double f : {0.3 * fc, 2.0 * fc}) {
                    if (f >= nyquist) continue;
                    const double ratio = std::tan(std::numbers::pi * f * dt) / std::tan(std::numbers::pi * fc * dt);
                    const double expected = 1 / std::sqrt(1 + std::pow(ratio, high ? -2 * order : 2 * order));
                    EXPECT_NEAR(magnitude(s, f, dt), expected, 1e-9);
                }
                EXPECT_NEAR(magnitude(s, high ? nyquist : 0.0, dt), 1.0, 1e-12);
                EXPECT_NEAR(magnitude(s, high ? 0.0 : nyquist, dt), 0.0, 1e-12);
            }
        }
    }
}

TEST(RecordProcessing, BaselineRemovesAKnownDrift) {
    const double dt = 0.01;
    const std::size_t n = 2001;
    // A polynomial of the baseline's order is removed whole; a velocity polynomial of order k
    // is the trapezoid integral (exact for these) of an acceleration polynomial of order k - 1.
    struct Case {
        const char* baseline;
        double c0, c1, c2, c3;  // a(t) = c0 + c1 t + c2 t^2 + c3 t^3, g
        const char* description;
    };
    const Case cases[] = {
        {"mean", 0.02, 0, 0, 0, "baseline mean"},
        {"1", 0.02, -0.003, 0, 0, "baseline order 1"},
        {"2", -0.01, 0.004, 0.0005, 0, "baseline order 2"},
        {"3", 0.01, 0.002, -0.0004, 2e-5, "baseline order 3"},
        {"velocity-1", 0.015, 0, 0, 0, "baseline velocity order 1"},
        {"velocity-2", 0.015, -0.002, 0, 0, "baseline velocity order 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseline);
        std::vector<double> a(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) * dt;
            a[i] = c.c0 + t * (c.c1 + t * (c.c2 + t * c.c3));
        }
        ProcessingSteps steps;
        steps.baseline = *baselineFromName(c.baseline);
        const ProcessedRecord p = processRecord(a, dt, steps);
        EXPECT_LT(peakOf(p.acceleration), 1e-13);
        EXPECT_LT(peakOf(p.velocity), 1e-9);
        EXPECT_EQ(p.description, c.description);
    }
    // A linear drift under a sine of whole periods: the sine's own linear fit is all that goes with it.
    std::vector<double> sine(n), drifted(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * dt;
        sine[i] = 0.2 * std::sin(2 * std::numbers::pi * t);
        drifted[i] = sine[i] + 0.01 + 0.003 * t;
    }
    ProcessingSteps linear;
    linear.baseline = {BaselineKind::Polynomial, 1};
    const ProcessedRecord fromSine = processRecord(sine, dt, linear);
    const ProcessedRecord fromDrifted = processRecord(drifted, dt, linear);
    for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(fromDrifted.acceleration[i], fromSine.acceleration[i], 1e-14);
    // That fit is the least-squares line of the sine: slope sum (t - tbar) a / sum (t - tbar)^2, through
    // the mean (0 over whole periods, one sample at each end on 0).
    double st = 0, tt = 0, tbar = (n - 1) * dt / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * dt;
        st += (t - tbar) * sine[i];
        tt += (t - tbar) * (t - tbar);
    }
    const double slope = st / tt;
    EXPECT_NEAR(sine[500] - fromSine.acceleration[500], slope * (5.0 - tbar), 1e-12);
}

TEST(RecordProcessing, PaddingEffectiveOrderAndDescription) {
    struct Case {
        ProcessingSteps steps;
        double dt;
        std::int64_t perEnd;
        int effectiveOrder;
        const char* description;
    };
    auto steps = [](const char* baseline, double taper, std::optional<double> low, std::optional<double> high,
                    int order, bool causal) { return stepsOf(baseline, taper, low, high, order, causal); };
    const Case cases[] = {
        // Boore and Bommer: 1.5 x 4 / 0.1 = 60 s in total, 30 s (3000 samples) at each end.
        {steps("1", 0, 0.1, 25.0, 4, false), 0.01, 3000, 8, "baseline order 1, 0.10 to 25 Hz acausal order 4"},
        {steps("1", 0, 0.1, 25.0, 4, true), 0.01, 0, 4, "baseline order 1, 0.10 to 25 Hz causal order 4"},
        {steps("mean", 0.05, 0.05, std::nullopt, 2, false), 0.005, 6000, 4,
         "baseline mean, taper 5 %, above 0.05 Hz acausal order 2"},
        {steps("velocity-2", 0.1, std::nullopt, 12.5, 3, false), 0.02, 9, 6,
         "baseline velocity order 2, taper 10 %, below 12.5 Hz acausal order 3"},
        {steps("none", 0, 0.125, 1.5, 1, false), 0.01, 600, 2, "0.125 to 1.5 Hz acausal order 1"},
        {steps("none", 0.2, std::nullopt, std::nullopt, 4, false), 0.01, 0, 0, "taper 20 %"},
        {steps("none", 0, std::nullopt, std::nullopt, 4, false), 0.01, 0, 0, "no processing"},
    };
    std::vector<double> record(200);
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = std::sin(0.3 * static_cast<double>(i));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(paddingPerEnd(c.steps, c.dt), c.perEnd);
        const ProcessedRecord p = processRecord(record, c.dt, c.steps);
        EXPECT_EQ(p.paddingSamples, 2 * c.perEnd);
        EXPECT_DOUBLE_EQ(p.paddingSeconds, static_cast<double>(2 * c.perEnd) * c.dt);
        EXPECT_EQ(p.effectiveOrder, c.effectiveOrder);
        EXPECT_EQ(p.description, c.description);
        EXPECT_EQ(p.acceleration.size(), record.size());
    }
    // A taper share near 0 (found by fuzzing: the end's cosine overflowed to NaN) zeroes the end
    // samples alone, as the window's closed form does.
    ProcessingSteps tiny;
    tiny.taper = 5e-324;
    const ProcessedRecord tapered = processRecord(record, 0.01, tiny);
    EXPECT_EQ(tapered.acceleration.front(), 0);
    EXPECT_EQ(tapered.acceleration.back(), 0);
    for (std::size_t i = 1; i + 1 < record.size(); ++i) ASSERT_EQ(tapered.acceleration[i], record[i]) << i;
    // No steps: the record as given, integrated.
    const ProcessedRecord same = processRecord(record, 0.01, ProcessingSteps{});
    EXPECT_EQ(same.acceleration, record);
    EXPECT_EQ(same.velocity, same.velocityBefore);
}

TEST(RecordProcessing, RefusesStepsThatCannotBeApplied) {
    struct Case {
        ProcessingSteps steps;
        double dt;
        const char* message;
    };
    auto filter = [](std::optional<double> low, std::optional<double> high, int order) {
        return stepsOf("none", 0, low, high, order, false);
    };
    ProcessingSteps badTaper, badBaseline;
    badTaper.taper = 1.5;
    badBaseline.baseline = {BaselineKind::Polynomial, 4};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {filter(0.1, 25.0, 0), 0.01, "The filter order must be 1 to 8, not 0."},
        {filter(0.1, 25.0, 9), 0.01, "The filter order must be 1 to 8, not 9."},
        {filter(0.0, 25.0, 4), 0.01, "The low-cut corner 0 Hz must lie above 0 and below the Nyquist frequency 50 Hz."},
        {filter(-1.0, std::nullopt, 4), 0.01, "low-cut corner -1 Hz"},
        {filter(std::nullopt, 50.0, 4), 0.01, "The high-cut corner 50 Hz must lie above 0 and below the Nyquist"},
        {filter(std::nullopt, 60.0, 4), 0.01, "high-cut corner 60 Hz"},
        {filter(nan, std::nullopt, 4), 0.01, "low-cut corner"},
        {filter(5.0, 5.0, 4), 0.01, "The low-cut corner 5 Hz must lie below the high-cut corner 5 Hz."},
        {filter(10.0, 2.0, 4), 0.01, "below the high-cut corner 2 Hz"},
        {badTaper, 0.01, "The taper must be a share of the record's length from 0 to 1, not 1.5."},
        {badBaseline, 0.01, "The baseline polynomial order must be 1 to 3, not 4."},
        {filter(1.0, std::nullopt, 4), 0.0, "The time step must be above 0 s"},
    };
    const std::vector<double> record(100, 0.1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            processRecord(record, c.dt, c.steps);
            ADD_FAILURE() << "not refused";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
        EXPECT_THROW(checkProcessingSteps(c.steps, c.dt), Error);
    }
    EXPECT_THROW(processRecord({0.1}, 0.01, ProcessingSteps{}), Error);
    // Fewer samples than the polynomial's coefficients (found by fuzzing: the fit gave NaN); as
    // many is an exact fit.
    ProcessingSteps quadratic;
    quadratic.baseline = {BaselineKind::VelocityPolynomial, 2};
    try {
        processRecord({-2.4575, 0.0269}, 0.005, quadratic);
        ADD_FAILURE() << "not refused";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "A baseline polynomial of order 2 needs at least 3 samples; the record has 2.");
    }
    quadratic.baseline.kind = BaselineKind::Polynomial;
    const ProcessedRecord exact = processRecord({0.3, -0.1, 0.2}, 0.01, quadratic);
    for (const double a : exact.acceleration) EXPECT_NEAR(a, 0, 1e-15);
    EXPECT_THROW(processRecord({0.1, nan, 0.2}, 0.01, ProcessingSteps{}), Error);
    EXPECT_THROW(butterworthSections(0, 1.0, 0.01, true), Error);
}

TEST(RecordProcessing, BaselineNamesRoundTrip) {
    const std::pair<const char*, Baseline> cases[] = {
        {"none", {BaselineKind::None, 1}},
        {"mean", {BaselineKind::Mean, 1}},
        {"1", {BaselineKind::Polynomial, 1}},
        {"3", {BaselineKind::Polynomial, 3}},
        {"velocity-2", {BaselineKind::VelocityPolynomial, 2}},
    };
    for (const auto& [name, baseline] : cases) {
        EXPECT_EQ(baselineFromName(name), baseline) << name;
        EXPECT_EQ(baselineName(baseline), name);
    }
    EXPECT_EQ(baselineFromName("Velocity-3"), (Baseline{BaselineKind::VelocityPolynomial, 3}));
    for (const char* bad : {"", "0", "4", "12", "velocity-", "velocity-0", "velocity-4", "linear", "-1"})
        EXPECT_FALSE(baselineFromName(bad).has_value()) << bad;
}

// A sine on an FFT bin: amplitude A N dt / 2 at its frequency, nothing elsewhere.
TEST(RecordProcessing, FourierAmplitudesOfASineOnABin) {
    const std::size_t n = 1000;
    const double dt = 0.01, amplitude = 0.3;  // 10 s: bin k at k / 10 Hz
    std::vector<double> a(n);
    for (std::size_t i = 0; i < n; ++i)
        a[i] = amplitude * std::sin(2 * std::numbers::pi * 2.5 * static_cast<double>(i) * dt);
    const FourierAmplitudes f = fourierAmplitudes(a, dt);
    ASSERT_EQ(f.frequency.size(), n / 2 + 1);
    EXPECT_DOUBLE_EQ(f.frequency[25], 2.5);
    EXPECT_DOUBLE_EQ(f.frequency.back(), 50);
    for (std::size_t k = 0; k < f.amplitude.size(); ++k)
        EXPECT_NEAR(f.amplitude[k], k == 25 ? amplitude * n * dt / 2 : 0.0, 1e-12) << k;
}

}  // namespace
}  // namespace quelvar
