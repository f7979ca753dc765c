#include "text/Numbers.h"

#include "text/NumberScan.h"

#include "base/Error.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <locale>
#include <system_error>

// Every conversion here goes through std::from_chars / std::to_chars: they are correctly
// rounded and, unlike strtod and printf, never depend on the C locale, which Qt sets from the
// environment at start-up (a German desktop would otherwise turn "1.5" into 1). The one
// exception, the 15 digits of a typical magnitude, is exact integer arithmetic that rounds as
// to_chars does (toDecimal15Fast).

namespace quelvar {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isSurroundingBlank(char c) { return c == ' ' || c == '\t'; }
using detail::exactPowersOfTen;
using detail::isDroppedBlank;
using detail::isExponentMark;
using detail::PlainNumber;
using detail::plainValue;
using detail::scanPlainNumber;

constexpr double infinity = std::numeric_limits<double>::infinity();

// Decimal exponent of the leading significant digit of a canonical decimal text
// ("-123.45e-6" gives 2 - 6 = -4), with the exponent saturated. Used only to tell an overflow
// from an underflow when from_chars reports a value out of range.
long long leadingDigitExponent(std::string_view canonical) {
    std::size_t i = canonical.empty() || canonical[0] != '-' ? 0 : 1;
    long long lead = 0;
    long long integerDigits = 0;
    for (; i < canonical.size() && isDigit(canonical[i]); ++i) {
        if (integerDigits > 0 || canonical[i] != '0') ++integerDigits;
    }
    if (integerDigits > 0) {
        lead = integerDigits - 1;
    } else if (i < canonical.size() && canonical[i] == '.') {
        long long zeros = 0;
        for (++i; i < canonical.size() && canonical[i] == '0'; ++i) ++zeros;
        lead = -(zeros + 1);
    }
    while (i < canonical.size() && canonical[i] != 'e') ++i;
    if (i < canonical.size()) {
        ++i;
        const bool negative = i < canonical.size() && canonical[i] == '-';
        if (negative) ++i;
        long long exponent = 0;
        for (; i < canonical.size() && isDigit(canonical[i]); ++i) {
            exponent = std::min(exponent * 10 + (canonical[i] - '0'), 1'000'000'000LL);
        }
        lead += negative ? -exponent : exponent;
    }
    return lead;
}

// Converts a canonical decimal text (optional "-", digits, optional "." and digits, optional
// "e", optional "-" and digits) to the nearest double. A magnitude beyond the double range
// gives +/-infinity, as strtod does; one below the smallest subnormal gives 0. Zero is always
// returned as +0, so that no "-0" can reach a later text.
double convertDecimal(std::string_view canonical) {
    double value = 0.0;
    const auto result =
        std::from_chars(canonical.data(), canonical.data() + canonical.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        const bool negative = canonical[0] == '-';
        value = leadingDigitExponent(canonical) > 0 ? infinity : 0.0;
        if (negative) value = -value;
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return value == 0.0 ? 0.0 : value;
}

// The fast path of leadingNumber: a text that is a plain decimal number (optional sign, digits,
// optional "." and digits, optional exponent "E"/"e" with optional sign and digits) without a
// blank inside it, perhaps with blanks before it, and ended by the end of the text, by blanks
// up to the end, or by a character that is not a blank. Any other text (a blank inside or after
// the number, a "D" exponent, "&H"/"&O", no digits, a value beyond the double range) gives false
// and leaves `value`. (A bool and an out value: an optional<double> comes back through memory.)
bool readPlainNumber(std::string_view text, double& value) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && isDroppedBlank(*p)) ++p;
    PlainNumber number;
    if (!scanPlainNumber(p, end, number) || number.dExponent || number.blankAfterBareMark) return false;
    p = number.stop;
    if (p != end && isDroppedBlank(*p) && !std::all_of(p, end, isDroppedBlank)) return false;
    return plainValue(number, value);
}

// Converts hexadecimal digits (no prefix) to the nearest double; from_chars rounds correctly
// however many digits there are.
double convertHex(std::string_view digits) {
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    double value = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::hex);
    if (result.ec == std::errc::result_out_of_range) return infinity;
    return result.ec == std::errc() ? value : 0.0;
}

