#include "base/Error.h"
#include "base/ProjectState.h"
#include "records/RecordFile.h"
#include "text/Numbers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace quelvar {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

class RecordFolder : public testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("quelvar-records-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }

    fs::path write(const std::string& name, const std::string& text) const {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

std::vector<double> samplesOf(const RecordTable& table) {
    std::vector<double> samples;
    for (int row = 1; row <= table.lineCount(); ++row) samples.push_back(table.sample(row));
    return samples;
}

// ---- Reading a file into its table ----

struct ReadCase {
    const char* name;
    std::string text;
    double dataFirstLine;
    std::vector<double> samples;  // one per row
    double peak;
};

class RecordRead : public RecordFolder, public testing::WithParamInterface<ReadCase> {};

TEST_P(RecordRead, RowsSamplesAndPeak) {
    const ReadCase& c = GetParam();
    const RecordTable table = readRecordFile(write("record.txt", c.text), c.dataFirstLine);
    EXPECT_EQ(table.lineCount(), static_cast<int>(c.samples.size()));
    EXPECT_EQ(samplesOf(table), c.samples);
    EXPECT_EQ(table.peak(), c.peak);
    for (int row = 1; row <= table.lineCount(); ++row) {
        EXPECT_EQ(table.scaledText(row), table.lineText(row)) << "before building, column 1 is the whole line";
    }
    // The text read once gives the same table.
    const RecordTable fromText = readRecordText(c.text, "record.txt", c.dataFirstLine);
    EXPECT_EQ(samplesOf(fromText), c.samples);
    EXPECT_EQ(fromText.peak(), c.peak);
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordRead,
    testing::Values(
        // Line 1 always counts (here as 0), line 2 lies before the first data line, line 3 is the first.
        ReadCase{"header_then_ignored_line",
                 "Station A, component N\r\n9.9\r\n-0.25\r\n0.1\r\n",
                 3,
                 {0, 9.9, -0.25, 0.1},
                 0.25},
        ReadCase{"line1_always_counts", "-0.5\r\n9.9\r\n0.1\r\n", 3, {-0.5, 9.9, 0.1}, 0.5},
        ReadCase{"first_data_line_1_counts_all", "0.1\r\n-0.7\r\n0.3\r\n", 1, {0.1, -0.7, 0.3}, 0.7},
        // The sample stops at the tab; the peak reads the whole line with the tab dropped.
        ReadCase{"tab_inside_number", "0.012\t7\r\n0.001\r\n", 1, {0.012, 0.001}, 0.0127},
        ReadCase{"lone_lf", "0.1\n-0.3\n0.2", 1, {0.1, -0.3, 0.2}, 0.3},
        ReadCase{"lone_cr", "0.1\r-0.3\r", 1, {0.1, -0.3}, 0.3},
        ReadCase{"blank_and_text_lines_are_0", "0.1\r\n\r\nn/a\r\n-0.2\r\n", 1, {0.1, 0, 0, -0.2}, 0.2},
        ReadCase{"byte_order_mark_skipped", "\xEF\xBB\xBF-0.5\r\n0.1\r\n", 1, {-0.5, 0.1}, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordFolder, TableColumnsOfATabLine) {
    const RecordTable table = readRecordFile(write("tab.txt", "0.012\t7\r\n\xEF\xBB\xBF\r\n"), 1);
    EXPECT_EQ(table.sampleText(1), "0.012");
    EXPECT_EQ(table.lineText(1), "0.012\t7");
    EXPECT_EQ(table.scaledText(1), "0.012\t7");
    EXPECT_EQ(table.lineText(2), "\xEF\xBB\xBF") << "only a mark at the very start is skipped";
    EXPECT_THROW(table.lineText(3), std::out_of_range);
    EXPECT_THROW(table.lineText(0), std::out_of_range);
}

// A table of samples read already is the table of their texts read one value per line.
TEST(RecordTable, OfSamplesReadAlreadyIsTheTableOfTheirTexts) {
    const std::string text = "-.5E-3\n0.25\n-0\n1D-1\n";
    const RecordTable read(text, 1);
    const RecordTable known(text, std::vector<double>{-0.0005, 0.25, -0.0, 0.1});
    ASSERT_EQ(known.lineCount(), read.lineCount());
    for (int row = 1; row <= read.lineCount(); ++row) {
        EXPECT_EQ(known.lineText(row), read.lineText(row));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(known.sample(row)), std::bit_cast<std::uint64_t>(read.sample(row)));
    }
    EXPECT_EQ(known.peak(), read.peak());
    EXPECT_THROW(RecordTable(text, std::vector<double>{1, 2}), std::invalid_argument);
}

TEST_F(RecordFolder, ManyLinesGiveOneRowEachAndTheLargestMagnitude) {
    std::mt19937 random(3);
    std::normal_distribution<double> acceleration(0.0, 0.08);
    std::string text;
    std::vector<double> written;
    char buffer[32];
    for (int i = 0; i < 3500; ++i) {
        std::snprintf(buffer, sizeof buffer, "%.7f\r\n", acceleration(random));
        text += buffer;
        written.push_back(std::strtod(buffer, nullptr));
    }
    const RecordTable table = readRecordFile(write("long.txt", text), 1);
    EXPECT_EQ(table.lineCount(), 3500);
    EXPECT_EQ(samplesOf(table), written);
    const auto largest = std::max_element(written.begin(), written.end(),
                                          [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_EQ(table.peak(), std::fabs(*largest));
}

// Records in every form the fast reading meets and in forms it leaves to the general rule (tabs,
// blanks inside a number, "D" exponents, "&H", text, long digit strings), under every line end,
// against the lines split one by one and read with the general leading-number rule.
TEST_F(RecordFolder, EveryLineIsReadAsTheGeneralRuleReadsIt) {
    std::mt19937 random(9);
    std::normal_distribution<double> acceleration(0.0, 0.2);
    const std::vector<const char*> formats = {"%.7f", "%.7f", "%.6E", "%.17g", "%.25f", "%g"};
    const std::vector<std::string> decorations = {"",
                                                  "",
                                                  "",
                                                  " ",
                                                  "\t",
                                                  "\t0.5",
                                                  "5 ",
                                                  "1 2",
                                                  "D3",
                                                  "&H1F",
                                                  "n/a",
                                                  "E+",
                                                  "e 2",
                                                  "\xEF\xBB\xBF",
                                                  "12345678901234567890123",
                                                  ".5"};
    const std::vector<std::string> ends = {"\r\n", "\r\n", "\r", "\n", "\r\r\n", "\n\r"};
    for (const double dataFirstLine : {1.0, 4.0, 0.0, 1e9}) {
        std::string text;
        char buffer[64];
        for (int i = 0; i < 3000; ++i) {
            std::snprintf(buffer, sizeof buffer, formats[random() % formats.size()], acceleration(random));
            std::string line = buffer;
            const std::string& decoration = decorations[random() % decorations.size()];
            switch (random() % 3) {
                case 0: line += decoration; break;
                case 1: line = decoration + line; break;
                default: line.insert(random() % (line.size() + 1), decoration); break;
            }
            text += line + ends[random() % ends.size()];
        }
        text += "0.25";  // a last line without its end

        std::vector<std::string_view> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = start;
            while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
            lines.push_back(std::string_view(text).substr(start, end - start));
            start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        }
        double peak = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const double magnitude = std::fabs(detail::leadingNumberGeneral(lines[i]));
            if (i == 0 || static_cast<double>(i + 1) > dataFirstLine - 1) peak = std::max(peak, magnitude);
        }

        const RecordTable table(text, dataFirstLine);
        ASSERT_EQ(table.lineCount(), static_cast<int>(lines.size()));
        for (int row = 1; row <= table.lineCount(); ++row) {
            const std::string_view line = lines[static_cast<std::size_t>(row - 1)];
            ASSERT_EQ(table.lineText(row), line);
            const std::string_view sampleText = line.substr(0, line.find('\t'));
            ASSERT_EQ(table.sampleText(row), sampleText);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(table.sample(row)),
                      std::bit_cast<std::uint64_t>(detail::leadingNumberGeneral(sampleText)))
                << "line \"" << line << "\"";
        }
        EXPECT_EQ(table.peak(), peak) << "first data line " << dataFirstLine;
    }
}

struct RefusedCase {
    const char* name;
    std::string text;  // "" with missing set: no file at all
    bool missing;
    double dataFirstLine;
    const char* reason;
};

class RecordRefused : public RecordFolder, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RecordRefused, WithAClearMessage) {
    const RefusedCase& c = GetParam();
    const fs::path path = c.missing ? folder / "missing.txt" : write("record.txt", c.text);
    std::string message;
    try {
        readRecordFile(path, c.dataFirstLine);
        FAIL() << "the file was accepted";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), HasSubstr(c.reason));
        message = error.what();
    }
    if (c.missing) return;
    // The text read once is refused with the same message, naming the file.
    try {
        readRecordText(c.text, path.string(), c.dataFirstLine);
        FAIL() << "the text was accepted";
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), message);
        EXPECT_THAT(error.what(), HasSubstr("\"" + path.string() + "\""));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordRefused,
    testing::Values(RefusedCase{"empty", "", false, 1, "is empty"}, RefusedCase{"missing", "", true, 1, "No such file"},
                    RefusedCase{"all_zero", "0\r\n0.000\r\n", false, 1, "peak acceleration of 0"},
                    // The only number lies before the first data line: nothing to normalise by.
                    RefusedCase{"only_header_counts", "Header\r\n9.9\r\n", false, 3, "peak acceleration of 0"},
                    RefusedCase{"nul_bytes", std::string("0\0.\0001\0\r\0\n\0", 10), false, 1, "not a text file"},
                    RefusedCase{"beyond_double_range", "0.1\r\n1E999\r\n", false, 1, "beyond the range"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordFolder, AFolderIsRefusedWithTheReason) {
    try {
        readRecordFile(folder, 1);
        FAIL() << "a folder was read";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("Is a directory"));
    }
}

