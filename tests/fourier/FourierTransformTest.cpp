#include "base/Error.h"
#include "base/ProgressSink.h"
#include "base/WorkerPool.h"
#include "fourier/FourierTransform.h"
#include "text/Numbers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quelvar {
namespace {

using testing::HasSubstr;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Records every call and checks that they come in order, on the thread that started the run.
class RecordingProgress final : public ProgressSink {
public:
    void begin(int maximum) override {
        check();
        EXPECT_EQ(begins, 0) << "begin twice";
        ++begins;
        beginMaximum = maximum;
    }
    void advance() override {
        check();
        EXPECT_EQ(begins, 1) << "advance before begin";
        EXPECT_EQ(ends, 0) << "advance after end";
        ++advances;
    }
    void end(int maximum) override {
        check();
        EXPECT_EQ(begins, 1) << "end before begin";
        ++ends;
        endMaximum = maximum;
    }
    // One complete run of `maximum` units.
    void expectRun(int maximum) const {
        EXPECT_EQ(begins, 1);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(beginMaximum, maximum);
        EXPECT_EQ(endMaximum, maximum);
        EXPECT_EQ(advances, maximum);
    }

    int begins = 0, advances = 0, ends = 0, beginMaximum = -1, endMaximum = -1;

private:
    void check() const { EXPECT_EQ(std::this_thread::get_id(), owner_) << "progress reported off the calling thread"; }
    std::thread::id owner_ = std::this_thread::get_id();
};

// Samples indexed by line (entry 0 unused), normally distributed, scaled.
std::vector<double> randomRecord(int lines, unsigned seed, double scale = 0.1) {
    std::mt19937 random(seed);
    std::normal_distribution<double> normal(0.0, scale);
    std::vector<double> a(static_cast<std::size_t>(lines) + 1, 0.0);
    for (int j = 1; j <= lines; ++j) a[j] = normal(random);
    return a;
}

// ---- Number of frequencies ----

struct CountCase {
    double omegaLim, deltaOmega;
    std::int32_t n;  // -1: refused with "Steps are too many", -2: refused as not a positive number
};

TEST(FourierFrequencyCount, RoundsHalfEvenAndRefusesTooManyOrUnusableSteps) {
    const CountCase cases[] = {
        {50, 0.05, 1000},                    // the window's defaults
        {600.07, 0.05, 12001},               // the most that is computed
        {600.075, 0.05, -1},                 // 12001.5 rounds to the even 12002
        {601, 0.05, -1},                     // 12020
        {inf, 0.05, -1},       {1, 0.4, 2},  // 2.5 to even
        {1.5, 1, 2},                         // 1.5 to even
        {0.02, 0.05, 0},                     // below half a step: no frequency
        {0, 0.05, -2},         {-50, 0.05, -2}, {nan, 0.05, -2}, {50, 0, -2},
        {50, -0.05, -2},       {50, nan, -2},   {50, inf, -2},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.omegaLim << " / " << c.deltaOmega);
        if (c.n >= 0) {
            EXPECT_EQ(frequencyCount(c.omegaLim, c.deltaOmega), c.n);
            continue;
        }
        try {
            frequencyCount(c.omegaLim, c.deltaOmega);
            ADD_FAILURE() << "not refused";
        } catch (const Error& e) {
            if (c.n == -1) {
                EXPECT_STREQ(e.what(), "Steps are too many...! Change Omega Lim or Delta Omega");
            } else {
                EXPECT_THAT(e.what(), HasSubstr("must be a positive number"));
            }
        }
    }
}

// ---- Spectrum: the plain sum and the fast path ----

using SpectrumFunction = std::function<FourierSpectrum(const std::vector<double>&, std::int32_t, std::int32_t, double,
                                                       double, std::int32_t, ProgressSink&)>;

struct Path {
    const char* name;
    SpectrumFunction compute;
};

