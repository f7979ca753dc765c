#include "spectra/ResponseSpectrum.h"

#include "base/Error.h"
#include "base/WorkerPool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <stdexcept>
#include <thread>
#include <vector>

namespace quelvar {
namespace {

using testing::HasSubstr;

// ---- An independent solution of u'' + 2 beta w u' + w^2 u = -a(t) -------------------------------
//
// Over one step with a(t) linear, the state z = [u, v, a, a'] obeys z' = M z with
// M = [[0, 1, 0, 0], [-w^2, -2 beta w, -1, 0], [0, 0, 0, 1], [0, 0, 0, 0]], so z(dt) = exp(M dt) z(0).
// The exponential is taken in long double by scaling and squaring a Taylor series, on the balanced
// state y = [w^2 u, w v, a, a' / w] whose matrix has entries of the order of w only.

using Matrix = std::array<std::array<long double, 4>, 4>;

Matrix product(const Matrix& x, const Matrix& y) {
    Matrix z{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) z[i][j] += x[i][k] * y[k][j];
    return z;
}

Matrix exponential(Matrix m) {
    long double norm = 0;
    for (const auto& row : m)
        for (long double x : row) norm = std::max(norm, std::fabs(x));
    int squarings = 0;
    while (norm > 0.125L) {
        norm /= 2;
        ++squarings;
    }
    for (auto& row : m)
        for (long double& x : row) x = std::ldexp(x, -squarings);
    Matrix sum{}, term{};
    for (int i = 0; i < 4; ++i) sum[i][i] = term[i][i] = 1;
    for (int n = 1; n <= 30; ++n) {
        term = product(term, m);
        for (auto& row : term)
            for (long double& x : row) x /= n;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) sum[i][j] += term[i][j];
    }
    for (int s = 0; s < squarings; ++s) sum = product(sum, sum);
    return sum;
}

struct ExactStep {
    long double a11, a12, a21, a22, b11, b12, b21, b22;
};

ExactStep exactStep(double T, double beta, double dt) {
    const long double w = 2 * 3.14159265358979323846264338327950288L / T;
    Matrix m{};
    m[0][1] = w * dt;
    m[1][0] = -w * dt;
    m[1][1] = -2 * beta * w * dt;
    m[1][2] = -w * dt;
    m[2][3] = w * dt;
    const Matrix balanced = exponential(m);
    const long double scale[4] = {w * w, w, 1, 1 / w};
    Matrix e{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) e[i][j] = balanced[i][j] * scale[j] / scale[i];
    // z(0) = [u, v, a(i), (a(i+1) - a(i)) / dt]
    return {e[0][0],     e[0][1], e[1][0], e[1][1], e[0][2] - e[0][3] / dt, e[0][3] / dt, e[1][2] - e[1][3] / dt,
            e[1][3] / dt};
}

PeakResponse exactPeaks(const std::vector<double>& a, int first, int last, double T, double beta, double dt) {
    const ExactStep s = exactStep(T, beta, dt);
    long double u = 0, v = 0, sd = 0, sv = 0;
    for (int i = first; i < last - 1; ++i) {
        const long double newU = s.a11 * u + s.a12 * v + s.b11 * a[i] + s.b12 * a[i + 1];
        const long double newV = s.a21 * u + s.a22 * v + s.b21 * a[i] + s.b22 * a[i + 1];
        u = newU;
        v = newV;
        sd = std::max(sd, std::fabs(u));
        sv = std::max(sv, std::fabs(v));
    }
    return {static_cast<double>(sd), static_cast<double>(sv)};
}

std::vector<double> randomRecord(int samples, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> acceleration(0.0, 0.1);
    std::vector<double> a(samples + 1, 0.0);  // index 0 unused, as in the record series
    for (int i = 1; i <= samples; ++i) a[i] = acceleration(random);
    return a;
}

void expectRelativelyNear(double actual, long double expected, double tolerance, const std::string& what) {
    EXPECT_LE(std::fabs(actual - expected), tolerance * std::fabs(expected))
        << what << ": " << actual << " against " << static_cast<double>(expected);
}

struct Oscillator {
    double T, beta, dt;
};

std::string describe(const Oscillator& o) {
    return "T " + std::to_string(o.T) + ", beta " + std::to_string(o.beta) + ", dt " + std::to_string(o.dt);
}

// Short and long periods against the step, damping 0 to 0.7.
const Oscillator oscillators[] = {
    {0.03, 0.05, 0.02}, {0.07, 0.0, 0.01},  {0.15, 0.05, 0.005}, {0.4, 0.2, 0.01},   {1.1, 0.05, 0.02},
    {2.3, 0.0, 0.01},   {3.9, 0.05, 0.005}, {3.9, 0.7, 0.02},    {0.013, 0.3, 0.01}, {1.7, 0.5, 0.005},
};

TEST(StepCoefficients, AgreeWithTheExactPropagatorOfTheOscillator) {
    for (const Oscillator& o : oscillators) {
        const StepCoefficients c = makeStepCoefficients(o.T, o.beta, o.dt);
        const ExactStep e = exactStep(o.T, o.beta, o.dt);
        const std::string at = describe(o);
        expectRelativelyNear(c.a11, e.a11, 1e-9, "a11 at " + at);
        expectRelativelyNear(c.a12, e.a12, 1e-9, "a12 at " + at);
        expectRelativelyNear(c.a21, e.a21, 1e-9, "a21 at " + at);
        expectRelativelyNear(c.a22, e.a22, 1e-9, "a22 at " + at);
        expectRelativelyNear(c.b11, e.b11, 1e-9, "b11 at " + at);
        expectRelativelyNear(c.b12, e.b12, 1e-9, "b12 at " + at);
        expectRelativelyNear(c.b21, e.b21, 1e-9, "b21 at " + at);
        expectRelativelyNear(c.b22, e.b22, 1e-9, "b22 at " + at);
    }
}

TEST(StepCoefficients, HoldTheAtRestIdentities) {
    for (const Oscillator& o : oscillators) {
        const StepCoefficients c = makeStepCoefficients(o.T, o.beta, o.dt);
        const double P = o.T * o.T / (4 * 3.14159265358979 * 3.14159265358979);
        const double w = 2 * 3.14159265358979 / o.T;
        const std::string at = describe(o);
        // A constant acceleration keeps the static displacement -P at rest, to the rounding of the
        // largest terms of b11, b12 (P 2 beta / (w dt)) and b21, b22 (P / dt).
        EXPECT_NEAR((1 - c.a11) * P + c.b11 + c.b12, 0.0, 1e-14 * P * (1 + 2 * o.beta / (w * o.dt))) << at;
        EXPECT_NEAR(c.b21 + c.b22, c.a21 * P, 1e-14 * P / o.dt) << at;
        // The free motion loses energy as exp(-2 beta w dt) per step; none without damping.
        EXPECT_NEAR(c.a11 * c.a22 - c.a12 * c.a21, std::exp(-2 * o.beta * w * o.dt), 1e-12) << at;
        if (o.beta == 0) {
            EXPECT_EQ(c.a11, c.a22) << at;
        }
    }
}

TEST(StepCoefficients, ApproachTheRampResponseForASmallStep) {
    // w dt of about 1e-3: the forcing coefficients tend to -dt^2/3 and -dt^2/6.
    for (double beta : {0.0, 0.05, 0.2}) {
        const double dt = 0.0005;
        const StepCoefficients c = makeStepCoefficients(3.0, beta, dt);
        EXPECT_NEAR(c.b11, -dt * dt / 3, 1e-3 * dt * dt / 3) << "beta " << beta;
        EXPECT_NEAR(c.b12, -dt * dt / 6, 1e-3 * dt * dt / 6) << "beta " << beta;
    }
}

TEST(StepCoefficients, RefuseArgumentsWithoutAMeaning) {
    struct Case {
        double T, beta, dt;
        const char* named;
    };
    const Case cases[] = {
        {1, 1.0, 0.01, "damping"},
        {1, 1.5, 0.01, "damping"},
        {1, -0.01, 0.01, "damping"},
        {1, std::numeric_limits<double>::quiet_NaN(), 0.01, "damping"},
        {0, 0.05, 0.01, "period"},
        {-0.5, 0.05, 0.01, "period"},
        {std::numeric_limits<double>::infinity(), 0.05, 0.01, "period"},
        {1, 0.05, 0, "time step"},
        {1, 0.05, -0.01, "time step"},
    };
    for (const Case& c : cases) {
        try {
            makeStepCoefficients(c.T, c.beta, c.dt);
            ADD_FAILURE() << "accepted T " << c.T << ", beta " << c.beta << ", dt " << c.dt;
        } catch (const Error& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.named));
        }
    }
}

