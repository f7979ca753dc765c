#include "base/Error.h"
#include "pushover/PushoverCurve.h"
#include "pushover/WorkbookReader.h"
#include "text/Numbers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace quelvar {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

const fs::path data = fs::path(QUELVAR_TEST_DATA) / "pushover";

// Binary mode keeps line ends and NUL bytes as they are. A file that cannot be opened gives an
// empty string instead of a failure, so a missing fixture shows only in the checks that follow.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The process id in the name keeps test processes that run side by side out of each other's
// folder. Tests within one process reuse the name, which works because TearDown empties it before
// the next SetUp.
class PushoverFolder : public testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("quelvar-pushover-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }
    fs::path write(const std::string& name, const std::string& bytes) const {
        const fs::path path = folder / name;
        // The stream is a temporary that ends with this statement, so the bytes are flushed and
        // the file closed before the path is returned. A std::string carries its length, so
        // embedded NUL bytes are written too.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

// Plain nested vectors can be compared and printed by GoogleTest, so StepRow needs no operators of
// its own for this.
std::vector<std::vector<std::string>> texts(const PushoverTable& table) {
    std::vector<std::vector<std::string>> rows;
    for (const StepRow& row : table.rows) rows.push_back({row.step, row.displacement, row.baseForce});
    return rows;
}

// ---- The fixtures of every kind (made by make_fixtures.py) ----

class WorkedFixture : public testing::TestWithParam<const char*> {};

TEST_P(WorkedFixture, EveryKindGivesTheSameCurveAndTexts) {
    const PushoverTable table = readPushoverFile(data / GetParam());
    const std::vector<std::vector<std::string>> expected{{"0", "0", "0"},    {"1", "1", "1000"}, {"2", "2", "1800"},
                                                         {"3", "3", "2300"}, {"4", "4", "2500"}, {"5", "5", "2600"}};
    EXPECT_EQ(texts(table), expected);
    // ASSERT ends the test here on a wrong size, since the loop below indexes without a bounds
    // check.
    ASSERT_EQ(table.curve.size(), 6u);
    const double forces[] = {0, 1000, 1800, 2300, 2500, 2600};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(table.curve[i].step, i);
        EXPECT_EQ(table.curve[i].displacement, i);
        EXPECT_EQ(table.curve[i].baseForce, forces[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, WorkedFixture,
                         testing::Values("worked.xls", "worked.xlsx", "worked.ods", "worked.csv", "worked.txt"));

struct QuirksCase {
    const char* file;
    const char* formulaText;  // C4 holds =C3+100, read as its cached result
    const char* bigText;      // C6 holds 1E+15, shown so by every reader
};

class QuirksFixture : public testing::TestWithParam<QuirksCase> {};

// Steps from 1 that skip numbers, text cells, a formula, a 15-digit value, an empty step cell
// that ends the data, and a second sheet that is never read.
TEST_P(QuirksFixture, TextsAsTheReaderGivesThemAndLenientValues) {
    const QuirksCase& c = GetParam();
    const PushoverTable table = readPushoverFile(data / c.file);
    // The first data row is sheet row 2, so the 800 here is C3 and the formula in C4 comes to 800
    // + 100 = 900.
    const std::vector<std::vector<std::string>> expected{{"1", "0", "0"},
                                                         {"2.5", "12.5cm", "800"},
                                                         {"3.5", "abc", c.formulaText},
                                                         {"7", "0.333333333333333", "2 300"},
                                                         {"8", "4.25", c.bigText}};
    EXPECT_EQ(texts(table), expected);
    ASSERT_EQ(table.curve.size(), 5u);
    const int steps[] = {1, 2, 4, 7, 8};  // 2.5 rounds to 2, 3.5 to 4
    // The curve reads a text as far as it is a number: 12.5cm gives 12.5 and abc gives 0. In the
    // forces below, "2 300" gives 2300, so a blank between digits does not end the number.
    const double displacements[] = {0, 12.5, 0, 0.333333333333333, 4.25};
    // The formula cell's text differs between kinds, so its expected force is worked out from the
    // text the case names.
    const double forces[] = {0, 800, leadingNumber(c.formulaText), 2300, 1e15};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(table.curve[i].step, steps[i]) << i;
        EXPECT_EQ(table.curve[i].displacement, displacements[i]) << i;
        EXPECT_EQ(table.curve[i].baseForce, forces[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, QuirksFixture,
                         testing::Values(QuirksCase{"quirks.xls", "900", "1E+15"},
                                         QuirksCase{"quirks.xlsx", "900", "1E+15"},
                                         QuirksCase{"quirks.ods", "900", "1E+15"},
                                         QuirksCase{"quirks.csv", "900", "1E+15"}));

// ---- Each writer's workbook (made by make_writers.py) ----

class WriterFixture : public testing::TestWithParam<const char*> {};

// The same curve from every writer, with the header's texts: rich-text runs joined, a phonetic
// run left out. Row 8 is absent from the file and ends the data; row 9 is not read.
TEST_P(WriterFixture, GivesTheCurveTheHeaderAndTheRowsAfterTheGap) {
    const fs::path path = data / GetParam();
    const std::vector<std::vector<std::string>> expected{{"0", "0", "0"},    {"1", "0.5", "1000"},
                                                         {"2", "1", "1800"}, {"3", "1.5", "2300"},
                                                         {"4", "2", "2500"}, {"5", "2.5", "2600"}};
    const PushoverTable table = readPushoverFile(path);
    EXPECT_EQ(texts(table), expected);
    ASSERT_EQ(table.curve.size(), 6u);
    EXPECT_EQ(table.curve[2].step, 2);  // the step stored as text
    EXPECT_EQ(table.curve[3].baseForce, 2300);
    EXPECT_EQ(table.curve[5].displacement, 2.5);

    const SheetCells cells = path.extension() == ".xls"   ? readXlsCells(path)
                             : path.extension() == ".ods" ? odsCells(bytesOf(path))
                                                          : xlsxCells(bytesOf(path));
    ASSERT_EQ(cells.rows.size(), 9u);
    EXPECT_EQ(cells.rows[0], (std::array<std::string, 3>{"Step", "Displacement", "Base Force"}));
    EXPECT_EQ(cells.rows[7], (std::array<std::string, 3>{}));
    EXPECT_EQ(cells.rows[8], (std::array<std::string, 3>{"6", "3", "2650"}));
    EXPECT_EQ(cells.heldCells, 24u);
    EXPECT_EQ(cells.uncachedFormulas, 0u);
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterFixture,
                         testing::Values("writer-excel.xlsx", "writer-bare.xlsx", "writer-openpyxl.xlsx",
                                         "writer-xlsxwriter.xlsx", "writer-libreoffice.xlsx", "writer-libreoffice.ods",
                                         "writer-libreoffice.xls"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Workbooks that hold cells the reader cannot take, or declare far more than they hold: each a
// read failure that says why.
TEST(WorkbookFailures, SayWhyTheFileWasNotRead) {
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"unreadable-cells.xlsx", "has 9 cells in columns A to C, but none of them could be read."},
        {"uncached-formulas.xlsx", "9 are formulas whose results the file does not store"},
        {"uncached-data.xlsx",
         "gives no data rows from row 2 on, and 12 of its cells in columns A to C hold something: 9 "
         "are formulas whose results the file does not store"},
        {"declares-huge.xlsx", "declares 1048576 rows by 16384 columns (its dimension A1:XFD1048576)"},
        {"declares-huge.xls", "declares 65536 rows by 256 columns (its DIMENSIONS record)"},
        {"repeats-billion.ods", "declares 1000000000 repeats of one row"},
    };
    for (const Case& c : cases) {
        try {
            readPushoverFile(data / c.file);
            ADD_FAILURE() << c.file << " was read";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.reason)) << c.file;
            EXPECT_THAT(e.what(), HasSubstr(c.file));
        }
    }
}

// freexl sizes its cell table by the DIMENSIONS record (270 MB for 65,536 x 256 cells); the
// record is refused before freexl sees it, so no reader process grows anywhere near that.
TEST(WorkbookFailures, AnOversizedDeclarationIsRefusedBeforeAnythingIsAllocatedForIt) {
    EXPECT_THROW(readXlsCells(data / "declares-huge.xls"), Error);
    rusage children{};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &children), 0);
    EXPECT_LT(children.ru_maxrss, 150 * 1024) << "KiB";  // the largest helper that has ended, in KiB
}

// The reader is ended when it takes longer than the limit; the helper's "wait" stands for one
// that never finishes, given more input than a socket buffers, which it never reads.
TEST(WorkbookHelper, AReadThatOutlastsTheLimitIsEndedAndReported) {
    const std::string input(std::size_t{4} << 20, 'x');
    try {
        detail::readWorkbookInHelper({"wait"}, input, std::chrono::milliseconds(300));
        FAIL() << "no failure";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("did not finish within 0.3 s"));
    }
    // The limit reaches the helper from every reader; a limit of 0 is met by none.
    try {
        readPushoverFile(data / "worked.xlsx", std::chrono::milliseconds(0));
        FAIL() << "no failure";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("did not finish within 0 s"));
        EXPECT_THAT(e.what(), HasSubstr("worked.xlsx"));
    }
    EXPECT_THROW(readXlsCells(data / "worked.xls", std::chrono::milliseconds(0)), Error);
    // And the default limit leaves an ordinary read alone.
    EXPECT_EQ(readPushoverFile(data / "worked.xlsx").rows.size(), 6u);
}

