// `quelvar process` and `quelvar measures`: runs against the core, the files they write, the
// files and arguments that cannot be used.

#include "project/MeasuresCommand.h"
#include "project/ProcessCommand.h"

#include "processing/IntensityMeasures.h"
#include "processing/RecordProcessing.h"
#include "project/ProjectTestSupport.h"
#include "records/RecordSeries.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace quelvar::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

struct Outcome {
    int status;
    std::string out, err;
};

using Command = std::function<int(const std::vector<std::string>&, std::ostream&, std::ostream&)>;

Outcome run(const Command& command, const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = command(args, out, err);
    return {status, out.str(), err.str()};
}
Outcome process(const std::vector<std::string>& args) { return run(runProcessCommand, args); }
Outcome measures(const std::vector<std::string>& args) { return run(runMeasuresCommand, args); }

std::string fixture(const std::string& name) { return (fs::path(QUELVAR_TEST_DATA) / "records" / name).string(); }

// The text of a series as the command writes it: its header, then one value per line.
std::string seriesText(const std::string& header, const std::vector<double>& values) {
    std::string text = header + "\r\n";
    for (const double v : values) text += roundTripText(v) + "\r\n";
    return text;
}

class ProcessCommandTest : public ProjectFolder {};

TEST_F(ProcessCommandTest, ProcessedRecordVelocityAndDisplacementAreTheCoresOnTheFilesSamples) {
    const std::string x = fixture("pair-x.AT2");
    const fs::path velocity = folder / "v.txt", displacement = folder / "d.txt", out = folder / "a.txt";
    const Outcome printed = process({x, "--baseline", "1", "--taper", "0.05", "--highpass", "0.1", "--lowpass=25",
                                     "--velocity", velocity.string(), "--displacement", displacement.string()});
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.err, "");

    const SeriesRecord series = loadRecordSeries(x, SeriesChoice{});
    ProcessingSteps steps;
    steps.baseline = {BaselineKind::Polynomial, 1};
    steps.taper = 0.05;
    steps.lowCut = 0.1;
    steps.highCut = 25;
    const ProcessedRecord p = processRecord(series.acceleration, series.dt, steps);
    ASSERT_EQ(p.description, "baseline order 1, taper 5 %, 0.10 to 25 Hz acausal order 4");
    EXPECT_EQ(printed.out, seriesText(p.description, p.acceleration));
    EXPECT_EQ(readTextFile(velocity), seriesText(p.description + ": velocity (cm/s)", p.velocity));
    EXPECT_EQ(readTextFile(displacement), seriesText(p.description + ": displacement (cm)", p.displacement));

    // --out: the same bytes in the file, nothing printed. Read back as one value per line, the
    // file is the processed record.
    const Outcome written =
        process({x, "--baseline=1", "--taper=0.05", "--highpass=0.1", "--lowpass", "25", "--out", out.string()});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(readTextFile(out), printed.out);
    SeriesChoice back;
    back.dt = series.dt;
    back.firstLine = 2;
    EXPECT_EQ(loadRecordSeries(out, back).acceleration, p.acceleration);

    // Causal, one component of a file of several, no baseline.
    const std::string bhrc = fixture("bhrc-3.V2");
    const Outcome causal = process({bhrc, "--component", "3", "--lowpass", "10", "--order", "2", "--causal"});
    ASSERT_EQ(causal.status, 0) << causal.err;
    SeriesChoice third;
    third.component = 3;
    const SeriesRecord t3 = loadRecordSeries(bhrc, third);
    ProcessingSteps low;
    low.highCut = 10;
    low.order = 2;
    low.causal = true;
    EXPECT_EQ(causal.out,
              seriesText("below 10 Hz causal order 2", processRecord(t3.acceleration, t3.dt, low).acceleration));
    // No steps: the record itself.
    EXPECT_EQ(process({x}).out, seriesText("no processing", series.acceleration));
}