TEST(PeakResponse, AgreesWithTheExactPropagatorOnARecord) {
    const std::vector<double> a = randomRecord(1500, 3);
    for (const Oscillator& o : oscillators) {
        const PeakResponse peak = peakResponse(a, 4, 1400, makeStepCoefficients(o.T, o.beta, o.dt));
        const PeakResponse exact = exactPeaks(a, 4, 1400, o.T, o.beta, o.dt);
        expectRelativelyNear(peak.sd, exact.sd, 1e-9, "Sd at " + describe(o));
        expectRelativelyNear(peak.sv, exact.sv, 1e-9, "Sv at " + describe(o));
    }
}

TEST(PeakResponse, OfAUnitPulseIsTheForcingCoefficientOfTheLastSample) {
    const std::vector<double> pulse = {0, 0, 1, 0};  // lines 1 to 3: 0, 1, 0; a[3] is not used
    for (const Oscillator& o : oscillators) {
        const StepCoefficients c = makeStepCoefficients(o.T, o.beta, o.dt);
        const PeakResponse peak = peakResponse(pulse, 1, 3, c);
        EXPECT_EQ(peak.sd, std::fabs(c.b12)) << describe(o);
        EXPECT_EQ(peak.sv, std::fabs(c.b22)) << describe(o);
    }
}

