#include "base/Error.h"
#include "capacity/DemandSpectrum.h"
#include "spectra/PeriodSaFile.h"
#include "text/Numbers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace quelvar {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

CapacityTable capacityWithPeriods(std::initializer_list<const char*> periods) {
    CapacityTable table;
    int step = 1;
    for (const char* t : periods) {
        table.rows.push_back({std::to_string(step++), t, " 5", " 10", " 0.3", " 0", " 0", " 0.8", " 1.3"});
    }
    return table;
}

std::string errorOf(const auto& run) {
    try {
        run();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

TEST(DemandSpectrumTest, DefaultsKeepEachOrdinateWithItsPeriod) {
    const DemandSpectrum s = computeDemandSpectrum({});
    EXPECT_EQ(s.specCount, 200);
    ASSERT_EQ(s.designT.size(), 201u);
    EXPECT_EQ(s.designT[0], 0);
    EXPECT_DOUBLE_EQ(s.designSa[1], 1.15);  // 1 x (1.5 x 0.01 / 0.1 + 1), computed at 0.01 s
    EXPECT_EQ(s.designT[1], 0.01);
    EXPECT_EQ(s.designT[2], 0.03);
    EXPECT_EQ(s.designT[100], 1.99);  // 0.01 + 99 x 0.02 to 15 digits, not the repeated sum
    EXPECT_EQ(s.designT[200], 3.99);
    // Computed at the repeated sum, a few ulps from the period it is stored with.
    EXPECT_NEAR(s.designSa[200], 2.5 * std::pow(0.4 / 3.99, 2.0 / 3.0), 1e-14);
    for (std::size_t k = 1; k <= 200; ++k) {
        ASSERT_NEAR(s.designSa[k], demandAcceleration(Soil::I, DemandRisk::Low, 1, s.designT[k]), 1e-14) << k;
    }
}

TEST(DemandSpectrumTest, SoilAndRiskBranches) {
    struct Case {
        Soil soil;
        DemandRisk risk;
        double S, T0, Ts;
    };
    const Case cases[] = {
        {Soil::I, DemandRisk::High, 1.5, 0.1, 0.4},     {Soil::II, DemandRisk::Low, 1.5, 0.1, 0.5},
        {Soil::III, DemandRisk::High, 1.75, 0.15, 0.7}, {Soil::IV, DemandRisk::Low, 2.25, 0.15, 1.0},
        {Soil::IV, DemandRisk::High, 1.75, 0.15, 1.0},
    };
    const double a = 0.3;
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(demandAcceleration(c.soil, c.risk, a, 0), a);
        EXPECT_DOUBLE_EQ(demandAcceleration(c.soil, c.risk, a, c.T0 / 2), a * (c.S / 2 + 1));
        EXPECT_DOUBLE_EQ(demandAcceleration(c.soil, c.risk, a, c.T0), a * (c.S + 1));
        EXPECT_DOUBLE_EQ(demandAcceleration(c.soil, c.risk, a, c.Ts), a * (c.S + 1));
        EXPECT_DOUBLE_EQ(demandAcceleration(c.soil, c.risk, a, 8 * c.Ts), a * (c.S + 1) / 4);  // (1/8)^(2/3)
        EXPECT_TRUE(std::isnan(demandAcceleration(c.soil, c.risk, a, -0.01)));
    }
}

TEST(DemandSpectrumTest, StartPeriodsAndRefusedBoxes) {
    DemandBoxes boxes;
    boxes.tstart = "0";  // repeated addition overshoots 4, so 200 periods fit
    const DemandSpectrum fromZero = computeDemandSpectrum(boxes);
    EXPECT_EQ(fromZero.designT[200], 3.98);
    EXPECT_DOUBLE_EQ(fromZero.designSa[1], 1.0);

    boxes.tstart = "-0.04";  // two skipped periods still take places
    EXPECT_THAT(errorOf([&] { computeDemandSpectrum(boxes); }), HasSubstr("more periods"));
    boxes.tstart = "-1E9";  // refused at the first place beyond specCount, not after 5E10 steps
    EXPECT_THAT(errorOf([&] { computeDemandSpectrum(boxes); }), HasSubstr("more periods"));

    boxes = {};
    boxes.xscale = "0.35g";
    EXPECT_THAT(errorOf([&] { computeDemandSpectrum(boxes); }), HasSubstr("\"Scale(A)\""));
    boxes = {};
    boxes.xstep = "0";
    EXPECT_THROW(computeDemandSpectrum(boxes), Error);
}

TEST(CalculareSaTest, FillsTheFourColumns) {
    const DemandSpectrum s = computeDemandSpectrum({});
    const CapacityTable capacity = capacityWithPeriods({" 0.6088", " 0", " 3.99", " 0.02", " 0.01"});
    const DemandTable table = calculare_sa(s, capacity, "0.02", "4");
    EXPECT_EQ(table.rowCount(), 201u);
    EXPECT_EQ(table.periodRows, 200u);
    EXPECT_EQ(table.rows[0][demTeff], " 0.6088");  // copied unchanged
    const double at0608 = s.designSa[30] + (0.6088 - 0.59) * (s.designSa[31] - s.designSa[30]) / 0.02;
    EXPECT_NEAR(leadingNumber(table.rows[0][demSa]), at0608, 1e-14);
    EXPECT_EQ(table.rows[1][demSa], "0");                            // Te = 0
    EXPECT_EQ(table.rows[2][demSa], shortestText(s.designSa[200]));  // the last period counts inside
    EXPECT_EQ(table.rows[3][demSa], shortestText((s.designSa[1] + s.designSa[2]) / 2));
    EXPECT_EQ(table.rows[4][demSa], shortestText(1.15));
    EXPECT_EQ(table.rows[5][demSa], "");  // no capacity row

    EXPECT_EQ(table.rows[0][demT], "0.02");
    EXPECT_EQ(table.rows[199][demT], "4");
    EXPECT_EQ(table.rows[0][demSA], table.rows[3][demSa]);       // 0.02 s, between 0.01 and 0.03
    const double at398 = leadingNumber(table.rows[198][demSA]);  // between the ordinates of 3.97 and 3.99 s
    EXPECT_GT(at398, s.designSa[200]);
    EXPECT_LT(at398, s.designSa[199]);
    EXPECT_EQ(table.rows[199][demSA], "");
}

TEST(CalculareSaTest, FailuresAndGrowth) {
    const DemandSpectrum s = computeDemandSpectrum({});
    EXPECT_EQ(errorOf([&] { calculare_sa(s, capacityWithPeriods({" 1"}), "0", "4"); }), "Error Time Step");
    EXPECT_THAT(errorOf([&] {
                    calculare_sa(s, capacityWithPeriods({" 1", " 4.5"}), "0.02", "4");
                }),
                HasSubstr("Teff = 4.5 s (row 2)"));
    EXPECT_THAT(errorOf([&] { calculare_sa(s, capacityWithPeriods({" 0.005"}), "0.02", "4"); }), HasSubstr("0.005"));
    EXPECT_THAT(errorOf([&] { calculare_sa(DemandSpectrum{}, capacityWithPeriods({" 1"}), "0.02", "4"); }),
                HasSubstr("no demand spectrum"));
    EXPECT_THAT(errorOf([&] { calculare_sa(s, capacityWithPeriods({" 1"}), "0.02", "4s"); }), HasSubstr("\"T end\""));

    // More capacity rows than periods: the table grows; the period rows stay those of T end / step.
    const DemandTable grown = calculare_sa(s, capacityWithPeriods({" 1", " 1.5", " 2", " 2.5"}), "1", "2");
    EXPECT_EQ(grown.rowCount(), 5u);
    EXPECT_EQ(grown.periodRows, 2u);
    EXPECT_EQ(grown.rows[1][demT], "2");
    EXPECT_EQ(grown.rows[1][demSA], "");
    EXPECT_EQ(grown.rows[2][demT], "");
    EXPECT_EQ(grown.rows[3][demTeff], " 2.5");
}

TEST(CalculareSaTest, FileSpectrumLastWriteWinsAndPadIsNoPeriod) {
    const fs::path path = fs::temp_directory_path() / ("quelvar-demand-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path, std::ios::binary) << "0.1 1\r\n0.3 3\r\n0.2\t2\r\n0.4 6\r\n";
    const DemandSpectrum s = readDemandSpectrumFile(path);
    fs::remove(path);
    EXPECT_TRUE(s.fromFile);
    ASSERT_EQ(s.designT.size(), 6u);

    const DemandTable table = calculare_sa(s, capacityWithPeriods({" 0.25", " 0.4", " 0"}), "0.1", "0.5");
    EXPECT_EQ(table.rows[0][demSa], "3");  // (0.2, 0.4) is the last interval holding 0.25
    EXPECT_EQ(table.rows[1][demSa], "6");
    EXPECT_EQ(table.rows[2][demSa], "0");
    EXPECT_EQ(table.rows[0][demSA], "1");
    EXPECT_EQ(table.rows[3][demSA], "6");
    EXPECT_THAT(errorOf([&] { calculare_sa(s, capacityWithPeriods({" 0.45"}), "0.1", "0.5"); }), HasSubstr("0.45"));
}

}  // namespace
}  // namespace quelvar