TEST_F(RecordFolder, AFileOf2GiBIsRefusedBeforeItIsRead) {
    const fs::path huge = write("huge.txt", "0.1\r\n0.2\r\n");
    fs::resize_file(huge, std::uintmax_t{2} << 30);  // sparse: no disk is used
    try {
        readRecordFile(huge, 1);
        FAIL() << "not refused";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("holds 2147483648 bytes; at most 2147483647 bytes can be read"));
    }
}

// ---- Changing the peak of a pair ----

struct PeakCase {
    const char* name;
    RecordPeaks before;
    double v;
    bool changed;
    double tx, ty;
};

class RecordPeak : public testing::TestWithParam<PeakCase> {};

TEST_P(RecordPeak, RenormalisesWhenVDiffersFromTheLargerTarget) {
    const PeakCase& c = GetParam();
    RecordPeaks peaks = c.before;
    EXPECT_EQ(changePeak(peaks, c.v), c.changed);
    EXPECT_EQ(peaks.tx, c.tx);
    EXPECT_EQ(peaks.ty, c.ty);
    EXPECT_EQ(peaks.px, c.before.px) << "record peaks never change";
    EXPECT_EQ(peaks.py, c.before.py);
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordPeak,
    testing::Values(PeakCase{"x_larger", {0.30, 0.20, 0.30, 0.20}, 0.45, true, 0.45, 0.20 * 0.45 / 0.30},
                    PeakCase{"y_larger", {0.20, 0.30, 0.20, 0.30}, 0.45, true, 0.20 * 0.45 / 0.30, 0.45},
                    PeakCase{"v_equals_larger", {0.30, 0.20, 0.30, 0.20}, 0.30, false, 0.30, 0.20},
                    // A v equal to the smaller target still renormalises the pair.
                    PeakCase{"v_equals_smaller", {0.30, 0.20, 0.30, 0.20}, 0.20, true, 0.20, 0.20 * 0.20 / 0.30},
                    // Targets are compared by magnitude: |-0.45| beats 0.3.
                    PeakCase{"negative_target", {0.30, 0.20, -0.45, -0.30}, 0.6, true, 0.6, 0.20 * 0.6 / 0.30},
                    PeakCase{"no_peaks_yet", {0, 0, 0, 0}, 0.5, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordPeak, TwiceInARowKeepsTheRatioOfTheRecordPeaks) {
    RecordPeaks peaks{0.30, 0.20, 0.30, 0.20};
    ASSERT_TRUE(changePeak(peaks, 0.45));
    EXPECT_DOUBLE_EQ(peaks.ty, 0.30);
    EXPECT_DOUBLE_EQ(peaks.tx / peaks.px, 1.5) << "X factor 1.5 s";
    EXPECT_DOUBLE_EQ(peaks.ty / peaks.py, 1.5) << "Y factor 1.5 s";
    ASSERT_TRUE(changePeak(peaks, 0.6));
    EXPECT_EQ(peaks.tx, 0.6);
    EXPECT_EQ(peaks.ty, 0.40);
    EXPECT_FALSE(changePeak(peaks, 0.6));
}

// ---- Building the series ----

// Three lines per record; X peak 0.3, Y peak 0.2.
const std::string xText = "0.1\r\n-0.3\r\n0.2\r\n";
const std::string yText = "0.2\r\n0.1\r\n-0.05\r\n";

struct BuildCase {
    const char* name;
    double v;  // "Change Max Value To"; 0.3 (the larger peak) leaves the targets as read
    double s;
    int first, last;
    std::vector<double> x, y;  // expected series, index 0..last
};

class RecordSeries : public testing::TestWithParam<BuildCase> {};

TEST_P(RecordSeries, ElementsAreTheValuesOfTheScaledTexts) {
    const BuildCase& c = GetParam();
    ProjectState state;
    RecordTable x(xText, 1), y(yText, 1);
    RecordPeaks peaks{x.peak(), y.peak(), x.peak(), y.peak()};
    changePeak(peaks, c.v);
    buildSeries(state, 2, x, y, peaks, c.s, c.first, c.last);

    EXPECT_EQ(state.accX2(), c.x);
    EXPECT_EQ(state.auxX2(), c.x);
    EXPECT_EQ(state.accY2(), c.y);
    EXPECT_EQ(state.auxY2(), c.y);
    for (int row = 1; row <= 3; ++row) {
        for (const auto* table : {&x, &y}) {
            if (row >= c.first && row <= c.last) {
                const auto& series = table == &x ? c.x : c.y;
                EXPECT_EQ(leadingNumber(table->scaledText(row)), series[row]) << "row " << row;
            } else {
                EXPECT_EQ(table->scaledText(row), table->lineText(row)) << "row " << row;
            }
        }
    }
    EXPECT_TRUE(state.accX1().empty() && state.accY3().empty() && state.auxX1().empty())
        << "other earthquakes untouched";
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordSeries,
    testing::Values(
        // 0.1 x 1.5 is 0.15000000000000002 in doubles; the series holds the value of the text "0.15".
        BuildCase{"normalised_to_0_45", 0.45, 1, 2, 3, {0, 0, -0.45, 0.3}, {0, 0, 0.15, -0.075}},
        BuildCase{"targets_as_read_times_s", 0.3, 2, 1, 3, {0, 0.2, -0.6, 0.4}, {0, 0.4, 0.2, -0.1}},
        BuildCase{"fifteen_digits",
                  0.3,
                  1.0 / 3,
                  1,
                  3,
                  {0, 0.0333333333333333, -0.1, 0.0666666666666667},
                  {0, 0.0666666666666667, 0.0333333333333333, -0.0166666666666667}},
        BuildCase{"single_line", 0.3, 1, 2, 2, {0, 0, -0.3}, {0, 0, 0.1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordSeries, ScaledColumnShowsTheShortestText) {
    ProjectState state;
    RecordTable x(xText, 1), y(yText, 1);
    RecordPeaks peaks{0.3, 0.2, 0.3, 0.2};
    changePeak(peaks, 0.45);
    buildSeries(state, 1, x, y, peaks, 1, 1, 3);
    EXPECT_EQ(x.scaledText(1), "0.15");
    EXPECT_EQ(x.scaledText(2), "-0.45");
    EXPECT_EQ(y.scaledText(3), "-0.075");
    EXPECT_EQ(x.sampleText(1), "0.1") << "column 0 keeps the sample";
}

TEST(RecordSeries, RebuildReallocatesWithZeros) {
    ProjectState state;
    RecordTable x(xText, 1), y(yText, 1);
    const RecordPeaks peaks{0.3, 0.2, 0.3, 0.2};
    buildSeries(state, 3, x, y, peaks, 2, 1, 3);
    ASSERT_EQ(x.scaledText(1), "0.2");
    buildSeries(state, 3, x, y, peaks, 1, 2, 2);
    EXPECT_EQ(state.accX3(), (std::vector<double>{0, 0, -0.3}));
    EXPECT_EQ(state.auxY3(), (std::vector<double>{0, 0, 0.1}));
    EXPECT_EQ(x.scaledText(1), "0.1") << "a row left out of the new range shows its line again";
    EXPECT_EQ(x.scaledText(3), "0.2");
}

TEST(RecordSeries, ScaledTextsSetAgainAndAgainKeepTheirRows) {
    RecordTable table(xText, 1);
    table.setScaledText(1, "0.15");
    table.setScaledText(2, "-0.45");
    table.setScaledText(1, "0.2");  // shorter: takes the old place
    table.setScaledText(3, "0.0666666666666667");
    table.setScaledText(1, "-0.0333333333333333");  // longer: goes to the end
    EXPECT_EQ(table.scaledText(1), "-0.0333333333333333");
    EXPECT_EQ(table.scaledText(2), "-0.45");
    EXPECT_EQ(table.scaledText(3), "0.0666666666666667");
    table.setScaledText(2, "");
    EXPECT_EQ(table.scaledText(2), "-0.3") << "an empty text shows the line";
    EXPECT_THROW(table.setScaledText(4, "1"), std::out_of_range);
    table.clearScaledTexts();
    EXPECT_EQ(table.scaledText(1), "0.1");
    EXPECT_EQ(table.scaledText(3), "0.2");
}

struct BuildRefusedCase {
    const char* name;
    std::string y;
    RecordPeaks peaks;
    double s;
    int quake, first, last;
    const char* message;  // exact, or a part of it when partial is set
    bool partial;
};

class RecordSeriesRefused : public testing::TestWithParam<BuildRefusedCase> {};

TEST_P(RecordSeriesRefused, LeavesStateAndTablesAsTheyWere) {
    const BuildRefusedCase& c = GetParam();
    ProjectState state;
    const std::vector<double> old{0, 9, 9, 9};
    state.accX1() = state.accY1() = state.auxX1() = state.auxY1() = old;
    RecordTable x(xText, 1), y(c.y, 1);
    try {
        buildSeries(state, c.quake, x, y, c.peaks, c.s, c.first, c.last);
        FAIL() << "the build was accepted";
    } catch (const Error& error) {
        if (c.partial) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        } else {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    EXPECT_EQ(state.accX1(), old);
    EXPECT_EQ(state.accY1(), old);
    EXPECT_EQ(state.auxX1(), old);
    EXPECT_EQ(state.auxY1(), old);
    for (int row = 1; row <= x.lineCount(); ++row) EXPECT_EQ(x.scaledText(row), x.lineText(row));
    for (int row = 1; row <= y.lineCount(); ++row) EXPECT_EQ(y.scaledText(row), y.lineText(row));
}

const RecordPeaks asRead{0.3, 0.2, 0.3, 0.2};
const char* const lineError = "Error In First line or Last line";

INSTANTIATE_TEST_SUITE_P(
    Records, RecordSeriesRefused,
    testing::Values(
        BuildRefusedCase{"first_below_1", yText, asRead, 1, 1, 0, 3, lineError, false},
        BuildRefusedCase{"last_beyond_x", yText, asRead, 1, 1, 1, 4, lineError, false},
        BuildRefusedCase{"short_y", "0.2\r\n0.1\r\n", asRead, 1, 1, 1, 3, lineError, false},
        BuildRefusedCase{"last_before_first", yText, asRead, 1, 1, 3, 2, lineError, false},
        BuildRefusedCase{
            "zero_x_peak", yText, {0, 0.2, 0.3, 0.2}, 1, 1, 1, 3, "X record has a peak acceleration of 0", true},
        BuildRefusedCase{
            "zero_y_peak", yText, {0.3, 0, 0.3, 0.2}, 1, 1, 1, 3, "Y record has a peak acceleration of 0", true},
        BuildRefusedCase{"scaled_beyond_range", yText, asRead, std::numeric_limits<double>::infinity(), 1, 1, 3,
                         "line 1 of the X record", true},
        // The largest double is written 1.79769313486232E+308, which reads back as infinity.
        BuildRefusedCase{"scaled_text_beyond_range",
                         "0.2\r\n1.7976931348623157e308\r\n0.1\r\n",
                         {0.3, 0.2, 0.3, 0.2},
                         1,
                         1,
                         1,
                         3,
                         "line 2 of the Y record",
                         true},
        BuildRefusedCase{"no_such_earthquake", yText, asRead, 1, 4, 1, 3, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The line range of "First Line" and "Last Line" ----

TEST(RecordLines, BoxValuesRoundToLinesThatMustLieInTheRecord) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double first, last;
        int lines;
        std::optional<LineRange> range;
        bool within;
    };
    const Case cases[] = {
        {1, 3500, 3500, LineRange{1, 3500}, true}, {1.5, 2.5, 4, LineRange{2, 2}, true},  // halves to even
        {0.4, 3, 4, LineRange{0, 3}, false},       {-1, 3, 4, LineRange{-1, 3}, false},
        {1, 5, 4, LineRange{1, 5}, false},         {1, 4.5, 4, LineRange{1, 4}, true},
        {3, 2, 4, LineRange{3, 2}, true},  // no line, but none outside the record either
        {1, 3e10, 4, std::nullopt, false},         {-3e10, 3, 4, std::nullopt, false},
        {nan, 3, 4, std::nullopt, false},          {1, inf, 4, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last) + " of " + std::to_string(c.lines));
        const std::optional<LineRange> range = lineRange(c.first, c.last);
        ASSERT_EQ(range.has_value(), c.range.has_value());
        if (!range) continue;
        EXPECT_EQ(range->first, c.range->first);
        EXPECT_EQ(range->last, c.range->last);
        EXPECT_EQ(withinRecord(*range, c.lines), c.within);
    }
}

}  // namespace
}  // namespace quelvar