TEST(PeakResponse, IsZeroForARecordAtRestOrWithoutSteps) {
    const std::vector<double> zeros(50, 0.0);
    const std::vector<double> record = randomRecord(40, 5);
    struct Case {
        const std::vector<double>& a;
        int first, last;
    };
    const Case cases[] = {{zeros, 1, 49}, {record, 5, 6}, {record, 5, 5}, {record, 5, 2}, {record, 90, 91}};
    const StepCoefficients c = makeStepCoefficients(0.5, 0.05, 0.01);
    for (const Case& k : cases) {
        const PeakResponse peak = peakResponse(k.a, k.first, k.last, c);
        EXPECT_EQ(peak.sd, 0.0) << k.first << " to " << k.last;
        EXPECT_EQ(peak.sv, 0.0) << k.first << " to " << k.last;
    }
    EXPECT_GT(peakResponse(record, 5, 7, c).sd, 0.0) << "one step is integrated";
}

TEST(PeakResponse, RefusesLinesOutsideTheSeries) {
    const std::vector<double> record = randomRecord(40, 5);  // indices 0 to 40
    const StepCoefficients c = makeStepCoefficients(0.5, 0.05, 0.01);
    EXPECT_THROW(peakResponse(record, -1, 20, c), Error);
    EXPECT_THROW(peakResponse(record, 1, 41, c), Error);
    EXPECT_THROW(peakResponse(record, 1, 1000, c), Error);
    EXPECT_NO_THROW(peakResponse(record, 0, 40, c));
}

// ---- The whole computation ------------------------------------------------------------------------

// Records begin(maximum) as maximum, advance() as -1 and end(maximum) as -2 - maximum, and whether
// every call came from the thread that created it.
class RecordingProgress final : public ProgressSink {
public:
    void begin(int maximum) override { note(maximum); }
    void advance() override { note(-1); }
    void end(int maximum) override { note(-2 - maximum); }

    std::vector<int> calls;
    bool otherThread = false;

    // The calls of a run: per earthquake begin and `periods` advances, then end (unless failed).
    static std::vector<int> expected(int specCount, const std::vector<int>& periods, bool ended = true) {
        std::vector<int> calls;
        for (int count : periods) {
            calls.push_back(specCount);
            calls.insert(calls.end(), count, -1);
        }
        if (ended) calls.push_back(-2 - specCount);
        return calls;
    }

private:
    void note(int call) {
        calls.push_back(call);
        if (std::this_thread::get_id() != owner_) otherThread = true;
    }
    std::thread::id owner_ = std::this_thread::get_id();
};

