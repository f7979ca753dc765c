#include "text/Numbers.h"
#include "text/NumberScan.h"

#include "base/Error.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace quelvar {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// Expected values are C++ literals, which the compiler rounds correctly, so an exact
// comparison also checks that the text was converted with correct rounding.
struct TextCase {
    std::string text;
    double expected;
};

TEST(NumbersTest, LeadingNumberFollowsTheLeadingNumberRule) {
    const std::vector<TextCase> cases = {
        // blanks, tabs, line feeds and carriage returns are dropped wherever they stand
        {"1 2.5", 12.5},
        {"0.012\t7", 0.0127},
        {"1\n2", 12},
        {"\r\n  -4.5 \r", -4.5},
        {"- 5", -5},
        {"3E 2", 300},
        // signs
        {"+7", 7},
        {"-7", -7},
        {"+-1", 0},
        {"--1", 0},
        {"-", 0},
        {"+", 0},
        // decimal point: always ".", digits on either side may be missing
        {".5", 0.5},
        {"-.5", -0.5},
        {"5.", 5},
        {".", 0},
        {"-.", 0},
        {"1.5.3", 1.5},
        {"1,5", 1},
        {"5.e3", 5000},
        // exponents with E or D in either case; a mark without digits ends the number before it
        {"1.5E3", 1500},
        {"1.5e-3", 0.0015},
        {"-2.5E+2", -250},
        {"2D2", 200},
        {"2d-2", 0.02},
        {"12E", 12},
        {"1e+", 1},
        {"1E-x", 1},
        {"4D", 4},
        {"1E2.5", 100},
        // the first character that cannot continue the number ends it
        {"12abc", 12},
        {"1-2", 1},
        {"0.25 g", 0.25},
        {"abc", 0},
        {"x1", 0},
        {"", 0},
        {"   ", 0},
        // hexadecimal and octal integers, taken unsigned
        {"&HFF", 255},
        {"&hff", 255},
        {"&H1E", 30},  // E is a hexadecimal digit here, not an exponent
        {"&HFFFF", 65535},
        {"&HFFFFFFFF", 4294967295.0},
        {"& H 1 0", 16},
        {"&O17", 15},
        {"&o17", 15},
        {"&O178", 15},
        {"&O8", 0},
        {"&H", 0},
        {"&HG", 0},
        {"&X1", 0},
        {"-&H10", 0},  // the sign belongs to decimal numbers only
        {"&O1777777777777777777777", 18446744073709551615.0},
        // correct rounding, also for more digits than a double holds
        {"0.1", 0.1},
        {"3.14159265358979323846264338327950288", 3.14159265358979323846264338327950288},
        {"9007199254740993", 9007199254740992.0},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"2.2250738585072011e-308", 2.2250738585072011e-308},
        {"4.9406564584124654D-324", 4.9406564584124654e-324},
        // beyond the double range
        {"1E999", inf},
        {"-1D999", -inf},
        {"1e-999", 0},
        {"0e99999", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leadingNumber(c.text), c.expected) << "text \"" << c.text << "\"";
    }
}

struct OptionalCase {
    std::string text;
    std::optional<double> expected;
};

TEST(NumbersTest, StrictNumberAcceptsOneDecimalNumberAndNothingElse) {
    const std::vector<OptionalCase> cases = {
        {"1.5", 1.5},
        {"  1.5  ", 1.5},
        {"\t-2\t", -2},
        {"+3", 3},
        {"1e3", 1000},
        {"1E-3", 0.001},
        {"-.5", -0.5},
        {"5.", 5},
        {"0", 0},
        {"0.1", 0.1},
        {"1e-999", 0},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1,5", std::nullopt},
        {"1 5", std::nullopt},
        {"- 1", std::nullopt},
        {"12abc", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1D3", std::nullopt},
        {"&HFF", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"+-1", std::nullopt},
        {"1\n", std::nullopt},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strictNumber(c.text), c.expected) << "text \"" << c.text << "\"";
        // A text that is one number has the same value under the lenient rule.
        if (c.expected) {
            EXPECT_EQ(leadingNumber(c.text), *c.expected) << "text \"" << c.text << "\"";
        }
    }
}

