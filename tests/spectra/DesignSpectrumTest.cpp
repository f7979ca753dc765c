#include "base/Error.h"
#include "base/ProjectState.h"
#include "spectra/DesignSpectrum.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace quelvar {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

ProjectState spectrum(Soil soil, Hazard hazard, double a, double tStart, double tEnd, double step) {
    ProjectState state;
    computeDesignSpectrum(state, soil, hazard, a, tStart, tEnd, step);
    return state;
}

// ---- The worked values of the default grid ----

TEST(DesignSpectrum, SoilILowOnTheDefaultGrid) {
    const ProjectState s = spectrum(Soil::I, Hazard::Low, 0.2, 0.01, 4, 0.01);
    EXPECT_EQ(s.scaleA, 0.2);
    ASSERT_EQ(s.specCount, 400);
    ASSERT_EQ(s.designSa.size(), 401u);
    EXPECT_EQ(s.designSa[0], 0);
    EXPECT_DOUBLE_EQ(s.designSa[1], 0.23);          // rising branch: (1 + 0.1 x 1.5) x 0.2
    EXPECT_DOUBLE_EQ(s.designSa[10], 0.5);          // T = 0.09999999999999999, still rising
    EXPECT_EQ(s.designSa[40], 0.4999999999999998);  // T = 0.4000000000000002, falling already
    EXPECT_NEAR(s.designSa[100], 0.213333, 1e-6);   // (0.4 / 1) x 0.5 x (1 + 0.4 x 0.6 / 3.6)
    // The 400th period is 3.9999999999999587, just below 4: N is still on its slope.
    EXPECT_NEAR(s.designSa[400], 0.4 / 4 * 0.5 * 1.4, 1e-13);
    EXPECT_GT(s.designSa[400], 0);
}

TEST(DesignSpectrum, SoilIVVeryHighPlateau) {
    const ProjectState s = spectrum(Soil::IV, Hazard::VeryHigh, 0.35, 0.01, 4, 0.01);
    for (int k = 16; k <= 99; ++k) EXPECT_DOUBLE_EQ(s.designSa[k], 0.9625) << "k = " << k;
    EXPECT_LT(s.designSa[14], 0.9625);   // below T0 = 0.15
    EXPECT_LT(s.designSa[101], 0.9625);  // beyond Ts = 1
}

// ---- Where the grid ends ----

struct GridCase {
    double tStart, tEnd, step;
    int specCount;
    int periods;  // elements 1 .. periods are computed, the rest stay 0
};

class DesignSpectrumGrid : public testing::TestWithParam<GridCase> {};