// Three earthquakes with records of different lengths and time steps on the grid 0.05 .. 1 s.
ProjectState threeQuakes() {
    ProjectState state;
    const int samples[] = {0, 300, 257, 413};
    const double dt[] = {0, 0.01, 0.02, 0.005};
    for (int n = 1; n <= 3; ++n) {
        state.acc(n, Component::X) = randomRecord(samples[n], 10 * n);
        state.acc(n, Component::Y) = randomRecord(samples[n], 10 * n + 1);
        state.firstLineOf(n) = n;  // first > 1 for earthquakes 2 and 3
        state.lastLineOf(n) = samples[n];
        state.dtOf(n) = dt[n];
        // Old spectra that a run must replace or, where it does not reach, keep.
        state.resp(n, Component::X).assign(7, 100.0 + n);
        state.resp(n, Component::Y).assign(7, 200.0 + n);
    }
    state.specStep = 0.05;
    state.specTStart = 0.05;
    state.specTEnd = 1.025;  // 20 periods
    state.specCount = 20;
    return state;
}

// The three ways to compute: the reference loop and the fast path on pools of 0 and 3 workers.
enum class Path { Reference, FastOnCaller, FastOnPool };

void run(Path path, ProjectState& state, double beta, int quakes, SpectrumQuantity quantity, ProgressSink& progress) {
    static WorkerPool none(0), three(3);
    switch (path) {
        case Path::Reference: computeResponseSpectraReference(state, beta, quakes, quantity, progress); break;
        case Path::FastOnCaller: computeResponseSpectra(state, beta, quakes, quantity, progress, none); break;
        case Path::FastOnPool: computeResponseSpectra(state, beta, quakes, quantity, progress, three); break;
    }
}

std::string pathName(const testing::TestParamInfo<Path>& info) {
    switch (info.param) {
        case Path::Reference: return "Reference";
        case Path::FastOnCaller: return "FastOnCaller";
        case Path::FastOnPool: return "FastOnPool";
    }
    return "";
}

class ResponseSpectra : public testing::TestWithParam<Path> {
protected:
    // Runs and returns the failure description, or "" when the run succeeded.
    std::string runCatching(double beta, int quakes, SpectrumQuantity quantity = SpectrumQuantity::PseudoAcceleration) {
        try {
            run(GetParam(), state, beta, quakes, quantity, progress);
        } catch (const Error& error) {
            return error.what();
        }
        return "";
    }

    ProjectState state = threeQuakes();
    RecordingProgress progress;
};

TEST_P(ResponseSpectra, GiveTheFourQuantitiesOfAUnitPulse) {
    state.accX1() = {0, 0, 1, 0};
    state.accY1() = {0, 0, -2, 0};
    state.firstLineOf(1) = 1;
    state.lastLineOf(1) = 3;
    const double beta = 0.05;
    for (SpectrumQuantity quantity : {SpectrumQuantity::PseudoAcceleration, SpectrumQuantity::Displacement,
                                      SpectrumQuantity::PseudoVelocity, SpectrumQuantity::Velocity}) {
        ASSERT_EQ(runCatching(beta, 1, quantity), "");
        ASSERT_EQ(state.respX1().size(), 21u);
        EXPECT_EQ(state.respX1()[0], 0.0);
        double T = 0.05;
        for (int k = 1; k <= 20; ++k, T += 0.05) {
            const StepCoefficients c = makeStepCoefficients(T, beta, 0.01);
            const double wd = std::sqrt(1 - beta * beta) * 2 * 3.14159265358979 / T;
            double x = 0;
            switch (quantity) {
                case SpectrumQuantity::PseudoAcceleration: x = wd * wd * std::fabs(c.b12); break;
                case SpectrumQuantity::Displacement: x = std::fabs(c.b12); break;
                case SpectrumQuantity::PseudoVelocity: x = wd * std::fabs(c.b12); break;
                case SpectrumQuantity::Velocity: x = std::fabs(c.b22); break;
            }
            expectRelativelyNear(state.respX1()[k], x, 1e-14, "period " + std::to_string(k));
            EXPECT_EQ(state.respY1()[k], 2 * state.respX1()[k]) << "period " << k;
        }
    }
}

