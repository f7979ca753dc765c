#include "base/Error.h"
#include "records/RecordFormats.h"
#include "records/RecordLayouts.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace quelvar {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// ---- Files in the layouts, as the databases write them ----

std::string joinLines(const std::vector<std::string>& lines, const char* end = "\r\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

// Values `perLine` to a line, each right-aligned in `width` characters.
std::vector<std::string> valueLines(const std::vector<std::string>& values, std::size_t perLine, int width) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        char field[64];
        std::snprintf(field, sizeof field, "%*s", width, values[i].c_str());
        line += field;
        if ((i + 1) % perLine == 0 || i + 1 == values.size()) {
            lines.push_back(line);
            line.clear();
        }
    }
    return lines;
}

std::string peer(const std::string& countsLine, const std::vector<std::string>& values,
                 const std::string& unitLine = "ACCELERATION TIME SERIES IN UNITS OF G") {
    std::vector<std::string> lines = {"PEER NGA STRONG MOTION DATABASE RECORD",
                                      "Imperial Valley-06, 10/15/1979, El Centro Array #6, 230", unitLine, countsLine};
    for (const std::string& line : valueLines(values, 5, 15)) lines.push_back(line);
    return joinLines(lines);
}

std::string knet(const std::vector<long>& counts, const std::string& freq = "100Hz",
                 const std::string& scale = "7845(gal)/8223790", const std::string& dir = "N-S",
                 const std::string& duration = "1") {
    std::vector<std::string> lines = {"Origin Time       2011/03/11 14:46:00",
                                      "Lat.              38.103",
                                      "Long.             142.860",
                                      "Depth. (km)       24",
                                      "Mag.              9.0",
                                      "Station Code      MYG004",
                                      "Station Lat.      38.7294",
                                      "Station Long.     141.0217",
                                      "Station Height(m) 230",
                                      "Record Time       2011/03/11 14:46:45",
                                      "Sampling Freq(Hz) " + freq,
                                      "Duration Time(s)  " + duration,
                                      "Dir.              " + dir,
                                      "Scale Factor      " + scale,
                                      "Max. Acc. (gal)   2700.236",
                                      "Last Correction   2011/03/11 14:46:30",
                                      "Memo."};
    std::vector<std::string> texts;
    for (const long count : counts) texts.push_back(std::to_string(count));
    for (const std::string& line : valueLines(texts, 8, 9)) lines.push_back(line + " ");
    return joinLines(lines, "\n");
}

std::string esm(const std::string& ndata, const std::string& interval, const std::string& units,
                const std::vector<std::string>& values) {
    std::vector<std::string> lines = {"EVENT_NAME: CENTRAL_ITALY",
                                      "EVENT_ID: EMSC-20161030_0000029",
                                      "EVENT_DATE_YYYYMMDD: 20161030",
                                      "MAGNITUDE_W: 6.5",
                                      "NETWORK: IT",
                                      "STATION_CODE: NRC",
                                      "STATION_NAME: NORCIA",
                                      "VS30_M/S: 498",
                                      "LOCATION:",
                                      "DATE_TIME_FIRST_SAMPLE_YYYYMMDD_HHMMSS: 20161030_064009.000",
                                      "SAMPLING_INTERVAL_S: " + interval,
                                      "NDATA: " + ndata,
                                      "DURATION_S: 83.500000",
                                      "STREAM: HGE",
                                      "UNITS: " + units,
                                      "PGA_CM/S^2: -628.483963",
                                      "DATA_TYPE: ACCELERATION",
                                      "USER1: MEAN REMOVED (-0.088 cm/s^2)",
                                      "USER2:"};
    for (const std::string& value : values) lines.push_back(value);
    return joinLines(lines);
}

// One component of a BHRC V1 file: its text header, the integer and real header blocks, the
// values in columns of 13 characters, ten to a line, and the end line.
std::string bhrcComponent(const std::string& letter, const std::string& comp, const std::string& pointsLine,
                          const std::vector<std::string>& values, const std::string& units = "G/10") {
    std::vector<std::string> lines = {
        "* VOL1DS FILE:  5522/01",
        "Inst Type = SSA-2",
        "Origin Time : 2012/08/11   12:23:16",
        "",
        letter,
        "",
        "COMP " + comp,
        "Ajab Shir                 Station   37.485 N 45.891 E   Altitude 1333m   Azimuth L 324   T 54 ",
        "Epicenter 38.520 N 46.860 E   FD 12 Km mb      Ms      Mw6.1   M        ML   (BHRC   )",
        "INSTR PERIOD =  .019 SEC   DAMPING =  .640",
        pointsLine,
        "UNITS ARE SECONDS AND " + units,
        ""};
    for (int k = 0; k < 6; ++k)
        lines.push_back("    0    0    0    0    0    0    0    0    0    0    0    0    0    0");
    lines.push_back("    0    0    0    0");
    lines.push_back("  .193424E-01  .640000E+00  .499200E+02  .000000E+00  .100000E+00  .00");
    for (int k = 0; k < 5; ++k)
        lines.push_back("  .200000E+03  .000000E+00  .000000E+00  .000000E+00  .000000E+00  .00");
    lines.push_back("  .000000E+00  .000000E+00");
    for (const std::string& line : valueLines(values, 10, 13)) lines.push_back(line);
    lines.push_back("/&");
    return joinLines(lines);
}

std::vector<double> valuesOf(const std::vector<std::string>& texts) {
    std::vector<double> values;
    for (const std::string& text : texts) values.push_back(std::stod(text));
    return values;
}

const std::vector<std::string> peerValues = {".2436112E-04",  ".2434317E-04", "-.1183610E-02", ".8857350E-03",
                                             "-.4511028E-01", ".3392876E-01", ".1000000E+00"};
const std::vector<std::string> bhrcValues = {"-.114699E-01", "-.658472E-02", ".318568E-02",  ".807088E-02",
                                             ".129561E-01",  ".178413E-01",  "-.505396E-01", ".373821E-01",
                                             "-.169952E-02", ".227265E-01",  ".276117E-01",  "-.212403E-01"};

// ---- Recognised layouts: samples, time step, points, unit and header fields ----