TEST_P(DesignSpectrumGrid, CountAndFilledElements) {
    const GridCase& c = GetParam();
    const ProjectState s = spectrum(Soil::II, Hazard::High, 0.3, c.tStart, c.tEnd, c.step);
    ASSERT_EQ(s.specCount, c.specCount);
    ASSERT_EQ(s.designSa.size(), std::size_t(c.specCount) + 1);
    for (int k = 1; k <= c.specCount; ++k) {
        if (k <= c.periods)
            EXPECT_GT(s.designSa[k], 0) << "k = " << k;
        else
            EXPECT_EQ(s.designSa[k], 0) << "k = " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, DesignSpectrumGrid,
                         testing::Values(GridCase{0.01, 4, 0.01, 400, 400},
                                         GridCase{0.01, 4.005, 0.01, 400, 400},  // 400.5 rounds to the even 400
                                         GridCase{0.01, 3.995, 0.01, 400,
                                                  399},  // 399.5 rounds to 400, 399 periods reach it
                                         GridCase{0.01, 0.004, 0.01, 0, 0},   // a grid of no periods
                                         GridCase{0.05, 1, 0.01, 100, 95}));  // a later start leaves the tail empty

// Starting at 0 gives one period more than specCount (0, 0.01, ... 0.05): the grid stops there.
TEST(DesignSpectrum, AGridStartingAtZeroStopsAtSpecCount) {
    const ProjectState s = spectrum(Soil::I, Hazard::Low, 0.2, 0, 0.05, 0.01);
    ASSERT_EQ(s.designSa.size(), 6u);
    EXPECT_DOUBLE_EQ(s.designSa[1], 0.2);                    // T = 0: S0 x A
    EXPECT_DOUBLE_EQ(s.designSa[5], (1 + 0.4 * 1.5) * 0.2);  // T = 0.04, the fifth period
}

// ---- Every soil and hazard against the formula written another way ----

struct Constants {
    Soil soil;
    Hazard hazard;
    double t0, ts, s, s0, nAt4;
};

// Sa = A x B x N with B the lower of the line from S0 to S + 1 over 0 .. T0 and the curve
// (S + 1) min(1, Ts / T), and N interpolated between 1 at Ts and its end value at 4 s.
double referenceSa(const Constants& c, double a, double t) {
    const double b = t < c.t0 ? c.s0 + (c.s + 1 - c.s0) * t / c.t0 : (c.s + 1) * std::min(1.0, c.ts / t);
    const double n = 1 + (c.nAt4 - 1) * std::clamp((t - c.ts) / (4 - c.ts), 0.0, 1.0);
    return a * b * n;
}

class DesignSpectrumTable : public testing::TestWithParam<Constants> {};

TEST_P(DesignSpectrumTable, MatchesTheFormula) {
    const Constants& c = GetParam();
    const double a = defaultScaleA(c.hazard);
    const double step = 0.01;
    const ProjectState s = spectrum(c.soil, c.hazard, a, step, 6, step);
    ASSERT_EQ(s.specCount, 600);
    EXPECT_EQ(s.scaleA, a);
    for (int k = 1; k <= 600; ++k) {
        const double t = k * step;
        EXPECT_NEAR(s.designSa[k], referenceSa(c, a, t), 1e-12) << "T = " << t;
    }
}

constexpr double low = 1.4, high = 1.7;
INSTANTIATE_TEST_SUITE_P(SoilsAndHazards, DesignSpectrumTable,
                         testing::Values(Constants{Soil::I, Hazard::Low, 0.1, 0.4, 1.5, 1, low},
                                         Constants{Soil::I, Hazard::Moderate, 0.1, 0.4, 1.5, 1, low},
                                         Constants{Soil::I, Hazard::High, 0.1, 0.4, 1.5, 1, high},
                                         Constants{Soil::I, Hazard::VeryHigh, 0.1, 0.4, 1.5, 1, high},
                                         Constants{Soil::II, Hazard::Low, 0.1, 0.5, 1.5, 1, low},
                                         Constants{Soil::II, Hazard::Moderate, 0.1, 0.5, 1.5, 1, low},
                                         Constants{Soil::II, Hazard::High, 0.1, 0.5, 1.5, 1, high},
                                         Constants{Soil::II, Hazard::VeryHigh, 0.1, 0.5, 1.5, 1, high},
                                         Constants{Soil::III, Hazard::Low, 0.15, 0.7, 1.75, 1.1, low},
                                         Constants{Soil::III, Hazard::Moderate, 0.15, 0.7, 1.75, 1.1, low},
                                         Constants{Soil::III, Hazard::High, 0.15, 0.7, 1.75, 1.1, high},
                                         Constants{Soil::III, Hazard::VeryHigh, 0.15, 0.7, 1.75, 1.1, high},
                                         Constants{Soil::IV, Hazard::Low, 0.15, 1.0, 2.25, 1.3, low},
                                         Constants{Soil::IV, Hazard::Moderate, 0.15, 1.0, 2.25, 1.3, low},
                                         Constants{Soil::IV, Hazard::High, 0.15, 1.0, 1.75, 1.1, high},
                                         Constants{Soil::IV, Hazard::VeryHigh, 0.15, 1.0, 1.75, 1.1, high}));

TEST(DesignSpectrum, DefaultScaleAOfEachHazard) {
    EXPECT_EQ(defaultScaleA(Hazard::Low), 0.2);
    EXPECT_EQ(defaultScaleA(Hazard::Moderate), 0.25);
    EXPECT_EQ(defaultScaleA(Hazard::High), 0.3);
    EXPECT_EQ(defaultScaleA(Hazard::VeryHigh), 0.35);
}

// ---- Reading the spectrum from a file ----

class SpectrumFolder : public testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("quelvar-spectra-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }

    fs::path write(const std::string& name, const std::string& text) const {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(SpectrumFolder, ATenLineFileFillsTheFirstTenPeriods) {
    // Mixed line ends; each line by the leading-number rule.
    const fs::path path = write("ten.txt", "0.23\r\n0.5 g\n  0.45\r0.4\r\nabc\r\n1E-1\r\n0,7\r\n-0.2\r\n\r\n0.125\r\n");
    ProjectState s;
    s.scaleA = 0.6;
    readDesignSpectrum(s, path, 4, 0.01);
    ASSERT_EQ(s.specCount, 400);
    ASSERT_EQ(s.designSa.size(), 401u);
    const std::vector<double> head(s.designSa.begin(), s.designSa.begin() + 11);
    EXPECT_EQ(head, (std::vector<double>{0, 0.23, 0.5, 0.45, 0.4, 0, 0.1, 0, -0.2, 0, 0.125}));
    EXPECT_TRUE(std::all_of(s.designSa.begin() + 11, s.designSa.end(), [](double v) { return v == 0; }));
    EXPECT_EQ(s.scaleA, 0.6);  // reading leaves A alone
}

TEST_F(SpectrumFolder, AByteOrderMarkIsNotPartOfTheFirstLine) {
    // Saved by an editor on Windows: without the mark's skip the first period reads 0.
    const fs::path path = write("marked.txt", "\xEF\xBB\xBF" "0.35\r\n0.4\r\n");
    ProjectState s;
    readDesignSpectrum(s, path, 0.02, 0.01);
    EXPECT_EQ(s.designSa, (std::vector<double>{0, 0.35, 0.4}));
}

TEST_F(SpectrumFolder, LinesAfterSpecCountAreNotRead) {
    const fs::path path = write("long.txt", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
    ProjectState s;
    readDesignSpectrum(s, path, 0.03, 0.01);
    EXPECT_EQ(s.specCount, 3);
    EXPECT_EQ(s.designSa, (std::vector<double>{0, 1, 2, 3}));
}

// ---- Refusals: nothing changes ----

ProjectState withSpectrum() {
    ProjectState s;
    s.specCount = 2;
    s.designSa = {0, 0.5, 0.4};
    s.scaleA = 0.3;
    return s;
}

void expectUnchanged(const ProjectState& s) {
    EXPECT_EQ(s.specCount, 2);
    EXPECT_EQ(s.designSa, (std::vector<double>{0, 0.5, 0.4}));
    EXPECT_EQ(s.scaleA, 0.3);
}

struct RefusalCase {
    const char* name;
    double tEnd, step;
    const char* message;
};

class DesignSpectrumRefusal : public SpectrumFolder, public testing::WithParamInterface<RefusalCase> {};

TEST_P(DesignSpectrumRefusal, ComputingAndReadingRefuse) {
    const RefusalCase& c = GetParam();
    const fs::path path = write("spectrum.txt", "0.1\r\n0.2\r\n");
    ProjectState s = withSpectrum();
    try {
        computeDesignSpectrum(s, Soil::I, Hazard::Low, 0.2, c.step, c.tEnd, c.step);
        ADD_FAILURE() << "computing was not refused";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
    expectUnchanged(s);
    try {
        readDesignSpectrum(s, path, c.tEnd, c.step);
        ADD_FAILURE() << "reading was not refused";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
    expectUnchanged(s);
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
INSTANTIATE_TEST_SUITE_P(Grids, DesignSpectrumRefusal,
                         testing::Values(RefusalCase{"ZeroStep", 4, 0, "greater than 0"},
                                         RefusalCase{"NegativeStep", 4, -0.01, "greater than 0"},
                                         RefusalCase{"StepNotANumber", 4, nan, "greater than 0"},
                                         RefusalCase{"TooFine", 4, 0.00001, "at most 100000 periods"},
                                         RefusalCase{"JustTooFine", 100000.5, 1, "at most 100000 periods"},
                                         RefusalCase{"InfiniteEnd", inf, 0.01, "at most 100000 periods"},
                                         RefusalCase{"NegativeEnd", -1, 0.01, "must not be negative"},
                                         RefusalCase{"EndNotANumber", nan, 0.01, "must be a number"}),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(DesignSpectrum, TheFinestGridIsAccepted) {
    const ProjectState s = spectrum(Soil::III, Hazard::Moderate, 0.25, 1, 100000, 1);
    EXPECT_EQ(s.specCount, 100000);
    EXPECT_GT(s.designSa[100000], 0);
}

TEST_F(SpectrumFolder, AnUnusableFileIsRefusedWithItsReason) {
    ProjectState s = withSpectrum();
    try {
        readDesignSpectrum(s, folder / "missing.txt", 4, 0.01);
        ADD_FAILURE() << "a missing file was read";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("missing.txt"));
        EXPECT_THAT(e.what(), HasSubstr("No such file"));
    }
    expectUnchanged(s);

    const fs::path binary = write("binary.txt", std::string("0.1\r\n\0\0\x01", 8));
    EXPECT_THROW(readDesignSpectrum(s, binary, 4, 0.01), Error);
    EXPECT_THROW(readDesignSpectrum(s, folder, 4, 0.01), Error);  // a folder
    // A huge file (sparse here, so it takes no disk) is refused before it is read.
    const fs::path huge = write("huge.txt", "0.5\r\n");
    fs::resize_file(huge, std::uintmax_t{2} << 30);
    try {
        readDesignSpectrum(s, huge, 4, 0.01);
        ADD_FAILURE() << "not refused";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("holds 2147483648 bytes; at most 67108864 bytes"));
    }
    expectUnchanged(s);
}

}  // namespace
}  // namespace quelvar
