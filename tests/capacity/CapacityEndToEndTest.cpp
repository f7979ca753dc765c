// The capacity spectrum method from the file to the performance point, checked against a
// reference computation written straight from the method's formulas on the fixture's numbers.

#include "capacity/CapacitySpectrum.h"
#include "capacity/CapacityTable.h"
#include "capacity/DemandSpectrum.h"
#include "text/Numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace quelvar {
namespace {

// Soil I: S = 1.5, T0 = 0.1 s, Ts = 0.4 s.
double soilOne(double a, double t) {
    if (t < 0.1) return a * (1 + 15 * t);
    if (t <= 0.4) return 2.5 * a;
    return 2.5 * a * std::cbrt(std::pow(0.4 / t, 2));
}

double round4(double v) { return std::round(v * 1e4) / 1e4; }

TEST(CapacityEndToEndTest, FixtureFileToPerformancePoint) {
    const CapacityTable capacity =
        readCapacityFile(std::filesystem::path(QUELVAR_TEST_DATA) / "capacity" / "capacity.txt");
    DemandBoxes demandBoxes;
    demandBoxes.xscale = "0.3";
    const DemandSpectrum spectrum = computeDemandSpectrum(demandBoxes);
    const DemandTable demand = calculare_sa(spectrum, capacity, "0.02", "4");
    const CapacitySpectrumResult result = calculate({}, capacity, demand);  // mm, T0 0.4358 s, m = 2, type A

    // The reference: the file's numbers to four decimals; the demand interpolated between the
    // ordinates at 0.01, 0.03, ... s; from row m + 1 = 3 on, the bilinear curve of slope k0.
    const std::size_t n = capacity.rows.size();
    std::vector<double> d(n), a(n), T(n), P(n), F(n), SRA(n), SRV(n), Beff(n), dy(n), ay(n);
    for (std::size_t i = 0; i < n; ++i) {
        T[i] = round4(capacity.value(i, capTeff));
        d[i] = round4(capacity.value(i, capSdC));
        a[i] = round4(capacity.value(i, capSaC));
        P[i] = round4(capacity.value(i, capPfFi));
    }
    const std::size_t m = 2;
    const double k0 = a[m] / d[m];
    double area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) area += (d[i] - d[i - 1]) * (a[i] + a[i - 1]) / 2;
        const double es0 = a[i] * d[i] / 2;
        const double B0 = i >= m ? std::max(4 * (area - a[i] * a[i] / (2 * k0)), 0.0) / es0 * 100 / 12.5664 : 0;
        const double K = B0 <= 16.25 ? 1 : 1.13 - 0.51 * B0 / 63.7;
        Beff[i] = 5 + K * B0;
        SRA[i] = std::max(0.33, (3.21 - 0.68 * std::log(Beff[i])) / 2.12);
        SRV[i] = std::max(0.50, (2.31 - 0.41 * std::log(Beff[i])) / 1.65);
        const double slope = i >= m ? k0 : 0;
        dy[i] = (area - a[i] * d[i] / 2) / (slope * d[i] / 2 - a[i] / 2);
        ay[i] = slope * dy[i];
        const std::size_t k = static_cast<std::size_t>((T[i] - 0.01) / 0.02);  // T between 0.01 + 0.02 k and the next
        const double t1 = 0.01 + 0.02 * static_cast<double>(k), t2 = t1 + 0.02;
        const double sa = soilOne(0.3, t1) + (T[i] - t1) * (soilOne(0.3, t2) - soilOne(0.3, t1)) / 0.02;
        const double reduced = sa * (T[i] >= 0.4358 ? SRV[i] : SRA[i]);
        F[i] = std::pow(T[i] / (2 * M_PI), 2) * reduced * 9810 - d[i];
    }
    std::size_t crossings = 0, at = 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (F[i - 1] > 0 && F[i] < 0) ++crossings, at = i;
    }
    ASSERT_EQ(crossings, 1u) << "the fixture crosses once";
    const double t = F[at - 1] / (F[at - 1] - F[at]);
    const auto between = [&](const std::vector<double>& x) { return x[at - 1] + t * (x[at] - x[at - 1]); };
    const double target = (d[at - 1] * P[at - 1]) + t * (d[at] * P[at] - d[at - 1] * P[at - 1]);

    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.capacityRows, n);
    EXPECT_NEAR(result.targetDisplacement, target, 1e-3);  // 2 pi to ten digits and cell rounding
    EXPECT_NEAR(result.SRA, between(SRA), 1e-5);
    EXPECT_NEAR(result.SRV, between(SRV), 1e-5);
    EXPECT_NEAR(result.Beff, between(Beff), 1e-4);
    EXPECT_EQ(result.table.stepColour[at - 1], StepColour::Red);
    EXPECT_EQ(result.table.stepColour[at], StepColour::Red);
    EXPECT_NEAR(leadingNumber(result.table.rows[1][resBilinearX]), dy[at - 1], 1e-4);
    EXPECT_NEAR(leadingNumber(result.table.rows[1][resBilinearY]), ay[at - 1], 1e-4);
    EXPECT_NEAR(leadingNumber(result.table.rows[2][resBilinearX]), between(d), 1e-4);
    EXPECT_EQ(result.boxes[0], formatPattern(result.targetDisplacement, 4));
    EXPECT_EQ(result.table.rows.size(), 199u);  // the DemandTable's 201 rows less 1, without the header
    EXPECT_EQ(result.demandRows, 199u);
    EXPECT_EQ(result.table.rows[198][resTSec], "3.9800");
}

}  // namespace
}  // namespace quelvar
