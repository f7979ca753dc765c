// `quelvar spectrum`: arguments and exit status, the table of a pair, the components of a file of
// several and the files that cannot be used.

#include "project/SpectrumCommand.h"

#include "base/ProgressSink.h"
#include "project/ProjectTestSupport.h"
#include "records/RecordSeries.h"
#include "spectra/PairSpectra.h"
#include "spectra/PairSpectraTable.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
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

Outcome spectrum(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = runSpectrumCommand(args, out, err);
    return {status, out.str(), err.str()};
}

std::string fixture(const std::string& name) { return (fs::path(QUELVAR_TEST_DATA) / "records" / name).string(); }

// The samples of a PEER NGA file read from its text: five values a line after the four header lines.
std::vector<double> peerSamples(const std::string& path) {
    const std::vector<std::string> lines = readLines(path);
    std::vector<double> samples;
    for (std::size_t i = 4; i < lines.size(); ++i) {
        std::istringstream values(lines[i]);
        std::string value;
        while (values >> value) samples.push_back(std::strtod(value.c_str(), nullptr));
    }
    return samples;
}

// A column of a table, read back.
std::vector<double> column(const std::string& table, std::size_t index) {
    std::vector<double> values;
    const std::vector<std::string_view> lines = splitLines(table);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        std::string_view line = lines[k];
        for (std::size_t skip = 0; skip < index; ++skip) line.remove_prefix(line.find('\t') + 1);
        const std::optional<double> value = strictNumber(line.substr(0, line.find('\t')));
        EXPECT_TRUE(value) << lines[k];
        values.push_back(value.value_or(0));
    }
    return values;
}

class SpectrumCommandTest : public ProjectFolder {};

TEST_F(SpectrumCommandTest, APeerPairGivesTheSpectraOfItsSamplesWithTheDefaultMeasuresAndPeriods) {
    const std::string x = fixture("pair-x.AT2"), y = fixture("pair-y.AT2");
    const Outcome run = spectrum({x, y});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_THAT(run.out, StartsWith("T(s)\tx psa(g)\ty psa(g)\trotd50 psa(g)\trotd100 psa(g)\trotd100 angle(deg)\r\n0.01\t"));
    EXPECT_EQ(column(run.out, 0), ngaPeriods());

    // The x column is the spectrum of the samples as the file writes them (in g), 5 % damped and
    // refined linearly at short periods.
    RecordPair pair;
    pair.x = peerSamples(x);
    pair.dtX = 0.01;
    pair.nameX = x;
    ASSERT_EQ(pair.x.size(), 600u);
    PairSpectraOptions options;
    options.periods = ngaPeriods();
    options.measures = {PairMeasure::X};
    NullProgress progress;
    const PairSpectra own = computePairSpectra(pair, options, progress);
    EXPECT_EQ(column(run.out, 1), own.values[0]);

    // The options reach the computation: damping, quantity, refinement and periods.
    options.damping = 0.1;
    options.quantity = PairQuantity::Displacement;
    options.refine = ShortPeriods::None;
    options.periods = {0.02, 0.04, 0.06, 0.08, 0.1, 0.12};
    options.measures = {PairMeasure::GMRotI50, PairMeasure::Y};
    pair.y = peerSamples(y);
    pair.dtY = 0.01;
    pair.nameY = y;
    const Outcome sd = spectrum({x, y, "--damping", "0.1", "--quantity=SD", "--refine", "none", "--periods",
                                 "0.02:0.12:0.02", "--measure", "gmroti50,y"});
    ASSERT_EQ(sd.status, 0) << sd.err;
    const std::string table = pairSpectraTable(computePairSpectra(pair, options, progress), options.quantity);
    EXPECT_EQ(sd.out, table);
    EXPECT_THAT(table, StartsWith("T(s)\tgmroti50 sd(cm)\tgmroti50 angle(deg)\ty sd(cm)\r\n"));
    options.refine = ShortPeriods::Linear;
    EXPECT_NE(pairSpectraTable(computePairSpectra(pair, options, progress), options.quantity), table);

    // --out writes the same table (and nothing on standard output); the table's period column is a
    // periods file.
    const fs::path written = folder / "sd.txt";
    const Outcome toFile = spectrum({x, y, "--damping", "0.1", "--quantity", "sd", "--refine", "none", "--periods-file",
                                     write("periods.txt", sd.out).string(), "--measure", "gmroti50,y", "--out",
                                     written.string()});
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(readTextFile(written), table);
}