TEST(NumbersTest, NumberOrBlankAcceptsOneNumberOrNothing) {
    const std::vector<std::pair<std::string_view, bool>> cases = {
        {"", true},     {" \t\r\n", true}, {" 1.5 ", true},  {"-2e3", true}, {"0", true},
        {"1,5", false}, {"abc", false},    {"12abc", false}, {"1 5", false}, {"&H10", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(numberOrBlank(text), expected) << "text \"" << text << "\"";
}

TEST(NumbersTest, NumberAtStartTellsAZeroFromNoNumber) {
    const std::vector<OptionalCase> cases = {
        {"0", 0},
        {" 0.0", 0},
        {"-0", 0},
        {".0", 0},
        {"0abc", 0},
        {"+.5", 0.5},
        {"- 5", -5},
        {"1.5abc", 1.5},
        {"&H0", 0},
        {"& o 7", 7},
        {"1e999", inf},
        {"", std::nullopt},
        {"  \t", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"-.", std::nullopt},
        {"+-1", std::nullopt},
        {"&H", std::nullopt},
        {"&O8", std::nullopt},
        {"-&H10", std::nullopt},
        {"e5", std::nullopt},
        {"x1", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberAtStart(c.text), c.expected) << "text \"" << c.text << "\"";
        // Where there is a number, it is the lenient value; where there is none, that value is 0.
        EXPECT_EQ(numberAtStart(c.text).value_or(0), leadingNumber(c.text)) << "text \"" << c.text << "\"";
    }
}

TEST(NumbersTest, NumberPrefixReadsTheNumberAtTheStartAndItsLength) {
    struct PrefixCase {
        std::string text;
        double value;
        std::size_t length;  // 0: no number
    };
    const std::vector<PrefixCase> cases = {
        {"-.5E-3x", -0.0005, 6},
        {"0.1234567E-02\r\n", 0.001234567, 13},
        {"-0.0123456 0.5", -0.0123456, 10},
        {"+1.25,3", 1.25, 5},
        {"5.", 5, 2},
        {"5.e3", 5000, 4},
        {".5", 0.5, 2},
        {"1.5.3", 1.5, 3},
        {"12E", 12, 2},
        {"12E+", 12, 2},
        {"1E 5", 1, 1},  // a blank ends the number; leadingNumber would read 1E5
        {"1 2", 1, 1},
        {"1D2;", 100, 3},
        {"-1.5d-1", -0.15, 7},
        {"12345678901234567890123", 12345678901234567890123.0, 23},
        {"0.000000000000000000000000001", 1e-27, 29},
        {"-0.0", 0, 4},  // never -0
        {"0e999", 0, 5},
        {"1e400", inf, 5},
        {"-1e400", -inf, 6},
        {"1e-400", 0, 6},
        {"", 0, 0},
        {" 1", 0, 0},
        {"-", 0, 0},
        {".", 0, 0},
        {"+.e3", 0, 0},
        {"- 5", 0, 0},
        {"&H1F", 0, 0},
        {"e5", 0, 0},
        {"abc", 0, 0},
    };
    for (const auto& c : cases) {
        const NumberPrefix prefix = numberPrefix(c.text);
        EXPECT_EQ(prefix.length, c.length) << "text \"" << c.text << "\"";
        EXPECT_EQ(prefix.value, c.value) << "text \"" << c.text << "\"";
        EXPECT_FALSE(std::signbit(prefix.value) && prefix.value == 0) << "text \"" << c.text << "\"";
    }
}

struct LocaleCase {
    std::string text;
    char decimalPoint;
    char groupSeparator;
    std::optional<double> expected;
};

TEST(NumbersTest, LocaleNumberUsesTheGivenSeparators) {
    const std::vector<LocaleCase> cases = {
        {"1,234.5", '.', ',', 1234.5},
        {"1.234,5", ',', '.', 1234.5},
        {"1234,5", ',', '.', 1234.5},
        {"-1.234.567,25", ',', '.', -1234567.25},
        {"  12,5\t", ',', '.', 12.5},
        {"1,5e3", ',', '.', 1500},
        {"1 000,5", ',', ' ', 1000.5},
        {",5", ',', '.', 0.5},
        // group sizes are not checked: a separator between two integer digits is dropped
        {"1.5", ',', '.', 15},
        {"1,5", '.', ',', 15},
        {",5", '.', ',', std::nullopt},
        {"1,", '.', ',', std::nullopt},
        {"1,,000", '.', ',', std::nullopt},
        {"1,5.3", ',', '.', std::nullopt},  // no group separator in the fraction
        {"1.5", ',', ',', std::nullopt},
        {"1,5", ',', ',', 1.5},  // equal separators: the character is the decimal point
        {"", ',', '.', std::nullopt},
        {"abc", ',', '.', std::nullopt},
        {"1,2,3", ',', '.', std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(localeNumber(c.text, c.decimalPoint, c.groupSeparator), c.expected)
            << "text \"" << c.text << "\", decimal point '" << c.decimalPoint << "', group '" << c.groupSeparator
            << "'";
    }
}

// Sets LC_ALL for the lifetime of the object and restores it afterwards.
class ScopedLcAll {
public:
    explicit ScopedLcAll(const char* value) {
        if (const char* old = std::getenv("LC_ALL")) saved_ = old;
        setenv("LC_ALL", value, 1);
    }
    ~ScopedLcAll() {
        if (saved_) {
            setenv("LC_ALL", saved_->c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
    }

private:
    std::optional<std::string> saved_;
};

TEST(NumbersTest, LocaleNumberReadsTheSystemLocale) {
    {
        ScopedLcAll locale("C");
        EXPECT_EQ(localeNumber("1,234.5"), 1234.5);
        EXPECT_EQ(localeNumber("1.2.3"), std::nullopt);
    }
    {
        // A locale that is not installed falls back to "." and ",".
        ScopedLcAll locale("xx_NOWHERE.UTF-8");
        EXPECT_EQ(localeNumber(" -2,500.25 "), -2500.25);
        EXPECT_EQ(localeNumber("2,5.0,1"), std::nullopt);
    }
}

struct ShortestCase {
    double value;
    std::string expected;
};

TEST(NumbersTest, ShortestTextWritesFifteenSignificantDigits) {
    const std::vector<ShortestCase> cases = {
        {0.1 + 0.2, "0.3"},
        {1.0, "1"},
        {1.15, "1.15"},
        {100, "100"},
        {0.1, "0.1"},
        {-1.5, "-1.5"},
        {0, "0"},
        {-0.0, "0"},
        {1.0 / 3, "0.333333333333333"},
        {-2.0 / 3, "-0.666666666666667"},
        {123456.7890123456, "123456.789012346"},
        // the plain range ends below 1E+15, decided after rounding
        {123456789012345.0, "123456789012345"},
        {999999999999999.0, "999999999999999"},
        {999999999999999.9, "1E+15"},
        {1e15, "1E+15"},
        {-1e15, "-1E+15"},
        {1.5e15, "1.5E+15"},
        {123456789012345678901.0, "1.23456789012346E+20"},
        {1e100, "1E+100"},
        // and starts at 0.0001
        {0.0001, "0.0001"},
        {-0.0001, "-0.0001"},
        {0.00012345, "0.00012345"},
        {0.00009999999999999999, "0.0001"},
        {0.0000999999999999, "9.99999999999E-05"},
        {0.00001, "1E-05"},
        {-2.5e-7, "-2.5E-07"},
        {4.9406564584124654e-324, "4.94065645841247E-324"},
        {1.7976931348623157e308, "1.79769313486232E+308"},
        {inf, "inf"},
        {-inf, "-inf"},
        {nan, "nan"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortestText(c.value), c.expected) << "value " << c.value;
    }
}

TEST(NumbersTest, ShortestTextValueIsWhatTheTextReadsBackAs) {
    const struct {
        double value, expected;
    } cases[] = {
        {0.1 + 0.2, 0.3},
        {-1.15, -1.15},
        {1.7976931348623157e308, inf},  // written 1.79769313486232E+308
        {-1.7976931348623157e308, -inf},
        {1.79769313486231e308, 1.79769313486231e308},
        {4.9406564584124654e-324, 4.9406564584124654e-324},
        {inf, inf},
    };
    for (const auto& c : cases) EXPECT_EQ(shortestTextValue(c.value), c.expected) << "value " << c.value;
    EXPECT_TRUE(std::isnan(shortestTextValue(nan)));
}

// printf's "%.15G" writes the same text (15 significant digits, trailing zeros removed,
// exponent form below 1E-04 and from 1E+15) and serves as an independent reference.
TEST(NumbersTest, ShortestTextAgreesWithPrintfAndReadsBack) {
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::vector<double> values;
    for (int exponent = -30; exponent <= 30; ++exponent) {
        for (int i = 0; i < 40; ++i) {
            const double value = mantissa(random) * std::pow(10.0, exponent);
            values.push_back(i % 2 == 0 ? value : -value);
        }
    }
    for (double edge : {1e15, 1e-4, 1.0, 0.5}) {
        values.push_back(std::nextafter(edge, 0.0));
        values.push_back(std::nextafter(edge, inf));
    }
    for (double value : values) {
        char reference[64];
        std::snprintf(reference, sizeof reference, "%.15G", value);
        const std::string text = shortestText(value);
        EXPECT_EQ(text, reference) << "value " << value;

        char fifteenDigits[64];
        std::snprintf(fifteenDigits, sizeof fifteenDigits, "%.14e", value);
        EXPECT_EQ(leadingNumber(text), std::strtod(fifteenDigits, nullptr)) << "text " << text;
    }
}

struct PatternCase {
    double value;
    int decimals;
    std::string expected;
};

TEST(NumbersTest, FormatPatternRoundsHalvesAwayFromZeroAtFifteenDigits) {
    const std::vector<PatternCase> cases = {
        // the 15-digit value decides: these binary values lie just below their tie
        {2.675, 2, "2.68"},
        {1.005, 2, "1.01"},
        {9.995, 2, "10.00"},
        {0.49999999999999994, 0, "1"},
        {0.125, 2, "0.13"},
        {1.45, 1, "1.5"},
        {0.05, 1, "0.1"},
        // halves away from zero
        {0.5, 0, "1"},
        {1.5, 0, "2"},
        {2.5, 0, "3"},
        {-0.5, 0, "-1"},
        {-2.5, 0, "-3"},
        {99.5, 0, "100"},
        {0.000000005, 8, "0.00000001"},
        {-0.000000005, 8, "-0.00000001"},
        {-0.005, 2, "-0.01"},
        // exactly the pattern's decimals, a digit before the point
        {0, 0, "0"},
        {0, 8, "0.00000000"},
        {0.5, 2, "0.50"},
        {0.1 + 0.2, 8, "0.30000000"},
        {1.23456789e-5, 8, "0.00001235"},
        {-12.3456, 4, "-12.3456"},
        {123.456, 0, "123"},
        {7, 3, "7.000"},
        // a result of zero has no sign
        {-0.001, 2, "0.00"},
        {-0.004, 2, "0.00"},
        {-0.0, 3, "0.000"},
        {-1e-20, 2, "0.00"},
        {-0.4, 0, "0"},
        {0.0000000049, 8, "0.00000000"},
        // large values stay in plain notation
        {1234567.89, 2, "1234567.89"},
        {1234567.891, 1, "1234567.9"},
        {-1234567.89, 0, "-1234568"},
        {1e20, 2, "100000000000000000000.00"},
        {123456789012345678.0, 1, "123456789012346000.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatPattern(c.value, c.decimals), c.expected) << "value " << c.value << ", decimals " << c.decimals;
    }
    EXPECT_EQ(formatPattern(inf, 2), "inf");
    EXPECT_EQ(formatPattern(nan, 2), "nan");
}

struct RoundCase {
    double value;
    int decimals;
    double expected;
};

TEST(NumbersTest, RoundHalfEvenDecidesTiesOnFifteenDigits) {
    const std::vector<RoundCase> cases = {
        {0.125, 2, 0.12},
        {0.375, 2, 0.38},
        {0.045, 2, 0.04},
        {0.5, 0, 0},
        {1.5, 0, 2},
        {2.5, 0, 2},
        {3.5, 0, 4},
        {-2.5, 0, -2},
        {-3.5, 0, -4},
        {9.5, 0, 10},
        {1.15, 1, 1.2},
        {1.25, 1, 1.2},
        {1.35, 1, 1.4},
        {99.95, 1, 100},
        // the 15-digit form makes these exact ties, whatever side of the tie the double lies on
        {2.675, 2, 2.68},
        {2.665, 2, 2.66},
        {1.005, 2, 1.0},
        {0.1 + 0.2, 1, 0.3},
        {0.1 + 0.2, 15, 0.3},
        {1234.5678, 2, 1234.57},
        {-1234.5678, 2, -1234.57},
        {1.0 / 3, 8, 0.33333333},
        {123.456, 8, 123.456},
        {1e20, 2, 1e20},
        {1e-20, 8, 0},
        {-0.4, 0, 0},
        // more than 15 decimals: unchanged
        {0.1 + 0.2, 16, 0.1 + 0.2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundHalfEven(c.value, c.decimals), c.expected) << "value " << c.value << ", decimals " << c.decimals;
    }
    EXPECT_EQ(roundHalfEven(inf, 2), inf);
    EXPECT_TRUE(std::isnan(roundHalfEven(nan, 2)));
}

TEST(NumbersTest, RoundHalfEvenToEightDecimalsGivesCleanText) {
    const std::vector<ShortestCase> cases = {
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.33333333"},
        {2.0 / 3, "0.66666667"},
        {0.123456785, "0.12345678"},
        {0.123456795, "0.1234568"},
        {12.000000005, "12"},
        {12.000000015, "12.00000002"},
        {-9.876543215, "-9.87654322"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortestText(roundHalfEven(c.value, 8)), c.expected) << "value " << c.value;
    }
}

struct IntegerCase {
    double value;
    std::int32_t expected;
};

TEST(NumbersTest, ToInt32RoundsHalvesToEven) {
    const std::vector<IntegerCase> cases = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4999, 2},
        {2.5001, 3},
        {-7.49, -7},
        {0, 0},
        {42, 42},
        // at 15 significant digits this double is 3.50000000000000, a tie
        {3.4999999999999996, 4},
        {2147483647.0, 2147483647},
        {2147483647.4, 2147483647},
        {2147483646.5, 2147483646},
        {-2147483648.0, -2147483647 - 1},
        {-2147483648.5, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toInt32(c.value), c.expected) << "value " << c.value;
    }
}

TEST(NumbersTest, ToInt32RefusesValuesOutsideTheRange) {
    for (double value : {3e9, -3e9, 2147483648.0, 2147483647.5, -2147483648.6, -2147483649.0, 1e300, inf, -inf, nan}) {
        EXPECT_THROW(toInt32(value), Error) << "value " << value;
    }
    try {
        toInt32(3e9);
        FAIL() << "no exception";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Value 3e+09 is out of the integer range");
    }
}

// The fast paths of leadingNumber (a plain number read in place) and shortestText (15 digits in
// integer arithmetic) against the general paths, bit for bit and character for character.

std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

// Record texts as files hold them, and texts near every turn of the leading-number rule.
std::vector<std::string> leadingNumberTexts() {
    std::mt19937_64 random(20240612);
    std::normal_distribution<double> acceleration(0.0, 0.05);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> decade(-12, 20);
    const std::vector<const char*> formats = {"%.7f", "%.6f", "%.15g", "%.17g", "%.7E",  "%.5e",
                                              "%.0f", "%.3f", "%.16e", "%.25f", "%.40g", "%e"};
    const std::vector<std::string> before = {"", "", "", " ", "  ", "\t", "+", " +", "0", "\r\n"};
    const std::vector<std::string> after = {"",     "",   "",   "  ", "\t0.01", "\t0.5\t7", " 3", "g", " g",
                                            ",0.2", "\r", ".5", "e",  "E+",     "E 2",      "D2", "-1"};
    std::vector<std::string> texts;
    char buffer[128];
    for (int i = 0; i < 200'000; ++i) {
        const double sign = i % 4 == 1 ? 1 : -1;
        const double value =
            i % 2 == 0 ? acceleration(random) : sign * mantissa(random) * std::pow(10.0, decade(random));
        std::snprintf(buffer, sizeof buffer, formats[random() % formats.size()], value);
        std::string text = buffer;
        if (random() % 8 == 0) {
            for (char& c : text) {
                if (c == 'e' || c == 'E') c = random() % 2 ? 'D' : 'd';
            }
        }
        if (random() % 16 == 0 && text.size() > 2) {
            text.insert(1 + random() % (text.size() - 1), " ");
        }
        texts.push_back(before[random() % before.size()] + text + after[random() % after.size()]);
    }
    // Short random texts over the characters the rule looks at.
    const std::string alphabet = "0123456789+-.eEdD \t\r\n&HhOoFf,x";
    for (int i = 0; i < 200'000; ++i) {
        std::string text(random() % 13, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    // Digits m and a power of ten k on both sides of the limits of the exact product m x 10^k
    // (m up to 2^53 and 19 digits, |k| up to 22), the point at any place among the digits.
    const std::vector<std::uint64_t> digitValues = {1,
                                                    5,
                                                    123456,
                                                    (std::uint64_t{1} << 53) - 1,
                                                    std::uint64_t{1} << 53,
                                                    (std::uint64_t{1} << 53) + 1,
                                                    9'999'999'999'999'999'999u,
                                                    1'000'000'000'000'000'000u};
    for (int i = 0; i < 20'000; ++i) {
        const std::uint64_t m = i % 3 == 0 ? digitValues[random() % digitValues.size()] : random() >> (random() % 64);
        std::string digits = std::to_string(m);
        digits.insert(0, random() % 3, '0');
        digits.append(random() % 4 == 0 ? random() % 4 : 0, '0');
        digits.insert(random() % (digits.size() + 1), ".");
        if (digits == ".") digits = "0.";
        const int power = static_cast<int>(random() % 61) - 30;
        const std::string exponent = random() % 3 == 0 ? "" : (random() % 2 ? "e" : "E") + std::to_string(power);
        texts.push_back((random() % 2 ? "-" : "") + digits + exponent);
    }
    // The edges of the double range and digits beyond its precision.
    for (const char* text : {"9007199254740992",
                             "9007199254740992e22",
                             "9007199254740993e-22",
                             "1e22",
                             "1e23",
                             "1e-22",
                             "1e-23",
                             "0.0000000000000000000001",
                             "0.00000000000000000000001",
                             "1234567890123456789",
                             "12345678901234567890",
                             "1234567890123456789e-3",
                             "0.3e-0",
                             "1e-0000000000000000000000000000000005",
                             "1e+00000000000000000000000000000000000",
                             "1e308",
                             "1.7976931348623157e308",
                             "1.7976931348623159e308",
                             "1e309",
                             "-1e400",
                             "4.9406564584124654e-324",
                             "2.4703282292062327e-324",
                             "2.4703282292062328e-324",
                             "1e-400",
                             "-0",
                             "-0.0",
                             "0e999",
                             "-0e-999",
                             "9007199254740993",
                             "0.1000000000000000055511151231257827",
                             "123456789012345678901234567890.5e-10",
                             "00000000000000000000000001.5",
                             ".5",
                             "-.5e1",
                             "5.",
                             "5.e3",
                             "+.e3"}) {
        texts.emplace_back(text);
    }
    return texts;
}

TEST(NumbersTest, LeadingNumberFastPathAgreesWithTheGeneralPath) {
    int failures = 0;
    for (const auto& text : leadingNumberTexts()) {
        const double fast = leadingNumber(text);
        const double general = detail::leadingNumberGeneral(text);
        if (bitsOf(fast) != bitsOf(general) && ++failures <= 20) {
            ADD_FAILURE() << "text \"" << text << "\": " << fast << " but the general path gives " << general;
        }
    }
    EXPECT_EQ(failures, 0);
}

// numberPrefix reads what the general path reads from the characters it takes, and where no blank
// stands in the text, those are all the characters the leading-number rule takes.
TEST(NumbersTest, NumberPrefixAgreesWithTheGeneralPath) {
    int failures = 0;
    for (const auto& text : leadingNumberTexts()) {
        const NumberPrefix prefix = numberPrefix(text);
        const std::string_view taken = std::string_view(text).substr(0, prefix.length);
        bool agree = prefix.length <= text.size();
        if (prefix.length > 0) {
            agree = agree && bitsOf(prefix.value) == bitsOf(detail::leadingNumberGeneral(taken)) &&
                    numberPrefix(taken).length == prefix.length;
        }
        const bool blankFree = text.find_first_of(" \t\r\n") == std::string::npos;
        if (blankFree && !text.starts_with('&')) {
            agree = agree && bitsOf(prefix.length > 0 ? prefix.value : 0.0) == bitsOf(leadingNumber(text));
        }
        if (!agree && ++failures <= 20) {
            ADD_FAILURE() << "text \"" << text << "\": " << prefix.value << " of " << prefix.length
                          << " characters, the general path " << detail::leadingNumberGeneral(taken);
        }
    }
    EXPECT_EQ(failures, 0);
}

// Numbers read one after another by their shapes give what numberPrefix gives at each place:
// texts of one shape with random signs and zeros, shapes that change from number to number, and
// the forms a shape does not describe. Each text is read through and compared number by number.
TEST(NumbersTest, ShapedNumbersReadWhatNumberPrefixReads) {
    std::mt19937_64 random(20270103);
    std::normal_distribution<double> acceleration(0.0, 0.05);
    std::uniform_int_distribution<int> pick(0, 9);
    const std::vector<const char*> formats = {"%.7f", "%12.7f", "%.3f", "%15.7E", "%e", "%.0f", "%+.4f", "%g"};
    std::vector<std::string> texts;
    for (const char* format : formats) {
        std::string text;
        char buffer[64];
        for (int i = 0; i < 400; ++i) {
            const double value = pick(random) == 0 ? 0.0 : acceleration(random) * (pick(random) == 0 ? 1e4 : 1.0);
            std::snprintf(buffer, sizeof buffer, format, value);
            text += buffer;
            text += i % 5 == 4 ? "\r\n" : " ";
        }
        texts.push_back(text);
    }
    // Shapes broken on purpose: a longer fraction, a missing point, a "D" or bare exponent, a second
    // point, a digit run past eight, a sign inside, text, and numbers close to the end of the text.
    texts.push_back("0.125 0.250 0.375 0.5000 0.625 0.750 0.875 1 2. .5 -.25 +3.5 1.0.0 1.5E 2.5D+01 3.5E+1x");
    texts.push_back("1.2345678 2.3456789 3.45678901 123456789.5 1.5e-300 1.5E+400 0.1-2 0.2 0.3 abc 0.4");
    texts.push_back(".1234567E-02 .1234567E+01 -.1234567E-02 .1234567e-02 .1234567E-0200 .1234567E2 .1234567E-1");
    for (const auto& text : leadingNumberTexts()) texts.push_back(text + " " + text + " " + text);
    int failures = 0;
    for (const std::string& text : texts) {
        detail::ShapedNumbers shapes;
        const char* const end = text.data() + text.size();
        for (const char* p = text.data(); p < end;) {
            if (*p == ' ' || *p == '\r' || *p == '\n') {
                ++p;
                continue;
            }
            const NumberPrefix shaped = shapes.read(p, end);
            const NumberPrefix expected = numberPrefix(std::string_view(p, static_cast<std::size_t>(end - p)));
            if ((shaped.length != expected.length || bitsOf(shaped.value) != bitsOf(expected.value)) &&
                ++failures <= 20) {
                ADD_FAILURE() << "at \"" << std::string_view(p, std::min<std::ptrdiff_t>(end - p, 20))
                              << "\": " << shaped.value << " of " << shaped.length << " characters, numberPrefix "
                              << expected.value << " of " << expected.length;
            }
            p += std::max<std::size_t>(expected.length, 1);
        }
    }
    EXPECT_EQ(failures, 0);
}

// Record samples and magnitudes on both sides of the fast path's limits (2^-24 and 1E+15), exact
// ties of the 15th digit, the doubles around powers of ten and ties, and random bit patterns.
std::vector<double> shortestTextValues() {
    std::mt19937_64 random(20240613);
    std::normal_distribution<double> acceleration(0.0, 0.05);
    std::uniform_real_distribution<double> factor(0.1, 10.0);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> decade(-10, 17);
    std::vector<double> values;
    for (int i = 0; i < 100'000; ++i) values.push_back(acceleration(random) * factor(random));
    for (int i = 0; i < 100'000; ++i) {
        values.push_back(mantissa(random) * std::pow(10.0, decade(random)));
    }
    // M × 2^-j with M × 5^j odd and of 16 digits is an exact tie at 15 digits (it ends in 5).
    for (int j = 1; j <= 22; ++j) {
        const double fives = std::pow(5.0, j);
        const auto low = static_cast<std::uint64_t>(std::ceil(1e15 / fives));
        const auto high = static_cast<std::uint64_t>(std::floor((1e16 - 1) / fives));
        for (int i = 0; i < 500; ++i) {
            const std::uint64_t m = (low + random() % (high - low + 1)) | 1;
            if (m > high) continue;
            const double tie = std::ldexp(static_cast<double>(m), -j);
            values.insert(values.end(), {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300)});
        }
    }
    for (int k = -10; k <= 17; ++k) {
        const double power = std::pow(10.0, k);
        double below = power, above = power;
        for (int i = 0; i < 50; ++i) {
            values.insert(values.end(), {below, above});
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 1e300);
        }
        // Just below a power of ten: 9.99999999999999x rounds up to the next exponent or not.
        for (int digit = 0; digit <= 9; ++digit) {
            values.push_back((9.99999999999999 + digit * 1e-15) * power);
        }
    }
    for (double limit : {0x1p-24, 1e15, 1e-4, 1e-5}) {
        double below = limit, above = limit;
        for (int i = 0; i < 50; ++i) {
            values.insert(values.end(), {below, above});
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 1e300);
        }
    }
    for (int i = 0; i < 50'000; ++i) {
        const double value = std::bit_cast<double>(random());
        if (std::isfinite(value)) values.push_back(value);
    }
    const std::size_t count = values.size();
    for (std::size_t i = 0; i < count; ++i) values.push_back(-values[i]);
    return values;
}

// The 15-digit form that shortestText shows is also the one formatPattern and roundHalfEven
// round, so this covers their fast path too. printf's "%.15G" is an independent reference.
TEST(NumbersTest, ShortestTextFastPathAgreesWithTheGeneralPath) {
    int failures = 0;
    for (double value : shortestTextValues()) {
        char buffer[shortestTextCapacity];
        const std::string fast(buffer, shortestText(value, buffer));
        const std::string general = detail::shortestTextGeneral(value);
        char reference[64];
        std::snprintf(reference, sizeof reference, "%.15G", value);
        const bool agree = fast == general && fast == reference && shortestText(value) == fast;
        if (!agree && ++failures <= 20) {
            char exact[64];
            std::snprintf(exact, sizeof exact, "%.17g", value);
            ADD_FAILURE() << "value " << exact << ": \"" << fast << "\", the general path \"" << general
                          << "\", printf \"" << reference << "\"";
        }
    }
    EXPECT_EQ(failures, 0);
}

// Round-trip text: the shortest text where 15 digits read back exactly, else 16 or 17 digits in
// the same notation; every double (by its bits) reads back as itself.
TEST(NumbersTest, RoundTripTextReadsBackAsTheSameDouble) {
    const std::pair<double, const char*> cases[] = {
        {0.3, "0.3"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        {-2.0 / 3 * 1e-7, "-6.666666666666665E-08"},
        {1e15 / 3 * 7, "2.333333333333333E+15"},
        {1.7976931348623157e308, "1.7976931348623157E+308"},
        {1.5e15, "1.5E+15"},
        {0.0001, "0.0001"},
        {0, "0"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(roundTripText(value), text) << text;

    std::mt19937_64 bits(7);
    for (int n = 0; n < 200000; ++n) {
        const double value = std::bit_cast<double>(bits());
        if (!std::isfinite(value)) continue;
        const std::string text = roundTripText(value);
        ASSERT_EQ(strictNumber(text), value) << text;
        if (shortestTextValue(value) == value) {
            ASSERT_EQ(text, shortestText(value));
        }
        ASSERT_LE(text.size(), 24u) << text;
    }
}

TEST(NumbersTest, SignificantTextRoundsToTheDigitsAskedHalvesToEven) {
    struct Case {
        double value;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {0.312149, 4, "0.3121"}, {12345.6, 4, "12350"},   {-0.00123456, 3, "-0.00123"}, {0, 4, "0"},
        {9.9996, 4, "10"},       {0.125, 2, "0.12"},      {0.135, 2, "0.14"},          {1.0, 4, "1"},
        {1.23456e-7, 2, "1.2E-07"}, {2.5e20, 1, "2E+20"}, {123456789, 15, "123456789"}, {0.5, 0, "0.5"},
        {1.23456e-20, 4, "1.235E-20"}, {1.7e308, 1, "1E+308"},  // 2E+308 would be beyond the doubles
    };
    for (const Case& c : cases) EXPECT_EQ(significantText(c.value, c.digits), c.text) << c.value << " " << c.digits;
    EXPECT_EQ(significantText(std::numeric_limits<double>::quiet_NaN(), 4), shortestText(std::nan("")));
}

}  // namespace
}  // namespace quelvar