TEST_F(ProcessCommandTest, MeasuresAreTheCoresForEveryComponentOfEveryFile) {
    const std::string x = fixture("pair-x.AT2"), bhrc = fixture("bhrc-3.V2");
    const Outcome all = measures({x, bhrc});
    ASSERT_EQ(all.status, 0) << all.err;
    std::vector<MeasuresRow> rows;
    const SeriesRecord px = loadRecordSeries(x, SeriesChoice{});
    rows.push_back({x, 1, measureRecord(px.acceleration, px.dt)});
    for (int k = 1; k <= 3; ++k) {
        SeriesChoice choice;
        choice.component = k;
        const SeriesRecord s = loadRecordSeries(bhrc, choice);
        rows.push_back({bhrc, k, measureRecord(s.acceleration, s.dt)});
    }
    EXPECT_EQ(all.out, measuresTable(rows));

    const fs::path out = folder / "measures.txt";
    const Outcome second = measures({bhrc, "--component", "2", "--out", out.string()});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(readTextFile(out), measuresTable({rows[2]}));
}

TEST_F(ProcessCommandTest, FilesAndRecordsThatCannotBeUsedExitWithOneAndWriteNothing) {
    const std::string x = fixture("pair-x.AT2"), values = fixture("values.txt");
    const fs::path out = folder / "a.txt", velocity = folder / "v.txt";
    const std::string prefixProcess = "quelvar process: ", prefixMeasures = "quelvar measures: ";
    struct Case {
        Command command;
        std::vector<std::string> args;
        std::string message;
        std::string prefix;
    };
    for (
        const Case& c : {
            // The corner against the record's own Nyquist frequency (dt 0.01 s: 50 Hz).
            Case{
                runProcessCommand,
                {x, "--lowpass", "50", "--out", out.string(), "--velocity", velocity.string()},
                prefixProcess + "The record \"" + x +
                    "\" (dt 0.01 s): The high-cut corner 50 Hz must lie above 0 and below the Nyquist frequency 50 Hz.",
                prefixProcess},
            Case{runProcessCommand,
                 {x, "--highpass", "1e-7", "--out", out.string()},
                 "The low-cut corner 1E-07 Hz would need 6000000000 samples of zero padding (1.5 x order / corner s); "
                 "at most 20000000",
                 prefixProcess},
            Case{runProcessCommand, {values, "--out", out.string()}, "gives no time step", prefixProcess},
            Case{runProcessCommand, {(folder / "none.AT2").string(), "--out", out.string()}, "none.AT2", prefixProcess},
            Case{runProcessCommand, {fixture("bhrc-3.V2"), "--out", out.string()}, "holds 3 components", prefixProcess},
            Case{runProcessCommand, {x, "--out", (folder / "no/such/a.txt").string()}, "a.txt", prefixProcess},
            Case{runMeasuresCommand, {x, values, "--out", out.string()}, "gives no time step", prefixMeasures},
            Case{runMeasuresCommand,
                 {x, fixture("values-bad.txt"), "--dt", "0.01", "--first-line", "3"},
                 "Line 7 of the record file \"" + fixture("values-bad.txt") + "\"",
                 prefixMeasures},
            Case{runMeasuresCommand, {x, "--component", "2"}, "component", prefixMeasures},
        }) {
        SCOPED_TRACE(c.message);
        const Outcome outcome = run(c.command, c.args);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_THAT(outcome.err, HasSubstr(c.message));
        EXPECT_THAT(outcome.err, StartsWith(c.prefix));
        EXPECT_EQ(outcome.out, "");
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(velocity));
    }
    // One value per line with its time step and first line is read.
    const Outcome withDt = measures({values, "--dt", "0.02", "--first-line", "3", "--unit", "gal"});
    EXPECT_EQ(withDt.status, 0) << withDt.err;
    EXPECT_THAT(withDt.out, HasSubstr("\r\n" + values + "\t1\t"));
}