// Octal digits are regrouped as hexadecimal digits (three bits each into four bits each), so
// that long octal texts are rounded as correctly as hexadecimal ones.
double convertOctal(std::string_view digits) {
    std::string bits;
    bits.reserve(digits.size() * 3);
    for (char c : digits) {
        const int v = c - '0';
        bits += (v & 4) ? '1' : '0';
        bits += (v & 2) ? '1' : '0';
        bits += (v & 1) ? '1' : '0';
    }
    bits.insert(0, (4 - bits.size() % 4) % 4, '0');
    std::string hex;
    hex.reserve(bits.size() / 4);
    for (std::size_t i = 0; i < bits.size(); i += 4) {
        const int v = (bits[i] - '0') * 8 + (bits[i + 1] - '0') * 4 + (bits[i + 2] - '0') * 2 + (bits[i + 3] - '0');
        hex += "0123456789abcdef"[v];
    }
    return convertHex(hex);
}

// Reads a text character by character while skipping the blanks that the leading-number
// rule drops, so that a long line is only read as far as its number reaches.
class BlankSkippingCursor {
public:
    explicit BlankSkippingCursor(std::string_view text) : text_(text) {}

    // The next character that is not a dropped blank, or '\0' at the end.
    char peek() {
        while (pos_ < text_.size() && isDroppedBlank(text_[pos_])) ++pos_;
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    void advance() { ++pos_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Reads "&H" hexadecimal or "&O" octal digits after the "&" at the cursor. The digits are
// taken as an unsigned value: "&HFFFF" is 65535, not the -1 of 16-bit Basic integers, since
// the rule speaks of hexadecimal digits only and a number read from a file should not change
// sign with its digit count.
double readRadixNumber(BlankSkippingCursor& cursor) {
    cursor.advance();  // '&'
    const char mark = cursor.peek();
    const bool hex = mark == 'H' || mark == 'h';
    const bool octal = mark == 'O' || mark == 'o';
    if (!hex && !octal) return 0.0;
    cursor.advance();
    std::string digits;
    for (char c = cursor.peek(); hex ? isHexDigit(c) : isOctalDigit(c); c = cursor.peek()) {
        digits += c;
        cursor.advance();
    }
    if (digits.empty()) return 0.0;
    return hex ? convertHex(digits) : convertOctal(digits);
}

// Reads the whole text as one number: optional sign, digits in which `groupSeparator` may
// stand between two digits of the integer part ('\0' for none), `decimalPoint` and digits,
// exponent "E"/"e" with optional sign and digits; blanks and tabs allowed around it.
// A value beyond the double range is refused like any other text that is not a number.
std::optional<double> readWholeNumber(std::string_view text, char decimalPoint, char groupSeparator) {
    while (!text.empty() && isSurroundingBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSurroundingBlank(text.back())) text.remove_suffix(1);
    if (groupSeparator == decimalPoint) groupSeparator = '\0';

    std::string canonical;
    canonical.reserve(text.size() + 2);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') canonical += '-';
        ++i;
    }
    std::size_t mantissaDigits = 0;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i])) {
            canonical += text[i];
            ++mantissaDigits;
        } else if (groupSeparator != '\0' && text[i] == groupSeparator && i > 0 && isDigit(text[i - 1]) &&
                   i + 1 < text.size() && isDigit(text[i + 1])) {
            // a group separator between two digits of the integer part is skipped
        } else {
            break;
        }
    }
    if (mantissaDigits == 0) canonical += '0';
    if (i < text.size() && text[i] == decimalPoint) {
        ++i;
        std::string fraction;
        for (; i < text.size() && isDigit(text[i]); ++i) fraction += text[i];
        mantissaDigits += fraction.size();
        if (!fraction.empty()) canonical += '.' + fraction;
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        canonical += 'e';
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            if (text[i] == '-') canonical += '-';
            ++i;
        }
        std::size_t exponentDigits = 0;
        for (; i < text.size() && isDigit(text[i]); ++i, ++exponentDigits) canonical += text[i];
        if (exponentDigits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    const double value = convertDecimal(canonical);
    if (std::isinf(value)) return std::nullopt;
    return value;
}