std::vector<Path> paths() {
    static WorkerPool pool(3);
    return {
        {"reference", fourierSpectrumReference},
        {"fast", [](auto&&... args) { return fourierSpectrum(args...); }},
        {"fast portable", [](auto&&... args) { return fourierSpectrum(args..., pool, FourierKernel::Portable); }},
    };
}

TEST(FourierSpectrumRule, PureCosineOverWholePeriodsPeaksAtItsFrequencyWithImagNearZero) {
    // 10 rad/s, 100 samples a period, 20 whole periods from line 1 on.
    const double dt = 2 * 3.14159265358979323846 / 10 / 100;
    const int lines = 2000;
    std::vector<double> a(lines + 1, 0.0);
    for (int j = 1; j <= lines; ++j) a[j] = std::cos(10 * j * dt);
    for (const Path& path : paths()) {
        SCOPED_TRACE(path.name);
        NullProgress progress;
        const FourierSpectrum s = path.compute(a, 1, lines, dt, 0.05, 1000, progress);
        EXPECT_EQ(roundHalfEven(s.omegaMax, 2), 10.0);
        EXPECT_EQ(s.rows[200].omega, 10.0);
        EXPECT_EQ(s.maxAmp, s.rows[200].amp);
        EXPECT_NEAR(s.re[200], lines * dt / 2, 1e-9);  // sum of cos^2 dt
        EXPECT_NEAR(s.im[200], 0, 1e-9);
        EXPECT_EQ(s.rows[200].imag, 0.0);
        EXPECT_EQ(s.rows[200].real, roundHalfEven(lines * dt / 2, 5));
        EXPECT_LT(s.amp[199], s.maxAmp);
        EXPECT_LT(s.amp[201], s.maxAmp);
        // Away from the main lobe (2.5 rad/s off, a zero of the 12.57 s window) nearly nothing.
        EXPECT_LT(s.amp[150], 1e-3 * s.maxAmp);
    }
}

TEST(FourierSpectrumRule, TimeCountsFromLineZeroAndRowsShowRoundedValues) {
    // Two lines, 3 and 4, so the phases are w 3 dt and w 4 dt, not 0 and w dt.
    std::vector<double> a = {9, 9, 9, 0.5, -0.25, 9};
    const double dt = 0.02;
    for (const Path& path : paths()) {
        SCOPED_TRACE(path.name);
        NullProgress progress;
        const FourierSpectrum s = path.compute(a, 3, 4, dt, 0.7, 6, progress);
        ASSERT_EQ(s.rows.size(), 7u);
        double w = 0;
        for (int i = 1; i <= 6; ++i) {
            w = w + 0.7;
            const double re = 0.5 * std::cos(w * 3 * dt) * dt + -0.25 * std::cos(w * 4 * dt) * dt;
            const double im = 0.5 * std::sin(w * 3 * dt) * dt + -0.25 * std::sin(w * 4 * dt) * dt;
            EXPECT_NEAR(s.re[i], re, 1e-16);
            EXPECT_NEAR(s.im[i], im, 1e-16);
            EXPECT_EQ(s.rows[i].real, roundHalfEven(s.re[i], 5));
            EXPECT_EQ(s.rows[i].imag, roundHalfEven(s.im[i], 5));
            EXPECT_EQ(s.rows[i].amp, roundHalfEven(std::sqrt(s.re[i] * s.re[i] + s.im[i] * s.im[i]), 4));
            EXPECT_EQ(s.rows[i].omega, roundHalfEven(w, 2));
            EXPECT_EQ(s.amp[i], s.rows[i].amp);
        }
    }
}

