// One component of a record file as a series in g: units, the file's own time step and unit, the
// choice among several components and the messages for files that cannot be used.

#include "records/RecordSeries.h"

#include "base/Error.h"
#include "records/RecordFile.h"
#include "text/TextFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quelvar {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;

fs::path fixture(const std::string& name) { return fs::path(QUELVAR_TEST_DATA) / "records" / name; }

SeriesChoice given(std::optional<double> dt, int firstLine = 1, std::optional<std::string> unit = {}, int component = 0) {
    SeriesChoice choice;
    choice.dt = dt;
    choice.firstLine = firstLine;
    choice.unit = std::move(unit);
    choice.component = component;
    return choice;
}

SeriesChoice component(int n) { return given({}, 1, {}, n); }

std::string messageOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const Error& e) {
        return e.what();
    }
    ADD_FAILURE() << "no quelvar::Error was thrown";
    return {};
}

TEST(RecordSeriesFile, GPerUnitOfEachCanonicalUnit) {
    // g = 9.80665 m/s^2 exactly (the standard gravity).
    EXPECT_EQ(gPerUnit("g"), 1.0);
    EXPECT_DOUBLE_EQ(gPerUnit("g/10"), 0.1);
    EXPECT_DOUBLE_EQ(gPerUnit("gal"), 1 / 980.665);
    EXPECT_DOUBLE_EQ(gPerUnit("cm/s^2"), 1 / 980.665);
    EXPECT_DOUBLE_EQ(gPerUnit("m/s^2"), 1 / 9.80665);
    EXPECT_DOUBLE_EQ(gPerUnit("mm/s^2"), 1 / 9806.65);
    EXPECT_THAT(messageOf([] { gPerUnit("kine"); }), HasSubstr("\"kine\""));
}

// A layout's samples in g, with its own time step and unit whatever the choice says.
TEST(RecordSeriesFile, ALayoutGivesItsSamplesInGWithItsOwnTimeStepAndUnit) {
    struct Case {
        const char* file;
        int component;
        RecordLayout layout;
        std::size_t points;
        std::string unit;
    };
    for (const Case& c : {Case{"pair-x.AT2", 0, RecordLayout::PeerNga, 600, "g"},
                          Case{"knet.EW", 1, RecordLayout::Knet, 400, "gal"},
                          Case{"bhrc-3.V2", 1, RecordLayout::Bhrc, 300, "g/10"},
                          Case{"bhrc-3.V2", 3, RecordLayout::Bhrc, 300, "cm/s^2"}}) {
        SCOPED_TRACE(std::string(c.file) + " component " + std::to_string(c.component));
        SeriesChoice choice;
        choice.dt = 0.02;  // the file's 0.01 s wins
        choice.unit = "m/s^2";
        choice.component = c.component;
        const SeriesRecord series = loadRecordSeries(fixture(c.file), choice);
        const std::vector<LayoutRecord> layout = readRecordLayoutFile(fixture(c.file));
        const LayoutRecord& read = layout[static_cast<std::size_t>(std::max(c.component, 1) - 1)];
        EXPECT_EQ(series.info.layout, c.layout);
        EXPECT_EQ(series.unit, c.unit);
        EXPECT_EQ(series.dt, 0.01);
        EXPECT_EQ(series.info.source, c.file);
        ASSERT_EQ(series.acceleration.size(), c.points);
        for (std::size_t i = 0; i < c.points; ++i)
            ASSERT_DOUBLE_EQ(series.acceleration[i], read.samples[i] * gPerUnit(c.unit)) << i;
    }

    // The PEER values as written, already in g: line 5 is "  .0000000E+00   .2657848E-03 ...".
    const SeriesRecord peer = loadRecordSeries(fixture("pair-x.AT2"), {});
    EXPECT_EQ(peer.acceleration[0], 0.0);
    EXPECT_EQ(peer.acceleration[1], 0.2657848E-03);
    EXPECT_EQ(peer.acceleration[5], 0.5699954E-02);
    // The K-NET counts are 1200, 1688, ... at 3920 gal per 8223790 counts, less their mean.
    const SeriesRecord knet = loadRecordSeries(fixture("knet.EW"), {});
    EXPECT_NEAR((knet.acceleration[1] - knet.acceleration[0]) * 980.665, 488 * 3920.0 / 8223790, 1e-12);
    // The BHRC component T3 (70 b reversed, in cm/s^2) is L1 (0.9 b, in G/10) reversed: in g their
    // ratio is 70 / 980.665 over 0.09, to the file's six digits.
    const SeriesRecord l1 = loadRecordSeries(fixture("bhrc-3.V2"), component(1));
    const SeriesRecord t3 = loadRecordSeries(fixture("bhrc-3.V2"), component(3));
    EXPECT_NEAR(t3.acceleration[299 - 40] / l1.acceleration[40], 70 / 980.665 / 0.09, 1e-5);
}

