#include "base/Error.h"
#include "text/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