TEST(FourierSpectrumRule, AmongEqualLargestAmplitudesTheLowestFrequencyWins) {
    // One sample: every frequency has the amplitude |a| dt.
    std::vector<double> single(5, 0.0);
    single[3] = 0.5;
    // No sample: every amplitude is 0, none is larger than the starting 0.
    const std::vector<double> silent(5, 0.0);
    for (const Path& path : paths()) {
        SCOPED_TRACE(path.name);
        NullProgress progress;
        const FourierSpectrum s = path.compute(single, 1, 4, 0.02, 0.05, 300, progress);
        for (int i = 1; i <= 300; ++i) ASSERT_EQ(s.amp[i], 0.01) << i;
        EXPECT_EQ(s.maxAmp, 0.01);
        EXPECT_EQ(s.omegaMax, 0.05);

        const FourierSpectrum zero = path.compute(silent, 1, 4, 0.02, 0.05, 30, progress);
        EXPECT_EQ(zero.maxAmp, 0.0);
        EXPECT_EQ(zero.omegaMax, 0.0);
        // No lines at all (last before first): the sums are empty.
        const FourierSpectrum empty = path.compute(single, 4, 3, 0.02, 0.05, 30, progress);
        EXPECT_EQ(empty.maxAmp, 0.0);
        EXPECT_EQ(empty.rows[30].omega, 1.5);
    }
}

TEST(FourierSpectrumRule, ProgressBeginsAdvancesOncePerFrequencyAndEnds) {
    const auto a = randomRecord(500, 3);
    for (unsigned workers : {0u, 4u}) {
        WorkerPool pool(workers);
        RecordingProgress fast, reference;
        fourierSpectrum(a, 1, 500, 0.01, 0.05, 203, fast, pool);
        fourierSpectrumReference(a, 1, 500, 0.01, 0.05, 203, reference);
        fast.expectRun(203);
        reference.expectRun(203);
    }
    RecordingProgress none;
    fourierSpectrum(a, 1, 500, 0.01, 0.05, 0, none);
    none.expectRun(0);
}

struct RefusalCase {
    const char* what;
    std::int32_t first, last;
    double dt, deltaOmega;
    std::int32_t n;
    const char* message;
};

TEST(FourierSpectrumRule, RefusesUnusableInputBeforeSumming) {
    std::vector<double> a = randomRecord(100, 4);
    a[60] = inf;
    const RefusalCase cases[] = {
        {"first line 0", 0, 50, 0.01, 0.05, 10, "First Line"},
        {"last line beyond the record", 1, 101, 0.01, 0.05, 10, "Last Line 101"},
        {"dt 0", 1, 50, 0, 0.05, 10, "Time Step dt"},
        {"dt negative", 1, 50, -0.01, 0.05, 10, "Time Step dt"},
        {"dt not a number", 1, 50, nan, 0.05, 10, "Time Step dt"},
        {"delta omega 0", 1, 50, 0.01, 0, 10, "Delta omega"},
        {"too many frequencies", 1, 50, 0.01, 0.05, 12002, "12001"},
        {"negative count", 1, 50, 0.01, 0.05, -1, "12001"},
        {"infinite sample in the range", 1, 100, 0.01, 0.05, 10, "Line 60"},
    };
    for (const Path& path : paths()) {
        for (const RefusalCase& c : cases) {
            SCOPED_TRACE(testing::Message() << path.name << ": " << c.what);
            RecordingProgress progress;
            try {
                path.compute(a, c.first, c.last, c.dt, c.deltaOmega, c.n, progress);
                ADD_FAILURE() << "not refused";
            } catch (const Error& e) {
                EXPECT_THAT(e.what(), HasSubstr(c.message));
            }
            EXPECT_EQ(progress.begins, 0);
        }
    }
    // The infinite sample outside the range does not matter.
    NullProgress progress;
    EXPECT_NO_THROW(fourierSpectrum(a, 1, 59, 0.01, 0.05, 10, progress));
}

// The fast path against the plain sum: rows identical, sums within 1e-11 of the largest amplitude,
// on pools of 0, 1 and several workers and with both kernels.
struct AgreementCase {
    const char* name;
    int lines, first;
    double dt, deltaOmega;
    int n;
    double scale;
};

class FourierFastPath : public testing::TestWithParam<AgreementCase> {};

