#pragma once
// The scan of a plain decimal number that the number readers share, inline so that a reader going
// through the numbers of a long text one by one pays no call per number. Numbers.h holds the
// readers themselves; this is for the files that read many numbers in a row.

#include "text/Numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The value of up to eight digits at p (the memory from p on holds eight bytes), combined in
// pairs, fours and eights instead of one digit at a time.
inline std::uint64_t digitsValue(const char* p, unsigned count) {
    if (count == 0) return 0;
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    // The digits moved to the top bytes, so that the bytes below them read as leading zeros.
    word = (word - 0x3030303030303030) << (8 * (8 - count));
    word = word * 10 + (word >> 8);
    word = (((word & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
            (((word >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
           32;
    return static_cast<std::uint32_t>(word);
}

inline constexpr std::uint64_t powersOfTenUpTo8[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The shape of a number as a record file writes it, value after value in one column: the digits
// before and after the point and the exponent's digits, the sign apart ("-0.0123456" and
// "0.0406131" have one shape, "-.1234567E-02" another). A reader that goes through many numbers
// of one shape checks each one against it instead of scanning it character by character, so that
// where the next number starts does not wait for the digits to be read.
struct NumberShape {
    unsigned length = 0;  // the characters after the sign; 0: no shape
    unsigned integerDigits = 0;
    unsigned fractionDigits = 0;
    bool point = false;
    char exponentMark = 0;  // 'E' or 'e', always with a sign after it; 0 for none
    unsigned exponentDigits = 0;
    std::uint32_t digitPlaces = 0;  // bit i: character i after the sign is a digit
};

// The shape of the number `text` (as scanNumberPrefix takes it), or none (length 0) for a number
// that a shape does not describe: more than eight digits before or after the point, an exponent
// without a sign or of more than three digits, a "D" exponent, more than 15 characters.
inline NumberShape shapeOf(std::string_view text) {
    NumberShape shape;
    std::size_t i = !text.empty() && (text[0] == '-' || text[0] == '+');
    const std::size_t start = i;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && static_cast<unsigned>(text[i]) - '0' < 10) {
            shape.digitPlaces |= std::uint32_t{1} << (i - start);
            ++i;
        }
        return static_cast<unsigned>(i - from);
    };
    if (text.size() - start > 15) return {};
    shape.integerDigits = digits();
    if (i < text.size() && text[i] == '.') {
        shape.point = true;
        ++i;
        shape.fractionDigits = digits();
    }
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        shape.exponentMark = text[i++];
        if (i == text.size() || (text[i] != '+' && text[i] != '-')) return {};
        ++i;
        shape.exponentDigits = digits();
        if (shape.exponentDigits == 0 || shape.exponentDigits > 3) return {};
    }
    if (i != text.size() || shape.integerDigits + shape.fractionDigits == 0 || shape.integerDigits > 8 ||
        shape.fractionDigits > 8)
        return {};
    shape.length = static_cast<unsigned>(i - start);
    return shape;
}

// scanNumberPrefix of the number at p when it has `shape` (whatever its sign): true with the same
// value and length; false where it does not have the shape or its value is not one multiplication
// or division away, for scanNumberPrefix to read. The text from p on holds at least 32 characters.
inline bool readShaped(const char* p, const NumberShape& shape, NumberPrefix& read) {
#if defined(__SSE2__)
    const bool negative = p[0] == '-';
    const char* const q = p + (negative || p[0] == '+');
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i values = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    const auto digitAt =
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values)));
    // The digits stand where the shape has them, the rest of the shape's characters are its own,
    // and the character after it cannot go on with the number.
    const char after = q[shape.length];
    const unsigned exponentAt = shape.integerDigits + shape.point + shape.fractionDigits;
    if ((digitAt & (shape.digitPlaces | std::uint32_t{1} << shape.length)) != shape.digitPlaces ||
        (shape.point && q[shape.integerDigits] != '.') || after == '.' || isExponentMark(after))
        return false;
    int exponent = 0;
    if (shape.exponentMark != 0) {
        const char sign = q[exponentAt + 1];
        if (q[exponentAt] != shape.exponentMark || (sign != '+' && sign != '-')) return false;
        for (unsigned k = 0; k < shape.exponentDigits; ++k) exponent = exponent * 10 + (q[exponentAt + 2 + k] - '0');
        if (sign == '-') exponent = -exponent;
    }
    const std::uint64_t m = digitsValue(q, shape.integerDigits) * powersOfTenUpTo8[shape.fractionDigits] +
                            digitsValue(q + shape.integerDigits + 1, shape.fractionDigits);
    const int power = exponent - static_cast<int>(shape.fractionDigits);
    if (m > (std::uint64_t{1} << 53) || power < -22 || power > 22) return false;
    double value = 0.0;  // only zeros: +0 whatever the sign
    if (m != 0) {
        const double mantissa = static_cast<double>(m);
        value = power < 0 ? mantissa / exactPowersOfTen[static_cast<std::size_t>(-power)]
                          : mantissa * exactPowersOfTen[static_cast<std::size_t>(power)];
        if (negative) value = -value;
    }
    read = {value, static_cast<std::size_t>(q - p) + shape.length};
    return true;
#else
    (void)p;
    (void)shape;
    (void)read;
    return false;
#endif
}

// Numbers read one after the other, each first against the shape of the one before: numberPrefix
// of the number at p in a text that ends at `end`. Where the numbers keep changing their shape
// (counts of a varying number of digits), shapes are not tried for a while.
class ShapedNumbers {
public:
    NumberPrefix read(const char* p, const char* end) {
        NumberPrefix number;
        if (skip_ == 0 && shape_.length != 0 && end - p >= 32 && readShaped(p, shape_, number)) {
            score_ = std::min(score_ + 1, 16);
            return number;
        }
        number = scanNumberPrefix(p, end);
        if (skip_ != 0) {
            --skip_;
            return number;
        }
        if (shape_.length != 0 && (score_ -= 4) <= 0) {
            skip_ = 64;
            score_ = 4;
        }
        shape_ = shapeOf(std::string_view(p, number.length));
        return number;
    }

private:
    NumberShape shape_;
    int score_ = 8;
    unsigned skip_ = 0;
};

}  // namespace quelvar::detail