// ---- The end-of-data rule and the step rounding ----

SheetCells sheet(std::vector<std::array<std::string, 3>> rows) {
    // The reader takes the first row as a heading, so data passed to this helper starts in sheet
    // row 2.
    rows.insert(rows.begin(), {"Step", "Displacement", "Base Force"});
    return SheetCells{std::move(rows)};
}

TEST(PushoverTable, EmptyFirstStepCellGivesOneZeroPointAndNoRows) {
    // Three ways to have no data: a blank first step with a filled row after it, a heading alone,
    // and no rows at all. In each the curve still holds one point, so its size is not the number
    // of rows.
    for (const SheetCells& cells : {sheet({{"", "1", "2"}, {"3", "4", "5"}}), sheet({}), SheetCells{}}) {
        const PushoverTable table = pushoverTableFromCells(cells);
        EXPECT_TRUE(table.rows.empty());
        ASSERT_EQ(table.curve.size(), 1u);
        EXPECT_EQ(table.curve[0].step, 0);
        EXPECT_EQ(table.curve[0].displacement, 0);
        EXPECT_EQ(table.curve[0].baseForce, 0);
    }
}

TEST(PushoverTable, DataEndBeforeTheFirstEmptyStepCellEvenWhenOtherColumnsHoldValues) {
    // Only the step column ends the data. A blank force reads as 0 and its row is kept, while the
    // row with the blank step is dropped along with the filled row after it.
    const PushoverTable table =
        pushoverTableFromCells(sheet({{"0", "", ""}, {"1", "1", ""}, {"", "7", "8"}, {"3", "9", "9"}}));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.curve[1].displacement, 1);
    EXPECT_EQ(table.curve[1].baseForce, 0);
}

