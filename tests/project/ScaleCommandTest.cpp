// `quelvar scale`: arguments, exit status, the files written and the summary.

#include "project/ScaleCommand.h"

#include "project/ProjectTestSupport.h"
#include "project/ScalingRun.h"
#include "text/Numbers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace quelvar::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const fs::path examples = QUELVAR_EXAMPLES;

struct Outcome {
    int status;
    std::string out, err;
};

Outcome scale(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = runScaleCommand(args, out, err);
    return {status, out.str(), err.str()};
}

class ScaleCommandTest : public ProjectFolder {
protected:
    // A project on two of the sample earthquakes, its records named by absolute paths.
    fs::path sampleProject(const std::string& name, const std::string& damping = "0.05") {
        ProjectFile project;
        project.folder = folder;
        project.dataFirstLine = "1";
        for (const char* quake : {"quake1", "quake2"}) {
            ProjectEarthquake e;
            e.x = makeFileRef(examples / "records" / (std::string(quake) + "_x.txt"), folder);
            e.y = makeFileRef(examples / "records" / (std::string(quake) + "_y.txt"), folder);
            e.firstLine = "1";
            e.lastLine = quake == std::string("quake1") ? "3500" : "4000";
            e.timeStep = "0.005";
            e.scalingFactor = "1";
            project.earthquakes.push_back(e);
        }
        project.design.tStart = "0.05";
        project.design.step = "0.05";
        project.response.damping = damping;
        const fs::path path = folder / name;
        writeProjectFile(path, project);
        return path;
    }
};

TEST_F(ScaleCommandTest, WritesTheExportsOfTheRunAndASummaryPerProject) {
    const fs::path first = sampleProject("first.quelvar");
    const fs::path second = sampleProject("Second.QUELVAR", "0.1");
    const Outcome outcome = scale({first.string(), second.string(), "--out", (folder / "out/sub").string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");

    NullProgress progress;
    const ScalingRunResult run = runScaling(readProjectFile(first), progress);
    EXPECT_EQ(readTextFile(folder / "out/sub/first-response.txt"), run.responseExport);
    EXPECT_EQ(readTextFile(folder / "out/sub/first-comparison.txt"), run.comparisonExport);
    const ScalingRunResult damped = runScaling(readProjectFile(second), progress);
    EXPECT_EQ(readTextFile(folder / "out/sub/Second-comparison.txt"), damped.comparisonExport);
    EXPECT_NE(damped.comparisonExport, run.comparisonExport);

    // One summary per project, in the order given.
    const std::string summary = first.string() + ": scale factor " + shortestText(run.scaleFactor) +
                                " (largest ratio " + shortestText(roundHalfEven(run.largestRatio, 4)) +
                                "), governing period " + shortestText(run.governingPeriod) +
                                " s, search range 0.05 s to 3.95 s, scaled average / target: " + run.lowestRatio + "\n";
    EXPECT_THAT(outcome.out, StartsWith(summary));
    EXPECT_LT(outcome.out.find(first.string() + ":"), outcome.out.find(second.string() + ":"));
    EXPECT_THAT(outcome.out, HasSubstr((folder / "out/sub/first-response.txt").string()));

    // Without --out the exports go beside the project. A factor saved in the project that the run
    // does not give again is pointed out.
    ProjectFile saved = readProjectFile(first);
    saved.scaleFactor = 1.5;
    writeProjectFile(first, saved);
    const Outcome beside = scale({first.string()});
    EXPECT_EQ(beside.status, 0);
    EXPECT_EQ(readTextFile(folder / "first-comparison.txt"), run.comparisonExport);
    EXPECT_THAT(beside.out, HasSubstr("s; the project was saved with scale factor 1.5\n"));
}

TEST_F(ScaleCommandTest, TheSampleProjectGetsTheFactorThatReachesTheTargetAndAnEmptyRangeIsRefused) {
    // The largest ratio 2.8511 is applied as 2.86 (it was 2.85, leaving the scaled average at 0.9996
    // of the target at 0.52 s), over the range's typed end 1.5 s.
    const Outcome sample = scale({(examples / "project/three-quakes.quelvar").string(), "--out", folder.string()});
    EXPECT_EQ(sample.status, 0) << sample.err;
    EXPECT_THAT(sample.out, HasSubstr(": scale factor 2.86 (largest ratio 2.8511), governing period 0.52 s, search "
                                      "range 0.1 s to 1.5 s, scaled average / target: lowest 1.003 at 0.52 s\n"));

    // A range end that reads as 0.00 holds no period: refused with the words of the window.
    const fs::path empty = sampleProject("empty.quelvar");
    ProjectFile project = readProjectFile(empty);
    project.comparison.tStart = "0";
    project.comparison.tEnd = "0.004";
    writeProjectFile(empty, project);
    const Outcome refused = scale({empty.string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err,
                HasSubstr(empty.string() + ": comparison: The range from \"T (start) :\" 0 s to \"T (end) :\" 0 s "
                                           "holds no period (the periods of the spectra run from 0.05 s to 4 s)"));
    EXPECT_EQ(refused.out, "");
    EXPECT_FALSE(fs::exists(folder / "empty-comparison.txt"));
    EXPECT_FALSE(fs::exists(folder / "empty-response.txt"));
}

TEST_F(ScaleCommandTest, AProjectThatFailsIsReportedWithItsFieldAndTheOthersStillRun) {
    const fs::path good = sampleProject("good.quelvar");
    const fs::path bad = write("bad.quelvar", readTextFile(good));
    std::string text = readTextFile(bad);
    text.replace(text.find("\"damping\": 0.05"), 15, "\"damping\": 1");
    writeTextFile(bad, text);
    const Outcome outcome = scale({bad.string(), good.string(), (folder / "none.quelvar").string()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.err, HasSubstr(bad.string() + ": Project file, field \"response.damping\""));
    EXPECT_THAT(outcome.err, HasSubstr("none.quelvar"));
    EXPECT_THAT(outcome.out, StartsWith(good.string() + ": scale factor"));
    EXPECT_FALSE(fs::exists(folder / "bad-response.txt"));
    EXPECT_TRUE(fs::exists(folder / "good-response.txt"));
}

TEST_F(ScaleCommandTest, ArgumentsThatCannotBeUsedRunNothing) {
    const fs::path project = sampleProject("p.quelvar");
    fs::create_directories(folder / "other");
    const fs::path twin = write("other/p.quelvar", readTextFile(project));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const Case& c : {Case{{}, "no project file given"}, Case{{project.string(), "--out"}, "--out needs a folder"},
                          Case{{"--fast", project.string()}, "unknown option \"--fast\""},
                          Case{{project.string(), twin.string(), "--out", folder.string()}, "the same export files"},
                          Case{{project.string(), "--out", (folder / "p.quelvar").string()}, "cannot be made"}}) {
        SCOPED_TRACE(c.message);
        const Outcome outcome = scale(c.args);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_THAT(outcome.err, HasSubstr(c.message));
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_FALSE(fs::exists(folder / "p-response.txt"));

    const Outcome help = scale({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, StartsWith("Usage: quelvar scale PROJECT... [--out DIR] [--report FILE.pdf]\n"));
    EXPECT_THAT(help.out, HasSubstr("name-comparison.txt"));
    EXPECT_EQ(scale({project.string(), "-h"}).out, help.out);
}

}  // namespace
}  // namespace quelvar::test