TEST_P(FourierFastPath, ShowsWhatTheReferenceShows) {
    const AgreementCase& c = GetParam();
    const auto a = randomRecord(c.lines, static_cast<unsigned>(c.lines * 31 + c.n), c.scale);
    NullProgress progress;
    const FourierSpectrum reference = fourierSpectrumReference(a, c.first, c.lines, c.dt, c.deltaOmega, c.n, progress);
    double largest = 0;
    for (int i = 1; i <= c.n; ++i) largest = std::max(largest, std::hypot(reference.re[i], reference.im[i]));

    std::vector<double> bestRe;
    for (unsigned workers : {0u, 1u, 4u}) {
        WorkerPool pool(workers);
        for (FourierKernel kernel : {FourierKernel::Best, FourierKernel::Portable}) {
            SCOPED_TRACE(testing::Message() << workers << " workers, "
                                            << (kernel == FourierKernel::Best ? "best" : "portable") << " kernel");
            const FourierSpectrum fast =
                fourierSpectrum(a, c.first, c.lines, c.dt, c.deltaOmega, c.n, progress, pool, kernel);
            ASSERT_EQ(fast.rows.size(), reference.rows.size());
            int differentRows = 0;
            for (int i = 1; i <= c.n; ++i) {
                const FourierRow& f = fast.rows[i];
                const FourierRow& r = reference.rows[i];
                if (f.real != r.real || f.imag != r.imag || f.amp != r.amp || f.omega != r.omega) {
                    if (++differentRows <= 3) {
                        ADD_FAILURE() << "row " << i << ": " << f.real << " " << f.imag << " " << f.amp << " "
                                      << f.omega << " instead of " << r.real << " " << r.imag << " " << r.amp << " "
                                      << r.omega;
                    }
                }
                EXPECT_LE(std::fabs(fast.re[i] - reference.re[i]), 1e-11 * largest) << i;
                EXPECT_LE(std::fabs(fast.im[i] - reference.im[i]), 1e-11 * largest) << i;
            }
            EXPECT_EQ(differentRows, 0);
            EXPECT_EQ(fast.amp, reference.amp);
            EXPECT_EQ(fast.maxAmp, reference.maxAmp);
            EXPECT_EQ(fast.omegaMax, reference.omegaMax);
            // Both kernels round every product and sum alike: the same bits, on any pool.
            if (bestRe.empty()) bestRe = fast.re;
            EXPECT_EQ(fast.re, bestRe);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FourierRecords, FourierFastPath,
                         testing::Values(AgreementCase{"OneLine", 1, 1, 0.01, 0.05, 13, 0.1},
                                         AgreementCase{"SevenLines", 7, 1, 0.02, 0.3, 50, 0.1},
                                         AgreementCase{"Defaults", 3500, 1, 0.01, 0.05, 1000, 0.1},
                                         AgreementCase{"LongFromLine37", 9000, 37, 0.005, 0.73, 200, 0.1},
                                         AgreementCase{"HighFrequencies", 4000, 1, 0.005, 3.0, 200, 0.1},
                                         // Amplitudes near 1e5: many values lie within the error bound of a rounding
                                         // tie and are summed again; the rows must still be the reference's.
                                         AgreementCase{"LargeValues", 4000, 1, 0.005, 0.5, 400, 1e7}),
                         [](const testing::TestParamInfo<AgreementCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Find Omega ----

// Spectrum rows 1..n of grid dw with the given amplitudes; Real and Imag tell the rows apart.
std::vector<FourierRow> spectrumRows(const std::vector<double>& amps, double dw) {
    std::vector<FourierRow> rows(amps.size() + 1);
    for (std::size_t i = 1; i <= amps.size(); ++i) {
        rows[i] = {0.001 * static_cast<double>(i), -0.002 * static_cast<double>(i), amps[i - 1],
                   roundHalfEven(dw * static_cast<double>(i), 2)};
    }
    return rows;
}

// The rule as written: for each row m a scan of all rows, a candidate checked against every row
// 1..m of the found table (row m still empty, so frequency 0).
std::vector<FoundFrequency> literalFindOmega(const std::vector<FourierRow>& rows, int n, double dw, double sep,
                                             int count) {
    std::vector<FoundFrequency> table(static_cast<std::size_t>(count) + 1);
    double best = 0, omega = 0, re = 0, im = 0;
    for (int m = 1; m <= count; ++m) {
        for (int i = 1; i <= n; ++i) {
            const double a = rows[i].amp;
            if (!(a > best)) continue;
            const double c = roundHalfEven(dw * i, 2);
            bool accepted = true;
            for (int r = 1; r <= m; ++r) {
                if (!(table[r].omega != c && std::fabs(table[r].omega - c) > sep)) accepted = false;
            }
            if (accepted) {
                best = a;
                omega = c;
                re = rows[i].real;
                im = rows[i].imag;
            }
        }
        table[m] = {re, im, best, omega, roundHalfEven(6.2832 / omega, 2)};
        best = 0;
    }
    return table;
}

void expectSameRows(const std::vector<FoundFrequency>& found, const std::vector<FoundFrequency>& expected) {
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t m = 1; m < found.size(); ++m) {
        EXPECT_EQ(found[m].omega, expected[m].omega) << "row " << m;
        EXPECT_EQ(found[m].amp, expected[m].amp) << "row " << m;
        EXPECT_EQ(found[m].real, expected[m].real) << "row " << m;
        EXPECT_EQ(found[m].imag, expected[m].imag) << "row " << m;
        EXPECT_EQ(found[m].period, expected[m].period) << "row " << m;
    }
}

TEST(FourierFindOmega, SkipsAFrequencyWithinTheSeparationOfOneFound) {
    // Largest at 10.00 rad/s (row 200), then 10.20 (row 204), then 25.00 (row 500).
    std::vector<double> amps(1000, 0.01);
    amps[199] = 3;
    amps[203] = 2;
    amps[499] = 1;
    const auto rows = spectrumRows(amps, 0.05);
    const auto found = findOmega(rows, 1000, 0.05, 0.5, 2);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1].omega, 10.0);
    EXPECT_EQ(found[1].amp, 3.0);
    EXPECT_EQ(found[1].real, rows[200].real);
    EXPECT_EQ(found[1].imag, rows[200].imag);
    EXPECT_EQ(found[1].period, 0.63);
    EXPECT_EQ(found[2].omega, 25.0);
    EXPECT_EQ(found[2].amp, 1.0);
    EXPECT_EQ(found[2].period, 0.25);
    // Without the separation 10.20 comes second.
    EXPECT_EQ(findOmega(rows, 1000, 0.05, 0, 2)[2].omega, 10.2);
}

TEST(FourierFindOmega, ARowWithoutCandidateRepeatsThePreviousWithAmpZero) {
    std::vector<double> amps(40, 0.0);
    amps[9] = 0.7;  // 5.00 rad/s at dw 0.5, the only non-zero amplitude
    const auto rows = spectrumRows(amps, 0.5);
    const auto found = findOmega(rows, 40, 0.5, 0, 3);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[1].omega, 5.0);
    EXPECT_EQ(found[1].amp, 0.7);
    for (int m : {2, 3}) {
        EXPECT_EQ(found[m].omega, 5.0);
        EXPECT_EQ(found[m].amp, 0.0);
        EXPECT_EQ(found[m].real, rows[10].real);
        EXPECT_EQ(found[m].imag, rows[10].imag);
        EXPECT_EQ(found[m].period, 1.26);
    }
}