TEST(RecordSeriesFile, OneValuePerLineTakesTheTimeStepFirstLineAndUnitGiven) {
    const std::vector<std::string> lines = readLines(fixture("values.txt"));
    ASSERT_EQ(lines.size(), 302u);
    const SeriesRecord gal =
        loadRecordSeries(fixture("values.txt"), given(0.02, 3, "CM/SEC/SEC"));
    EXPECT_EQ(gal.info.layout, RecordLayout::OneValuePerLine);
    EXPECT_EQ(gal.dt, 0.02);
    EXPECT_EQ(gal.unit, "cm/s^2");
    ASSERT_EQ(gal.acceleration.size(), 300u);
    for (std::size_t i = 0; i < 300; ++i)
        ASSERT_DOUBLE_EQ(gal.acceleration[i], std::strtod(lines[i + 2].c_str(), nullptr) / 980.665) << i;

    // No unit given: g, as the record window takes such a file.
    const SeriesRecord g = loadRecordSeries(fixture("values.txt"), given(0.02, 3));
    EXPECT_EQ(g.unit, "g");
    EXPECT_EQ(g.acceleration[10], std::strtod(lines[12].c_str(), nullptr));
}

TEST(RecordSeriesFile, AFileOfSeveralComponentsListsThemUntilOneIsChosen) {
    const std::vector<RecordInfo> components = recordComponents(fixture("bhrc-3.V2"));
    ASSERT_EQ(components.size(), 3u);
    EXPECT_EQ(components[1].component, "V2");
    EXPECT_EQ(components[2].componentIndex, 3);
    const std::vector<RecordInfo> lines = recordComponents(fixture("values.txt"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].layout, RecordLayout::OneValuePerLine);
    EXPECT_EQ(lines[0].points, 302);

    const std::string path = "\"" + fixture("bhrc-3.V2").string() + "\"";
    EXPECT_EQ(messageOf([] { loadRecordSeries(fixture("bhrc-3.V2"), {}); }),
              "The record file " + path +
                  " holds 3 components; choose one of them:\n"
                  "  1: BHRC, component L1 (1 of 3), 300 points, dt 0.01 s, unit g/10\n"
                  "  2: BHRC, component V2 (2 of 3), 300 points, dt 0.01 s, unit g/10\n"
                  "  3: BHRC, component T3 (3 of 3), 300 points, dt 0.01 s, unit cm/s^2");
    EXPECT_THAT(messageOf([] { loadRecordSeries(fixture("bhrc-3.V2"), component(4)); }),
                StartsWith("The record file " + path + " holds 3 components, not a component 4:\n  1: BHRC"));
    EXPECT_THAT(messageOf([] { loadRecordSeries(fixture("pair-x.AT2"), component(2)); }),
                HasSubstr("holds one component, not a component 2"));
    EXPECT_EQ(loadRecordSeries(fixture("pair-x.AT2"), component(1)).acceleration.size(), 600u);
}

TEST(RecordSeriesFile, FilesThatCannotBeUsedAreNamedWithTheirLine) {
    const fs::path folder = fs::temp_directory_path() / ("quelvar-series-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::string peer = readTextFile(fixture("pair-x.AT2"));
    peer.replace(peer.find("NPTS=     600"), 13, "NPTS=     700");
    const fs::path shortPeer = folder / "short.AT2";
    writeTextFile(shortPeer, peer);
    const fs::path empty = folder / "empty.txt";
    writeTextFile(empty, "");

    const auto named = [](const fs::path& path) { return "\"" + path.string() + "\""; };
    const fs::path values = fixture("values.txt");
    struct Case {
        fs::path file;
        SeriesChoice choice;
        std::string message;
    };
    for (const Case& c :
         {Case{shortPeer, {}, named(shortPeer) + ": Line 4 of the PEER NGA file promises 700 points (NPTS)"},
          Case{folder / "none.AT2", {}, named(folder / "none.AT2")},
          Case{empty, given(0.01), "The record file " + named(empty) + " is empty"},
          Case{values, given({}, 3),
               "The record file " + named(values) + " (one value per line) gives no time step"},
          Case{values, given(0.02),
               "Line 1 of the record file " + named(values) + " holds \"made-up record, cm/s^2\" where a number is expected"},
          Case{fixture("values-bad.txt"), given(0.02, 3),
               "Line 7 of the record file " + named(fixture("values-bad.txt")) + " holds \"n/a\" where a number is expected"},
          Case{values, given(0.02, 303), "holds no value from line 303 on (it has 302 lines)"},
          Case{values, given(0.02, 0), "must be 1 or more, not 0"},
          Case{values, given(0.0, 3), "must be a number above 0 s, not 0"},
          Case{values, given(0.02, 3, "kine"),
               "The unit \"kine\" given for the record file " + named(values) + " is not an acceleration unit"},
          Case{values, given(0.02, 3, {}, 2), "holds one component, not a component 2"}}) {
        SCOPED_TRACE(c.message);
        EXPECT_THAT(messageOf([&] { loadRecordSeries(c.file, c.choice); }), HasSubstr(c.message));
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace quelvar