TEST_F(ProcessCommandTest, ArgumentsThatCannotBeUsedExitWithTwoAndReadNothing) {
    const std::string x = fixture("pair-x.AT2");
    const std::string missing = (folder / "none.AT2").string();  // never read: the arguments fail first
    struct Case {
        bool measures;
        std::vector<std::string> args;
        std::string message;
    };
    for (const Case& c : {
             Case{false, {}, "no record file given"},
             Case{false, {missing, missing}, "more than one record file given"},
             Case{false, {missing, "--fast"}, "unknown option \"--fast\""},
             Case{false,
                  {missing, "--order", "0", "--highpass", "1"},
                  "--order takes a whole number from 1 to 8, not \"0\""},
             Case{false,
                  {missing, "--order", "9", "--highpass", "1"},
                  "--order takes a whole number from 1 to 8, not \"9\""},
             Case{false, {missing, "--order", "2.5", "--highpass", "1"}, "--order takes a whole number from 1 to 8"},
             Case{false,
                  {missing, "--order", "4"},
                  "--order and --causal are of the filter: give --highpass or --lowpass"},
             Case{false, {missing, "--causal"}, "--order and --causal are of the filter"},
             Case{false, {missing, "--causal=yes", "--highpass", "1"}, "--causal takes no value"},
             Case{false, {missing, "--highpass", "0"}, "--highpass is a corner frequency above 0 Hz, not 0"},
             Case{false, {missing, "--lowpass", "-5"}, "--lowpass is a corner frequency above 0 Hz, not -5"},
             Case{false, {missing, "--lowpass", "x"}, "--lowpass takes a number, not \"x\""},
             Case{false,
                  {missing, "--highpass", "5", "--lowpass", "5"},
                  "--highpass 5 Hz must lie below --lowpass 5 Hz"},
             Case{false,
                  {missing, "--highpass", "10", "--lowpass", "2"},
                  "--highpass 10 Hz must lie below --lowpass 2 Hz"},
             Case{false,
                  {missing, "--baseline", "4"},
                  "--baseline takes mean, 1, 2, 3 or velocity-1, -2, -3, not \"4\""},
             Case{false, {missing, "--baseline", "linear"}, "--baseline takes mean"},
             Case{false,
                  {missing, "--taper", "5"},
                  "--taper is a share of the record's length from 0 to 1 (0.05 for 5 %), not 5"},
             Case{false, {missing, "--taper", "-0.1"}, "--taper is a share"},
             Case{false, {missing, "--taper", "5%"}, "--taper takes a number, not \"5%\""},
             Case{false, {missing, "--dt", "0"}, "--dt is a time step above 0 s, not 0"},
             Case{false, {missing, "--unit", "kine"}, "--unit takes an acceleration unit"},
             Case{false, {missing, "--component", "0"}, "--component takes a whole number of 1 or more, not \"0\""},
             Case{false, {missing, "--first-line", "0"}, "--first-line takes a whole number of 1 or more"},
             Case{false, {missing, "--out"}, "--out needs a value"},
             Case{false, {missing, "--velocity="}, "--velocity needs a value"},
             Case{false, {missing, "--taper", "0.1", "--taper", "0.2"}, "--taper is given twice"},
             Case{false, {x, "--out", x}, "--out \"" + x + "\" would replace the record file \"" + x + "\""},
             Case{false, {x, "--displacement", x}, "--displacement \"" + x + "\" would replace the record file"},
             Case{false,
                  {missing, "--out", "a.txt", "--velocity", "./a.txt"},
                  "--out and --velocity name the same file"},
             Case{true, {}, "no record file given"},
             Case{true, {missing, "--highpass", "1"}, "unknown option \"--highpass\""},
             Case{true, {missing, "--component", "x"}, "--component takes a whole number of 1 or more, not \"x\""},
             Case{true, {missing, "--dt", "-1"}, "--dt is a time step above 0 s"},
             Case{true, {x, missing, "--out", x}, "--out \"" + x + "\" would replace the record file"},
         }) {
        SCOPED_TRACE(c.message);
        const std::string name = c.measures ? "measures" : "process";
        const Outcome outcome = c.measures ? measures(c.args) : process(c.args);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_THAT(outcome.err, StartsWith("quelvar " + name + ": " + c.message));
        EXPECT_THAT(outcome.err, EndsWith(" (see quelvar " + name + " --help)\n"));
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_TRUE(fs::exists(x));
    EXPECT_THAT(process({missing, "--help"}).out, StartsWith("Usage: quelvar process FILE [options]\n"));
    EXPECT_THAT(measures({"-h"}).out, StartsWith("Usage: quelvar measures FILE... [options]\n"));
    EXPECT_EQ(process({"--help"}).status, 0);
}

}  // namespace
}  // namespace quelvar::test
