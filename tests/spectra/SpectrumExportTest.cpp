/*
 * Checks the text table that puts acceleration records and response spectra side by side, and the
 * two file name helpers used when saving it. The table tests fill a ProjectState in memory, pass
 * it to responseSpectrumTable and compare the returned text, so no file is written. Expected
 * headers are built by expectedHeader, independently of the constant under test, and lines cuts
 * the result into rows. Since the header is row 0, row r of the result shows index r of each
 * series.
 */
#include "spectra/SpectrumExport.h"

#include "text/TextFile.h"
#include "text/TextFileName.h"

#include "support/QuakeFields.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quelvar {
namespace {

// The header from its column titles and the blanks before each of them.
std::string expectedHeader() {
    // The last pair has no title and stands for seven trailing blanks, which belong to the header.
    // The blanks add up to 148 and the twelve titles of five characters to 60, which gives 208.
    const std::vector<std::pair<int, std::string>> columns = {
        {6, "a(x1)"},  {15, "a(y1)"}, {13, "a(x2)"}, {14, "a(y2)"}, {13, "a(x3)"}, {13, "a(y3)"}, {12, "S(x1)"},
        {11, "S(y1)"}, {12, "S(x2)"}, {11, "S(y2)"}, {11, "S(x3)"}, {10, "S(y3)"}, {7, ""}};
    std::string header;
    for (const auto& [blanks, title] : columns) header += std::string(std::size_t(blanks), ' ') + title;
    return header;
}

// Copies each piece into its own string, because splitLines hands out views and a caller may pass
// a temporary table that is gone after the statement. The line counts in the tests rely on the
// final CR LF adding no empty entry.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    for (std::string_view line : splitLines(text)) out.emplace_back(line);
    return out;
}

// Two earthquakes of 3 and 2 lines; earthquake 3 holds values although only two are announced.
ProjectState smallState() {
    ProjectState state;
    state.quakeCount = 2;
    setEach(state, &ProjectState::lastLineOf, {0, 3, 2, 9});
    // Index 0 holds 9 in the acceleration series as a marker: rows start at index 1, so it must
    // not show up. The last value checks rounding to eight decimals, 0.123456785 becoming
    // 0.12345679.
    state.accX1() = {9, 0.1, -0.25, 0.123456785};
    // Both tiny values round to zero at eight decimals, and the negative one must lose its sign as
    // well.
    state.accY1() = {9, 1e-9, -4e-9, 2};
    state.accX2() = {9, 0.5, -0.5};
    state.accY2() = {9, -0.0, 12.3456789012};
    // Still expected in row 1: the announced count limits the number of rows, not which columns
    // are filled.
    state.accX3() = {9, 7};
    state.respX1() = {0, 1.5, 0.75};  // shorter than the rows: row 3 reads 0
    // 0.0000000149 is 1.49 units of the eighth decimal, so it prints as 0.00000001.
    state.respY1() = {0, 0.0000000149, 0.00000001};
    state.respX2() = {0, 3, 4, 5, 6};  // ordinates beyond the last row are not written
    state.respY2() = {0, 0.2};
    return state;
}

TEST(SpectrumExport, HeaderIsTheExactTwoHundredEightCharacters) {
    EXPECT_EQ(expectedHeader().size(), 208u);
    EXPECT_EQ(std::string(responseSpectrumHeader), expectedHeader());
}

TEST(SpectrumExport, TableHasOneLinePerRecordLineWithTwelveColumns) {
    const std::string text = responseSpectrumTable(smallState());
    const std::string z = "0.00000000";
    const std::vector<std::string> expected = {
        expectedHeader(),
        "0.10000000    0.00000000    0.50000000    0.00000000    7.00000000    " + z +
            "    1.50000000    0.00000001    3.00000000    0.20000000    " + z + "    " + z,
        "-0.25000000    0.00000000    -0.50000000    12.34567890    " + z + "    " + z +
            "    0.75000000    0.00000001    4.00000000    " + z + "    " + z + "    " + z,
        "0.12345679    2.00000000    " + z + "    " + z + "    " + z + "    " + z + "    " + z + "    " + z +
            "    5.00000000    " + z + "    " + z + "    " + z,
    };
    EXPECT_EQ(lines(text), expected);

    // CR LF after every line, the last included, and nothing but ASCII.
    std::string joined;
    for (const std::string& line : expected) joined += line + "\r\n";
    // Comparing the whole text also pins the line ends, which the comparison of split lines above
    // cannot see.
    EXPECT_EQ(text, joined);
    for (char c : text) EXPECT_EQ(static_cast<unsigned char>(c) & 0x80, 0);
    EXPECT_EQ(text.find("-0.00000000"), std::string::npos);
}

