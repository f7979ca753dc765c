#include "base/Error.h"
#include "capacity/CapacitySpectrum.h"
#include "capacity/CapacityTable.h"
#include "capacity/DemandSpectrum.h"
#include "text/Numbers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace quelvar {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

struct Point {
    const char* step;
    double sd, sa, t;
};

// A capacity table in mm with Pf_fi 1.3, and a DemandTable whose "Sa" cells are `demandSa`
// (100 g puts the reduced demand far beyond any capacity, 0 below it) on a grid of 0.5 s.
CapacityTable capacityOf(const std::vector<Point>& points) {
    CapacityTable table;
    for (const Point& p : points) {
        table.rows.push_back({p.step, " " + shortestText(p.t), " 5", " " + shortestText(p.sd), " " + shortestText(p.sa),
                              " 0", " 0", " 0.8", " 1.3"});
    }
    return table;
}
DemandTable demandOf(const std::vector<double>& demandSa, std::size_t periodRows = 8) {
    DemandTable table;
    table.periodRows = periodRows;
    table.rows.resize(std::max(periodRows, demandSa.size()));
    for (std::size_t i = 0; i < demandSa.size(); ++i) table.rows[i][demSa] = shortestText(demandSa[i]);
    for (std::size_t r = 1; r <= periodRows; ++r) {
        table.rows[r - 1][demT] = shortestText(0.5 * static_cast<double>(r));
        if (r < periodRows) table.rows[r - 1][demSA] = "0.8";
    }
    return table;
}
const std::vector<Point> fiveRows = {
    {"1", 10, 0.2, 1.0}, {"2", 20, 0.3, 1.1}, {"3", 30, 0.35, 1.2}, {"4", 40, 0.38, 1.3}, {"5", 50, 0.4, 1.4}};

