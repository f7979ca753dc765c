#include "processing/IntensityMeasures.h"

#include "base/Error.h"
#include "base/WorkerPool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace quelvar {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

const fs::path dataDir = fs::path(QUELVAR_TEST_DATA) / "processing";
constexpr double pi = std::numbers::pi;
constexpr double g = 980.665;  // cm/s^2

std::vector<double> sineRecord(double amplitude, double hz, double dt, std::size_t n) {
    std::vector<double> a(n);
    for (std::size_t i = 0; i < n; ++i) a[i] = amplitude * std::sin(2 * pi * hz * static_cast<double>(i) * dt);
    return a;
}

// The record of make_processing_fixtures.py without its drift, against the measures numpy and
// scipy give by the same definitions (the oscillator by scipy.signal.lsim).
TEST(IntensityMeasures, MatchReferenceOfTheFixtureRecord) {
    std::ifstream in(dataDir / "record.txt");
    std::vector<double> a;
    double v;
    while (in >> v) a.push_back(v);
    ASSERT_EQ(a.size(), 1000u);
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = a[i] - (0.004 + 0.0015 * (static_cast<double>(i) * 0.01));
    std::map<std::string, double> ref;
    std::ifstream refs(dataDir / "measures.txt");
    std::string name;
    while (refs >> name >> v) ref[name] = v;
    ASSERT_EQ(ref.size(), 13u);

    const IntensityMeasures m = measureRecord(a, 0.01);
    const std::pair<const char*, double> exact[] = {
        {"pga", m.pga},   {"pgv", m.pgv}, {"pgd", m.pgd}, {"arias", m.arias},         {"d575", m.d575},
        {"d595", m.d595}, {"cav", m.cav}, {"rms", m.rms}, {"bracketed", m.bracketed}, {"tm", m.meanPeriod},
    };
    for (const auto& [key, value] : exact) EXPECT_NEAR(value, ref[key], 1e-9 * std::abs(ref[key])) << key;
    EXPECT_DOUBLE_EQ(m.predominantPeriod, ref["tp"]);
    EXPECT_NEAR(m.spectrumIntensity, ref["si"], 1e-6 * ref["si"]);
    EXPECT_NEAR(m.accelerationSpectrumIntensity, ref["asi"], 1e-6 * ref["asi"]);
    // The same on one thread.
    WorkerPool alone(0);
    const IntensityMeasures single = measureRecord(a, 0.01, alone);
    EXPECT_EQ(measureValues(single), measureValues(m));
}

// A sine of amplitude A, 1 Hz, over 20 whole periods (dt 1 ms): Ia = pi g / 2 x A^2 T / 2; the
// Husid curve t / T - sin(4 pi t) / (4 pi T) meets 5, 75 and 95 % at 1, 15 and 19 s; |a| >= 0.05 g
// from asin(0.05 / A) / (2 pi) to 20 s less that; CAV = A T 2 / pi; Arms = A / sqrt 2 over D5-95;
// v = A g / w (1 - cos wt), d = A g / w (t - sin(wt) / w); the largest 5 % PSA at resonance.
TEST(IntensityMeasures, ClosedFormsOfASine) {
    const double amplitude = 0.2, dt = 0.001, duration = 20, w = 2 * pi;
    const std::vector<double> a = sineRecord(amplitude, 1.0, dt, 20001);
    const IntensityMeasures m = measureRecord(a, dt);
    EXPECT_NEAR(m.pga, amplitude, 1e-12);
    EXPECT_NEAR(m.arias, pi * 9.80665 / 2 * amplitude * amplitude * duration / 2, 1e-12);
    EXPECT_NEAR(m.d575, 14, 1e-5);
    EXPECT_NEAR(m.d595, 18, 1e-5);
    EXPECT_NEAR(m.bracketed, duration - 2 * std::asin(0.05 / amplitude) / w, 1e-5);
    EXPECT_NEAR(m.cav, amplitude * duration * 2 / pi, 1e-5 * m.cav);
    EXPECT_NEAR(m.rms, amplitude / std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(m.pgv, 2 * amplitude * g / w, 1e-5 * m.pgv);
    EXPECT_NEAR(m.pgd, amplitude * g / w * duration, 1e-5 * m.pgd);
    EXPECT_DOUBLE_EQ(m.predominantPeriod, 1.0);
}

// Tm of sines on FFT bins (the record's length whole periods): sum A^2 / f over sum A^2.
TEST(IntensityMeasures, MeanPeriodOfSinesOnBins) {
    const double dt = 0.01;
    const std::size_t n = 2000;  // 20 s: bins at 0.05 Hz
    const std::vector<double> one = sineRecord(0.2, 1.0, dt, n);
    EXPECT_NEAR(measureRecord(one, dt).meanPeriod, 1.0, 1e-12);
    std::vector<double> two = sineRecord(0.2, 1.0, dt, n);
    const std::vector<double> fast = sineRecord(0.1, 4.0, dt, n);
    for (std::size_t i = 0; i < n; ++i) two[i] += fast[i];
    EXPECT_NEAR(measureRecord(two, dt).meanPeriod, (0.04 / 1 + 0.01 / 4) / 0.05, 1e-12);
    // Outside 0.25 ... 20 Hz counts for nothing: a 0.1 Hz and a 30 Hz sine beside the 4 Hz one.
    std::vector<double> outside = sineRecord(0.1, 4.0, dt, n);
    const std::vector<double> slow = sineRecord(0.5, 0.1, dt, n), high = sineRecord(0.5, 30.0, dt, n);
    for (std::size_t i = 0; i < n; ++i) outside[i] += slow[i] + high[i];
    EXPECT_NEAR(measureRecord(outside, dt).meanPeriod, 0.25, 1e-12);
}

// A triangle pulse 0 -> 0.3 g at 1 s -> 0 at 2 s: CAV = 0.3 g s, v ends at 0.3 g x 1 s, d at
// 0.3 g x 1 s^2 (the integral of v); |a| >= 0.05 g from 1/6 s to 2 - 1/6 s.
TEST(IntensityMeasures, ClosedFormsOfATriangle) {
    const double dt = 0.01;
    std::vector<double> a(301, 0.0);  // 3 s, the last second at rest
    for (std::size_t i = 0; i <= 200; ++i) a[i] = 0.3 * (1 - std::abs(static_cast<double>(i) * dt - 1));
    const IntensityMeasures m = measureRecord(a, dt);
    EXPECT_NEAR(m.pga, 0.3, 1e-12);
    EXPECT_NEAR(m.cav, 0.3, 1e-12);
    EXPECT_NEAR(m.pgv, 0.3 * g, 1e-9);
    EXPECT_NEAR(m.pgd, 0.3 * g * 1.0 + 0.3 * g * 1.0, 1e-9 * m.pgd);  // 0.3 g over 2 s, then 0.3 g s for 1 s
    EXPECT_NEAR(m.bracketed, 2 - 2.0 / 6, 1e-12);
}

TEST(IntensityMeasures, QuietRecordAndRefusals) {
    const IntensityMeasures zero = measureRecord(std::vector<double>(500, 0.0), 0.01);
    for (const double value : measureValues(zero)) EXPECT_EQ(value, 0);
    // Never reaching 0.05 g: no bracketed duration.
    EXPECT_EQ(measureRecord(sineRecord(0.04, 2.0, 0.01, 1000), 0.01).bracketed, 0);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(measureRecord({0.1}, 0.01), Error);
    EXPECT_THROW(measureRecord({0.1, 0.2}, 0.0), Error);
    try {
        measureRecord({0.1, 0.2, nan}, 0.01);
        ADD_FAILURE() << "not refused";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("Sample 3"));
    }
}

