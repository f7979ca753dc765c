// `quelvar suite`: the exports against the suite engine run on the same pairs, the verdict line,
// projects that fail, and arguments that cannot be used.

#include "project/SuiteCommand.h"

#include "project/ProjectTestSupport.h"
#include "spectra/CodeSpectra.h"
#include "text/Numbers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace quelvar::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const fs::path records = fs::path(QUELVAR_TEST_DATA) / "records";

struct Outcome {
    int status;
    std::string out, err;
};

Outcome suite(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = runSuiteCommand(args, out, err);
    return {status, out.str(), err.str()};
}

// The three pairs of the fixture records: a PEER pair, the L and T components of a BHRC file of
// three, and a one-value-per-line file in cm/s^2 after two header lines taken as both components
// (not used).
std::vector<SuitePair> fixturePairs() {
    SuitePair peer;
    peer.name = "peer";
    peer.fileX = records / "pair-x.AT2";
    peer.fileY = records / "pair-y.AT2";
    SuitePair bhrc;
    bhrc.name = "bhrc";
    bhrc.fileX = bhrc.fileY = records / "bhrc-3.V2";
    bhrc.choiceX.component = 1;
    bhrc.choiceY.component = 3;
    SuitePair lines;
    lines.name = "lines";
    lines.fileX = lines.fileY = records / "values.txt";
    lines.choiceX.dt = lines.choiceY.dt = 0.01;
    lines.choiceX.firstLine = lines.choiceY.firstLine = 3;
    lines.choiceX.unit = lines.choiceY.unit = "cm/s^2";
    lines.used = false;
    return {peer, bhrc, lines};
}

SuiteSettings asceSettings() {
    SuiteSettings s;
    s.target.kind = TargetKind::Asce7;
    s.target.asce7 = {0.8, 0.4, 6, false};
    s.rule = SuiteRule::Asce7_16;
    s.structurePeriod = 0.4;
    applyRuleDefaults(s);
    s.periods = {0.05, 0.08, 0.1, 0.15, 0.2, 0.3, 0.5, 0.8, 1};
    return s;
}

class SuiteCommandTest : public ProjectFolder {
protected:
    // A project of the suite alone: the pairs' files by absolute paths (they lie outside the folder).
    fs::path suiteProject(const std::string& name, const std::vector<SuitePair>& pairs, const SuiteSettings& settings,
                          const std::optional<fs::path>& targetFile = std::nullopt) {
        ProjectFile project;
        project.folder = folder;
        ProjectSuite s;
        for (const SuitePair& pair : pairs) {
            ProjectSuitePair p;
            p.name = pair.name;
            p.x = makeFileRef(pair.fileX, folder, pair.choiceX.component);
            p.y = makeFileRef(pair.fileY, folder, pair.choiceY.component);
            p.choiceX = pair.choiceX;
            p.choiceY = pair.choiceY;
            p.used = pair.used;
            s.pairs.push_back(p);
        }
        s.settings = settings;
        if (targetFile) s.targetFile = makeFileRef(*targetFile, folder);
        project.suite = s;
        const fs::path path = folder / name;
        writeProjectFile(path, project);
        return path;
    }

    // The engine's exports on the same pairs and settings, on the calling thread alone.
    std::pair<std::string, std::string> engineExports(std::vector<SuitePair> pairs, const SuiteSettings& settings,
                                                      SuiteResult* kept = nullptr) {
        for (SuitePair& pair : pairs) loadSuitePair(pair);
        NullProgress progress;
        WorkerPool one(0);
        const SuiteResult result = runSuite(pairs, settings, progress, one);
        if (kept) *kept = result;
        return {suiteTable(pairs, result), suiteSpectraTable(result)};
    }
};