// A finite double taken to 15 significant digits: |value| = d0.d1...d14 × 10^exponent.
struct Decimal15 {
    bool negative = false;
    char digits[15] = {};
    int exponent = 0;
};

// The general path: to_chars writes the exactly rounded 15-digit form (halves to even).
Decimal15 toDecimal15General(double value) {
    Decimal15 decimal;
    decimal.negative = std::signbit(value);
    char buffer[32];
    // "d.dddddddddddddde+xx": the exactly rounded 15-digit form of the binary value.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
    decimal.digits[0] = buffer[0];
    std::copy(buffer + 2, buffer + 16, decimal.digits + 1);
    const char* exponentText = buffer + 17;  // after 'e'
    const bool negativeExponent = *exponentText == '-';
    int exponent = 0;
    std::from_chars(exponentText + 1, result.ptr, exponent);
    decimal.exponent = negativeExponent ? -exponent : exponent;
    return decimal;
}

// Writes the 2 × pairCount decimal digits of `value` (below 100^pairCount), with leading zeros.
void writeDigitPairs(std::uint32_t value, char* out, int pairCount) {
    static constexpr char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    for (int i = pairCount - 1; i >= 0; --i) {
        std::memcpy(out + 2 * i, pairs + 2 * (value % 100), 2);
        value /= 100;
    }
}

// 10^0 ... 10^22, exact.
constexpr std::array<unsigned __int128, 23> powersOfTen = [] {
    std::array<unsigned __int128, 23> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}();

