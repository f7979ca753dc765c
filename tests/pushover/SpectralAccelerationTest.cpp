#include "base/Error.h"
#include "base/ProjectState.h"
#include "pushover/SpectralAcceleration.h"
#include "spectra/DesignSpectrum.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace quelvar {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

CalculatorSpectrum spectrumOf(const char* tstart, const char* tend = "4", const char* xstep = "0.01",
                              Soil soil = Soil::I, Hazard hazard = Hazard::Low, const char* xscale = "1") {
    CalculateSaBoxes boxes;
    boxes.tstart = tstart;
    boxes.tend = tend;
    boxes.xstep = xstep;
    boxes.soil = soil;
    boxes.hazard = hazard;
    boxes.xscale = xscale;
    return computeCalculatorSpectrum(boxes);
}

std::string failureOf(const CalculatorSpectrum& s, const char* xstep, double te) {
    try {
        calculateSa(s, xstep, te);
    } catch (const Error& e) {
        return e.what();
    }
    return "(no failure)";
}

// ---- Show Diagram ----

TEST(CalculatorSpectrum, DefaultsPairEachOrdinateWithItsPeriod) {
    const CalculatorSpectrum s = computeCalculatorSpectrum(CalculateSaBoxes{});
    ASSERT_EQ(s.specCount, 400);
    ASSERT_EQ(s.designT.size(), 401u);
    EXPECT_EQ(s.scaleA, 1);
    EXPECT_FALSE(s.fromFile);
    // The periods are the decimals 0.01 k exactly, read from their text.
    for (int k = 1; k <= 400; ++k) {
        const std::string decimal =
            std::to_string(k / 100) + "." + std::to_string(k % 100 / 10) + std::to_string(k % 10);
        ASSERT_EQ(s.designT[k], std::strtod(decimal.c_str(), nullptr)) << "k = " << k;
    }
    // The ordinates are those of the design spectrum's rule on the same loop.
    ProjectState reference;
    computeDesignSpectrum(reference, Soil::I, Hazard::Low, 1, 0.01, 4, 0.01);
    EXPECT_EQ(s.designSa, reference.designSa);
    EXPECT_EQ(s.designT[0], 0);
}

TEST(CalculatorSpectrum, HazardOptionsUseTheLowAndHighRows) {
    // Soil IV differs by hazard on its plateau: (S + 1) A with S 2.25 (Low) or 1.75 (High).
    EXPECT_DOUBLE_EQ(spectrumOf("0.01", "4", "0.01", Soil::IV, Hazard::Low, "0.5").designSa[50], 3.25 * 0.5);
    EXPECT_DOUBLE_EQ(spectrumOf("0.01", "4", "0.01", Soil::IV, Hazard::High, "0.5").designSa[50], 2.75 * 0.5);
    ProjectState reference;
    computeDesignSpectrum(reference, Soil::III, Hazard::High, 0.3, 0.01, 4, 0.01);
    EXPECT_EQ(spectrumOf("0.01", "4", "0.01", Soil::III, Hazard::High, "0.3").designSa, reference.designSa);
}

TEST(CalculatorSpectrum, AStartOtherThanTheStepKeepsEachOrdinateWithItsOwnPeriod) {
    const CalculatorSpectrum s = spectrumOf("0.5");
    ASSERT_EQ(s.designT.size(), 401u);
    EXPECT_EQ(s.designT[1], 0.5);
    EXPECT_EQ(s.designSa[1], designAcceleration(Soil::I, Hazard::Low, 1, 0.5));
    EXPECT_EQ(s.designT[351], 4);  // the loop's 351st period is 3.9999999999999587
    EXPECT_GT(s.designSa[351], 0);
    EXPECT_EQ(s.designT[352], 0);  // elements the loop does not reach stay 0
    EXPECT_EQ(s.designSa[400], 0);
    EXPECT_EQ(calculateSa(s, "0.01", 4), s.designSa[351]);
    EXPECT_THAT(failureOf(s, "0.01", 0.3), HasSubstr("(0.5 to 4 s)"));

    // A start of 0 that fits: T end 3.995 makes 400 places (399.5 rounds to even) for 400 periods.
    const CalculatorSpectrum zero = spectrumOf("0", "3.995");
    EXPECT_EQ(zero.designT[1], 0);
    EXPECT_EQ(zero.designSa[1], 1);  // S0 x A at T = 0
    EXPECT_EQ(zero.designT[400], 3.99);
}

TEST(CalculatorSpectrum, RefusedGrids) {
    const struct {
        const char *tstart, *tend, *xstep, *xscale, *says;
    } cases[] = {
        {"0", "4", "0.01", "1", "than the 400 places"},  // 401 periods
        {"-1", "4", "0.01", "1", "than the 400 places"},
        {"-1E+300", "4", "0.01", "1", "than the 400 places"},  // ends although the sum never moves
        {"0.01", "4", "0", "1", "step must be a number greater than 0"},
        {"0.01", "-1", "0.01", "1", "must not be negative"},
        {"0.01", "4", "0.00001", "1", "at most 100000 periods"},
        {"0.01", "4", "0.01", "1e400", "\"Scale(A) =\""},
    };
    for (const auto& c : cases) {
        try {
            spectrumOf(c.tstart, c.tend, c.xstep, Soil::I, Hazard::Low, c.xscale);
            ADD_FAILURE() << c.says;
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.says));
        }
    }
}

// ---- Calculate Sa ----

