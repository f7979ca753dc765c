// The chirp-z path of the Fourier spectrum against the plain sum: every shown digit, the export
// byte for byte and the strongest frequencies, on records of many lengths and grids, and on rows
// built to sit on a rounding tie.

#include "base/ProgressSink.h"
#include "base/WorkerPool.h"
#include "fourier/FourierExport.h"
#include "fourier/FourierTransform.h"
#include "text/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <string>
#include <vector>

namespace quelvar {
namespace {

std::vector<double> noise(int lines, unsigned seed, double scale) {
    std::mt19937 random(seed);
    std::normal_distribution<double> normal(0.0, scale);
    std::vector<double> a(static_cast<std::size_t>(lines) + 1, 0.0);
    for (int j = 1; j <= lines; ++j) a[j] = normal(random);
    return a;
}

void expectSameShown(const FourierSpectrum& fast, const FourierSpectrum& plain, std::int32_t n, double deltaOmega) {
    ASSERT_EQ(fast.rows.size(), plain.rows.size());
    int different = 0;
    double omega = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        omega = omega + deltaOmega;
        const FourierRow& f = fast.rows[i];
        const FourierRow& r = plain.rows[i];
        // The shown values are those of the text rounding, halves to even.
        EXPECT_EQ(f.real, roundHalfEven(fast.re[i], 5)) << i;
        EXPECT_EQ(f.imag, roundHalfEven(fast.im[i], 5)) << i;
        EXPECT_EQ(f.amp, roundHalfEven(std::sqrt(fast.re[i] * fast.re[i] + fast.im[i] * fast.im[i]), 4)) << i;
        EXPECT_EQ(f.omega, roundHalfEven(omega, 2)) << i;
        EXPECT_EQ(std::signbit(f.real), std::signbit(roundHalfEven(fast.re[i], 5))) << i;
        EXPECT_EQ(std::signbit(f.imag), std::signbit(roundHalfEven(fast.im[i], 5))) << i;
        if ((f.real != r.real || f.imag != r.imag || f.amp != r.amp || f.omega != r.omega) && ++different <= 3) {
            ADD_FAILURE() << "row " << i << ": " << f.real << " " << f.imag << " " << f.amp << " instead of " << r.real
                          << " " << r.imag << " " << r.amp;
        }
    }
    EXPECT_EQ(different, 0);
    EXPECT_EQ(fast.maxAmp, plain.maxAmp);
    EXPECT_EQ(fast.omegaMax, plain.omegaMax);
    EXPECT_EQ(fourierSpectrumTable(fast.rows, n), fourierSpectrumTable(plain.rows, n));
    const auto foundFast = findOmega(fast.rows, n, deltaOmega, 2 * deltaOmega, 20);
    const auto foundPlain = findOmega(plain.rows, n, deltaOmega, 2 * deltaOmega, 20);
    for (int m = 1; m <= 20; ++m) {
        EXPECT_EQ(foundFast[m].omega, foundPlain[m].omega) << "strongest frequency " << m;
        EXPECT_EQ(foundFast[m].amp, foundPlain[m].amp) << "strongest frequency " << m;
    }
}

struct GridCase {
    const char* name;
    int lines, first;
    double dt;
    double deltaOmega;  // 0: the record's own FFT grid 2 pi / (lines dt)
    int n;
    double scale;
};

class FourierChirpZ : public testing::TestWithParam<GridCase> {};

TEST_P(FourierChirpZ, ShowsExportsAndRanksWhatThePlainSumDoes) {
    const GridCase& c = GetParam();
    const double dw = c.deltaOmega > 0 ? c.deltaOmega : 2 * 3.14159265358979323846 / (c.lines * c.dt);
    NullProgress progress;
    for (unsigned seed : {1u, 2u}) {
        const auto a = noise(c.lines, seed * 977 + static_cast<unsigned>(c.lines), c.scale);
        const FourierSpectrum plain = fourierSpectrumReference(a, c.first, c.lines, c.dt, dw, c.n, progress);
        for (unsigned workers : {0u, 3u}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << workers << " workers");
            WorkerPool pool(workers);
            const FourierSpectrum fast =
                fourierSpectrum(a, c.first, c.lines, c.dt, dw, c.n, progress, pool, FourierKernel::ChirpZ);
            expectSameShown(fast, plain, c.n, dw);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FourierGrids, FourierChirpZ,
                         testing::Values(GridCase{"OneLine", 1, 1, 0.01, 0.05, 40, 0.1},
                                         GridCase{"TwoLines", 2, 1, 0.01, 0.3, 40, 0.1},
                                         GridCase{"TwoLinesFromTheSecond", 2, 2, 0.02, 0.3, 40, 0.1},
                                         GridCase{"Prime7", 7, 1, 0.02, 0.25, 50, 0.1},
                                         GridCase{"PowerOfTwo1024OwnGrid", 1024, 1, 0.01, 0, 512, 0.1},
                                         GridCase{"PowerOfTwo4096", 4096, 1, 0.005, 0.05, 700, 0.1},
                                         GridCase{"Prime4099FromLine37", 4099, 37, 0.01, 0.73, 300, 0.1},
                                         GridCase{"Prime4099OwnGrid", 4099, 1, 0.01, 0, 300, 0.1},
                                         GridCase{"DefaultsExactSteps", 3500, 1, 0.01, 0.125, 1000, 0.1},
                                         GridCase{"Long40000", 40000, 1, 0.005, 0.05, 250, 0.1},
                                         GridCase{"ManyFrequenciesFewLines", 31, 1, 0.01, 0.05, 12001, 0.1},
                                         // Values near 1e5: many lie within the bound of a tie and are summed again.
                                         GridCase{"LargeValues", 3001, 1, 0.005, 0.5, 400, 1e7}),
                         [](const testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

// Rows whose plain sums are rounding ties to within a few units of roundoff: Real and Imag of one
// row at 5 decimals, Amp of another at 4. Two lines per row are set so that the plain sum hits the
// targets; the fast path must show what the plain sum shows on either side of the tie.
TEST(FourierChirpZTie, RowsOnARoundingTieShowThePlainSum) {
    const double dt = 0.01, dw = 0.05;
    const int lines = 2000, n = 600;
    auto a = noise(lines, 5, 0.1);
    NullProgress progress;
    struct Target {
        int row;
        double re, im;
    };
    const Target targets[] = {{137, 0.123455, -0.654325}, {411, 0.00003, 0.00004}};
    // Lines 1, 26, 3 and 28 solve the 4 x 4 linear system of the targets, by Newton steps.
    const int free[4] = {1, 26, 3, 28};
    for (int pass = 0; pass < 4; ++pass) {
        const FourierSpectrum s = fourierSpectrumReference(a, 1, lines, dt, dw, n, progress);
        double m[4][5];
        for (int t = 0; t < 2; ++t) {
            const double w = dw * targets[t].row;
            for (int c = 0; c < 4; ++c) {
                m[2 * t][c] = std::cos(w * free[c] * dt) * dt;
                m[2 * t + 1][c] = std::sin(w * free[c] * dt) * dt;
            }
            m[2 * t][4] = targets[t].re - s.re[targets[t].row];
            m[2 * t + 1][4] = targets[t].im - s.im[targets[t].row];
        }
        for (int p = 0; p < 4; ++p) {  // Gauss-Jordan with partial pivoting
            int best = p;
            for (int r = p + 1; r < 4; ++r) {
                if (std::fabs(m[r][p]) > std::fabs(m[best][p])) best = r;
            }
            std::swap(m[p], m[best]);
            for (int r = 0; r < 4; ++r) {
                if (r == p) continue;
                const double f = m[r][p] / m[p][p];
                for (int c = p; c < 5; ++c) m[r][c] -= f * m[p][c];
            }
        }
        for (int c = 0; c < 4; ++c) a[free[c]] += m[c][4] / m[c][c];
    }
    const FourierSpectrum plain = fourierSpectrumReference(a, 1, lines, dt, dw, n, progress);
    for (const Target& t : targets) {
        ASSERT_NEAR(plain.re[t.row], t.re, 1e-15);
        ASSERT_NEAR(plain.im[t.row], t.im, 1e-15);
    }
    ASSERT_NEAR(std::hypot(plain.re[411], plain.im[411]), 0.00005, 1e-15);
    for (unsigned workers : {0u, 3u}) {
        WorkerPool pool(workers);
        const FourierSpectrum fast = fourierSpectrum(a, 1, lines, dt, dw, n, progress, pool, FourierKernel::ChirpZ);
        expectSameShown(fast, plain, n, dw);
    }
}

}  // namespace
}  // namespace quelvar
