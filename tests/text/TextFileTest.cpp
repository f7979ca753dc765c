#include "base/Error.h"
#include "text/TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace quelvar {
namespace {

namespace fs = std::filesystem;

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

class SplitLines : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, EndsLinesAtCrLfCrOrLf) {
    const auto views = splitLines(GetParam().text);
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), GetParam().lines);
    EXPECT_EQ(countLines(GetParam().text), GetParam().lines.size());
}

INSTANTIATE_TEST_SUITE_P(LineEnds, SplitLines,
                         testing::Values(SplitCase{"empty", "", {}}, SplitCase{"crlf", "1\r\n2\r\n", {"1", "2"}},
                                         SplitCase{"lone_cr", "1\r2\r", {"1", "2"}},
                                         SplitCase{"lone_lf", "1\n2\n3", {"1", "2", "3"}},
                                         SplitCase{"mixed", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
                                         SplitCase{"blank_lines", "\r\n\r\nx\r\n", {"", "", "x"}},
                                         SplitCase{"lf_cr_is_two_ends", "a\n\rb", {"a", "", "b"}},
                                         SplitCase{"tabs_kept", "0.012\t7\r\n", {"0.012\t7"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The scans look at 16 bytes at a time; long texts dense in line ends, with CR LF pairs across
// every block boundary, are split as a character-by-character reading splits them.
TEST(SplitLinesLong, AgreesWithAReadingCharacterByCharacter) {
    std::mt19937 random(5);
    const std::string alphabet = "\r\n\r\n\t0.-5 x";
    // Texts of nothing but line ends, beyond the 255 blocks of 16 bytes that the count adds up at once.
    std::vector<std::string> texts = {std::string(5000, '\n'), std::string(5001, '\r'), "7" + std::string(4999, '\n')};
    std::string pairs;
    for (int i = 0; i < 3000; ++i) pairs += "\r\n";
    texts.push_back(pairs);
    texts.push_back("\n" + pairs);
    for (int round = 0; round < 200; ++round) {
        std::string text(random() % 9000, ' ');
        const unsigned density = 1 + random() % 40;
        for (char& c : text) c = random() % density == 0 ? alphabet[random() % alphabet.size()] : '7';
        texts.push_back(text);
    }
    for (std::size_t round = 0; round < texts.size(); ++round) {
        const std::string& text = texts[round];

        std::vector<std::string_view> expected;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = start;
            while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
            expected.push_back(std::string_view(text).substr(start, end - start));
            start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        }
        ASSERT_EQ(splitLines(text), expected) << "round " << round;
        ASSERT_EQ(countLines(text), expected.size()) << "round " << round;
        for (std::size_t from : {std::size_t{0}, text.size() / 3, text.size()}) {
            EXPECT_EQ(findLineEnd(text, from), std::min(text.find_first_of("\r\n", from), text.size()));
        }
    }
}

class TextFileWrite : public testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("quelvar-textfile-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }
    std::size_t entries() const { return std::distance(fs::directory_iterator(folder), fs::directory_iterator()); }
};

TEST_F(TextFileWrite, WritesBytesAsGivenAndReadsThemBack) {
    const fs::path file = folder / "out.txt";
    writeTextFile(file, "1.0    2.0\r\n3\r\n");
    EXPECT_EQ(readTextFile(file), "1.0    2.0\r\n3\r\n");
    EXPECT_EQ(readLines(file), (std::vector<std::string>{"1.0    2.0", "3"}));
    writeTextFile(file, "new\r\n");  // replaces an existing file
    EXPECT_EQ(readTextFile(file), "new\r\n");
    EXPECT_EQ(entries(), 1u) << "no temporary file is left behind";
}

TEST_F(TextFileWrite, FailedWriteReportsWhyAndLeavesNothing) {
    EXPECT_THROW(writeTextFile(folder / "missing" / "out.txt", "x"), Error);
    try {
        writeTextFile(folder / "missing" / "out.txt", "x");
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("No such file"), std::string::npos) << error.what();
    }
    EXPECT_EQ(entries(), 0u);
}

TEST_F(TextFileWrite, FailedRenameKeepsTheExistingTarget) {
    // A directory in the target's place cannot be replaced by a file.
    const fs::path target = folder / "busy.txt";
    fs::create_directories(target / "inner");
    EXPECT_THROW(writeTextFile(target, "x"), Error);
    EXPECT_TRUE(fs::is_directory(target / "inner"));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(TextFileWrite, AFileBeyondTheLimitIsRefusedBeforeItIsRead) {
    const fs::path file = folder / "big.txt";
    writeTextFile(file, std::string(100, '1'));
    EXPECT_EQ(readTextFile(file, 100, "record file").size(), 100u);
    try {
        readTextFile(file, 99, "record file");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_STREQ(
            error.what(),
            ("The record file \"" + file.string() + "\" holds 100 bytes; at most 99 bytes can be read").c_str());
    }
    // A source without a size is cut off as soon as it passes the limit.
    try {
        readTextFile("/dev/zero", 1000, "spectrum file");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("more than 1000 bytes"), std::string::npos) << error.what();
    }
}

TEST(TextFileRead, MissingFileIsAnErrorWithTheReason) {
    try {
        readTextFile("/nonexistent/quelvar/record.txt");
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("record.txt"), std::string::npos);
    }
}

}  // namespace
}  // namespace quelvar