TEST(CalculateSa, OnTheDefaultSpectrum) {
    const CalculatorSpectrum s = computeCalculatorSpectrum(CalculateSaBoxes{});
    EXPECT_EQ(calculateSa(s, "0.01", 0.5), s.designSa[50]);
    EXPECT_EQ(calculateSa(s, "0.01", 4), s.designSa[400]);  // the last period reads its own Sa
    EXPECT_EQ(calculateSa(s, "0.01", 0.01), s.designSa[1]);
    EXPECT_EQ(calculateSa(s, "0.01", 0), 0);
    EXPECT_NEAR(calculateSa(s, "0.01", 0.505), (s.designSa[50] + s.designSa[51]) / 2, 1e-12);
    EXPECT_NEAR(calculateSa(s, "0.01", 3.995), (s.designSa[399] + s.designSa[400]) / 2, 1e-12);
    EXPECT_EQ(saText(calculateSa(s, "0.01", 0.2)), "2.5000");  // the plateau (S + 1) A

    EXPECT_THAT(failureOf(s, "0.01", 5), HasSubstr("outside the periods of the spectrum (0.01 to 4 s)"));
    EXPECT_THAT(failureOf(s, "0.01", 0.005), HasSubstr("outside"));
    EXPECT_THAT(failureOf(s, "0.01", -0.5), HasSubstr("outside"));
    for (const char* step : {"0", "", "abc", " 0.0 "}) EXPECT_EQ(failureOf(s, step, 0.5), "Error Time Step");
    EXPECT_EQ(calculateSa(s, "0.02", 0.5), s.designSa[50]);  // any step but 0: the box only guards
}

TEST(CalculateSa, OnAFileSpectrum) {
    const fs::path folder = fs::temp_directory_path() / ("quelvar-calculate-sa-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const auto write = [&](const std::string& name, const std::string& text) {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    CalculatorSpectrum s = spectrumOf("0.01", "4", "0.01", Soil::I, Hazard::Low, "0.35");
    readCalculatorSpectrumFile(s, write("two.txt", "0.1 0.5\r\n0.2 0.75\r\n"));
    EXPECT_TRUE(s.fromFile);
    EXPECT_EQ(s.designT, (std::vector<double>{0, 0.1, 0.2, 0}));
    EXPECT_EQ(s.scaleA, 0.35);  // a file read keeps A and specCount
    EXPECT_EQ(s.specCount, 400);
    EXPECT_EQ(saText(calculateSa(s, "0.01", 0.15)), "0.6250");
    EXPECT_EQ(calculateSa(s, "0.01", 0.2), 0.75);  // the last line
    EXPECT_EQ(calculateSa(s, "0.01", 0.1), 0.5);
    EXPECT_EQ(calculateSa(s, "0.01", 0), 0);
    EXPECT_THAT(failureOf(s, "0.01", 0.25), HasSubstr("(0.1 to 0.2 s)"));  // the zero pad is no period

    // A file whose first period is 0 gives that line's Sa for Te = 0.
    readCalculatorSpectrumFile(s, write("origin.txt", "0 0.3\n0.1 0.5\n"));
    EXPECT_EQ(calculateSa(s, "0.01", 0), 0.3);
    EXPECT_DOUBLE_EQ(calculateSa(s, "0.01", 0.05), 0.4);

    // A file that cannot be read leaves the spectrum as it was.
    const CalculatorSpectrum before = s;
    for (const fs::path& bad : {write("words.txt", "T Sa\n"), folder / "missing.txt"}) {
        EXPECT_THROW(readCalculatorSpectrumFile(s, bad), Error);
        EXPECT_EQ(s.designT, before.designT);
        EXPECT_EQ(s.designSa, before.designSa);
    }
    fs::remove_all(folder);
}

TEST(CalculateSa, SpectraWithoutPeriodsAreFailures) {
    EXPECT_THAT(failureOf(CalculatorSpectrum{}, "0.01", 0.5), HasSubstr("no period"));
    const CalculatorSpectrum none = spectrumOf("0.01", "0.004");  // specCount 0: only element 0
    ASSERT_EQ(none.designT.size(), 1u);
    EXPECT_THAT(failureOf(none, "0.01", 0.5), HasSubstr("no period"));
    const CalculatorSpectrum one = spectrumOf("0.01", "0.01");  // one period
    EXPECT_EQ(calculateSa(one, "0.01", 0.01), one.designSa[1]);
    EXPECT_THAT(failureOf(one, "0.01", 0.005), HasSubstr("outside"));
}

// ---- The plot's readout ----

TEST(CalculatorReadout, ValueOfTheIntervalEndingAtThePointer) {
    const CalculatorSpectrum s = computeCalculatorSpectrum(CalculateSaBoxes{});
    EXPECT_EQ(readoutValue(s, 0.505, Precision::Double), s.designSa[51]);
    EXPECT_EQ(readoutValue(s, 0.005, Precision::Double), s.designSa[1]);  // between element 0 (period 0) and 1
    EXPECT_EQ(readoutValue(s, 0.5, Precision::Double), 0);                // exactly at a period
    EXPECT_EQ(readoutValue(s, 3.995, Precision::Double), 0);              // the last element is not read
    EXPECT_EQ(readoutValue(s, 4.5, Precision::Double), 0);
    EXPECT_EQ(readoutText(s, 0.2049, Precision::Double), "T(Period): 0.20, B.A: 2.50  ");
}

}  // namespace
}  // namespace quelvar