struct StepCase {
    std::string text;
    // The marker lies outside -32768 to 32767, so it cannot be mistaken for a step that was
    // accepted.
    int step;  // -99999: the read fails
};

class StepRounding : public testing::TestWithParam<StepCase> {};

TEST_P(StepRounding, HalvesToEvenWithinTheSixteenBitRange) {
    const StepCase& c = GetParam();
    // The text under test sits in the second data row, which is row 3 of the sheet; the failure
    // message must count rows that way, heading included.
    const SheetCells cells = sheet({{"0", "0", "0"}, {c.text, "1", "1"}});
    if (c.step == -99999) {
        try {
            pushoverTableFromCells(cells);
            FAIL() << "no failure for " << c.text;
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr("row 3"));
            EXPECT_THAT(e.what(), HasSubstr(c.text));
        }
    } else {
        EXPECT_EQ(pushoverTableFromCells(cells).curve.at(1).step, c.step) << c.text;
    }
}

// Rounding comes before the range check: 32767.49 becomes 32767 and passes, 32767.5 becomes the
// even 32768 and fails, and -32768.5 becomes the even -32768 and passes. &H8000 must fail, so it
// is not read as 0 the way abc is.
INSTANTIATE_TEST_SUITE_P(Cases, StepRounding,
                         testing::Values(StepCase{"2.5", 2}, StepCase{"3.5", 4}, StepCase{"-2.5", -2},
                                         StepCase{"abc", 0}, StepCase{"7 x", 7}, StepCase{"32767.49", 32767},
                                         StepCase{"-32768.5", -32768}, StepCase{"32767.5", -99999},
                                         StepCase{"-32769", -99999}, StepCase{"40000", -99999},
                                         StepCase{"1E300", -99999}, StepCase{"&H8000", -99999}));