// Threads measuring records of the same and of other lengths at once share and replace the kept
// FFT plan; each gets what it gets alone.
TEST(IntensityMeasures, ThreadsAtOnceGetWhatEachGetsAlone) {
    const std::vector<std::vector<double>> records = {
        sineRecord(0.2, 1.0, 0.01, 2000), sineRecord(0.1, 3.0, 0.01, 2000), sineRecord(0.3, 2.0, 0.01, 1500),
        sineRecord(0.2, 0.5, 0.01, 999)};
    std::vector<std::vector<double>> alone;
    for (const std::vector<double>& r : records) alone.push_back(measureValues(measureRecord(r, 0.01)));
    std::vector<std::vector<double>> together(records.size());
    {
        std::vector<std::thread> threads;
        for (std::size_t k = 0; k < records.size(); ++k) {
            threads.emplace_back([&, k] {
                WorkerPool own(0);
                for (int repeat = 0; repeat < 5; ++repeat)
                    together[k] = measureValues(measureRecord(records[k], 0.01, own));
            });
        }
        for (std::thread& t : threads) t.join();
    }
    EXPECT_EQ(together, alone);
}

TEST(IntensityMeasures, HusidCurveAndTimes) {
    // a^2 = 1, 1, 0, 4: trapezoid steps 1, 0.5, 2 of 3.5.
    const std::vector<double> h = husidCurve({1, 1, 0, 2}, 0.5);
    ASSERT_EQ(h.size(), 4u);
    EXPECT_DOUBLE_EQ(h[1], 1 / 3.5);
    EXPECT_DOUBLE_EQ(h[2], 1.5 / 3.5);
    EXPECT_EQ(h[3], 1);
    EXPECT_DOUBLE_EQ(husidTime(h, 0.5, 0.0), 0);
    EXPECT_DOUBLE_EQ(husidTime(h, 0.5, 1 / 7.0), 0.25);                  // halfway up the first step
    EXPECT_DOUBLE_EQ(husidTime(h, 0.5, (1.5 + 1.0) / 3.5), 1.0 + 0.25);  // halfway up the last
}

TEST(IntensityMeasures, TableHasUnitsAndRoundTripNumbers) {
    IntensityMeasures m;
    m.pga = 0.1 + 0.2;  // 0.30000000000000004: 17 digits to read back
    m.d595 = 12.5;
    const std::string table = measuresTable({{"a.AT2", 1, m}, {"b.txt", 2, IntensityMeasures{}}});
    EXPECT_EQ(table,
              "file\tcomponent\tPGA(g)\tPGV(cm/s)\tPGD(cm)\tIa(m/s)\tD5-75(s)\tD5-95(s)\tDbracket(s)\tCAV(g*s)\t"
              "Arms(g)\tTp(s)\tTm(s)\tSI(cm)\tASI(g*s)\r\n"
              "a.AT2\t1\t0.30000000000000004\t0\t0\t0\t0\t12.5\t0\t0\t0\t0\t0\t0\t0\r\n"
              "b.txt\t2\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\r\n");
    EXPECT_EQ(measureHeaders().size(), measureValues(m).size());
}

}  // namespace
}  // namespace quelvar