TEST_F(SuiteCommandTest, WritesTheEnginesExportsAndTheVerdictOfEachProject) {
    const SuiteSettings asce = asceSettings();
    const fs::path first = suiteProject("asce.quelvar", fixturePairs(), asce);

    // Eurocode 8: every component counted, and the peak check.
    SuiteSettings ec8;
    ec8.target.kind = TargetKind::Eurocode8;
    ec8.target.ec8 = {Ec8Type::Type1, Ec8Ground::C, 0.3, 1, 5};
    ec8.rule = SuiteRule::Eurocode8;
    ec8.structurePeriod = 0.3;
    applyRuleDefaults(ec8);
    ec8.periods = {0.05, 0.1, 0.2, 0.4, 0.6, 1};
    const fs::path second = suiteProject("Site.QUELVAR", fixturePairs(), ec8);
    // A file target, its points read when the suite runs, under ASCE 7-10.
    const fs::path spectrumFile = write("site.txt", "0.02 0.5\r\n0.2 1.1\r\n0.6 1.1\r\n1.5 0.4\r\n");
    SuiteSettings file = asceSettings();
    file.target.kind = TargetKind::File;
    file.rule = SuiteRule::Asce7_10;
    applyRuleDefaults(file);
    const fs::path third = suiteProject("file.quelvar", fixturePairs(), file, spectrumFile);

    const Outcome outcome =
        suite({first.string(), second.string(), third.string(), "--out", (folder / "out/sub").string()});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");

    SuiteResult asceResult, ec8Result;
    const auto [asceTable, asceSpectra] = engineExports(fixturePairs(), asce, &asceResult);
    EXPECT_EQ(readTextFile(folder / "out/sub/asce-suite.txt"), asceTable);
    EXPECT_EQ(readTextFile(folder / "out/sub/asce-suite-spectra.txt"), asceSpectra);
    const auto [ec8Table, ec8Spectra] = engineExports(fixturePairs(), ec8, &ec8Result);
    EXPECT_EQ(readTextFile(folder / "out/sub/Site-suite.txt"), ec8Table);
    EXPECT_EQ(readTextFile(folder / "out/sub/Site-suite-spectra.txt"), ec8Spectra);
    ASSERT_FALSE(ec8Result.peakVerdict.empty());
    file.target.file = readFileSpectrum(spectrumFile);
    const auto [fileTable, fileSpectra] = engineExports(fixturePairs(), file);
    EXPECT_EQ(readTextFile(folder / "out/sub/file-suite.txt"), fileTable);
    EXPECT_EQ(readTextFile(folder / "out/sub/file-suite-spectra.txt"), fileSpectra);
    EXPECT_NE(fileSpectra, asceSpectra);

    // One line per project, in the order given, then the files written.
    const std::string asceLine = first.string() + ": suite factor " + shortestText(asceResult.suiteFactor) + "; " +
                                 asceResult.verdict + "\n  " + (folder / "out/sub/asce-suite.txt").string() + "\n  " +
                                 (folder / "out/sub/asce-suite-spectra.txt").string() + "\n";
    EXPECT_THAT(outcome.out, StartsWith(asceLine));
    EXPECT_THAT(outcome.out, HasSubstr(second.string() + ": suite factor " + shortestText(ec8Result.suiteFactor) +
                                       "; " + ec8Result.verdict + "; " + ec8Result.peakVerdict + "\n"));
    EXPECT_LT(outcome.out.find(second.string() + ":"), outcome.out.find(third.string() + ":"));

    // Without --out the exports go beside the project.
    EXPECT_EQ(suite({first.string()}).status, 0);
    EXPECT_EQ(readTextFile(folder / "asce-suite-spectra.txt"), asceSpectra);
}

