#include "base/Error.h"
#include "capacity/CapacityTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace quelvar {
namespace {

namespace fs = std::filesystem;

const CapacityRow typical = {"3",       " 0.6717",  " 10.509", " 36.000", " 0.32108",
                             " 39.600", " 0.28897", " 0.8080", " 1.3190"};

TEST(CapacityFieldsTest, LineShapes) {
    struct Case {
        const char* line;
        bool accepted;
    };
    const Case cases[] = {
        {"  3 0.6717 10.509 36.000 0.32108 39.600 0.28897 0.8080 1.3190", true},   // indented
        {"3    0.6717 10.509 36.000 0.32108 39.600 0.28897 0.8080 1.3190", true},  // not indented, runs
        {"\t3\t0.6717\t10.509\t36.000\t0.32108\t39.600\t0.28897\t0.8080\t1.3190", true},
        {"3\t 0.6717\t 10.509\t 36.000\t 0.32108\t 39.600\t 0.28897\t 0.8080\t 1.3190", true},
        {" 3 0.6717 10.509 36.000 0.32108 39.600 0.28897 0.8080 1.3190  \t ", true},  // trailing blanks
        {" 3 0.6717 10.509 36.000 0.32108 39.600 0.28897 0.8080", false},             // eight fields
        {" 3 0.6717 10.509 36.000 0.32108 39.600 0.28897 0.8080 1.3190 7", false},    // ten fields
        {" 3\t\t0.6717 10.509 36.000 0.32108 39.600 0.28897 0.8080 1.3190", false},   // two tabs: empty field
        {" 3 \t0.6717 10.509 36.000 0.32108 39.600 0.28897 0.8080 1.3190", false},    // blank then tab
    };
    for (const Case& c : cases) {
        const auto row = capacityFields(c.line);
        ASSERT_EQ(row.has_value(), c.accepted) << c.line;
        if (row) {
            EXPECT_EQ(*row, typical) << c.line;
        }
    }
    // Two tabs with one field fewer give an empty field in its place.
    const auto shifted = capacityFields("3\t\t10.509 36.000 0.32108 39.600 0.28897 0.8080 1.3190");
    ASSERT_TRUE(shifted.has_value());
    EXPECT_EQ((*shifted)[1], " ");
    EXPECT_EQ((*shifted)[2], " 10.509");
}

TEST(CapacityTableTest, HeaderSkipBlankLinesAndLineEnds) {
    const std::string text =
        "Title with Teff nowhere\r\n"
        "  Step Teff Betaeff\n"  // the header: it and everything before it are skipped
        "\r\n"
        "   \t \r"
        "  1 0.6088 7.149 12.000 0.13031 13.200 0.11728 0.8160 1.3130\n"
        "12 0.6338 8.969 24.000 0.24045 26.400 0.21641 0.8120 1.3160\r"
        "not a data line\r\n"
        "Teff 0.1 2 3 4 5 6 7 8\r\n";  // later "Teff" lines are data
    const CapacityTable table = capacityTableFromText(text);
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[0][0], "1");
    EXPECT_EQ(table.rows[0][1], " 0.6088");
    EXPECT_EQ(table.rows[1][0], "12");  // not indented: the step number stays whole
    EXPECT_EQ(table.rows[1][8], " 1.3160");
    EXPECT_EQ(table.rows[2][0], "Teff");
    EXPECT_DOUBLE_EQ(table.value(1, capSdC), 24.0);
    EXPECT_DOUBLE_EQ(table.value(2, capStep), 0.0);
}

TEST(CapacityTableTest, NoDataLineGivesAnEmptyTable) {
    EXPECT_TRUE(capacityTableFromText("").empty());
    EXPECT_TRUE(capacityTableFromText("  1 0.6 7 12 0.13 13 0.11 0.81 1.31\r\n").empty());  // no "Teff"
    EXPECT_TRUE(capacityTableFromText("Teff\r\n1 2 3\r\n").empty());
    EXPECT_THROW(capacityTableFromText(std::string("Teff\n1 2 3 4 5 6 7 8 \0", 22)), Error);
}

TEST(CapacityTableTest, FixtureFileAndReadFailure) {
    const CapacityTable table = readCapacityFile(fs::path(QUELVAR_TEST_DATA) / "capacity" / "capacity.txt");
    ASSERT_EQ(table.rows.size(), 12u);
    EXPECT_EQ(table.rows[2], typical);
    EXPECT_EQ(table.rows[11][0], "12");

    try {
        readCapacityFile(fs::temp_directory_path() / ("quelvar-no-capacity-" + std::to_string(::getpid())));
        FAIL() << "a missing file is read";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Error Reading Pushover file!");
    }
}

}  // namespace
}  // namespace quelvar
