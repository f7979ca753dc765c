#pragma once
// The scan of a plain decimal number that the number readers share, inline so that a reader going
// through the numbers of a long text one by one pays no call per number. Numbers.h holds the
// readers themselves; this is for the files that read many numbers in a row.

#include "text/Numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace quelvar::detail {

inline bool isExponentMark(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }
// The characters that the leading-number rule drops wherever they stand.
inline bool isDroppedBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// 10^0 ... 10^22: every one of them is exactly a double.
inline constexpr std::array<double, 23> exactPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A plain decimal number as the fast paths scan it: optional sign, digits, optional "." and
// digits, optional exponent ("E"/"e"/"D"/"d", optional sign, digits), no blank inside. The digits
// are gathered into m while they are scanned; m is exact when there are at most 19 of them
// (below 10^19 < 2^64), and power is the exponent minus the number of fraction digits.
struct PlainNumber {
    const char* start = nullptr;      // the "-" or the first digit or point (from_chars takes no "+")
    const char* numberEnd = nullptr;  // after the number's last character
    const char* stop = nullptr;       // where the scan stopped: numberEnd, or after a mark without digits
    std::uint64_t m = 0;
    std::ptrdiff_t digits = 0;  // digits of the mantissa, leading zeros included
    long long power = 0;
    bool negative = false;
    bool dExponent = false;           // a "D" exponent, which from_chars does not know
    bool blankAfterBareMark = false;  // "1E 5": the exponent digits may follow the blank
};

// Scans the number that begins at p (no blank skipped); false when no digit stands in it.
inline bool scanPlainNumber(const char* p, const char* const end, PlainNumber& number) {
    // The sign is taken without a branch: in a record it changes from line to line at random.
    const char first = p != end ? *p : '\0';
    number.negative = first == '-';
    number.start = p + (first == '+');
    p += number.negative || first == '+';
    const auto digit = [](char c) { return static_cast<unsigned>(c) - '0'; };
    std::uint64_t m = 0;  // wraps beyond 19 digits; then from_chars reads the text
    const char* const integerStart = p;
    for (; p != end && digit(*p) < 10; ++p) m = m * 10 + digit(*p);
    std::ptrdiff_t digits = p - integerStart;
    long long scale = 0;
    const char* numberEnd = p;
    if (p != end && *p == '.') {
        const char* const fractionStart = ++p;
        for (; p != end && digit(*p) < 10; ++p) m = m * 10 + digit(*p);
        scale = fractionStart - p;
        digits += p - fractionStart;
        if (digits != 0) numberEnd = p;  // "5." takes its point
    }
    if (digits == 0) return false;
    int exponent = 0;
    if (p != end && isExponentMark(*p)) {
        const char* e = p + 1;
        bool negativeExponent = false;
        if (e != end && (*e == '+' || *e == '-')) {
            negativeExponent = *e == '-';
            ++e;
        }
        const char* const exponentStart = e;
        for (; e != end && digit(*e) < 10; ++e)
            exponent = std::min(exponent * 10 + static_cast<int>(digit(*e)), 100'000);
        if (e != exponentStart) {
            number.dExponent = *p == 'D' || *p == 'd';
            p = numberEnd = e;
            if (negativeExponent) exponent = -exponent;
        } else {
            number.blankAfterBareMark = e != end && isDroppedBlank(*e);
            exponent = 0;
        }
    }
    number.numberEnd = numberEnd;
    number.stop = p;
    number.m = m;
    number.digits = digits;
    number.power = scale + exponent;
    return true;
}

// The value of a scanned number without a "D" exponent: when it is m x 10^k with at most 19
// digits, m at most 2^53 and |k| <= 22, m and 10^|k| are exact doubles and one multiplication
// or division gives the correctly rounded value (Clinger's fast path); record samples ("-0.0123456", "1.2345E-03") are
// all of that form. Other numbers are read in place with from_chars; false for a value beyond the
// double range. Both give what the general path gives: the same characters, read by a correctly
// rounded conversion. Never -0.
inline bool plainValue(const PlainNumber& number, double& value) {
    const long long power = number.power;
    if (number.digits <= 19) {
        if (number.m == 0) {  // only zeros, whatever the exponent
            value = 0.0;
            return true;
        }
        if (number.m <= (std::uint64_t{1} << 53) && power >= -22 && power <= 22) {
            const double mantissa = static_cast<double>(number.m);
            const double magnitude = power < 0 ? mantissa / exactPowersOfTen[static_cast<std::size_t>(-power)]
                                               : mantissa * exactPowersOfTen[static_cast<std::size_t>(power)];
            value = number.negative ? -magnitude : magnitude;
            return true;
        }
    }
    double read = 0.0;
    const auto result = std::from_chars(number.start, number.numberEnd, read, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != number.numberEnd) return false;
    value = read == 0.0 ? 0.0 : read;  // never -0, as convertDecimal
    return true;
}

// The characters of a number already known to be one (a "D" exponent, a value beyond the double
// range) read by the general path: numberPrefix's slow side, out of line.
NumberPrefix numberPrefixGeneral(std::string_view text);

// numberPrefix of the text from p to end, inline.
[[gnu::always_inline]] inline NumberPrefix scanNumberPrefix(const char* p, const char* end) {
    PlainNumber number;
    if (!scanPlainNumber(p, end, number)) return {};
    const auto length = static_cast<std::size_t>(number.numberEnd - p);
    double value;
    // A "D" exponent or a value beyond the double range: the general path reads the same
    // characters (no blank stands among them).
    if (number.dExponent || !plainValue(number, value)) return numberPrefixGeneral(std::string_view(p, length));
    return {value, length};
}

}  // namespace quelvar::detail
