#include "plot/PlotData.h"

#include "text/Numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace quelvar {
namespace {

TEST(PlotData, LastComputedSlot) {
    struct Case {
        std::size_t size;
        std::int64_t computed;
        std::size_t last;
    };
    const Case cases[] = {
        {176, 174, 174},  // T end 3.5, step 0.02: slots 0 to 175, 174 periods computed
        {176, 175, 175},  // every slot
        {176, 900, 175},  // a count beyond the array
        {176, 0, 0},     {176, -3, 0}, {1, 5, 0}, {0, 5, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(lastComputedSlot(c.size, c.computed), c.last) << c.size << ", " << c.computed;
}

TEST(PlotData, IndexedSeriesStartsAtSlotOneAndStopsAtTheLastComputed) {
    const std::vector<double> series = {0, 0.5, 0.75, 0.25, 0};  // the last slot was never computed
    const DataSeries data = indexedSeries("", "T (s)", "Sa (g)", series, 0.02, lastComputedSlot(series.size(), 3));
    EXPECT_EQ(data.x, (std::vector<double>{0.02, 0.04, 0.06}));
    EXPECT_EQ(data.y, (std::vector<double>{0.5, 0.75, 0.25}));
    EXPECT_TRUE(indexedSeries("", "T (s)", "Sa (g)", {}, 0.02, 9).x.empty());
    EXPECT_EQ(indexedSeries("", "T (s)", "Sa (g)", series, 0.02, 99).x.size(), 4u);
}

// The cells of a copied text, line by line; checks the CR LF line ends on the way.
std::vector<std::vector<std::string>> cells(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF";
        if (end == std::string::npos) break;
        const std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        std::vector<std::string> row;
        std::size_t from = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', from);
            row.push_back(line.substr(from, tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        rows.push_back(row);
        start = end + 2;
    }
    return rows;
}

TEST(PlotData, SeriesOnOneGridShareTheirXColumn) {
    // The comparison diagram: the average ends a slot before the target.
    const std::vector<DataSeries> series = {
        {"Average", "T (s)", "Sa (g)", {0.02, 0.04, 0.06}, {0.1 + 0.2, 1.0 / 3, 0.5}},
        {"Target", "T (s)", "Sa (g)", {0.02, 0.04, 0.06, 0.08}, {0.7, 0.8, 0.9, 1e-5}},
    };
    const std::string text = plotDataText(series);
    const auto rows = cells(text);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"T (s)", "Average Sa (g)", "Target Sa (g)"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"0.02", "0.3", "0.7"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"0.04", "0.333333333333333", "0.8"}));
    EXPECT_EQ(rows[4], (std::vector<std::string>{"0.08", "", "1E-05"}));
    // The numbers read back as the values, to the 15 digits of the shortest text.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(strictNumber(rows[i + 1][1]), shortestTextValue(series[0].y[i]));
        EXPECT_EQ(strictNumber(rows[i + 1][2]), shortestTextValue(series[1].y[i]));
    }
}

TEST(PlotData, SeriesOnDifferentGridsKeepTheirOwnXColumns) {
    // The capacity diagram: demand and capacity curves over their own displacements.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<DataSeries> series = {
        {"Demand", "Sd", "Sa", {0, 1.5, 3}, {2.5, 2, nan}},
        {"Capacity", "Sd", "Sa", {0, 0.7}, {0, 0.45, 99}},  // the shorter length counts
    };
    const auto rows = cells(plotDataText(series));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Sd", "Demand Sa", "Sd", "Capacity Sa"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"0", "2.5", "0", "0"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"1.5", "2", "0.7", "0.45"}));
    EXPECT_EQ(rows[3], (std::vector<std::string>{"3", "", "", ""}));  // not finite, then no point
}

TEST(PlotData, OneSeriesWithoutANameAndNone) {
    const std::vector<double> record = {0, -0.125, 0.25};
    const std::string text =
        plotDataText({indexedSeries("", "t (s)", "a (g)", record, 0.005, lastComputedSlot(record.size(), 2))});
    EXPECT_EQ(text, "t (s)\ta (g)\r\n0.005\t-0.125\r\n0.01\t0.25\r\n");
    EXPECT_EQ(plotDataText({}), "");
    EXPECT_EQ(plotDataText({{"", "T (s)", "Sa (g)", {}, {}}}), "T (s)\tSa (g)\r\n");
}

}  // namespace
}  // namespace quelvar