TEST(SpectrumExport, RowCountIsTheLongestAnnouncedRecord) {
    struct Case {
        std::int32_t quakeCount;
        PerQuake<std::int32_t> lastLines;
        std::size_t lines;  // header included
    };
    const Case cases[] = {
        {0, {0, 5, 5, 5}, 1},  // nothing announced: the header only
        {1, {0, 4, 9, 9}, 5},  // later earthquakes do not count
        {3, {0, 2, 6, 3}, 7},  // the largest, not the last
        {2, {0, 0, 0, 8}, 1},  // announced earthquakes without lines
    };
    for (const Case& c : cases) {
        ProjectState state;
        state.quakeCount = c.quakeCount;
        setEach(state, &ProjectState::lastLineOf, c.lastLines);
        state.accX1() = {0, 1};  // rows beyond every array are zeros
        const std::string text = responseSpectrumTable(state);
        const std::vector<std::string> got = lines(text);
        ASSERT_EQ(got.size(), c.lines) << "quakeCount " << c.quakeCount;
        EXPECT_EQ(got.front(), expectedHeader());
        // Starts at 2 because row 1 shows the 1 stored in accX1.
        for (std::size_t r = 2; r < got.size(); ++r) {
            EXPECT_EQ(got[r],
                      "0.00000000    0.00000000    0.00000000    0.00000000    0.00000000    0.00000000    "
                      "0.00000000    0.00000000    0.00000000    0.00000000    0.00000000    0.00000000");
        }
    }
}

TEST(SpectrumExport, TableOfTheDefaultWorkloadShape) {
    // One earthquake of 3,500 lines and a 400-period grid: 3,501 lines, spectrum columns 0 from row 401.
    ProjectState state;
    state.quakeCount = 1;
    state.lastLineOf(1) = 3500;
    state.accX1().assign(3501, -0.125);
    state.accY1().assign(3501, 0.25);
    state.respX1().assign(401, 1.0);
    state.respY1().assign(401, 2.0);
    state.respX1()[0] = state.respY1()[0] = 0;
    const std::vector<std::string> got = lines(responseSpectrumTable(state));
    ASSERT_EQ(got.size(), 3501u);
    const std::string zeros4 = "0.00000000    0.00000000    0.00000000    0.00000000";
    // Index 400 is the last one in the 401 spectrum entries, so this is the last row with spectrum
    // values; the next row reads past their end and gets zeros.
    EXPECT_EQ(got[400], "-0.12500000    0.25000000    " + zeros4 + "    1.00000000    2.00000000    " + zeros4);
    EXPECT_EQ(got[401], "-0.12500000    0.25000000    " + zeros4 + "    0.00000000    0.00000000    " + zeros4);
    EXPECT_EQ(got[3500], got[401]);
}

TEST(SpectrumExport, SaveNameRule) {
    struct Case {
        std::string name, expected;
    };
    // A name stays as it is when it contains ".txt" in upper or lower case, otherwise ".txt" is
    // appended. The dot is required, so "result_txt" gets the extension.
    const Case cases[] = {
        {"result", "result.txt"},
        {"/data/run 1/result", "/data/run 1/result.txt"},
        {"result.TXT", "result.TXT"},
        {"result.Txt", "result.Txt"},
        {"old.txt.bak", "old.txt.bak"},
        {"/data/spectra.txt/result", "/data/spectra.txt/result"},  // ".txt" anywhere counts
        {"result.tx", "result.tx.txt"},
        {"result_txt", "result_txt.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(withTxtExtension(c.name), c.expected) << c.name;
}

// The preset counts only as the complete last part of the path, so "a*.txt" is taken as a real
// name despite its asterisk.
TEST(SpectrumExport, UnchangedPresetOrEmptyAnswerChoosesNoFile) {
    EXPECT_TRUE(noFileChosen(""));
    EXPECT_TRUE(noFileChosen("*.txt"));
    EXPECT_TRUE(noFileChosen("/home/engineer/*.txt"));
    EXPECT_FALSE(noFileChosen("/home/engineer/a.txt"));
    EXPECT_FALSE(noFileChosen("a*.txt"));
    EXPECT_FALSE(noFileChosen("result"));
}

}  // namespace
}  // namespace quelvar