// The fast path, for 2^-24 <= |value| < 1E+15 (record samples and their scaled values):
// |value| is mantissa / 2^shift exactly, so |value| × 10^(14 - exponent) is computed exactly in
// 128-bit integers (below 2^53 × 10^22 < 2^127) and rounded to an integer of 15 digits, halves
// to even, as to_chars rounds. Returns false outside that range.
bool toDecimal15Fast(double value, Decimal15& decimal) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 0x1p-24 && magnitude < 1e15)) return false;
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    // 2^binaryExponent <= magnitude < 2^(binaryExponent + 1), binaryExponent from -24 to 49
    const int binaryExponent = static_cast<int>(bits >> 52) - 1023;
    constexpr std::uint64_t hiddenBit = std::uint64_t{1} << 52;
    const std::uint64_t mantissa = (bits & (hiddenBit - 1)) | hiddenBit;
    const int shift = 52 - binaryExponent;  // 3 to 76
    // floor(binaryExponent × log10 2): the decimal exponent or one less; 14 - exponent is 0 to 22.
    int exponent = (binaryExponent * 78913) >> 18;
    constexpr std::uint64_t lowest15 = 100'000'000'000'000;    // 10^14
    constexpr std::uint64_t beyond15 = 1'000'000'000'000'000;  // 10^15
    unsigned __int128 scaled = mantissa * powersOfTen[static_cast<std::size_t>(14 - exponent)];
    if ((scaled >> shift) >= beyond15) {
        ++exponent;
        scaled = mantissa * powersOfTen[static_cast<std::size_t>(14 - exponent)];
    }
    auto integer = static_cast<std::uint64_t>(scaled >> shift);  // 10^14 to 10^15 - 1
    const unsigned __int128 remainder = scaled & ((static_cast<unsigned __int128>(1) << shift) - 1);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (remainder > half || (remainder == half && integer % 2 == 1)) ++integer;
    if (integer == beyond15) {  // 9.999999999999995 and above round up to 10.0000000000000
        integer = lowest15;
        ++exponent;
    }
    decimal.negative = std::signbit(value);
    decimal.exponent = exponent;
    // Two digits at a time, in two halves of 32 bits: d0, d1...d6, d7...d14.
    const auto high = static_cast<std::uint32_t>(integer / 100'000'000);  // 7 digits
    const auto low = static_cast<std::uint32_t>(integer % 100'000'000);   // 8 digits
    decimal.digits[0] = static_cast<char>('0' + high / 1'000'000);
    writeDigitPairs(high % 1'000'000 / 10'000, decimal.digits + 1, 1);
    writeDigitPairs(high % 10'000, decimal.digits + 3, 2);
    writeDigitPairs(low, decimal.digits + 7, 4);
    return true;
}

Decimal15 toDecimal15(double value) {
    Decimal15 decimal;
    if (toDecimal15Fast(value, decimal)) return decimal;
    return toDecimal15General(value);
}

enum class Tie { AwayFromZero, ToEven };

// The digits of |value| × 10^decimals rounded to an integer, value taken at 15 significant
// digits, without leading zeros ("" when the result is zero). Working on the decimal digits
// makes a tie exact: 2.675 is 2.67500000000000 here, not 2.67499999999999982236431605997...
std::string roundedScaledDigits(const Decimal15& decimal, int decimals, Tie tie) {
    // Number of digits standing before the rounding position.
    const int kept = decimal.exponent + decimals + 1;
    std::string digits;
    if (kept >= 15) {
        digits.assign(decimal.digits, 15);
        digits.append(static_cast<std::size_t>(kept - 15), '0');
    } else if (kept >= 0) {
        digits.assign(decimal.digits, static_cast<std::size_t>(kept));
        const char next = decimal.digits[kept];
        bool up = next > '5';
        if (next == '5') {
            const bool beyondHalf =
                std::any_of(decimal.digits + kept + 1, decimal.digits + 15, [](char c) { return c != '0'; });
            const bool lastOdd = !digits.empty() && (digits.back() - '0') % 2 == 1;
            up = tie == Tie::AwayFromZero || beyondHalf || lastOdd;
        }
        if (up) {
            std::size_t i = digits.size();
            while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
            if (i == 0) {
                digits.insert(digits.begin(), '1');
            } else {
                ++digits[i - 1];
            }
        }
    }
    const auto firstNonZero = digits.find_first_not_of('0');
    digits.erase(0, firstNonZero == std::string::npos ? digits.size() : firstNonZero);
    return digits;
}

std::string nonFiniteText(double value) {
    if (std::isnan(value)) return "nan";
    return value < 0 ? "-inf" : "inf";
}

std::size_t writeText(std::string_view text, char* out) {
    std::memcpy(out, text.data(), text.size());
    return text.size();
}

// The shortest text of a finite value that is not 0, from its 15-digit form, into `out`
// (shortestTextCapacity characters).
std::size_t writeShortestText(const Decimal15& decimal, char* out) {
    std::size_t count = 15;
    while (count > 1 && decimal.digits[count - 1] == '0') --count;
    const char* const digits = decimal.digits;
    const int exponent = decimal.exponent;

    char* p = out;
    if (decimal.negative) *p++ = '-';
    // The exponent is that of the rounded value, so 999999999999999.9 (rounded 1E+15) and
    // 0.0000999999999999999 (rounded 0.0001) fall on the right side of the limits.
    if (exponent >= -4 && exponent < 15) {
        if (exponent >= 0) {
            const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
            if (count <= integerDigits) {
                p = std::copy(digits, digits + count, p);
                p = std::fill_n(p, integerDigits - count, '0');
            } else {
                p = std::copy(digits, digits + integerDigits, p);
                *p++ = '.';
                p = std::copy(digits + integerDigits, digits + count, p);
            }
        } else {
            *p++ = '0';
            *p++ = '.';
            p = std::fill_n(p, -exponent - 1, '0');
            p = std::copy(digits, digits + count, p);
        }
    } else {
        *p++ = digits[0];
        if (count > 1) {
            *p++ = '.';
            p = std::copy(digits + 1, digits + count, p);
        }
        *p++ = 'E';
        *p++ = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);  // at most 324
        if (magnitude >= 100) *p++ = static_cast<char>('0' + magnitude / 100);
        *p++ = static_cast<char>('0' + magnitude / 10 % 10);
        *p++ = static_cast<char>('0' + magnitude % 10);
    }
    return static_cast<std::size_t>(p - out);
}

}  // namespace

