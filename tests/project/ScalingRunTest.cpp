// The scaling workflow of a project without windows: the sample records to both exports.

#include "project/ScalingRun.h"

#include "base/Error.h"
#include "project/ProjectTestSupport.h"
#include "spectra/DesignSpectrum.h"
#include "spectra/SpectrumExport.h"
#include "text/Numbers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace quelvar::test {
namespace {

using ::testing::HasSubstr;

const fs::path examples = QUELVAR_EXAMPLES;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::string_view line : splitLines(text)) lines.emplace_back(line);
    return lines;
}

std::vector<double> numbersOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> out;
    for (double v; in >> v;) out.push_back(v);
    return out;
}

std::string errorOf(const ProjectFile& project) {
    NullProgress progress;
    try {
        runScaling(project, progress);
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

class ScalingRunTest : public ProjectFolder {};

TEST_F(ScalingRunTest, TheSampleProjectReachesTheTargetAtItsGoverningPeriod) {
    const ProjectFile project = readProjectFile(examples / "project/three-quakes.quelvar");
    NullProgress progress;
    const ScalingRunResult run = runScaling(project, progress);

    // The response table: the header and one row per line of the longest record (4000).
    const std::vector<std::string> response = linesOf(run.responseExport);
    ASSERT_EQ(response.size(), 4001u);
    EXPECT_EQ(response[0], responseSpectrumHeader);
    EXPECT_TRUE(run.responseExport.ends_with("\r\n"));

    // The search takes 0.1 s + k x 0.02 s to 15 digits up to 1.5 s: 0.1 s to 1.5 s, its typed end
    // included. The largest ratio 2.8511 is applied as 2.86, the smallest two decimals not below it.
    EXPECT_NEAR(run.searchStart, 0.1, 1e-12);
    EXPECT_NEAR(run.searchEnd, 1.5, 1e-12);
    EXPECT_EQ(shortestText(roundHalfEven(run.largestRatio, 4)), "2.8511");
    EXPECT_EQ(run.scaleFactor, 2.86);
    EXPECT_NEAR(run.governingPeriod, 0.52, 1e-12);

    // The comparison table starts at the data's first line (3): row j holds period j. The scaled
    // average reaches 1.17 x the design spectrum at every period of the range, its lowest ratio,
    // 2.86 / 2.8511 = 1.003, at the governing period.
    const std::vector<std::string> comparison = linesOf(run.comparisonExport);
    ASSERT_EQ(comparison.size(), 1u + 4000u - 2u);
    EXPECT_TRUE(comparison[0].ends_with("Srss(Ave)"));
    const auto scaledAverage = [&](int j) { return numbersOf(comparison[std::size_t(j)]).at(15); };
    const auto target = [](int j) { return 1.17 * designAcceleration(Soil::II, Hazard::High, 0.3, j * 0.02); };
    const int governing = toInt32(run.governingPeriod / 0.02);
    EXPECT_NEAR(scaledAverage(governing) / target(governing), run.scaleFactor / run.largestRatio, 2e-7);
    for (int j = 5; j <= 75; ++j) EXPECT_GE(scaledAverage(j), target(j)) << "period " << j * 0.02;
    EXPECT_EQ(run.lowestRatio, "lowest 1.003 at 0.52 s");
    // The records of the comparison are the scaled ones: quake 1's X at line 10.
    const std::vector<std::string> x1 = linesOf(readTextFile(examples / "records/quake1_x.txt"));
    EXPECT_NEAR(numbersOf(comparison[8]).at(0), run.scaleFactor * leadingNumber(x1[9]), 5e-9);
}

TEST_F(ScalingRunTest, EachEarthquakeIsAPairOfTheWorkflow) {
    const ProjectFile project = readProjectFile(examples / "project/three-quakes.quelvar");
    NullProgress progress;
    const ScalingRunResult run = runScaling(project, progress);
    ASSERT_EQ(run.state.quakes.size(), project.earthquakes.size());
    for (std::size_t k = 0; k < project.earthquakes.size(); ++k) {
        const ProjectEarthquake& e = project.earthquakes[k];
        const QuakePair& pair = run.state.quakes[k];
        EXPECT_EQ(pair.fileX, e.x.resolved.string());
        EXPECT_EQ(pair.fileY, e.y.resolved.string());
        EXPECT_EQ(pair.firstLine, leadingNumber(e.firstLine));
        EXPECT_EQ(pair.lastLine, leadingNumber(e.lastLine));
        EXPECT_EQ(pair.dt, leadingNumber(e.timeStep));
        EXPECT_EQ(pair.factor, leadingNumber(e.scalingFactor));
        EXPECT_EQ(pair.respX.size(), std::size_t(run.state.specCount) + 1);
    }
}

TEST_F(ScalingRunTest, RecordsInADatabaseLayoutTakeTheirSamplesAndComponent) {
    // A PEER NGA pair of 12 samples at 0.01 s.
    const auto peer = [&](const char* name, double amplitude) {
        std::string text =
            "PEER NGA STRONG MOTION DATABASE RECORD\r\nSynthetic, 01/01/2000, Station, 000\r\n"
            "ACCELERATION TIME SERIES IN UNITS OF G\r\nNPTS=   12, DT=   .0100 SEC\r\n";
        for (int i = 0; i < 12; ++i)
            text += "  " + formatPattern(amplitude * std::sin(0.9 * i), 7) + (i % 5 == 4 ? "\r\n" : "");
        return write(name, text + "\r\n");
    };
    ProjectFile project = smallProject();
    project.earthquakes[0].x = makeFileRef(peer("x.AT2", 0.3), folder);
    project.earthquakes[0].y = makeFileRef(peer("y.AT2", 0.2), folder);
    project.earthquakes[0].lastLine = "12";
    NullProgress progress;
    const ScalingRunResult run = runScaling(project, progress);
    EXPECT_EQ(run.state.lastLineOf(1), 12);
    // Line 3 is the third sample, normalised from the record's peak (at sample 6) to maxValue 0.3.
    EXPECT_NEAR(run.state.auxX1()[3], 0.3 * std::sin(1.8) * 0.3 / (0.3 * std::fabs(std::sin(4.5))), 1e-7);

    // The data's first line is for files with header lines: both exports start at the first
    // sample of a layout record, next to the first period.
    for (const char* dataFirstLine : {"1", "5"}) {
        SCOPED_TRACE(dataFirstLine);
        project.dataFirstLine = dataFirstLine;
        const ScalingRunResult layout = runScaling(project, progress);
        EXPECT_TRUE(layout.state.layoutRecordOf(1));
        // The response export holds the records as built, the comparison export the scaled ones.
        const std::vector<std::string> response = linesOf(layout.responseExport);
        ASSERT_EQ(response.size(), 13u);
        EXPECT_NEAR(numbersOf(response[1]).at(0), layout.state.auxX1()[1], 5e-9);
        const std::vector<std::string> comparison = linesOf(layout.comparisonExport);
        ASSERT_EQ(comparison.size(), 13u);
        EXPECT_NEAR(numbersOf(comparison[1]).at(0), layout.state.accX1()[1], 5e-9);
        EXPECT_NEAR(numbersOf(comparison[11]).at(0), layout.state.accX1()[11], 5e-9);
        EXPECT_NEAR(numbersOf(comparison[1]).at(6), layout.state.respX1()[1], 5e-8);
    }
    project.dataFirstLine = "1";

    // A file of one component has no component 2.
    project.earthquakes[0].y.component = 2;
    EXPECT_THAT(errorOf(project), HasSubstr("earthquakes[1].y: component 2"));
}

TEST_F(ScalingRunTest, AStepThatFailsIsReportedUnderItsField) {
    ProjectFile project = smallProject();
    project.earthquakes[0].lastLine = "7";  // the records have 6 lines
    EXPECT_THAT(errorOf(project), HasSubstr("earthquakes[1]: Error In First line or Last line"));

    project = smallProject();
    project.earthquakes[0].x = makeFileRef(write("zero.txt", "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"), folder);
    EXPECT_THAT(errorOf(project), HasSubstr("earthquakes[1].x: "));

    project = smallProject();
    project.design.file = makeFileRef(write("design.txt", std::string("0.1\0\r\n", 6)), folder);
    EXPECT_THAT(errorOf(project), HasSubstr("design.file: "));
}

}  // namespace
}  // namespace quelvar::test
