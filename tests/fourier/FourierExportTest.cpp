#include "fourier/FourierExport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace quelvar {
namespace {

TEST(FourierExport, TimeTableWritesTheFilledRowsAsShown) {
    TimeHistory history;
    // Index 3 lies beyond the filled rows (the arrays reach the rounded step count).
    history.t = {0, 0.05, 0.1, 0.15};
    history.accel = {0, 0.12345, -1.5, 9};
    history.acc = {0, 7, 7, 7};
    history.rows = 2;
    EXPECT_EQ(fourierTimeTable(history),
              "time               accel       \r\n"
              "0.05000000    0.12345000\r\n"
              "0.10000000    -1.50000000\r\n");
    history.rows = 0;
    EXPECT_EQ(fourierTimeTable(history), "time               accel       \r\n");
}

TEST(FourierExport, SpectrumTableWritesRowsUpToTheUnroundedCount) {
    std::vector<FourierRow> rows(4);
    rows[1] = {1, 2, 8.7501, 0.05};
    rows[2] = {0, 0, 0.0001, 0.1};
    rows[3] = {0, 0, 12345.6789, 0.15};
    const std::string header = "      omega               Amp \r\n";
    const std::string row1 = "0.05000000    8.75010000\r\n";
    const std::string row2 = "0.10000000    0.00010000\r\n";
    const std::string row3 = "0.15000000    12345.67890000\r\n";
    struct Case {
        double count;
        std::string text;
    };
    const Case cases[] = {
        {2.9999, header + row1 + row2},  // i <= count, not rounded
        {2, header + row1 + row2},
        {3, header + row1 + row2 + row3},
        {0.5, header},
        {std::numeric_limits<double>::quiet_NaN(), header},
        {7, header + row1 + row2 + row3},  // rows beyond the spectrum are not written
    };
    for (const Case& c : cases) EXPECT_EQ(fourierSpectrumTable(rows, c.count), c.text) << c.count;
    EXPECT_EQ(fourierSpectrumTable({}, 5), header);
}

TEST(FourierExport, PeriodAndCircularFrequencyUse6Point2832) {
    EXPECT_EQ(fourierPeriod(10), 0.63);
    EXPECT_EQ(fourierPeriod(25), 0.25);
    EXPECT_EQ(fourierPeriod(-10), -0.63);
    EXPECT_EQ(fourierPeriod(0), std::nullopt);
    EXPECT_EQ(fourierPeriod(1e-320), std::nullopt);  // beyond the double range
    EXPECT_DOUBLE_EQ(circularFrequency(0.5).value(), 12.5664);
    EXPECT_EQ(circularFrequency(0), std::nullopt);
    EXPECT_EQ(circularFrequency(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

}  // namespace
}  // namespace quelvar