double leadingNumber(std::string_view text) {
    double value;
    if (readPlainNumber(text, value)) return value;
    return detail::leadingNumberGeneral(text);
}

NumberPrefix numberPrefix(std::string_view text) {
    return detail::scanNumberPrefix(text.data(), text.data() + text.size());
}

namespace detail {
NumberPrefix numberPrefixGeneral(std::string_view text) { return {leadingNumberGeneral(text), text.size()}; }
}  // namespace detail

std::optional<double> numberAtStart(std::string_view text) {
    BlankSkippingCursor cursor(text);
    char c = cursor.peek();
    bool found = false;
    if (c == '&') {
        cursor.advance();
        const char mark = cursor.peek();
        cursor.advance();
        const char digit = cursor.peek();
        found = ((mark == 'H' || mark == 'h') && isHexDigit(digit)) ||
                ((mark == 'O' || mark == 'o') && isOctalDigit(digit));
    } else {
        if (c == '+' || c == '-') {
            cursor.advance();
            c = cursor.peek();
        }
        if (c == '.') {
            cursor.advance();
            c = cursor.peek();
        }
        found = isDigit(c);
    }
    if (!found) return std::nullopt;
    return leadingNumber(text);
}

double detail::leadingNumberGeneral(std::string_view text) {
    BlankSkippingCursor cursor(text);
    char c = cursor.peek();
    if (c == '&') return readRadixNumber(cursor);

    std::string canonical;
    if (c == '+' || c == '-') {
        if (c == '-') canonical += '-';
        cursor.advance();
        c = cursor.peek();
    }
    std::size_t mantissaDigits = 0;
    for (; isDigit(c); c = cursor.peek()) {
        canonical += c;
        ++mantissaDigits;
        cursor.advance();
    }
    if (mantissaDigits == 0) canonical += '0';
    if (c == '.') {
        cursor.advance();
        c = cursor.peek();
        if (isDigit(c)) {
            canonical += '.';
            for (; isDigit(c); c = cursor.peek()) {
                canonical += c;
                ++mantissaDigits;
                cursor.advance();
            }
        }
    }
    if (mantissaDigits == 0) return 0.0;
    if (isExponentMark(c)) {
        // The exponent counts only when digits follow the mark (and its sign): "12E" is 12.
        BlankSkippingCursor exponentCursor = cursor;
        exponentCursor.advance();
        char e = exponentCursor.peek();
        std::string exponent = "e";
        if (e == '+' || e == '-') {
            if (e == '-') exponent += '-';
            exponentCursor.advance();
            e = exponentCursor.peek();
        }
        if (isDigit(e)) {
            for (; isDigit(e); e = exponentCursor.peek()) {
                exponent += e;
                exponentCursor.advance();
            }
            canonical += exponent;
        }
    }
    return convertDecimal(canonical);
}

std::optional<double> strictNumber(std::string_view text) { return readWholeNumber(text, '.', '\0'); }

bool numberOrBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos || strictNumber(text).has_value();
}

std::optional<double> localeNumber(std::string_view text) {
    char decimalPoint = '.';
    char groupSeparator = ',';
    try {
        const std::locale system("");
        const auto& punctuation = std::use_facet<std::numpunct<char>>(system);
        decimalPoint = punctuation.decimal_point();
        groupSeparator = punctuation.thousands_sep();
    } catch (const std::exception&) {
        // The environment names a locale that is not installed: keep "." and ",".
    }
    return localeNumber(text, decimalPoint, groupSeparator);
}

std::optional<double> localeNumber(std::string_view text, char decimalPoint, char groupSeparator) {
    // Group separators are accepted between any two digits of the integer part; the locale's
    // group sizes are not enforced ("1,2345" is 12345), as a typed number is read leniently.
    return readWholeNumber(text, decimalPoint, groupSeparator);
}

std::string shortestText(double value) {
    char text[shortestTextCapacity];
    return std::string(text, shortestText(value, text));
}

std::size_t shortestText(double value, char* out) {
    if (!std::isfinite(value)) return writeText(nonFiniteText(value), out);
    if (value == 0.0) return writeText("0", out);
    return writeShortestText(toDecimal15(value), out);
}