TEST(PushoverTable, LongerDataRunsThanTheLimitAreRefused) {
    SheetCells cells;
    // The first row counts as the heading even though it holds numbers, so this leaves exactly
    // maxPushoverRows data rows. The row added below is the first one too many.
    cells.rows.assign(maxPushoverRows + 1, {"1", "1", "1"});
    EXPECT_EQ(pushoverTableFromCells(cells).rows.size(), std::size_t(maxPushoverRows));
    cells.rows.push_back({"1", "1", "1"});
    EXPECT_THROW(pushoverTableFromCells(cells), Error);
}

// ---- Text exports ----

struct DelimitedCase {
    // Becomes the end of the test's name through the lambda below, so it must be unique and hold
    // only letters, digits and underscores.
    const char* name;
    // A std::string, because the UTF-16 case holds NUL bytes at which a plain C string would end.
    std::string content;
    // Each row has exactly three cells: shorter lines are filled with empty ones and further
    // fields are dropped.
    std::vector<std::array<std::string, 3>> rows;
};

class Delimited : public testing::TestWithParam<DelimitedCase> {};

TEST_P(Delimited, Fields) { EXPECT_EQ(delimitedCells(GetParam().content).rows, GetParam().rows); }

// Line ends may be CR LF, LF or CR alone, and one at the end of the text adds no row. The UTF-16
// literal is split before 1 and 2 because a digit right after \0 would become part of that escape.
// Its length of 26 is 2 bytes for the mark and 2 for each of 12 characters; E9 comes out as the
// UTF-8 bytes C3 A9.
INSTANTIATE_TEST_SUITE_P(
    Cases, Delimited,
    testing::Values(
        DelimitedCase{"comma", "S,D,F\r\n0,1.5,2\r\n", {{"S", "D", "F"}, {"0", "1.5", "2"}}},
        DelimitedCase{"tab_wins_over_comma", "S\tD\tF\n1,5\t2\t3\n", {{"S", "D", "F"}, {"1,5", "2", "3"}}},
        DelimitedCase{"semicolon", "S;D;F\r0;1,5;2\r", {{"S", "D", "F"}, {"0", "1,5", "2"}}},
        DelimitedCase{"quotes", "a,b,c\n\"1,5\",\"say \"\"x\"\"\",\"\"\n", {{"a", "b", "c"}, {"1,5", "say \"x\"", ""}}},
        DelimitedCase{
            "short_and_long_lines", "a,b,c\n1\n1,2,3,4,5\n", {{"a", "b", "c"}, {"1", "", ""}, {"1", "2", "3"}}},
        DelimitedCase{"utf8_mark", "\xEF\xBB\xBFStep,D,F\n", {{"Step", "D", "F"}}},
        DelimitedCase{"utf16le_mark",
                      std::string("\xFF\xFES\0\t\0D\0\t\0F\0\r\0\n\0"
                                  "1\0\t\0\xE9\0\t\0"
                                  "2\0",
                                  26),
                      {{"S", "D", "F"}, {"1", "\xC3\xA9", "2"}}},
        // A field that is a number as a whole shows as the workbook readers show a number cell.
        DelimitedCase{"numbers_in_shortest_form",
                      "S,D,F\n007,1.50,1e3\n5.0, 2 ,\"1000000000000000\"\n-0,12.5cm,0.1000000000000000055\n",
                      {{"S", "D", "F"}, {"7", "1.5", "1000"}, {"5", "2", "1E+15"}, {"0", "12.5cm", "0.1"}}},
        DelimitedCase{"empty", "", {}}),
    [](const testing::TestParamInfo<DelimitedCase>& info) { return std::string(info.param.name); });