TEST_P(ResponseSpectra, ReplaceTheRequestedEarthquakesAndReportEveryPeriod) {
    ASSERT_EQ(runCatching(0.05, 2), "");
    for (int n = 1; n <= 2; ++n) {
        for (Component component : {Component::X, Component::Y}) {
            const std::vector<double>& resp = state.resp(n, component);
            ASSERT_EQ(resp.size(), 21u);
            EXPECT_EQ(resp[0], 0.0);
            for (int k = 1; k <= 20; ++k) EXPECT_GT(resp[k], 0.0) << n << " " << k;
        }
    }
    EXPECT_EQ(state.respX3(), std::vector<double>(7, 103.0)) << "earthquake 3 was not asked for";
    EXPECT_EQ(progress.calls, RecordingProgress::expected(20, {20, 20}));
    EXPECT_FALSE(progress.otherThread);
}

TEST_P(ResponseSpectra, EndAGridOfStep001ToTwoSecondsOnePeriodEarly) {
    state.specStep = 0.01;
    state.specTStart = 0.01;
    state.specTEnd = 2;
    state.specCount = 200;
    ASSERT_EQ(runCatching(0.05, 3), "");
    for (int n = 1; n <= 3; ++n) {
        for (Component component : {Component::X, Component::Y}) {
            EXPECT_GT(state.resp(n, component)[199], 0.0);
            EXPECT_EQ(state.resp(n, component)[200], 0.0);
        }
    }
    EXPECT_EQ(progress.calls, RecordingProgress::expected(200, {199, 199, 199}));
}

TEST_P(ResponseSpectra, OfNoEarthquakeOnlyEndTheProgress) {
    const ProjectState before = state;
    ASSERT_EQ(runCatching(0.05, 0), "");
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(state.resp(n, Component::X), before.resp(n, Component::X));
        EXPECT_EQ(state.resp(n, Component::Y), before.resp(n, Component::Y));
    }
    EXPECT_EQ(progress.calls, std::vector<int>{-2 - 20});
}

TEST_P(ResponseSpectra, WithoutDampingAreTheUndampedResponse) {
    ASSERT_EQ(runCatching(0.0, 1, SpectrumQuantity::Displacement), "");
    double T = 0.05;
    for (int k = 1; k <= 20; ++k, T += 0.05) {
        const PeakResponse exact = exactPeaks(state.accX1(), 1, 300, T, 0.0, 0.01);
        expectRelativelyNear(state.respX1()[k], exact.sd, 1e-9, "period " + std::to_string(k));
    }
}

TEST_P(ResponseSpectra, EndWithTheFailureOfTheProgressDisplay) {
    // A progress display that fails after a few periods (a window that throws while it repaints).
    class FailingProgress final : public ProgressSink {
    public:
        void begin(int) override {}
        void advance() override {
            if (++advances == 5) throw std::runtime_error("progress failed");
        }
        void end(int) override { ended = true; }
        int advances = 0;
        bool ended = false;
    } failing;
    for (int round = 0; round < 3; ++round) {
        failing.advances = 0;
        EXPECT_THROW(run(GetParam(), state, 0.05, 3, SpectrumQuantity::PseudoAcceleration, failing),
                     std::runtime_error);
        EXPECT_EQ(failing.advances, 5) << "progress goes on after it has failed";
        EXPECT_FALSE(failing.ended);
    }
    EXPECT_EQ(runCatching(0.05, 3), "") << "the pool stays usable";
}

TEST_P(ResponseSpectra, RefuseADampingOutsideZeroToOne) {
    for (double beta : {1.0, 1.2, -0.05, std::numeric_limits<double>::quiet_NaN()}) {
        state = threeQuakes();
        progress.calls.clear();
        EXPECT_THAT(runCatching(beta, 3), HasSubstr("damping ratio")) << beta;
        // The first earthquake was begun and its arrays created anew; nothing else changed.
        EXPECT_EQ(state.respX1(), std::vector<double>(21, 0.0));
        EXPECT_EQ(state.respX2(), std::vector<double>(7, 102.0));
        EXPECT_EQ(progress.calls, RecordingProgress::expected(20, {0}, false));
    }
}