struct LayoutCase {
    const char* name;
    std::string text;
    RecordLayout layout;
    std::vector<double> samples;
    double dt;
    std::string unit;
    std::string station, component;
    std::vector<std::string> notes;
};

class Layouts : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layouts, SamplesTimeStepAndHeader) {
    const LayoutCase& c = GetParam();
    const std::vector<LayoutRecord> records = readRecordLayouts(c.text);
    ASSERT_EQ(records.size(), 1u);
    const LayoutRecord& record = records[0];
    EXPECT_EQ(record.info.layout, c.layout);
    EXPECT_EQ(record.samples, c.samples);
    EXPECT_EQ(record.info.points, static_cast<int>(c.samples.size()));
    EXPECT_DOUBLE_EQ(record.info.dt, c.dt);
    EXPECT_EQ(record.info.unit, c.unit);
    EXPECT_EQ(record.info.station, c.station);
    EXPECT_EQ(record.info.component, c.component);
    EXPECT_EQ(record.info.notes, c.notes);
    // The sample texts are one per line and read back as the samples.
    const RecordTable table = layoutTable(record);
    ASSERT_EQ(table.lineCount(), static_cast<int>(c.samples.size()));
    for (int row = 1; row <= table.lineCount(); ++row) EXPECT_EQ(table.sample(row), c.samples[row - 1]) << row;
}

const std::vector<std::string> fiveMore = {".1", ".2", ".3", ".4", ".5"};