// ---- Files that are no pushover file ----

TEST_F(PushoverFolder, FilesThatAreNoWorkbookAreRefusedWithTheirReason) {
    const std::string xlsx = bytesOf(data / "worked.xlsx");
    const std::string ods = bytesOf(data / "worked.ods");
    struct Case {
        fs::path path;
        const char* reason;
    };
    // A zip end record without a comment is 22 bytes long, so cutting 30 bytes removes it whole
    // while cutting 10 leaves a part; both must be reported as truncated. other.zip is such a
    // record alone, an archive with no entries. The explicit lengths keep the NUL bytes in the
    // strings.
    const std::vector<Case> cases{
        {write("text.xls", "Step,Displacement,Base Force\n0,0,0\n"), "legacy Excel workbook"},
        {write("text.xlsx", "Step,Displacement,Base Force\n0,0,0\n"), "no zip archive"},
        {write("truncated.xlsx", xlsx.substr(0, xlsx.size() / 2)), "truncated"},
        {write("truncated.ods", ods.substr(0, ods.size() - 30)), "truncated"},
        {write("cut-directory.xlsx", xlsx.substr(0, xlsx.size() - 10)), "truncated"},
        {write("other.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0')), "holds no Excel"},
        {write("nul.csv", std::string("a,b,c\n0,\0,1\n", 12)), "NUL"},
        {data / "encrypted.xls", "password"},
        {folder / "missing.xls", "missing.xls"},
    };
    for (const Case& c : cases) {
        try {
            readPushoverFile(c.path);
            // ADD_FAILURE lets the remaining cases run, where FAIL would leave the test.
            ADD_FAILURE() << c.path << " was read";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.reason)) << c.path;
            EXPECT_THAT(e.what(), HasSubstr(c.path.filename().string())) << c.path;
        }
    }
}

// Files on which the libraries once stopped the process (found by fuzzing) are read failures.
TEST(PushoverFile, AReaderThatDiesOnAFileMakesItAReadFailure) {
    for (const char* name : {"damaged-xml.xlsx", "damaged-xml.ods", "damaged-text.xls"}) {
        EXPECT_THROW(readPushoverFile(data / name), Error) << name;
    }
    // Called directly on the bytes, the reader must give the same kind of failure, not just when
    // it is reached through readPushoverFile.
    EXPECT_THROW(xlsxCells(bytesOf(data / "damaged-xml.xlsx")), Error);
    // And a good file read after them still reads.
    EXPECT_EQ(readPushoverFile(data / "worked.xlsx").rows.size(), 6u);
}