std::string errorOf(const auto& run) {
    try {
        run();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

TEST(CapacitySpectrumTest, FactorsByStructureType) {
    EXPECT_EQ(dampingModificationFactor(StructureType::A, 16.25), 1.0);
    EXPECT_DOUBLE_EQ(dampingModificationFactor(StructureType::A, 16.26), 1.13 - 0.51 * 16.26 / 63.7);
    EXPECT_EQ(dampingModificationFactor(StructureType::B, 25), 0.67);
    EXPECT_DOUBLE_EQ(dampingModificationFactor(StructureType::B, 30), 0.845 - 0.446 * 30 / 63.7);
    EXPECT_EQ(dampingModificationFactor(StructureType::C, 0), 0.33);
    EXPECT_EQ(dampingModificationFactor(StructureType::C, 80), 0.33);
    EXPECT_EQ(minimumReductionFactors(StructureType::B).SRA, 0.44);
    EXPECT_EQ(minimumReductionFactors(StructureType::C).SRV, 0.67);
    EXPECT_EQ(header()[resSaReDemand], "Sa(Re)(demand)");
    EXPECT_EQ(header()[resBilinearY], "bilinear");
    EXPECT_EQ(gravityText("m"), "9.81");
}

TEST(CapacitySpectrumTest, RefusedBeforeTheSearch) {
    const CapacityTable capacity = capacityOf(fiveRows);
    const DemandTable demand = demandOf({100, 100, 0, 0, 0});
    struct Case {
        const char* m;
        const char* message;
    };
    const Case cases[] = {
        {"1.5", "whole number from 0 to 4"}, {"-1", "whole number"}, {"5", "whole number"}, {"2a", "\"step m\""}};
    for (const Case& c : cases) {
        CalculateBoxes boxes;
        boxes.T4 = c.m;
        EXPECT_THAT(errorOf([&] { calculate(boxes, capacity, demand); }), HasSubstr(c.message)) << c.m;
    }
    CalculateBoxes boxes;
    boxes.T1 = "9,81";
    EXPECT_THAT(errorOf([&] { calculate(boxes, capacity, demand); }), HasSubstr("\"g(user unit)\""));
    // S(dpi) of row m + 1 below half of a ten-thousandth counts as 0.
    std::vector<Point> tiny = fiveRows;
    tiny[2].sd = 0.00004;
    EXPECT_THAT(errorOf([&] { calculate({}, capacityOf(tiny), demand); }), HasSubstr("row 3"));
    std::vector<Point> noStep = fiveRows;
    noStep[0].step = "";
    EXPECT_THAT(errorOf([&] { calculate({}, capacityOf(noStep), demand); }), HasSubstr("no row"));
}

TEST(CapacitySpectrumTest, RowsBeforeMAndTheFourDecimalCells) {
    std::vector<Point> metres = fiveRows;
    metres[0].sd = 0.012345;
    const CapacitySpectrumResult r = calculate({}, capacityOf(metres), demandOf({0, 0, 0, 0, 0}));
    const auto& rows = r.table.rows;
    EXPECT_EQ(rows[0][resSdpi], "0.0123");
    EXPECT_EQ(rows[0][resStep], "1");
    EXPECT_EQ(rows[0][resPFPhi], "1.3000");
    for (std::size_t i : {0u, 1u}) {  // m = 2: rows 1 and 2 have no slope, A1, ED or B0
        EXPECT_EQ(rows[i][resM], "0.0000");
        EXPECT_EQ(rows[i][resA1], "0.0000");
        EXPECT_EQ(rows[i][resED], "0.0000");
        EXPECT_EQ(rows[i][resB0], "0.0000");
    }
    EXPECT_EQ(rows[2][resM], formatPattern(0.35 / 30, 4));
    EXPECT_EQ(rows[1][resA], formatPattern((20 - 0.0123) * (0.2 + 0.3) / 2, 4));  // from the four-decimal dp
    // Row 3 (m + 1): A1 is the triangle under the initial slope, ED = 4 (A - A1).
    const double A3 = (20 - 0.0123) * 0.25 + 10 * 0.325;
    const double A1 = 0.35 * 0.35 / (2 * (0.35 / 30));
    EXPECT_NEAR(leadingNumber(rows[2][resED]), std::max(4 * (A3 - A1), 0.0), 1e-4);
    EXPECT_FALSE(r.found);
    for (const auto& box : r.boxes) EXPECT_EQ(box, "");
    EXPECT_EQ(rows[0][resSaReDemand], "0");  // no point: the reduced demand is 0
    EXPECT_EQ(rows[0][resSdReDemand], "0");
    EXPECT_EQ(rows[0][resSaDemand], "0.8000");
    EXPECT_EQ(r.table.stepColour[4], StepColour::Blue);
}

TEST(CapacitySpectrumTest, CrossingInTheLastIntervalAndTwoCrossings) {
    const CapacitySpectrumResult last = calculate({}, capacityOf(fiveRows), demandOf({100, 100, 100, 100, 0}));
    ASSERT_TRUE(last.found);
    const auto& rows = last.table.rows;
    EXPECT_EQ(last.table.stepColour[2], StepColour::Blue);
    EXPECT_EQ(last.table.stepColour[3], StepColour::Red);
    EXPECT_EQ(last.table.stepColour[4], StepColour::Red);
    EXPECT_EQ(rows[3][resTarget], "52.0000");
    EXPECT_EQ(rows[4][resTarget], "65.0000");
    EXPECT_EQ(rows[2][resTarget], "");
    // The point lies where F, interpolated between rows 4 and 5, is 0.
    const double f4 = leadingNumber(rows[3][resFinal]), f5 = leadingNumber(rows[4][resFinal]);
    const double t = f4 / (f4 - f5);
    EXPECT_NEAR(last.targetDisplacement, 52 + t * 13, 1e-3);
    EXPECT_EQ(last.boxes[0], formatPattern(last.targetDisplacement, 4));
    EXPECT_NEAR(last.SRV,
                leadingNumber(rows[3][resSRV]) + t * (leadingNumber(rows[4][resSRV]) - leadingNumber(rows[3][resSRV])),
                1e-3);
    EXPECT_EQ(rows[0][resBilinearX], "0");
    EXPECT_EQ(rows[1][resBilinearX], rows[3][resDy]);
    EXPECT_EQ(rows[1][resBilinearY], rows[3][resAy]);
    EXPECT_NEAR(leadingNumber(rows[2][resBilinearX]), 40 + t * 10, 1e-3);
    // Demand rows 1 to N - 1 reduced with the point's factors (all periods above T0 use SRV).
    EXPECT_EQ(rows[0][resSaReDemand], formatPattern(0.8 * last.SRV, 4));
    EXPECT_EQ(rows[6][resTSec], "3.5000");
    EXPECT_EQ(rows.size(), 7u);  // the DemandTable's 9 rows less 1, without the header

    const CapacitySpectrumResult two = calculate({}, capacityOf(fiveRows), demandOf({100, 0, 100, 0, 0}));
    ASSERT_TRUE(two.found);
    for (std::size_t i : {0u, 1u, 2u, 3u}) EXPECT_EQ(two.table.stepColour[i], StepColour::Red) << i;
    EXPECT_EQ(two.table.stepColour[4], StepColour::Blue);
    EXPECT_EQ(two.table.rows[0][resTarget], "13.0000");  // the first crossing's cells stay
    const double g3 = leadingNumber(two.table.rows[2][resFinal]), g4 = leadingNumber(two.table.rows[3][resFinal]);
    EXPECT_NEAR(two.targetDisplacement, 39 + g3 / (g3 - g4) * 13, 1e-3);  // the second gives the boxes
}

TEST(CapacitySpectrumTest, ZeroDifferenceIsNoCrossingAndTablesGrow) {
    // Row 2: dp = 0 and no demand give F = 0 exactly; row 3 follows a 0 and is no crossing either.
    const std::vector<Point> zero = {{"1", 10, 0.2, 1.0}, {"2", 0, 0, 1.0}, {"3", 30, 0.35, 1.2}};
    CalculateBoxes boxes;
    boxes.T4 = "0";
    const CapacitySpectrumResult r = calculate(boxes, capacityOf(zero), demandOf({100, 0, 0}));
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.table.rows[1][resFinal], "0.0000");

    // Twelve capacity rows and a demand grid of 4 periods: the table holds every capacity row,
    // and the demand rows stay 1 to N - 1.
    std::vector<Point> many;
    for (int i = 1; i <= 12; ++i) many.push_back({"s", 5.0 * i, 0.1 + 0.02 * i, 1.0});
    const CapacitySpectrumResult grown = calculate({}, capacityOf(many), demandOf(std::vector<double>(12, 0.5), 4));
    EXPECT_EQ(grown.table.rows.size(), 12u);
    EXPECT_EQ(grown.capacityRows, 12u);
    EXPECT_EQ(grown.demandRows, 3u);
    EXPECT_EQ(grown.table.rows[2][resTSec], "1.5000");
    EXPECT_EQ(grown.table.rows[3][resTSec], "");
    EXPECT_EQ(grown.table.stepColour[11], StepColour::Blue);
}

TEST(CapacitySpectrumTest, TwoEqualReducedDemandsCapTheLaterOnes) {
    // m = 3: rows 1 to 3 have B0 = 0 and so the same SRV; equal demand on rows 1 and 2 sets the cap.
    CalculateBoxes boxes;
    boxes.T4 = "3";
    const CapacitySpectrumResult r = calculate(boxes, capacityOf(fiveRows), demandOf({1, 1, 2, 2, 0.5}));
    const auto& rows = r.table.rows;
    const double srv5 = (2.31 - 0.41 * std::log(5.0)) / 1.65;
    EXPECT_EQ(rows[0][resSaReduce], formatPattern(srv5, 4));
    EXPECT_EQ(rows[2][resSa], "2.0000");
    EXPECT_EQ(rows[2][resSaReduce], rows[0][resSaReduce]);                                    // 2 SRV is capped at SRV
    EXPECT_EQ(rows[4][resSaReduce], formatPattern(0.5 * leadingNumber(rows[4][resSRV]), 4));  // below the cap
    // A demand row without "Sa" (an empty cell) reads as 0.
    DemandTable holes = demandOf({1, 1, 2, 2, 0.5});
    holes.rows[4][demSa].clear();
    EXPECT_EQ(calculate(boxes, capacityOf(fiveRows), holes).table.rows[4][resSdReduce], "0.0000");
}

TEST(CapacitySpectrumTest, DiagramSeriesAndReadout) {
    const CapacitySpectrumResult r = calculate({}, capacityOf(fiveRows), demandOf({100, 100, 100, 100, 0}));
    const ResultDiagram diagram = readDiagramSeries(r.table);
    EXPECT_EQ(diagram.xRange, 50);
    ASSERT_EQ(diagram.capacity.y.size(), 6u);  // rows 1 to 5, element 0 unused
    EXPECT_EQ(diagram.capacity.y[5], 0.4);
    EXPECT_EQ(diagram.demand.x.size(), 8u);                                       // the demand rows 1 to 7
    EXPECT_EQ(diagram.banana.x[1], leadingNumber(r.table.rows[1][resSdReduce]));  // from the next row
    EXPECT_EQ(diagram.banana.x.size(), 5u);
    EXPECT_TRUE(diagram.hasBilinear());
    EXPECT_EQ(diagram.bilinear.x.size(), 4u);
    EXPECT_EQ(diagramReadoutValue(diagram, 25), 0.35);
    EXPECT_EQ(diagramReadoutValue(diagram, 45), 0);  // the last capacity interval gives no readout
    EXPECT_EQ(diagramReadoutText(diagram, 25), "X: 25.00, Y: 0.35  ");

    struct Step {
        double range, step;
    };
    for (const Step c : {Step{0.5, 0.05}, Step{4, 0.4}, Step{9.4, 0.94}, Step{9.5, 1}, Step{50, 5}, Step{154.9, 15},
                         Step{0, 0}, Step{-3, 0}}) {
        EXPECT_DOUBLE_EQ(diagramLabelStep(c.range), c.step) << c.range;
    }

    const CapacitySpectrumResult none = calculate({}, capacityOf(fiveRows), demandOf({0, 0, 0, 0, 0}));
    EXPECT_FALSE(readDiagramSeries(none.table).hasBilinear());

    const DemandSpectrum spectrum = computeDemandSpectrum({});
    EXPECT_EQ(readoutText(spectrum, 0.02, Precision::Single),
              "T(Period): 0.02, B.A: 1.45  ");  // the ordinate of 0.03 s
    EXPECT_EQ(readoutValue(spectrum, 5, Precision::Single), 0);
}

TEST(CapacitySpectrumTest, ClipboardLeavesHiddenColumnsOut) {
    const CapacitySpectrumResult r = calculate({}, capacityOf(fiveRows), demandOf({100, 100, 100, 100, 0}));
    const std::string all = resultClipboardText(r.table, {});
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = all.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(all.substr(at, end - at));
    }
    ASSERT_EQ(lines.size(), r.table.rowCount());
    EXPECT_EQ(lines[0].substr(0, 14), "\tTarget\tstep\tS");
    EXPECT_EQ(lines[0].find("Sa(tarsim)"), std::string::npos);
    for (const std::string& line : lines) {
        EXPECT_EQ(line[0], '\t');
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 30);
    }
    const std::string chosen = resultClipboardText(r.table, {5, 4});
    EXPECT_EQ(chosen, lines[0] + "\r\n" + lines[4] + "\r\n" + lines[5] + "\r\n");
}

}  // namespace
}  // namespace quelvar