INSTANTIATE_TEST_SUITE_P(
    Records, Layouts,
    testing::Values(LayoutCase{"peer_keyed",
                               peer("NPTS=      7, DT=   0.005 SEC", peerValues),
                               RecordLayout::PeerNga,
                               valuesOf(peerValues),
                               0.005,
                               "G",
                               "El Centro Array #6",
                               "230",
                               {}},
                    // A leading point and a trailing comma; the values beyond NPTS are ignored with a note.
                    LayoutCase{"peer_leading_point_and_more_values",
                               peer("NPTS=      5, DT=   .0050 SEC,", peerValues),
                               RecordLayout::PeerNga,
                               valuesOf({peerValues.begin(), peerValues.begin() + 5}),
                               0.005,
                               "G",
                               "El Centro Array #6",
                               "230",
                               {"the file goes on after the 5 points (from line 6); the rest is ignored"}},
                    // The last announced value stands inside a line: the rest of that line is more.
                    LayoutCase{"peer_more_values_on_the_last_line",
                               peer("NPTS=      6, DT=   0.005 SEC", peerValues),
                               RecordLayout::PeerNga,
                               valuesOf({peerValues.begin(), peerValues.begin() + 6}),
                               0.005,
                               "G",
                               "El Centro Array #6",
                               "230",
                               {"the file goes on after the 6 points (from line 6); the rest is ignored"}},
                    // Blank lines (a form feed is blank too) after the values are no more values.
                    LayoutCase{"esm_trailer_after_blank_lines",
                               esm("2", "0.005000", "cm/s^2", {"0.1", "0.2", "", " \f ", "END OF DATA"}),
                               RecordLayout::Esm,
                               {0.1, 0.2},
                               0.005,
                               "cm/s^2",
                               "IT.NRC",
                               "HGE",
                               {"the file goes on after the 2 points (from line 24); the rest is ignored"}},
                    LayoutCase{
                        "peer_older_numbers_first",
                        peer("   7    0.01000   NPTS, DT", peerValues, " ACCELERATION TIME HISTORY IN UNITS OF G"),
                        RecordLayout::PeerNga,
                        valuesOf(peerValues),
                        0.01,
                        "G",
                        "El Centro Array #6",
                        "230",
                        {}},
                    LayoutCase{"esm",
                               esm("4", "0.005000", "cm/s^2", {"-0.140000e-01", "0.283000e+00", "-.5", "1.25E+1"}),
                               RecordLayout::Esm,
                               {-0.014, 0.283, -0.5, 12.5},
                               0.005,
                               "cm/s^2",
                               "IT.NRC",
                               "HGE",
                               {}},
                    LayoutCase{"bhrc_one_component",
                               bhrcComponent("L", "L1", "NO. OF POINTS =     12      DURATION =   0.060", bhrcValues),
                               RecordLayout::Bhrc,
                               valuesOf(bhrcValues),
                               0.005,
                               "G/10",
                               "Ajab Shir",
                               "L1",
                               {}},
                    // The points end with a line of the block: the line after it is noted.
                    LayoutCase{"bhrc_more_values_than_points",
                               bhrcComponent("L", "L1", "NO. OF POINTS =     10      DURATION =   0.050", bhrcValues),
                               RecordLayout::Bhrc,
                               valuesOf({bhrcValues.begin(), bhrcValues.begin() + 10}),
                               0.005,
                               "G/10",
                               "Ajab Shir",
                               "L1",
                               {"the file goes on after the 10 points (from line 29); the rest is ignored"}},
                    // The last lines hold exactly the points: they are the data.
                    LayoutCase{"bhrc_points_in_the_last_line",
                               bhrcComponent("L", "L1", "NO. OF POINTS =      2      DURATION =   0.010", bhrcValues),
                               RecordLayout::Bhrc,
                               valuesOf({bhrcValues.begin() + 10, bhrcValues.end()}),
                               0.005,
                               "G/10",
                               "Ajab Shir",
                               "L1",
                               {}},
                    LayoutCase{"columns_four_per_line",
                               "Record 7, acceleration in g\r\n0.1 0.2 -0.3 0.4\r\n0.5\t0.6\t0.7\t0.8\r\n-0.9 1.0\r\n",
                               RecordLayout::Columns,
                               {0.1, 0.2, -0.3, 0.4, 0.5, 0.6, 0.7, 0.8, -0.9, 1.0},
                               0,
                               "",
                               "",
                               "",
                               {}},
                    LayoutCase{"time_and_acceleration",
                               "Time (s), Acc (g)\n0.00, 0.001\n0.02, -0.015\n0.04, 0.02\n0.06, 0.0\n\n",
                               RecordLayout::TimeColumns,
                               {0.001, -0.015, 0.02, 0.0},
                               0.02,
                               "",
                               "",
                               "",
                               {}},
                    // Acceleration pairs: a first column that does not increase is no time.
                    LayoutCase{"two_values_per_line",
                               "0.1 0.2\n-0.3 0.4\n0.2 0.1\n",
                               RecordLayout::Columns,
                               {0.1, 0.2, -0.3, 0.4, 0.2, 0.1},
                               0,
                               "",
                               "",
                               "",
                               {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A record's header as a reader gives it: layout, points, time step and unit; the rest empty.
RecordInfo recordInfo(RecordLayout layout, int points, double dt = 0, std::string unit = {}) {
    RecordInfo info;
    info.layout = layout;
    info.points = points;
    info.dt = dt;
    info.unit = std::move(unit);
    return info;
}
TEST(RecordFormats, KnetCountsAreScaledToGalAndTheirMeanRemoved) {
    const std::vector<long> counts = {
        -18205, -17995, -17836, -17940, -18086, -18136, -18047, -17988, -17900, -17911, -18044, -18076, -18075,
        -17963, -17929, -17958, -18011, -18045, -18094, -18031, -17914, -17870, -18001, -18129, -18185, -18011,
        -17874, -17892, -18030, -18182, -18148, -17937, -17886, -17949, -18054, -18144, -18024, -17912, -17872,
        -17998, -18126, -18019, -17948, -17907, -17961, -18079, -18067, -18013, -17960, -17964, -18075, -18054,
        -17986, -17947, -18044, -18056, -17940, -17956, -17985, -18047, -18069, -17926, -17910, -18049, -18112,
        -18071, -17956, -17932, -17994, -17990, -18049, -18012, -17993, -17980, -17951, -17980, -18053, -18078,
        -18039, -17934, -17915, -18071, -18187, -18041, -17936, -17928, -17985, -18005, -18025, -17928, -17951,
        -18031, -18039, -18042, -17946, -17953, -18046, -18026, -17964, -17946};
    for (const auto& [dir, layout] :
         {std::pair{"N-S", RecordLayout::Knet}, {"E-W", RecordLayout::Knet}, {"4", RecordLayout::Kiknet}}) {
        SCOPED_TRACE(dir);
        const std::vector<LayoutRecord> records = readRecordLayouts(knet(counts, "100Hz", "7845(gal)/8223790", dir));
        ASSERT_EQ(records.size(), 1u);
        const LayoutRecord& record = records[0];
        EXPECT_EQ(record.info.layout, layout);
        EXPECT_EQ(record.info.points, 100);
        EXPECT_DOUBLE_EQ(record.info.dt, 0.01);
        EXPECT_EQ(record.info.unit, "gal");
        EXPECT_EQ(record.info.station, "MYG004");
        EXPECT_EQ(record.info.component, dir);
        EXPECT_EQ(record.info.event, "2011/03/11 14:46:00");
        EXPECT_EQ(record.info.notes, std::vector<std::string>{"mean removed"});
        // Reference: each count in gal, less the mean of them all (a direct sum done apart).
        long double mean = 0;
        for (const long count : counts) mean += static_cast<long double>(count) * 7845 / 8223790;
        mean /= counts.size();
        ASSERT_EQ(record.samples.size(), counts.size());
        double sum = 0;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const double expected = static_cast<double>(static_cast<long double>(counts[i]) * 7845 / 8223790 - mean);
            EXPECT_NEAR(record.samples[i], expected, 1e-12) << i;
            sum += record.samples[i];
        }
        EXPECT_NEAR(sum / counts.size(), 0, 1e-12);
        EXPECT_THAT(describeRecord(record.info), HasSubstr("mean removed"));
    }
}

TEST(RecordFormats, ABhrcFileOfThreeComponentsGivesEachWithItsName) {
    const std::vector<std::string> vertical(bhrcValues.rbegin(), bhrcValues.rend());
    const std::vector<std::string> shorter(bhrcValues.begin(), bhrcValues.begin() + 10);
    const std::string text =
        bhrcComponent("L", "L1", "NO. OF POINTS =     12      DURATION =   0.060", bhrcValues) +
        bhrcComponent("V", "V2", "NO. OF POINTS =     12      DURATION =   0.060", vertical) +
        bhrcComponent("T", "T3", "NO. OF POINTS =     10      DURATION =   0.100", shorter, "CM/SEC/SEC") + "\r\n";
    const std::vector<LayoutRecord> records = readRecordLayouts(text);
    ASSERT_EQ(records.size(), 3u);
    const std::vector<std::string> names = {"L1", "V2", "T3"};
    const std::vector<std::vector<std::string>> values = {bhrcValues, vertical, shorter};
    const std::vector<double> steps = {0.005, 0.005, 0.01};
    const std::vector<std::string> units = {"G/10", "G/10", "CM/SEC/SEC"};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(names[k]);
        EXPECT_EQ(records[k].info.component, names[k]);
        EXPECT_EQ(records[k].info.componentIndex, static_cast<int>(k + 1));
        EXPECT_EQ(records[k].info.componentCount, 3);
        EXPECT_EQ(records[k].samples, valuesOf(values[k]));
        EXPECT_DOUBLE_EQ(records[k].info.dt, steps[k]);
        EXPECT_EQ(records[k].info.unit, units[k]);
    }
    EXPECT_EQ(describeRecord(records[2].info), "BHRC, component T3 (3 of 3), 10 points, dt 0.01 s, unit cm/s^2");
}

TEST(RecordFormats, ABhrcFileWithVelocitiesAndDisplacementsGivesItsAccelerations) {
    const std::string points = "NO. OF POINTS =     12      DURATION =   0.060";
    const std::string text = bhrcComponent("L", "L1", points, bhrcValues, "CM/SEC/SEC") +
                             bhrcComponent("L", "L1", points, bhrcValues, "CM/SEC") +
                             bhrcComponent("L", "L1", points, bhrcValues, "CM");
    const std::vector<LayoutRecord> records = readRecordLayouts(text);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].info.unit, "CM/SEC/SEC");
    EXPECT_EQ(records[0].info.componentCount, 1);
    EXPECT_EQ(records[0].samples, valuesOf(bhrcValues));
}