// The workbook reader is a helper program beside the running one. A copy of this test program in a
// folder without it runs this test again, which there expects the read to name the missing helper.
TEST_F(PushoverFolder, AMissingWorkbookReaderIsAReadFailureThatSaysSo) {
    // The variable is set only in the command built below, so this branch runs in the copied
    // program.
    if (std::getenv("QUELVAR_TEST_WITHOUT_HELPER")) {
        try {
            readPushoverFile(data / "worked.ods");
            FAIL() << "read without the helper";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr("workbook reader"));
            EXPECT_THAT(e.what(), HasSubstr("is missing"));
        }
        // Without this return the copy would go on to copy and start itself again, without end.
        return;
    }
    const fs::path copy = folder / "lone_tests";
    // On Linux this link leads to the running executable. Only that one file is copied, so the
    // helper is not beside it.
    fs::copy_file(fs::read_symlink("/proc/self/exe"), copy);
    // The filter must match this test's own name. If the test is renamed and the filter is not,
    // the copy runs no test.
    const std::string command = "QUELVAR_TEST_WITHOUT_HELPER=1 '" + copy.string() +
                                "' --gtest_filter=PushoverFolder.AMissingWorkbookReaderIsAReadFailureThatSaysSo" +
                                " > '" + (folder / "out.txt").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << bytesOf(folder / "out.txt");
    // A run that matches no test can also exit with 0, so the output must show that one test
    // really ran.
    EXPECT_THAT(bytesOf(folder / "out.txt"), HasSubstr("[  PASSED  ] 1 test"));
}

TEST_F(PushoverFolder, TheContentTellsTheKindWhateverTheName) {
    const fs::path xlsxAsXls = write("really-xlsx.xls", bytesOf(data / "worked.xlsx"));
    const fs::path xlsAsCsv = write("really-xls.csv", bytesOf(data / "worked.xls"));
    const fs::path odsAsXlsx = write("really-ods.xlsx", bytesOf(data / "worked.ods"));
    for (const fs::path& path : {xlsxAsXls, xlsAsCsv, odsAsXlsx}) {
        EXPECT_EQ(readPushoverFile(path).rows.size(), 6u) << path;
    }
}

TEST_F(PushoverFolder, AFileBeyondTheSizeLimitIsRefusedBeforeItIsRead) {
    const fs::path path = write("huge.csv", "");
    // The size becomes 67108865 bytes, one more than 64 MiB.
    fs::resize_file(path, (std::uintmax_t{64} << 20) + 1);  // sparse: nothing is written
    try {
        readPushoverFile(path);
        FAIL();
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("at most"));
    }
}

// An archive whose headers announce more than it may unpack to is refused before it is unpacked:
// the directory entry and the local header are both read by the zip reader.
TEST(ZippedWorkbook, HeadersThatAnnounceTooMuchAreRefused) {
    const std::string xlsx = bytesOf(data / "worked.xlsx");
    struct Case {
        const char* name;
        const char* mark;
        std::size_t field;
        const char* reason;
    };
    const Case cases[] = {
        {"directory_size", "PK\x01\x02", 24, "more than 128 MiB"},
        {"local_header_size", "PK\x03\x04", 22, "more than 128 MiB"},
        {"directory_packed_size", "PK\x01\x02", 20, "larger than the file"},
        {"local_header_packed_size", "PK\x03\x04", 18, "larger than the file"},
    };
    for (const Case& c : cases) {
        std::string bytes = xlsx;
        const std::size_t header = bytes.find(c.mark);
        ASSERT_NE(header, std::string::npos) << c.name;
        bytes.replace(header + c.field, 4, "\x00\x00\x00\x7F", 4);  // 2 GiB
        for (const auto& read : std::initializer_list<std::function<SheetCells(std::string_view)>>{
                 [](std::string_view b) { return xlsxCells(b); }, [](std::string_view b) { return odsCells(b); }}) {
            try {
                read(bytes);
                ADD_FAILURE() << c.name << " was read";
            } catch (const Error& e) {
                EXPECT_THAT(e.what(), HasSubstr(c.reason)) << c.name;
            }
        }
    }
}