TEST_P(ResponseSpectra, RefuseAZeroOrNegativePeriod) {
    for (double start : {0.0, -0.05}) {
        state.specTStart = start;
        EXPECT_THAT(runCatching(0.05, 1), HasSubstr("period must be greater than 0")) << start;
    }
}

TEST_P(ResponseSpectra, KeepTheEarthquakesDoneWhenALaterOneFails) {
    ProjectState expected = threeQuakes();
    RecordingProgress ignored;
    computeResponseSpectraReference(expected, 0.05, 1, SpectrumQuantity::PseudoAcceleration, ignored);

    state.dtOf(2) = 0;
    EXPECT_THAT(runCatching(0.05, 3), HasSubstr("time step"));
    EXPECT_EQ(state.respX1(), expected.respX1());
    EXPECT_EQ(state.respY1(), expected.respY1());
    EXPECT_EQ(state.respX2(), std::vector<double>(21, 0.0)) << "begun, then failed at its first period";
    EXPECT_EQ(state.respY3(), std::vector<double>(7, 203.0)) << "never begun";
    EXPECT_EQ(progress.calls, RecordingProgress::expected(20, {20, 0}, false));
}

TEST_P(ResponseSpectra, StopWhereTheGridOutgrowsTheSpectrum) {
    state.specCount = 5;  // the grid has 20 periods
    EXPECT_THAT(runCatching(0.05, 3), HasSubstr("more than 5 periods"));
    ASSERT_EQ(state.respX1().size(), 6u);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_GT(state.respX1()[k], 0.0);
        EXPECT_GT(state.respY1()[k], 0.0);
    }
    EXPECT_EQ(state.respX2(), std::vector<double>(7, 102.0));
    EXPECT_EQ(progress.calls, RecordingProgress::expected(5, {5}, false));
}

TEST_P(ResponseSpectra, RefuseARecordBeyondItsSeries) {
    state.accY2().resize(100);  // lines 2 to 257 announced
    EXPECT_THAT(runCatching(0.05, 3), HasSubstr("earthquake 2, component Y"));
    // X of the first period is stored before Y fails, as the loop does it.
    EXPECT_GT(state.respX2()[1], 0.0);
    EXPECT_EQ(state.respX2()[2], 0.0);
    EXPECT_EQ(state.respY2(), std::vector<double>(21, 0.0));
    EXPECT_EQ(progress.calls, RecordingProgress::expected(20, {20, 0}, false));
}

TEST_P(ResponseSpectra, RefuseAnEarthquakeBeyondTheThird) {
    EXPECT_THAT(runCatching(0.05, 4), HasSubstr("Earthquake 4"));
    EXPECT_GT(state.respX3()[20], 0.0);
    EXPECT_EQ(progress.calls, RecordingProgress::expected(20, {20, 20, 20, 0}, false));
}

TEST_P(ResponseSpectra, TakeAsManyEarthquakesAsTheListHolds) {
    // Earthquakes 4 and 5 hold the records of 2 and 1: their spectra are those records' spectra.
    ProjectState single = threeQuakes();
    RecordingProgress ignored;
    run(Path::Reference, single, 0.05, 3, SpectrumQuantity::PseudoAcceleration, ignored);
    const QuakePair second = state.quake(2), first = state.quake(1);
    state.quake(4) = second;
    state.quake(5) = first;
    ASSERT_EQ(runCatching(0.05, 5), "");
    EXPECT_EQ(state.quake(4).respX, single.respX2());
    EXPECT_EQ(state.quake(4).respY, single.respY2());
    EXPECT_EQ(state.quake(5).respX, single.respX1());
    EXPECT_EQ(state.quake(5).respY, single.respY1());
    EXPECT_EQ(state.respX3(), single.respX3());
    EXPECT_EQ(progress.calls, RecordingProgress::expected(20, {20, 20, 20, 20, 20}));
    // Beyond the list: refused, the earthquakes before it done.
    progress.calls.clear();
    EXPECT_THAT(runCatching(0.05, 6), HasSubstr("Earthquake 6 does not exist (1 to 5)"));
    EXPECT_EQ(progress.calls, RecordingProgress::expected(20, {20, 20, 20, 20, 20, 0}, false));
}