TEST(FourierFindOmega, AgreesWithTheRuleAsWrittenOnRandomSpectra) {
    std::mt19937 random(17);
    std::uniform_int_distribution<int> level(0, 6);  // few levels: many equal amplitudes
    const double steps[] = {0.05, 0.003, 0.7};
    const double seps[] = {0, 0.05, 0.5, 3, -1, 1000};
    int nothingFound = 0, compared = 0;
    for (double dw : steps) {
        for (double sep : seps) {
            std::vector<double> amps(300);
            for (double& a : amps) a = 0.25 * level(random);
            const auto rows = spectrumRows(amps, dw);
            for (int count : {1, 7, 40}) {
                for (int n : {300, 120}) {  // 120: a spectrum shorter than the rows held
                    SCOPED_TRACE(testing::Message()
                                 << "dw " << dw << ", sep " << sep << ", count " << count << ", n " << n);
                    const auto expected = literalFindOmega(rows, n, dw, sep, count);
                    if (expected[1].amp == 0) {
                        ++nothingFound;
                        EXPECT_THROW(findOmega(rows, n, dw, sep, count), Error);
                    } else {
                        ++compared;
                        expectSameRows(findOmega(rows, n, dw, sep, count), expected);
                    }
                }
            }
        }
    }
    // Both kinds came up: spectra with an answer, and ones where every candidate lies within sep of 0.
    EXPECT_GT(nothingFound, 0);
    EXPECT_GT(compared, nothingFound);
}