TEST_F(SpectrumCommandTest, AFileOfSeveralComponentsIsListedUntilOneIsChosen) {
    const std::string bhrc = fixture("bhrc-3.V2");
    const Outcome listed = spectrum({bhrc, "--periods", "0.1:0.3:0.1"});
    EXPECT_EQ(listed.status, 1);
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err, "quelvar spectrum: The record file \"" + bhrc +
                              "\" holds 3 components; choose one of them:\n"
                              "  1: BHRC, component L1 (1 of 3), 300 points, dt 0.01 s, unit g/10\n"
                              "  2: BHRC, component V2 (2 of 3), 300 points, dt 0.01 s, unit g/10\n"
                              "  3: BHRC, component T3 (3 of 3), 300 points, dt 0.01 s, unit cm/s^2\n");

    // --component 1,3 takes two components of the one file as the pair.
    const Outcome pair = spectrum({bhrc, "--component", "1,3", "--periods", "0.1:0.3:0.1", "--measure", "y,x"});
    ASSERT_EQ(pair.status, 0) << pair.err;
    RecordPair records;
    SeriesChoice choice;
    choice.component = 1;
    const SeriesRecord l1 = loadRecordSeries(bhrc, choice);
    choice.component = 3;
    const SeriesRecord t3 = loadRecordSeries(bhrc, choice);
    records.x = l1.acceleration;
    records.y = t3.acceleration;
    records.dtX = records.dtY = 0.01;
    PairSpectraOptions options;
    options.periods = {0.1, 0.2, 0.3};
    options.measures = {PairMeasure::Y, PairMeasure::X};
    NullProgress progress;
    EXPECT_EQ(pair.out, pairSpectraTable(computePairSpectra(records, options, progress), options.quantity));
    // One number names the component of both files.
    const Outcome both = spectrum({bhrc, bhrc, "--component", "3", "--periods", "0.1:0.3:0.1", "--measure", "x,y"});
    ASSERT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(column(both.out, 1), column(pair.out, 1));
    EXPECT_EQ(column(both.out, 2), column(pair.out, 1));
}

TEST_F(SpectrumCommandTest, FilesAndRecordsThatCannotBeUsedExitWithOneNamingThem) {
    const std::string values = fixture("values.txt");
    // Without --dt a one-value-per-line file is refused; with it (and its first line) it is read.
    const Outcome noDt = spectrum({values, "--first-line", "3"});
    EXPECT_EQ(noDt.status, 1);
    EXPECT_EQ(noDt.err, "quelvar spectrum: The record file \"" + values +
                            "\" (one value per line) gives no time step; the time step dt must be given for it\n");
    const Outcome withDt = spectrum({values, "--dt", "0.02", "--first-line", "3", "--unit", "gal", "--periods", "1:2:1"});
    EXPECT_EQ(withDt.status, 0) << withDt.err;
    EXPECT_THAT(withDt.out, StartsWith("T(s)\tx psa(g)\r\n1\t"));

    // A file's own time step wins over --dt, and the user is told.
    const Outcome overruled = spectrum({fixture("pair-x.AT2"), "--dt", "0.02", "--periods", "1:2:1"});
    EXPECT_EQ(overruled.status, 0);
    EXPECT_EQ(overruled.err, "quelvar spectrum: note: \"" + fixture("pair-x.AT2") +
                                 "\" gives its own time step, 0.01 s; --dt 0.02 is not used for it\n");

    const fs::path periods = write("periods.txt", "0.1\n0.2\nabc\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const Case& c :
         {Case{{fixture("values-bad.txt"), "--dt", "0.02", "--first-line", "3"},
               "Line 7 of the record file \"" + fixture("values-bad.txt") + "\" holds \"n/a\" where a number is expected"},
          Case{{(folder / "none.AT2").string()}, (folder / "none.AT2").string()},
          Case{{fixture("pair-x.AT2"), fixture("pair-y-dt.AT2")},
               "The records \"" + fixture("pair-x.AT2") + "\" and \"" + fixture("pair-y-dt.AT2") + "\""},
          Case{{fixture("pair-x.AT2"), "--periods-file", periods.string()},
               "Line 3 of the periods file \"" + periods.string() + "\" holds \"abc\""},
          Case{{fixture("pair-x.AT2"), "--periods-file", (folder / "none.txt").string()}, "none.txt"},
          Case{{fixture("pair-x.AT2"), "--periods", "1:2:1", "--out", (folder / "no/such/folder/t.txt").string()},
               "t.txt"}}) {
        SCOPED_TRACE(c.message);
        const Outcome outcome = spectrum(c.args);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_THAT(outcome.err, StartsWith("quelvar spectrum: "));
        EXPECT_THAT(outcome.err, HasSubstr(c.message));
        EXPECT_EQ(outcome.out, "");
    }
}