INSTANTIATE_TEST_SUITE_P(Response, ResponseSpectra,
                         testing::Values(Path::Reference, Path::FastOnCaller, Path::FastOnPool), pathName);

// ---- The fast path against the reference loop ------------------------------------------------------

struct Scenario {
    int samples[4];  // per earthquake; first line = n + 1 so the record starts past line 1
    double start, step, end;
    int specCount;
    int quakes;
    double beta;
    SpectrumQuantity quantity;
};

const Scenario scenarios[] = {
    // records of 2, 3 and 4 samples: no step, one step, two steps
    {{0, 2, 3, 4}, 0.1, 0.1, 1.25, 12, 3, 0.05, SpectrumQuantity::PseudoAcceleration},
    // one period; 5 periods (fewer than the lanes); 13 periods (one past a block)
    {{0, 1001, 0, 0}, 0.5, 0.1, 0.55, 1, 1, 0.05, SpectrumQuantity::Displacement},
    {{0, 577, 390, 0}, 0.2, 0.2, 1.05, 5, 2, 0.3, SpectrumQuantity::PseudoVelocity},
    {{0, 577, 390, 0}, 0.2, 0.2, 1.05, 5, 2, 0.3, SpectrumQuantity::Velocity},  // the one-vector |v| kernels
    {{0, 1733, 947, 2011}, 0.05, 0.05, 0.675, 13, 3, 0.0, SpectrumQuantity::Velocity},
    // the default grid on records of odd lengths
    {{0, 3571, 2999, 3203}, 0.01, 0.01, 4, 400, 3, 0.05, SpectrumQuantity::PseudoAcceleration},
    // 37 periods, and the grid longer than specCount (the failure is compared as well)
    {{0, 811, 613, 0}, 0.03, 0.03, 1.125, 37, 2, 0.1, SpectrumQuantity::Displacement},
    {{0, 811, 613, 907}, 0.03, 0.03, 1.125, 23, 3, 0.1, SpectrumQuantity::Velocity},
};

ProjectState scenarioState(const Scenario& s) {
    ProjectState state;
    for (int n = 1; n <= 3; ++n) {
        state.acc(n, Component::X) = randomRecord(s.samples[n] + n, 7 * n);
        state.acc(n, Component::Y) = randomRecord(s.samples[n] + n, 7 * n + 3);
        state.firstLineOf(n) = n + 1;
        state.lastLineOf(n) = s.samples[n] + n;
        state.dtOf(n) = 0.005 * n;
        state.resp(n, Component::X).assign(3, -1.0 * n);
        state.resp(n, Component::Y).assign(3, -2.0 * n);
    }
    state.specTStart = s.start;
    state.specStep = s.step;
    state.specTEnd = s.end;
    state.specCount = s.specCount;
    return state;
}

bool sameBits(const std::vector<double>& x, const std::vector<double>& y) {
    return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0;
}

struct Outcome {
    ProjectState state;
    RecordingProgress progress;
    std::string failure;
};

template <class Compute>
Outcome outcomeOf(const Scenario& s, Compute compute) {
    Outcome outcome{scenarioState(s), {}, ""};
    try {
        compute(outcome.state, outcome.progress);
    } catch (const Error& error) {
        outcome.failure = error.what();
    }
    return outcome;
}

struct FastPathCase {
    unsigned workers;
    ResponseKernel kernel;
};

class ResponseFastPath : public testing::TestWithParam<FastPathCase> {};