TEST(FourierFindOmega, RefusesWhatHasNoAnswerAndGivesNoRowsForNoCount) {
    const auto zeros = spectrumRows(std::vector<double>(50, 0.0), 0.05);
    EXPECT_THAT([&] { findOmega(zeros, 50, 0.05, 0, 5); },
                testing::ThrowsMessage<Error>(HasSubstr("No frequency qualifies")));
    // Every amplitude lies within the separation of 0.
    std::vector<double> low(50, 0.0);
    low[3] = 1;
    EXPECT_THROW(findOmega(spectrumRows(low, 0.05), 50, 0.05, 1, 1), Error);
    // No rows asked: nothing to find, nothing refused.
    EXPECT_EQ(findOmega(zeros, 50, 0.05, 0, 0).size(), 1u);
    EXPECT_EQ(findOmega(zeros, 50, 0.05, 0, -3).size(), 1u);

    const auto rows = spectrumRows(std::vector<double>(50, 1.0), 0.05);
    EXPECT_THAT([&] { findOmega(rows, 50, 0.05, 0, 1000001); }, testing::ThrowsMessage<Error>(HasSubstr("1000000")));
    EXPECT_THAT([&] { findOmega(rows, 51, 0.05, 0, 2); }, testing::ThrowsMessage<Error>(HasSubstr("GO")));
    EXPECT_THROW(findOmega(rows, 50, 0, 0, 2), Error);
    EXPECT_THROW(findOmega(rows, 50, 0.05, nan, 2), Error);
    // A million rows are allowed; beyond the first they repeat the last found.
    const auto many = findOmega(rows, 50, 0.05, 0, 1000000);
    ASSERT_EQ(many.size(), 1000001u);
    EXPECT_EQ(many[50].omega, 2.5);
    EXPECT_EQ(many[1000000].omega, 2.5);
    EXPECT_EQ(many[1000000].amp, 0.0);
}

// ---- Rebuilt time history ----

struct Term {
    double w, re, im;
};

// The plain loop with tau accumulated, as the window's "Accel" runs it.
std::vector<double> plainHistory(const std::vector<Term>& terms, double dw, double dtau, std::int64_t rows) {
    std::vector<double> acc(static_cast<std::size_t>(rows) + 1, 0.0);
    double tau = 0;
    for (std::int64_t i = 1; i <= rows; ++i) {
        tau = tau + dtau;
        double sum = 0;
        for (const Term& t : terms) sum = sum + t.re * std::cos(tau * t.w) * dw + dw * (std::sin(tau * t.w) * t.im);
        acc[i] = sum;
    }
    return acc;
}