// Found by fuzzing: a 10 KB .ods whose manifest entry announces 2.7 GiB packed (3.8 GiB unpacked)
// made the zip reader allocate it while the spreadsheet was checked for encryption.
TEST(ZippedWorkbook, TheOdsThatAnnouncedGigabytesIsRefused) {
    const fs::path path = data / "announces-too-much.ods";
    // The lambdas have different types, and std::function gives the list one common type.
    for (const auto& read : std::initializer_list<std::function<void()>>{
             [&] { odsCells(bytesOf(path)); }, [&] { xlsxCells(bytesOf(path)); }, [&] { readPushoverFile(path); }}) {
        try {
            read();
            ADD_FAILURE() << "read";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr("an archive entry is larger than the file"));
        }
    }
}

TEST(ZippedWorkbook, ADirectoryWithFewerEntriesThanItsEndRecordCountsIsRefused) {
    std::string ods = bytesOf(data / "worked.ods");
    // The end record closes the archive, so the search runs from the back.
    const std::size_t end = ods.rfind("PK\x05\x06");
    ASSERT_NE(end, std::string::npos);
    // Byte 10 is the low byte of the total entry count. The directory itself is unchanged, so a
    // reader that trusts the count runs out of entries one too early.
    ods[end + 10] = static_cast<char>(static_cast<unsigned char>(ods[end + 10]) + 1);  // one entry more
    try {
        odsCells(ods);
        FAIL() << "read";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("cut short"));
    }
}

// ---- The diagram's ticks ----

TEST(DiagramTicks, StepsAndLimitsOfBothAxes) {
    EXPECT_DOUBLE_EQ(xTickStep(0.15), 0.015);
    const std::vector<double> x = xTicks(0.15);
    // The ticks run from 0 up to 1.5 x 0.15 = 0.225, which is 16 ticks at 0.015. The last may fall
    // just beyond the limit through binary rounding, so 15 are enough.
    ASSERT_GE(x.size(), 15u);
    EXPECT_EQ(formatPattern(x[2], 3), "0.030");
    EXPECT_LE(x.back(), 0.225);

    // A tenth of the maximum is 4567.8, and the step keeps its first digit without rounding up to
    // 5000.
    EXPECT_EQ(yTickStep(45678), 4000);
    const std::vector<double> y = yTicks(45678);
    ASSERT_EQ(y.size(), 20u);  // 0, 4000, ... 76000, the last multiple not above 1.7 x 45678
    EXPECT_EQ(y.back(), 76000);
    EXPECT_EQ(yTickStep(4567.8), 400);
    EXPECT_EQ(yTickStep(9.6), 1);  // "10" gives 10 / 10
}

TEST(DiagramTicks, AStepThatComesOutZeroTakesTheSmallestThatGivesLabels) {
    EXPECT_EQ(xTickStep(0.0004), 0.001);
    EXPECT_EQ(yTickStep(0.4), 1);
    // The limit 1.5 x 0.0004 = 0.0006 lies below the step of 0.001, so only the tick at 0 fits. On
    // the y axis 1.7 x 0.4 = 0.68 is below 1 in the same way.
    EXPECT_EQ(xTicks(0.0004), std::vector<double>{0});
    EXPECT_EQ(yTicks(0.4), std::vector<double>{0});
    // A maximum of zero or NaN gives no ticks at all, not even the one at 0.
    EXPECT_TRUE(xTicks(0).empty());
    EXPECT_TRUE(yTicks(std::nan("")).empty());
}

TEST(CurveMaxima, NeverBelowZero) {
    // Both displacements are negative, so their maximum stays at 0, while the forces -5 and 3 give
    // 3.
    const CurveMaxima m = curveMaxima({{0, -1, -5}, {1, -2, 3}});
    EXPECT_EQ(m.displacement, 0);
    EXPECT_EQ(m.baseForce, 3);
}

}  // namespace
}  // namespace quelvar