double shortestTextValue(double value) {
    if (!std::isfinite(value)) return value;
    char text[shortestTextCapacity];
    const std::size_t length = shortestText(value, text);
    return leadingNumber(std::string_view(text, length));
}

std::string detail::shortestTextGeneral(double value) {
    if (!std::isfinite(value)) return nonFiniteText(value);
    if (value == 0.0) return "0";
    char text[shortestTextCapacity];
    return std::string(text, writeShortestText(toDecimal15General(value), text));
}

std::string roundTripText(double value) {
    std::string text = shortestText(value);
    if (!std::isfinite(value) || strictNumber(text) == value) return text;
    // std::to_chars gives the shortest digits that read back exactly, in the notation asked for.
    const double magnitude = std::fabs(value);
    const bool plain = magnitude >= 0.0001 && magnitude < 1e15;
    char buffer[64];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, value, plain ? std::chars_format::fixed : std::chars_format::scientific);
    text.assign(buffer, written.ptr);
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

std::string formatPattern(double value, int decimals) {
    if (!std::isfinite(value)) return nonFiniteText(value);
    // Negative counts are taken as 0; the cap only guards against absurd requests (340
    // decimals reach below the smallest double).
    decimals = std::clamp(decimals, 0, 340);

    const Decimal15 decimal = toDecimal15(value);
    std::string digits = roundedScaledDigits(decimal, decimals, Tie::AwayFromZero);
    const bool negative = decimal.negative && !digits.empty();  // never "-0.00"
    const std::size_t minimumDigits = static_cast<std::size_t>(decimals) + 1;
    if (digits.size() < minimumDigits) digits.insert(0, minimumDigits - digits.size(), '0');

    std::string text;
    if (negative) text += '-';
    const std::size_t integerDigits = digits.size() - static_cast<std::size_t>(decimals);
    text.append(digits, 0, integerDigits);
    if (decimals > 0) {
        text += '.';
        text.append(digits, integerDigits, std::string::npos);
    }
    return text;
}

double roundHalfEven(double value, int decimals) {
    // More than 15 decimals asks for no rounding at all; negative counts are taken as 0.
    if (!std::isfinite(value) || decimals > 15) return value;
    decimals = std::max(decimals, 0);

    const Decimal15 decimal = toDecimal15(value);
    std::string text = decimal.negative ? "-" : "";
    if (decimal.exponent + decimals + 1 >= 15) {
        // Nothing to round beyond the 15 digits: the result is the 15-digit value itself.
        text.append(decimal.digits, 15);
        text += 'e' + std::to_string(decimal.exponent - 14);
    } else {
        const std::string digits = roundedScaledDigits(decimal, decimals, Tie::ToEven);
        if (digits.empty()) return 0.0;
        text += digits;
        text += "e-" + std::to_string(decimals);
    }
    return convertDecimal(text);
}

std::int32_t toInt32(double value) {
    if (std::isnan(value)) throw Error("The value is not a number and cannot be taken as an integer");
    // The tie is decided as by roundHalfEven(value, 0), on the 15-digit value.
    const double rounded = roundHalfEven(value, 0);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        throw Error("Value " + std::string(buffer, result.ptr) + " is out of the integer range");
    }
    return static_cast<std::int32_t>(rounded);
}

std::string significantText(double value, int digits) {
    if (!std::isfinite(value) || value == 0) return shortestText(value);
    digits = std::clamp(digits, 1, 15);
    const int decimals = digits - 1 - int(std::floor(std::log10(std::abs(value))));
    if (decimals >= 0 && decimals <= 15) return shortestText(roundHalfEven(value, decimals));
    // Beyond the decimals roundHalfEven takes: the value in units of its last digit, rounded there.
    const double unit = std::pow(10.0, -decimals);
    double rounded = roundHalfEven(value / unit, 0) * unit;
    // Rounded up past the largest double: its digits rounded down instead.
    if (!std::isfinite(rounded)) rounded = std::trunc(value / unit) * unit;
    return shortestText(std::isfinite(rounded) && rounded != 0 ? rounded : value);
}

}  // namespace quelvar