TEST(FourierRebuild, FromTheSpectrumIsThePlainLoopOnEveryPool) {
    const auto a = randomRecord(800, 8);
    NullProgress none;
    const FourierSpectrum s = fourierSpectrumReference(a, 1, 800, 0.01, 0.05, 300, none);
    std::vector<Term> terms;
    for (int j = 1; j <= 300; ++j) terms.push_back({0.05 * j, s.rows[j].real, s.rows[j].imag});
    const auto expected = plainHistory(terms, 0.05, 0.05, 600);
    for (unsigned workers : {0u, 1u, 4u}) {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        WorkerPool pool(workers);
        RecordingProgress progress;
        const TimeHistory h = rebuildFromSpectrum(s.rows, 300, 0.05, 0.05, 30, progress, pool);
        progress.expectRun(600);
        EXPECT_EQ(h.rows, 600);
        ASSERT_EQ(h.acc.size(), 601u);
        EXPECT_EQ(h.acc, expected);
        EXPECT_EQ(h.deltaOmega, 0.05);
        double tau = 0;
        for (int i = 1; i <= 600; ++i) {
            tau = tau + 0.05;
            ASSERT_EQ(h.t[i], roundHalfEven(tau, 2)) << i;
            ASSERT_EQ(h.accel[i], roundHalfEven(expected[i] * (1 / 3.14159265358979), 5)) << i;
        }
        EXPECT_EQ(h.t[600], 30.0);
    }
}

// A progress display that fails (a window that throws while it repaints) ends the run with its
// failure; the workers must have left the run's data by then.
class FailingProgress final : public ProgressSink {
public:
    void begin(int) override {}
    void advance() override {
        if (++advances == 3) throw std::runtime_error("progress failed");
    }
    void end(int) override {}
    int advances = 0;
};

TEST(FourierFailingProgress, EndsEveryFastPathWithItsFailure) {
    const auto a = randomRecord(4000, 12);
    NullProgress none;
    const FourierSpectrum s = fourierSpectrumReference(a, 1, 400, 0.01, 0.05, 300, none);
    WorkerPool pool(4);
    for (int round = 0; round < 3; ++round) {  // the pool stays usable after each failure
        FailingProgress spectrum, history;
        EXPECT_THROW(fourierSpectrum(a, 1, 4000, 0.01, 0.05, 12000, spectrum, pool), std::runtime_error);
        EXPECT_EQ(spectrum.advances, 3) << "progress goes on after it has failed";
        EXPECT_THROW(rebuildFromSpectrum(s.rows, 300, 0.05, 0.01, 100, history, pool), std::runtime_error);
        EXPECT_EQ(history.advances, 3);
    }
    RecordingProgress progress;
    const FourierSpectrum again = fourierSpectrum(a, 1, 400, 0.01, 0.05, 300, progress, pool);
    progress.expectRun(300);
    for (int j = 1; j <= 300; ++j) EXPECT_EQ(again.rows[j].amp, s.rows[j].amp) << j;
}

TEST(FourierRebuild, OneFrequencyGivesItsCosineAndSine) {
    // Only row 40 (2 rad/s at dw 0.05) is non-zero: a(tau) = dw (Re cos 2 tau + Im sin 2 tau) / pi.
    std::vector<FourierRow> rows(101);
    rows[40] = {0.3, -0.2, 0.3606, 2.0};
    NullProgress none;
    const TimeHistory h = rebuildFromSpectrum(rows, 100, 0.05, 0.1, 5, none);
    ASSERT_EQ(h.rows, 50);
    for (int i = 1; i <= 50; ++i) {
        const double tau = 0.1 * i;
        EXPECT_NEAR(h.acc[i], 0.05 * (0.3 * std::cos(2 * tau) - 0.2 * std::sin(2 * tau)), 1e-14);
        EXPECT_NEAR(h.accel[i], h.acc[i] / 3.14159265358979, 5.1e-6);
    }
}

