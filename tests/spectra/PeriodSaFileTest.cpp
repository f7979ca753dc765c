/*
 * Checks turning text lines into paired period and Sa arrays, first from strings and then from
 * files on disk. A text of m lines gives m + 2 elements in each array, with a 0 before the first
 * line and another after the last. Texts without any number, with binary content or with too many
 * lines must throw an Error that names the source.
 */
#include "base/Error.h"
#include "spectra/PeriodSaFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quelvar {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

std::pair<double, double> firstPair(std::string_view line) {
    // Element 0 is the leading pad, so the first line is at index 1.
    const PeriodSaSpectrum s = periodSaFromText(line, "one.txt");
    return {s.designT[1], s.designSa[1]};
}

TEST(PeriodSaFile, FieldRuleOfALine) {
    // Each single blank or tab separates, so runs make empty fields that count as 0. In these
    // cases the last field is Sa and the period is the last odd-numbered field before it, or 0
    // without one: "1 2 3 4" gives 3 and 4, "1 2 3" gives 1 and 3.
    const struct {
        const char* line;
        double t, sa;
    } cases[] = {
        {"0.1 0.5", 0.1, 0.5}, {"0.1\t0.5", 0.1, 0.5}, {"0.1  0.5", 0.1, 0.5},  // two blanks: an empty Sa first
        {"0.1   0.5", 0, 0.5},  // three: the empty third field is the period
        {" 0.1 0.5", 0, 0.5},  {"0.1 0.5 ", 0.1, 0},   {"0.5", 0, 0.5},          {"1 2 3 4", 3, 4}, {"1 2 3", 1, 3},
        {"0.1 0.5 g", 0.1, 0}, {"1D-1 &H2", 0.1, 2},   {"-0.2\t 1E1", -0.2, 10}, {"0,1 0,5", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(firstPair(c.line), std::make_pair(c.t, c.sa)) << '"' << c.line << '"';
    }
}

TEST(PeriodSaFile, LinesGiveElementsOneToMWithZeroPads) {
    // Mixed line ends, a byte order mark, an empty line and a line of three fields: the field
    // rule starts afresh on the line after it.
    const PeriodSaSpectrum s = periodSaFromText(
        "\xEF\xBB\xBF"
        "0.1 0.5\r\n1 2 3\n\r0.3 0.8\r0.4 0.6\r\n",
        "f.txt");
    // LF followed by CR is two line ends, which makes the third line empty. The final CR LF adds
    // no line: five lines, seven elements.
    EXPECT_EQ(s.designT, (std::vector<double>{0, 0.1, 1, 0, 0.3, 0.4, 0}));
    EXPECT_EQ(s.designSa, (std::vector<double>{0, 0.5, 3, 0, 0.8, 0.6, 0}));

    const PeriodSaSpectrum two = periodSaFromText("0.1 0.5\n0.2 0.75", "two.txt");
    EXPECT_EQ(two.designT, (std::vector<double>{0, 0.1, 0.2, 0}));
    EXPECT_EQ(two.designSa, (std::vector<double>{0, 0.5, 0.75, 0}));
    // A zero is a number: "0 0" is a spectrum, if a flat one.
    EXPECT_EQ(periodSaFromText("0 0", "zero.txt").designT.size(), 3u);
}

TEST(PeriodSaFile, TextsThatAreNoSpectrum) {
    // The text of line ends alone holds no number either, yet must be refused for its count.
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"", "holds no number"},
        {"\r\n\r\n", "holds no number"},
        {"Period Sa\r\nabc def\r\n", "holds no number"},
        {std::string("0.1 0.5\r\n\0\x01", 11), "not a text file"},
        {std::string(maxPeriodSaLines + 1, '\n'), "at most 100000 periods"},
    };
    for (const auto& c : cases) {
        try {
            periodSaFromText(c.text, "bad.txt");
            ADD_FAILURE() << c.says;
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.says));
            EXPECT_THAT(e.what(), HasSubstr("\"bad.txt\""));
        }
    }
    // Exactly the permitted number of lines passes, even with all but the last empty.
    EXPECT_EQ(periodSaFromText(std::string(maxPeriodSaLines - 1, '\n') + "1 2", "f").designT.size(),
              maxPeriodSaLines + 2);
}

TEST(PeriodSaFile, ReadsAFileAndRefusesOnesItCannotRead) {
    const fs::path folder = fs::temp_directory_path() / ("quelvar-period-sa-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const auto write = [&](const std::string& name, const std::string& text) {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    EXPECT_EQ(readPeriodSaFile(write("two.txt", "0.1 0.5\r\n0.2 0.75\r\n")).designSa,
              (std::vector<double>{0, 0.5, 0.75, 0}));

    const fs::path huge = write("huge.txt", "0.1 0.5\r\n");
    // One byte over the limit; the first line is a valid pair, so the size alone causes the
    // refusal.
    fs::resize_file(huge, maxPeriodSaFileBytes + 1);  // sparse: takes no disk
    const struct {
        fs::path path;
        const char* says;
    } refused[] = {
        {folder / "missing.txt", "missing.txt"},
        {huge, "at most 8388608 bytes"},
        {write("words.txt", "T Sa\r\n"), "holds no number"},
    };
    for (const auto& c : refused) {
        try {
            readPeriodSaFile(c.path);
            ADD_FAILURE() << c.path;
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.says));
        }
    }
    // Failed expectations do not return early, so the folder is still removed after them.
    fs::remove_all(folder);
}

}  // namespace
}  // namespace quelvar