TEST_F(SuiteCommandTest, AProjectThatFailsIsReportedWithItsFieldAndTheOthersStillRun) {
    const fs::path good = suiteProject("good.quelvar", fixturePairs(), asceSettings());

    // No suite in it.
    ProjectFile plain = smallProject();
    writeProjectFile(folder / "plain.quelvar", plain);
    // Settings the rule cannot take: the 2800 rule on RotD100.
    SuiteSettings wrong = asceSettings();
    wrong.rule = SuiteRule::Standard2800;
    const fs::path refused = suiteProject("refused.quelvar", fixturePairs(), wrong);
    // A pair that is no pair: two components of other time steps.
    std::vector<SuitePair> pairs = fixturePairs();
    pairs[0].fileY = records / "pair-y-dt.AT2";
    const fs::path unpaired = suiteProject("unpaired.quelvar", pairs, asceSettings());
    // A value out of range in the file.
    const fs::path bad = write("bad.quelvar", readTextFile(good));
    std::string text = readTextFile(bad);
    text.replace(text.find("\"fitLow\": 0.25"), 14, "\"fitLow\": 2");
    writeTextFile(bad, text);

    const Outcome outcome = suite({(folder / "plain.quelvar").string(), refused.string(), unpaired.string(),
                                   bad.string(), good.string()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.err, HasSubstr((folder / "plain.quelvar").string() + ": suite: the project holds no record suite"));
    EXPECT_THAT(outcome.err, HasSubstr(refused.string() + ": suite: "));
    EXPECT_THAT(outcome.err, HasSubstr(unpaired.string() + ": suite.pairs[1]: "));
    EXPECT_THAT(outcome.err, HasSubstr(bad.string() + ": Project file, field \"suite.fitLow\""));
    EXPECT_THAT(outcome.out, StartsWith(good.string() + ": suite factor "));
    for (const char* failed : {"plain", "refused", "unpaired", "bad"}) {
        EXPECT_FALSE(fs::exists(folder / (std::string(failed) + "-suite.txt"))) << failed;
        EXPECT_FALSE(fs::exists(folder / (std::string(failed) + "-suite-spectra.txt"))) << failed;
    }
    EXPECT_TRUE(fs::exists(folder / "good-suite.txt"));

    // A record changed since the project was saved is named by its field.
    write("records/x.txt", "0.1\r\n");
    std::vector<SuitePair> local = fixturePairs();
    local[2].fileX = folder / "records/x.txt";
    const fs::path changed = suiteProject("changed.quelvar", local, asceSettings());
    write("records/x.txt", "0.2\r\n0.3\r\n");
    const Outcome stale = suite({changed.string()});
    EXPECT_EQ(stale.status, 1);
    EXPECT_THAT(stale.err, HasSubstr("suite.pairs[3].x: the record file"));
}

TEST_F(SuiteCommandTest, ArgumentsThatCannotBeUsedRunNothing) {
    const fs::path project = suiteProject("p.quelvar", fixturePairs(), asceSettings());
    fs::create_directories(folder / "other");
    const fs::path twin = write("other/p.quelvar", readTextFile(project));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const Case& c : {Case{{}, "no project file given"}, Case{{project.string(), "--out"}, "--out"},
                          Case{{project.string(), "--out="}, "--out"},
                          Case{{project.string(), "--out", ""}, "--out needs a folder"},
                          Case{{project.string(), "--out", "a", "--out", "b"}, "--out"},
                          Case{{"--fast", project.string()}, "--fast"},
                          Case{{project.string(), twin.string(), "--out", folder.string()}, "the same export files"},
                          Case{{project.string(), "--out", project.string()}, "cannot be made"}}) {
        SCOPED_TRACE(c.message);
        const Outcome outcome = suite(c.args);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_THAT(outcome.err, StartsWith("quelvar suite: "));
        EXPECT_THAT(outcome.err, HasSubstr(c.message));
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_FALSE(fs::exists(folder / "p-suite.txt"));
    EXPECT_FALSE(fs::exists(folder / "a"));

    // After "--" a name that starts with "-" is a project.
    const Outcome dashed = suite({"--", "-p.quelvar"});
    EXPECT_EQ(dashed.status, 1);
    EXPECT_THAT(dashed.err, HasSubstr("-p.quelvar"));

    const Outcome help = suite({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, HasSubstr("quelvar suite"));
    EXPECT_THAT(help.out, HasSubstr("--out DIR"));
    EXPECT_THAT(help.out, HasSubstr("name-suite-spectra.txt"));
    EXPECT_THAT(help.out, HasSubstr("Exit status"));
    EXPECT_EQ(suite({project.string(), "-h"}).out, help.out);
}

}  // namespace
}  // namespace quelvar::test