TEST_F(SpectrumCommandTest, ArgumentsThatCannotBeUsedExitWithTwoAndReadNothing) {
    const std::string x = fixture("pair-x.AT2"), y = fixture("pair-y.AT2");
    const std::string missing = (folder / "none.AT2").string();  // never read: the arguments fail first
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const Case& c : {
             Case{{}, "no record file given"},
             Case{{x, y, x}, "more than two record files given"},
             Case{{missing, "--fast"}, "unknown option \"--fast\""},
             Case{{missing, "--damping", "abc"}, "--damping takes a number, not \"abc\""},
             Case{{missing, "--damping", "5%"}, "--damping takes a number, not \"5%\""},
             Case{{missing, "--damping=1"}, "--damping is a ratio from 0 to below 1 (0.05 for 5 %), not 1"},
             Case{{missing, "--damping", "-0.01"}, "--damping is a ratio from 0 to below 1"},
             Case{{missing, "--dt", "0"}, "--dt is a time step above 0 s, not 0"},
             Case{{missing, "--dt", "1e999"}, "--dt takes a number, not \"1e999\""},
             Case{{missing, "--dt", "0,01"}, "--dt takes a number, not \"0,01\""},
             Case{{missing, "--dt="}, "--dt needs a value"},
             Case{{missing, "--first-line", "2.5"}, "--first-line takes a whole number of 1 or more, not \"2.5\""},
             Case{{missing, "--first-line", "0"}, "--first-line takes a whole number of 1 or more"},
             Case{{missing, "--unit", "kine"}, "--unit takes an acceleration unit (g, g/10, gal, cm/s^2, m/s^2, mm/s^2)"},
             Case{{missing, "--component", "0"}, "--component takes a whole number of 1 or more, not \"0\""},
             Case{{missing, "--component", "1,2,3"}, "--component takes N or N,M, not \"1,2,3\""},
             Case{{missing, "--component", "1,"}, "--component takes a whole number of 1 or more, not \"\""},
             Case{{missing, "--measure", "rotd50"},
                  "--measure rotd50 needs a second component: FILE_Y, or --component N,M of a file of several"},
             Case{{missing, missing, "--measure", "x,foo"}, "--measure names \"foo\", which is not a measure (the "
                                                             "measures: x, y, srss, larger, geomean, rotd00, rotd50, "
                                                             "rotd100, gmrotd50, gmroti50)"},
             Case{{missing, missing, "--measure", "x,,y"}, "--measure names \"\""},
             Case{{missing, missing, "--measure", "RotD50,rotd50"}, "--measure names rotd50 twice"},
             Case{{missing, missing, "--measure", "x,rotd100", "--quantity", "sa"},
                  "--quantity sa is not one of rotd100 (the rotated measures give psa, sd and psv)"},
             Case{{missing, "--quantity", "pga"}, "--quantity takes psa, sd, psv, sv or sa, not \"pga\""},
             Case{{missing, "--refine", "cubic"}, "--refine takes linear, fourier or none, not \"cubic\""},
             Case{{missing, "--periods", "0.1:1"}, "--periods takes START:END:STEP (s) or nga, not \"0.1:1\""},
             Case{{missing, "--periods", "0.1:1:x"}, "--periods STEP takes a number, not \"x\""},
             Case{{missing, "--periods", "0:1:0.1"}, "--periods: The first period of the grid must be a number above 0 s"},
             Case{{missing, "--periods", "1:0.5:0.1"}, "--periods: The last period of the grid must be a number not below"},
             Case{{missing, "--periods", "0.001:1000:1e-6"}, "--periods: The period grid 0.001:1000:1E-06 holds more than 100000 periods"},
             Case{{missing, "--periods", "nga", "--periods-file", missing}, "--periods and --periods-file cannot both be given"},
             Case{{missing, "--periods", "nga", "--periods=0.1:1:0.1"}, "--periods is given twice"},
             Case{{missing, "--out"}, "--out needs a value"},
             Case{{x, "--out", x}, "--out \"" + x + "\" would replace the record file \"" + x + "\""},
         }) {
        SCOPED_TRACE(c.message);
        const Outcome outcome = spectrum(c.args);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_THAT(outcome.err, StartsWith("quelvar spectrum: " + c.message));
        EXPECT_THAT(outcome.err, EndsWith(" (see quelvar spectrum --help)\n"));
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_TRUE(fs::exists(x));

    // Good arguments in every spelling the help gives.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{x, y, "--measure=X,GMRotD50", "--periods=NGA", "--refine=fourier"},
          std::vector<std::string>{x, "--damping", "0", "--periods", "0.5:0.5:1", "--quantity", "sv", "--component", "1"},
          std::vector<std::string>{"--periods", "1:2:0.5", "--", x}}) {
        const Outcome outcome = spectrum(args);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
    }

    const Outcome help = spectrum({missing, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, StartsWith("Usage: quelvar spectrum FILE_X [FILE_Y] [options]\n"));
    for (const char* option : {"--measure LIST", "--damping RATIO", "--periods START:END:STEP", "--periods nga",
                               "--periods-file F", "--quantity Q", "--refine HOW", "--dt DT", "--first-line N",
                               "--unit U", "--component N[,M]", "--out F", "--help, -h", "x,y,rotd50,rotd100"})
        EXPECT_THAT(help.out, HasSubstr(option));
    EXPECT_EQ(spectrum({"-h"}).out, help.out);
}

}  // namespace
}  // namespace quelvar::test
