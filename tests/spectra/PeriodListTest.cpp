// The periods a spectrum is asked at: the grid START:END:STEP and the periods file.

#include "spectra/PeriodList.h"

#include "base/Error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quelvar {
namespace {

using testing::HasSubstr;

std::string lines(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line + "\n";
    return text;
}

TEST(PeriodList, TheGridEndsAtItsEndWhereTheEndLiesOnIt) {
    struct Case {
        double start, end, step;
        std::size_t count;
        double last;
    };
    // Repeated addition would pass 1 (0.01 x 100 steps) and 1.5 (0.2 + 130 x 0.01) by an ulp.
    for (const Case& c : {Case{0.01, 1, 0.01, 100, 1}, Case{0.2, 1.5, 0.01, 131, 1.5}, Case{0.1, 0.35, 0.1, 3, 0.3},
                          Case{0.5, 0.5, 0.1, 1, 0.5}, Case{0.05, 4, 0.05, 80, 4}}) {
        SCOPED_TRACE(std::to_string(c.start) + ":" + std::to_string(c.end) + ":" + std::to_string(c.step));
        const std::vector<double> periods = periodGrid(c.start, c.end, c.step);
        ASSERT_EQ(periods.size(), c.count);
        EXPECT_EQ(periods.front(), c.start);
        EXPECT_EQ(periods.back(), c.last);
    }
    EXPECT_EQ(periodGrid(0.01, 1, 0.01)[6], 0.07);  // 0.01 + 6 x 0.01 is 0.06999999999999999

    struct Bad {
        double start, end, step;
        const char* message;
    };
    for (const Bad& c : {Bad{0, 1, 0.1, "first period of the grid must be a number above 0 s, not 0"},
                         Bad{0.1, 1, 0, "step of the period grid must be a number above 0 s, not 0"},
                         Bad{0.1, 1, -0.1, "not -0.1"},
                         Bad{1, 0.5, 0.1, "last period of the grid must be a number not below the first (1 s), not 0.5"},
                         Bad{0.001, 1000, 0.000001, "holds more than 100000 periods"}}) {
        SCOPED_TRACE(c.message);
        try {
            periodGrid(c.start, c.end, c.step);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

TEST(PeriodList, APeriodsFileGivesTheFirstNumberOfEachLine) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<double> periods;
    };
    for (const Case& c : {
             Case{"one per line", "0.1\n0.2\r\n0.5\r", {0.1, 0.2, 0.5}},
             Case{"period and Sa", "0.1 0.75\n  0.2\t0.8\n\n \t\n0.3,0.6\n0.4;0.5\n", {0.1, 0.2, 0.3, 0.4}},
             Case{"a table with its header", "T(s)\tx psa(g)\n0.01\t0.3\n0.30000000000000004\t1\n", {0.01, 0.1 + 0.2}},
             Case{"byte order mark and blank lines first", "\xEF\xBB\xBF\n\nPeriod Sa\n2E-2 1\n", {0.02}},
             Case{"the most periods", lines(100000, "1.5"), std::vector<double>(100000, 1.5)},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(periodsFromText(c.text, "p.txt"), c.periods);
    }

    struct Bad {
        std::string text;
        const char* message;
    };
    for (const Bad& c : {Bad{"0.1\nabc 1\n", "Line 2 of the periods file \"p.txt\" holds \"abc\" where a period (s) is expected"},
                         Bad{"T\nS\n", "Line 2 of the periods file \"p.txt\" holds \"S\""},
                         Bad{"0.1\n0.2x\n", "holds \"0.2x\" where a period"},
                         Bad{"0.1\n0\n", "Line 2 of the periods file \"p.txt\" gives the period 0; a period must be a number above 0 s"},
                         Bad{"-0.5 1\n", "gives the period -0.5"},
                         Bad{"0.1\n1e999\n", "Line 2 of the periods file \"p.txt\" holds \"1e999\""},
                         Bad{"", "The periods file \"p.txt\" holds no period"},
                         Bad{"T(s) Sa(g)\n\n", "holds no period"},
                         Bad{std::string("0.1\n\0", 5), "is not a text file"},
                         Bad{lines(100001, "1.5"), "holds more than 100000 periods"}}) {
        SCOPED_TRACE(c.message);
        try {
            periodsFromText(c.text, "p.txt");
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

}  // namespace
}  // namespace quelvar