TEST(RecordFormats, OneValuePerLineFilesAreLeftToTheLineReader) {
    for (const char* text : {"0.1\r\n-0.3\r\n0.2\r\n0.05\t9\r\n", "Quake 3, component X\nunits: g\n0.01\n0.02\n",
                             "Quake 3\nX\nfrom the PEER site\nNPTS= 3, DT= 0.01 SEC\n0.1\n0.2\n0.3\n",
                             "0.05\t9\r\n0.1\r\n0.2\r\n", "", "abc\ndef\n", "1 2\n3\n4\n"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(readRecordLayouts(text).empty());
    }
}

// ---- Input that cannot be used: a clear message naming the line ----

struct RefusalCase {
    const char* name;
    std::string text;
    std::string message;  // a part of the message
};

class Refusals : public testing::TestWithParam<RefusalCase> {};

// The line named is the same whether the file ends its lines with CR LF, LF or CR alone.
TEST_P(Refusals, NameTheLine) {
    const RefusalCase& c = GetParam();
    std::string lf = c.text;
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.replace(at, 2, "\n");
    std::string cr = lf;
    std::replace(cr.begin(), cr.end(), '\n', '\r');
    std::string crlf;
    for (const char ch : lf) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    for (const std::string& text : {crlf, lf, cr}) {
        try {
            readRecordLayouts(text);
            ADD_FAILURE() << "not refused";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

const std::vector<long> someCounts = {12, -40, 33, 7, -2, 9, 11, 0, 5, -8};

INSTANTIATE_TEST_SUITE_P(
    Records, Refusals,
    testing::Values(
        RefusalCase{"peer_fewer_points", peer("NPTS=      9, DT=   0.005 SEC", peerValues),
                    "Line 4 of the PEER NGA file promises 9 points (NPTS) but the file holds 7"},
        RefusalCase{"peer_dt_0", peer("NPTS=      7, DT=   0.000 SEC", peerValues),
                    "Line 4 of the PEER NGA file gives a time step (DT) of 0"},
        RefusalCase{"peer_no_dt", peer("NPTS=      7, DT=", peerValues),
                    "Line 4 of the PEER NGA file gives no time step (DT)"},
        RefusalCase{"peer_velocity",
                    peer("NPTS=      7, DT=   0.005 SEC", peerValues, "VELOCITY TIME SERIES IN UNITS OF CM/S"),
                    "Line 3 of the PEER NGA file gives the unit \"CM/S\", which is not an acceleration unit"},
        RefusalCase{"peer_text_in_data", peer("NPTS=      8, DT=   0.005 SEC", {".1", ".2", "0.3", "abc", ".4"}),
                    "Line 5 of the PEER NGA file holds \"abc\" where a number is expected"},
        RefusalCase{"knet_frequency_0", knet(someCounts, "0Hz"),
                    "Line 11 of the K-NET file gives a sampling frequency of 0"},
        RefusalCase{"knet_no_frequency", knet(someCounts, "Hz"),
                    "Line 11 of the K-NET file gives no sampling frequency"},
        RefusalCase{"knet_denominator_0", knet(someCounts, "100Hz", "7845(gal)/0"),
                    "Line 14 of the K-NET file gives a scale factor whose denominator is 0"},
        RefusalCase{"knet_unknown_unit", knet(someCounts, "100Hz", "7845(kine)/8223790"),
                    "Line 14 of the K-NET file gives the unit \"kine\""},
        RefusalCase{"knet_shorter_than_its_duration", knet(someCounts, "100Hz", "7845(gal)/8223790", "N-S", "60"),
                    "Line 12 of the K-NET file promises 60 s (6000 points) but the file holds 10 points"},
        RefusalCase{"knet_text_in_data", knet(someCounts) + "  12  x3  \n",
                    "Line 20 of the K-NET file holds \"x3\" where a number is expected"},
        RefusalCase{"esm_fewer_points", esm("5", "0.01", "cm/s^2", {"0.1", "0.2"}),
                    "Line 12 of the ESM file promises 5 points (NDATA) but the file holds 2"},
        RefusalCase{"esm_interval_0", esm("2", "0.0", "cm/s^2", {"0.1", "0.2"}),
                    "Line 11 of the ESM file gives a time step (SAMPLING_INTERVAL_S) of 0"},
        RefusalCase{"esm_velocity", esm("2", "0.01", "cm/s", {"0.1", "0.2"}),
                    "Line 15 of the ESM file gives the unit \"cm/s\""},
        RefusalCase{"esm_text_in_data", esm("3", "0.01", "cm/s^2", {"0.1", "0.2,", "0.3"}),
                    "Line 21 of the ESM file holds \"0.2,\" where a number is expected"},
        RefusalCase{"bhrc_fewer_points",
                    bhrcComponent("L", "L1", "NO. OF POINTS =     14      DURATION =   0.070", bhrcValues),
                    "Line 11 of the BHRC file promises 14 points (NO. OF POINTS) but the component holds 12"},
        RefusalCase{"bhrc_duration_0",
                    bhrcComponent("L", "L1", "NO. OF POINTS =     12      DURATION =   0.000", bhrcValues),
                    "Line 11 of the BHRC file gives a duration (DURATION) of 0"},
        RefusalCase{"bhrc_no_duration", bhrcComponent("L", "L1", "NO. OF POINTS =     12", bhrcValues),
                    "Line 11 of the BHRC file gives no duration (DURATION)"},
        RefusalCase{"bhrc_unknown_unit",
                    bhrcComponent("L", "L1", "NO. OF POINTS =     12      DURATION =   0.060", bhrcValues, "CM/SEC"),
                    "Line 12 of the BHRC file gives the unit \"CM/SEC\""},
        RefusalCase{"time_not_uniform", "t a\n0.00 0.1\n0.01 0.2\n0.02 0.3\n0.0301 0.4\n0.04 0.5\n",
                    "Line 5 of the time and acceleration file: the time 0.0301 does not follow the step 0.01 s"},
        RefusalCase{"time_going_back", "0.00 0.1\n0.01 0.2\n0.02 0.3\n0.03 0.4\n0.02 0.5\n",
                    "Line 5 of the time and acceleration file: the time 0.02 does not follow"},
        RefusalCase{"columns_text_in_data", "0.1 0.2 0.3\n0.4 0.5 0.6\n0.7 n/a 0.9\n",
                    "Line 3 of the columns file holds \"n/a\" where a number is expected"},
        RefusalCase{"columns_short_line_inside", "0.1 0.2 0.3\n0.4 0.5 0.6\n0.7 0.8\n0.9 1.0 1.1\n",
                    "Line 3 of the columns file holds 2 values where 3 are expected"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Long time and acceleration files: every time is the first plus a multiple of the step ----

// A time of `units` last-place units with `decimals` decimals, zero-padded to `width` characters.
std::string decimalText(long long units, int decimals, int width = 0) {
    std::string text = std::to_string(units);
    if (decimals > 0) {
        if (text.size() <= static_cast<std::size_t>(decimals))
            text.insert(0, static_cast<std::size_t>(decimals) + 1 - text.size(), '0');
        text.insert(text.size() - static_cast<std::size_t>(decimals), ".");
    }
    if (text.size() < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

// How the rows from `at` on differ. CrLfAfterLoneCr: the rows before `at` end with a lone CR, the
// rest with CR LF, and the row 50 after `at` holds text.
enum class RowChange { None, MoreDecimals, BlankLine, TimeOff, ThreeValues, Text, NoLastLineEnd, CrLfAfterLoneCr };

struct TimeFileCase {
    const char* name;
    long long firstUnits, stepUnits;
    int decimals, width;
    int rows;
    std::string separator, lineEnd;
    RowChange change = RowChange::None;
    int at = 0;           // the first row (0-based) that the change concerns
    std::string message;  // a part of the refusal; empty: the file is read
};

class LongTimeFiles : public testing::TestWithParam<TimeFileCase> {};

// The samples are the accelerations in file order and the time step the mean of the steps,
// whatever the line ends, separators, decimals and lengths of the times; a row that breaks the
// form of the rows before it is read as any other row, and a refusal names its line.
TEST_P(LongTimeFiles, GiveTheAccelerationsAndTheMeanStep) {
    const TimeFileCase& c = GetParam();
    std::string text = "Time (s)  Acceleration (g)" + c.lineEnd;
    std::vector<std::string> accelerations;
    std::vector<std::string> times;
    int line = 2, changedLine = 0;
    for (int row = 0; row < c.rows; ++row) {
        const bool changed = c.change != RowChange::None && row >= c.at;
        const int textRow = c.change == RowChange::CrLfAfterLoneCr ? c.at + 50 : c.at;
        const bool textHere = (c.change == RowChange::Text || c.change == RowChange::CrLfAfterLoneCr) && row == textRow;
        if (changed && row == textRow) changedLine = line;
        // A time off the step by one last-place unit.
        const long long off = row == c.at && c.change == RowChange::TimeOff;
        std::string time = decimalText(c.firstUnits + row * c.stepUnits + off, c.decimals, c.width);
        if (changed && c.change == RowChange::MoreDecimals) time += '0';
        // Accelerations of several lengths and both signs, now and then in exponent form.
        const double g = std::sin(row * 0.7) * (row % 5 == 0 ? 1.3 : 0.05);
        char acc[32];
        std::snprintf(acc, sizeof acc, row % 11 == 4 ? "%.4E" : "%.7f", g);
        std::string value = acc;
        if (textHere) value = "n/a";
        if (row == c.at && c.change == RowChange::BlankLine) {
            text += c.lineEnd;
            ++line;
        }
        text += time + c.separator + value;
        if (row == c.at && c.change == RowChange::ThreeValues) text += c.separator + "0.5";
        if (changed && c.change == RowChange::CrLfAfterLoneCr)
            text += "\r\n";
        else if (!(row + 1 == c.rows && c.change == RowChange::NoLastLineEnd))
            text += c.lineEnd;
        ++line;
        times.push_back(time);
        accelerations.push_back(value);
    }
    if (!c.message.empty()) {
        try {
            readRecordLayouts(text);
            ADD_FAILURE() << "not refused";
        } catch (const Error& e) {
            const std::string where = c.change == RowChange::None ? "" : "Line " + std::to_string(changedLine);
            EXPECT_THAT(e.what(), HasSubstr(where + c.message));
        }
        return;
    }
    const std::vector<LayoutRecord> records = readRecordLayouts(text);
    ASSERT_EQ(records.size(), 1u);
    const LayoutRecord& record = records[0];
    EXPECT_EQ(record.info.layout, RecordLayout::TimeColumns);
    EXPECT_EQ(record.samples, valuesOf(accelerations));
    EXPECT_EQ(record.info.points, c.rows);
    EXPECT_EQ(record.info.dt, (std::stod(times.back()) - std::stod(times.front())) / (c.rows - 1));
    std::string sampleText;
    for (const std::string& value : accelerations) sampleText += value + "\n";
    EXPECT_EQ(record.sampleText, sampleText);
}

INSTANTIATE_TEST_SUITE_P(
    Records, LongTimeFiles,
    testing::Values(
        // 0.000 to 14.995: the times gain a digit at 10.
        TimeFileCase{"crlf_blank", 0, 5, 3, 0, 3000, " ", "\r\n", RowChange::None, 0, {}},
        TimeFileCase{"lf_tab_from_1", 100, 1, 2, 0, 1200, "\t", "\n", RowChange::None, 0, {}},
        TimeFileCase{"cr_two_step_digits", 0, 25, 3, 0, 500, " ", "\r", RowChange::None, 0, {}},
        TimeFileCase{"comma_and_blank_before_the_line_end", 40, 20, 4, 0, 600, ", ", " \r\n", RowChange::None, 0, {}},
        TimeFileCase{"whole_seconds", 0, 1, 0, 0, 150, "  ", "\n", RowChange::None, 0, {}},
        // A step of more digits than the first time: 5, 25, 45, ... 105, ...
        TimeFileCase{"a_step_longer_than_the_first_time", 5, 20, 0, 0, 150, " ", "\n", RowChange::None, 0, {}},
        TimeFileCase{"zero_padded", 0, 5, 3, 7, 400, " ", "\r\n", RowChange::None, 0, {}},
        // Far from 0 against the step: the steps are checked one by one, and where the times' rounding
        // moves a step by more than 1e-6 of it (at 10^9 s) the file is refused as before.
        TimeFileCase{"far_from_zero", 1'000'000'000, 5, 3, 0, 300, " ", "\n", RowChange::None, 0, {}},
        TimeFileCase{"too_far_from_zero", 1'000'000'000'000, 5, 3, 0, 300, " ", "\n", RowChange::None, 0,
                     " does not follow the step"},
        TimeFileCase{"more_decimals_from_a_row_on", 0, 5, 3, 0, 400, " ", "\r\n", RowChange::MoreDecimals, 250, {}},
        TimeFileCase{"a_blank_line_inside", 0, 5, 3, 0, 400, " ", "\r\n", RowChange::BlankLine, 123, {}},
        TimeFileCase{"no_last_line_end", 0, 5, 3, 0, 400, " ", "\n", RowChange::NoLastLineEnd, 399, {}},
        TimeFileCase{"a_time_off_the_step", 0, 5, 3, 0, 400, " ", "\r\n", RowChange::TimeOff, 301,
                     " of the time and acceleration file: the time 1.506 does not follow the step 0.005 s"},
        TimeFileCase{"three_values_in_a_row", 0, 5, 3, 0, 400, " ", "\r\n", RowChange::ThreeValues, 200,
                     " of the columns file holds 3 values where 2 are expected"},
        TimeFileCase{"text_for_a_value", 0, 5, 3, 0, 400, "\t", "\n", RowChange::Text, 77,
                     " of the columns file holds \"n/a\" where a number is expected"},
        TimeFileCase{"crlf_after_lone_cr", 0, 5, 3, 0, 400, " ", "\r", RowChange::CrLfAfterLoneCr, 100,
                     " of the columns file holds \"n/a\" where a number is expected"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Units, descriptions, and two components of one earthquake ----

TEST(RecordFormats, TheTableOfLayoutsTriesEachReaderOnceAndOffersEveryPatternOnceFirst) {
    std::set<int> orders;
    for (const RecordLayoutRow& row : recordLayouts()) {
        if (row.read == nullptr) continue;
        EXPECT_GT(row.readOrder, 0) << row.name;
        EXPECT_TRUE(orders.insert(row.readOrder).second) << row.name << " shares its place among the readers";
    }
    // "Record files (...)" holds each pattern of the entries after it, each once, and no other.
    const std::string filter = recordLayoutFilter();
    std::vector<std::string> entries;
    for (std::size_t from = 0, to; from <= filter.size(); from = to + 2) {
        to = std::min(filter.find(";;", from), filter.size());
        entries.push_back(filter.substr(from, to - from));
    }
    ASSERT_GE(entries.size(), 3u);
    const auto patterns = [](const std::string& entry) {
        const std::size_t open = entry.find('(');
        std::istringstream in(open == std::string::npos ? entry : entry.substr(open + 1, entry.rfind(')') - open - 1));
        return std::vector<std::string>(std::istream_iterator<std::string>(in), {});
    };
    ASSERT_TRUE(entries[0].starts_with("Record files ("));
    const std::vector<std::string> first = patterns(entries[0]);
    std::set<std::string> offered;
    for (std::size_t i = 1; i < entries.size(); ++i)
        for (const std::string& pattern : patterns(entries[i])) offered.insert(pattern);
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), first.size());
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()), offered);
    EXPECT_EQ(entries[1], "*.txt");
}

TEST(RecordFormats, KnownUnitsWhateverTheirSpelling) {
    const std::pair<const char*, const char*> known[] = {{"G", "g"},
                                                         {" g ", "g"},
                                                         {"G/10", "g/10"},
                                                         {"gal", "gal"},
                                                         {"GALS", "gal"},
                                                         {"cm/s^2", "cm/s^2"},
                                                         {"CM/SEC/SEC", "cm/s^2"},
                                                         {"cm/s/s", "cm/s^2"},
                                                         {"cm/s**2", "cm/s^2"},
                                                         {"cm/s2", "cm/s^2"},
                                                         {"m/s^2", "m/s^2"},
                                                         {"M/S/S", "m/s^2"},
                                                         {"mm/s^2", "mm/s^2"}};
    for (auto [written, canonical] : known) EXPECT_EQ(knownUnit(written), std::optional<std::string>(canonical));
    for (const char* unknown : {"", "cm/s", "CM/SEC", "kine", "g/100", "counts", "m"})
        EXPECT_EQ(knownUnit(unknown), std::nullopt) << unknown;
}

TEST(RecordFormats, DescriptionsSayWhatWasRead) {
    EXPECT_EQ(describeRecord(recordInfo(RecordLayout::PeerNga, 7999, 0.005, "G")),
              "PEER NGA, 7999 points, dt 0.005 s, unit g");
    EXPECT_EQ(describeRecord(recordInfo(RecordLayout::Columns, 20)), "columns, 20 points");
    EXPECT_EQ(describeRecord(recordInfo(RecordLayout::OneValuePerLine, 3500)), "one value per line, 3500 lines");
}

TEST(RecordFormats, ComponentsOfOneEarthquakeMustShareTheirTimeStepAndPoints) {
    RecordInfo x = recordInfo(RecordLayout::PeerNga, 7999, 0.005, "G");
    x.source = "RSN6_IMPVALL.I_I-ELC180.AT2";
    RecordInfo y = x;
    y.source = "RSN6_IMPVALL.I_I-ELC270.AT2";
    EXPECT_NO_THROW(checkComponentsMatch(x, y));
    y.dt = 0.005 * (1 + 1e-9);
    EXPECT_NO_THROW(checkComponentsMatch(x, y));

    y.dt = 0.01;
    try {
        checkComponentsMatch(x, y);
        ADD_FAILURE() << "not refused";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("the X record \"RSN6_IMPVALL.I_I-ELC180.AT2\" has 7999 points at dt 0.005 s"));
        EXPECT_THAT(e.what(), HasSubstr("the Y record \"RSN6_IMPVALL.I_I-ELC270.AT2\" has 7999 points at dt 0.01 s"));
    }
    y.dt = 0.005;
    y.points = 8000;
    EXPECT_THROW(checkComponentsMatch(x, y), Error);
    // A record read one value per line has no header to compare.
    RecordInfo lines = recordInfo(RecordLayout::OneValuePerLine, 3);
    EXPECT_NO_THROW(checkComponentsMatch(x, lines));
    EXPECT_NO_THROW(checkComponentsMatch(lines, y));
}

TEST(RecordFormats, ATableOfZerosHasNoPeakAndFilesThatAreNoTextAreLeftToTheLineReader) {
    std::vector<LayoutRecord> records = readRecordLayouts(esm("2", "0.01", "g", {"0.0", "0"}));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_THROW(layoutTable(records[0]), Error);

    const fs::path folder = fs::temp_directory_path() / ("quelvar-formats-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const auto write = [&](const char* name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
        return folder / name;
    };
    EXPECT_TRUE(readRecordLayoutFile(write("empty.AT2", "")).empty());
    EXPECT_TRUE(readRecordLayoutFile(write("nul.AT2", peer("NPTS= 7, DT= .005", peerValues) + '\0')).empty());
    records = readRecordLayoutFile(write("quake.AT2", peer("NPTS= 7, DT= .005", peerValues)));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].info.source, "quake.AT2");
    // The text read once gives the same components.
    records = readRecordLayoutText(peer("NPTS= 7, DT= .005", peerValues), folder / "again.AT2");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].info.source, "again.AT2");
    EXPECT_EQ(records[0].samples.size(), 7u);
    EXPECT_TRUE(readRecordLayoutText("", folder / "empty.AT2").empty());

    // Read once as "Open/Add Record" reads it: the layout's components, or the lines of any other file.
    RecordFileRead read = readRecordOrLayouts(folder / "quake.AT2", 1);
    EXPECT_FALSE(read.lines);
    ASSERT_EQ(read.components.size(), 1u);
    EXPECT_EQ(read.components[0].samples.size(), 7u);
    read = readRecordOrLayouts(write("plain.txt", "0.1\r\n-0.3\r\n0.2\r\n"), 1);
    EXPECT_TRUE(read.components.empty());
    ASSERT_TRUE(read.lines);
    EXPECT_EQ(read.lines->lineCount(), 3);
    EXPECT_EQ(read.lines->peak(), 0.3);
    EXPECT_EQ(read.linesInfo.points, 3);
    EXPECT_EQ(read.linesInfo.source, "plain.txt");
    EXPECT_THROW(readRecordOrLayouts(folder / "empty.AT2", 1), Error);  // readRecordFile's refusal
    fs::remove_all(folder);
}


// ---- PEER NGA: the unit is the word after "UNITS OF" ----

TEST(RecordFormats, ThePeerUnitIsTheWordAfterUnitsOf) {
    const struct {
        const char* unitLine;
        const char* unit;       // as kept
        const char* canonical;  // as described
    } cases[] = {
        {"ACCELERATION TIME HISTORY IN UNITS OF G.  FILTER POINTS: HP=0.1 Hz LP=35.0 Hz", "G", "g"},
        {"ACCELERATION TIME SERIES IN UNITS OF G", "G", "g"},
        {"Acceleration time series in units of g, baseline corrected", "g", "g"},
        {"ACCELERATION TIME HISTORY IN UNITS OF CM/S/S", "CM/S/S", "cm/s^2"},
        {"ACCELERATION TIME HISTORY IN UNITS OF CM/SEC/SEC.", "CM/SEC/SEC", "cm/s^2"},
        {"ACCELERATION IN UNITS OF CM/S**2; FILTERED", "CM/S**2", "cm/s^2"},
        {"ACCELERATION IN UNITS OF GALS (BASELINE CORRECTED)", "GALS", "gal"},
        {"acceleration in units of m/s2:", "m/s2", "m/s^2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unitLine);
        const std::vector<LayoutRecord> records =
            readRecordLayouts(peer("NPTS=      7, DT=   0.005 SEC", peerValues, c.unitLine));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].info.unit, c.unit);
        EXPECT_EQ(describeRecord(records[0].info),
                  std::string("PEER NGA, 7 points, dt 0.005 s, unit ") + c.canonical);
    }
    // A velocity is refused whatever follows its unit.
    try {
        readRecordLayouts(peer("NPTS=      7, DT=   0.005 SEC", peerValues, "VELOCITY IN UNITS OF CM/S.  FILTER POINTS"));
        ADD_FAILURE() << "not refused";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("gives the unit \"CM/S\", which is not an acceleration unit"));
    }
}

// ---- USGS SMC and the CESMD's Volume 2 files (tests/data/records, made by make_records.py) ----

fs::path recordFixture(const char* name) { return fs::path(QUELVAR_TEST_DATA) / "records" / name; }

TEST(RecordFormats, AUsgsSmcFileGivesItsSamplesInCmPerS2AtItsRate) {
    const std::vector<LayoutRecord> records = readRecordLayoutFile(recordFixture("usgs.smc"));
    ASSERT_EQ(records.size(), 1u);
    const LayoutRecord& record = records[0];
    EXPECT_EQ(record.info.layout, RecordLayout::UsgsSmc);
    // The values as the file writes them, 8 to a line; a negative value follows the one before
    // without a blank ("4.7066E+0-4.4987E+0").
    EXPECT_EQ(record.samples, (std::vector<double>{0, 10.123, 11.618, 4.7066, -4.4987, -9.1736, -6.6944, 0.1345,
                                                   5.8589, 6.6093, 2.5925, -2.6569, -5.2583, -3.7706, 0.1536, 3.3893,
                                                   3.7588, 1.4256, -1.567, -3.0132}));
    EXPECT_EQ(record.info.points, 20);
    EXPECT_DOUBLE_EQ(record.info.dt, 1 / 200.0);  // real 2: 200 samples/s
    EXPECT_EQ(record.info.station, "Hollister, South & Pine");
    EXPECT_EQ(record.info.component, "255");
    EXPECT_EQ(record.info.event, "2004   9  28    1715 Parkfield, CA");
    EXPECT_EQ(record.info.source, "usgs.smc");
    EXPECT_EQ(describeRecord(record.info), "USGS SMC, 20 points, dt 0.005 s, unit cm/s^2");
    EXPECT_EQ(splitLines(record.sampleText)[4], "-4.4987E+0");
}

TEST(RecordFormats, ACesmdV2FileGivesTheAccelerationOfEachChannel) {
    const std::vector<LayoutRecord> records = readRecordLayoutFile(recordFixture("cesmd-3-channels.v2"));
    ASSERT_EQ(records.size(), 3u);
    const char* names[] = {"360 Deg", "Up", "90 Deg"};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(names[k]);
        const RecordInfo& info = records[k].info;
        EXPECT_EQ(info.layout, RecordLayout::CsmipV2);
        EXPECT_EQ(info.component, names[k]);
        EXPECT_EQ(info.componentIndex, static_cast<int>(k + 1));
        EXPECT_EQ(info.componentCount, 3);
        EXPECT_EQ(info.points, 12);
        EXPECT_DOUBLE_EQ(info.dt, 0.01);
        EXPECT_EQ(info.station, "36529");
        EXPECT_EQ(info.event, "Tue Sep 28, 2004 10:15:24.0 PDT");
        EXPECT_TRUE(info.notes.empty());
    }
    // Fields of ten characters: "12.345678123.456789" holds two values; the velocity and
    // displacement blocks after the accelerations are not read.
    EXPECT_EQ(records[0].samples, (std::vector<double>{0, 25.3086, 12.345678, 123.456789, -11.2468, -22.934, -16.7361,
                                                       0.3361, 14.6473, 16.5234, 6.4812, -6.6422}));
    EXPECT_EQ(records[1].samples.front(), 7.5732);  // "  7.573200"
    EXPECT_EQ(describeRecord(records[2].info), "CESMD V2, component 90 Deg (3 of 3), 12 points, dt 0.01 s, unit cm/s^2");
}

TEST(RecordFormats, ACosmosV2cFileGivesOneValueALineAtTheRateOfItsHeader) {
    const std::vector<LayoutRecord> records = readRecordLayoutFile(recordFixture("cesmd-1-channel.V2c"));
    ASSERT_EQ(records.size(), 1u);
    const LayoutRecord& record = records[0];
    EXPECT_EQ(record.info.layout, RecordLayout::CosmosV2c);
    EXPECT_EQ(record.info.points, 20);
    EXPECT_DOUBLE_EQ(record.info.dt, 0.005);  // "200.000 samples/sec"
    EXPECT_EQ(record.info.unit, "cm/sec2");
    EXPECT_EQ(record.info.station, "CE-36529");
    EXPECT_EQ(record.info.component, "360 deg");
    ASSERT_EQ(record.samples.size(), 20u);
    EXPECT_EQ(record.samples.front(), 5.7531);
    EXPECT_EQ(record.samples[3], -0.551);
    EXPECT_EQ(record.samples.back(), -2.4903);
    EXPECT_EQ(describeRecord(record.info), "COSMOS V2c, 20 points, dt 0.005 s, unit cm/s^2");

    // Without a rate in samples/sec the interval is real-header value 34; a header of neither is refused.
    std::string text = readRecordFileText(recordFixture("cesmd-1-channel.V2c"));
    const std::size_t rate = text.find("| Sample rate: 200.000 samples/sec");
    ASSERT_NE(rate, std::string::npos);
    text.replace(rate, 34, "| Sample rate given in the header ");
    std::vector<LayoutRecord> fromInterval = readRecordLayouts(text);
    ASSERT_EQ(fromInterval.size(), 1u);
    EXPECT_DOUBLE_EQ(fromInterval[0].info.dt, 0.005);
    const std::size_t interval = text.find("     0.005000");
    ASSERT_NE(interval, std::string::npos);
    text.replace(interval, 13, "  -999.000000");
    EXPECT_THROW(readRecordLayouts(text), Error);
}

// Each refusal names the line (or the block) of what the header promises and the file does not hold.
TEST(RecordFormats, UsgsAndCesmdFilesThatCannotBeUsedAreRefused) {
    const std::pair<const char*, const char*> cases[] = {
        {"usgs-fewer-points.smc",
         "Line 14 of the USGS SMC file promises 24 points (integer 17 of its header) but the file holds 20"},
        {"usgs-no-real-block.smc",
         "Line 18 of the USGS SMC file holds \"|Made\" in its block of 50 reals (lines 18 to 27)"},
        {"usgs-rate-0.smc", "Line 18 of the USGS SMC file gives a sampling rate (real 2 of its header) of 0"},
        {"cesmd-fewer-points.v2",
         "Line 46 of the CESMD V2 file promises 12 points but the acceleration block (from line 47) holds 10"},
        {"cesmd-no-accel-block.v2",
         "The CESMD V2 channel at line 1 (lines 1 to 51) holds no acceleration block (\"... points of accel data "
         "...\")"},
        {"cesmd-step-0.v2", "Line 46 of the CESMD V2 file gives a time step (\"equally spaced at ... sec\") of 0"},
        {"cesmd-fewer-points.V2c",
         "Line 47 of the COSMOS V2c file promises 24 points (acceleration pts) but the file holds 20 before line 68"},
        {"cesmd-no-data.V2c", "The COSMOS V2c file holds no acceleration block"},
        {"cesmd-rate-0.V2c", "Line 45 of the COSMOS V2c file gives a sampling rate (samples/sec) of 0"},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        try {
            readRecordLayoutFile(recordFixture(name));
            ADD_FAILURE() << "not refused";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(message));
        }
    }
    // A CESMD V2 header whose points differ from its acceleration block's.
    std::string v2 = readRecordFileText(recordFixture("cesmd-3-channels.v2"));
    v2.replace(v2.find("    12 points of instrument-"), 6, "    14");
    try {
        readRecordLayouts(v2);
        ADD_FAILURE() << "not refused";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("Line 46 of the CESMD V2 file announces 12 points of acceleration where line "
                                        "16 of its header announces 14"));
    }
    // An SMC volume that holds no accelerogram.
    std::string text = readRecordFileText(recordFixture("usgs.smc"));
    text.replace(0, 24, "3 VELOCITY              ");
    EXPECT_THROW(
        {
            try {
                readRecordLayouts(text);
            } catch (const Error& e) {
                EXPECT_THAT(e.what(), HasSubstr("Line 1 of the USGS SMC file says it holds \"3 VELOCITY\""));
                throw;
            }
        },
        Error);
}

}  // namespace
}  // namespace quelvar