TEST(FourierRebuild, StepsRunWhileTheyFitTheDurationWithArraysToTheRoundedCount) {
    struct Case {
        double duration, dtau;
        std::int64_t rows;
        std::size_t size;
    };
    const Case cases[] = {{1, 0.3, 3, 4}, {1, 0.4, 2, 3}, {1.1, 0.2, 5, 7}, {0.01, 0.05, 0, 1}};
    std::vector<FourierRow> rows(11, FourierRow{0.1, 0.1, 0.1414, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " / " << c.dtau);
        RecordingProgress progress;
        const TimeHistory h = rebuildFromSpectrum(rows, 10, 0.5, c.dtau, c.duration, progress);
        progress.expectRun(static_cast<int>(c.rows));
        EXPECT_EQ(h.rows, c.rows);
        EXPECT_EQ(h.t.size(), c.size);
        EXPECT_EQ(h.accel.size(), c.size);
        for (std::size_t i = static_cast<std::size_t>(c.rows) + 1; i < c.size; ++i) EXPECT_EQ(h.acc[i], 0.0);
    }
}

TEST(FourierRebuild, FromFoundFrequenciesALargerOmegaStepTakesThePlaceOfDeltaOmega) {
    std::vector<FoundFrequency> found(4);
    found[1] = {0.4, 0.1, 0.4123, 10, 0.63};
    found[2] = {-0.2, 0.3, 0.3606, 25, 0.25};
    found[3] = {9, 9, 9, 3, 2.09};  // beyond the count used
    const std::vector<Term> terms = {{10, 0.4, 0.1}, {25, -0.2, 0.3}};
    NullProgress none;

    const TimeHistory wider = rebuildFromFound(found, 2, 0.05, 0.2, 0.05, 3, none);
    EXPECT_EQ(wider.deltaOmega, 0.2);
    EXPECT_EQ(wider.acc, plainHistory(terms, 0.2, 0.05, 60));

    const TimeHistory kept = rebuildFromFound(found, 2, 0.05, 0.01, 0.05, 3, none);
    EXPECT_EQ(kept.deltaOmega, 0.05);
    EXPECT_EQ(kept.acc, plainHistory(terms, 0.05, 0.05, 60));

    // No term is summed: the step stays as it was.
    const TimeHistory none0 = rebuildFromFound(found, 0, 0.05, 0.2, 0.05, 3, none);
    EXPECT_EQ(none0.deltaOmega, 0.05);
    EXPECT_EQ(none0.acc, std::vector<double>(61, 0.0));
}

TEST(FourierRebuild, RefusesUnusableStepsDurationsAndRows) {
    const std::vector<FourierRow> rows(11);
    const std::vector<FoundFrequency> found(3);
    NullProgress none;
    const auto refused = [](const std::function<void()>& f, const char* message) {
        try {
            f();
            ADD_FAILURE() << "not refused: " << message;
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(message));
        }
    };
    refused([&] { rebuildFromSpectrum(rows, 10, 0.05, 0, 30, none); }, "Delta t");
    refused([&] { rebuildFromSpectrum(rows, 10, 0.05, nan, 30, none); }, "Delta t");
    refused([&] { rebuildFromSpectrum(rows, 10, 0.05, 0.05, -1, none); }, "Time(Sec)");
    refused([&] { rebuildFromSpectrum(rows, 10, 0.05, 0.05, nan, none); }, "Time(Sec)");
    refused([&] { rebuildFromSpectrum(rows, 10, 0, 0.05, 30, none); }, "Delta omega");
    refused([&] { rebuildFromSpectrum(rows, 10, 0.05, 0.5, 500000.5, none); }, "1000000");
    refused([&] { rebuildFromSpectrum(rows, 11, 0.05, 0.05, 30, none); }, "GO");
    refused([&] { rebuildFromFound(found, 3, 0.05, 0, 0.05, 30, none); }, "Find Omega");
    // Exactly a million steps are allowed.
    EXPECT_EQ(rebuildFromSpectrum(rows, 0, 0.05, 0.5, 500000, none).rows, 1000000);
}

}  // namespace
}  // namespace quelvar