TEST_P(ResponseFastPath, IsBitIdenticalToTheReferenceLoop) {
    WorkerPool pool(GetParam().workers);
    for (const Scenario& s : scenarios) {
        const Outcome reference = outcomeOf(s, [&](ProjectState& state, ProgressSink& progress) {
            computeResponseSpectraReference(state, s.beta, s.quakes, s.quantity, progress);
        });
        const Outcome fast = outcomeOf(s, [&](ProjectState& state, ProgressSink& progress) {
            computeResponseSpectra(state, s.beta, s.quakes, s.quantity, progress, pool, GetParam().kernel);
        });
        const std::string at = "grid of " + std::to_string(s.specCount) + ", " + std::to_string(s.quakes) + " quakes";
        EXPECT_EQ(fast.failure, reference.failure) << at;
        for (int n = 1; n <= 3; ++n) {
            EXPECT_TRUE(sameBits(fast.state.resp(n, Component::X), reference.state.resp(n, Component::X)))
                << at << ", earthquake " << n << " X";
            EXPECT_TRUE(sameBits(fast.state.resp(n, Component::Y), reference.state.resp(n, Component::Y)))
                << at << ", earthquake " << n << " Y";
        }
        EXPECT_EQ(fast.progress.calls, reference.progress.calls) << at;
        EXPECT_FALSE(fast.progress.otherThread) << at;
    }
}

// Every kernel this processor runs, on the calling thread alone and on a pool, and the one Best
// picks beside one worker.
std::vector<FastPathCase> fastPathCases() {
    std::vector<FastPathCase> cases{{0, ResponseKernel::Best}, {1, ResponseKernel::Best}, {4, ResponseKernel::Best}};
    for (ResponseKernel kernel : availableResponseKernels()) {
        cases.push_back({0, kernel});
        cases.push_back({4, kernel});
    }
    return cases;
}

std::string kernelTestName(ResponseKernel kernel) {
    switch (kernel) {
        case ResponseKernel::Best: return "Best";
        case ResponseKernel::Portable: return "Portable";
        case ResponseKernel::Avx2: return "Avx2";
        case ResponseKernel::Avx512: return "Avx512";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Response, ResponseFastPath, testing::ValuesIn(fastPathCases()),
                         [](const testing::TestParamInfo<FastPathCase>& info) {
                             return kernelTestName(info.param.kernel) + "On" + std::to_string(info.param.workers) +
                                    "Workers";
                         });

TEST(ResponseKernels, BestIsTheWidestThisProcessorRuns) {
    const std::vector<ResponseKernel> kernels = availableResponseKernels();
    ASSERT_FALSE(kernels.empty());
    EXPECT_EQ(kernels.front(), ResponseKernel::Portable);
    EXPECT_STREQ(responseKernelName(ResponseKernel::Best), responseKernelName(kernels.back()));
    EXPECT_STREQ(responseKernelName(ResponseKernel::Portable), "portable (SSE2)");
#if defined(__linux__) && defined(__x86_64__)
    // The kernel's own word, read apart from the kernel choice: Linux lists avx512f and avx512dq in
    // /proc/cpuinfo only where it also saves the ZMM state. A detection that never finds AVX-512
    // would leave its kernel untested here.
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line) && line.rfind("flags", 0) != 0) {
    }
    if (!line.empty()) {
        const auto has = [&](const std::string& flag) { return (line + " ").find(" " + flag + " ") != std::string::npos; };
        EXPECT_EQ(std::count(kernels.begin(), kernels.end(), ResponseKernel::Avx2), has("avx2") ? 1 : 0);
        EXPECT_EQ(std::count(kernels.begin(), kernels.end(), ResponseKernel::Avx512),
                  has("avx512f") && has("avx512dq") ? 1 : 0);
    }
#endif
}

TEST(ResponseSharedPool, GivesTheReferenceSpectra) {
    ProjectState fast = threeQuakes(), reference = threeQuakes();
    NullProgress progress;
    computeResponseSpectra(fast, 0.05, 3, SpectrumQuantity::PseudoAcceleration, progress);
    computeResponseSpectraReference(reference, 0.05, 3, SpectrumQuantity::PseudoAcceleration, progress);
    EXPECT_TRUE(sameBits(fast.respX3(), reference.respX3()));
    EXPECT_TRUE(sameBits(fast.respY1(), reference.respY1()));
}

}  // namespace
}  // namespace quelvar
