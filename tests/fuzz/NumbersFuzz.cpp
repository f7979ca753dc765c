// The number rules of text/Numbers on any text and any double.
// Input: the whole input is the text; its first 8 bytes are also a double, and its last byte
// picks the decimals of the rounding rules.

#include "FuzzInput.h"

#include "base/Error.h"
#include "text/NumberScan.h"
#include "text/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace quelvar {
namespace {

using fuzz::require;

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Largest distance of a value from its 15 significant digits read back as a double: half a unit
// of the 15th digit, half an ulp of the conversion, and the spacing of subnormals.
double fifteenDigitError(double value) {
    return 5.2e-15 * std::fabs(value) + std::numeric_limits<double>::denorm_min();
}

void checkShortestText(double value) {
    // The capacity is the whole promise: a heap block of exactly that size lets AddressSanitizer
    // see a longer text.
    const auto buffer = std::make_unique<char[]>(shortestTextCapacity);
    const std::string text(buffer.get(), shortestText(value, buffer.get()));
    require(text == shortestText(value), "both forms of shortestText agree");
    require(text == detail::shortestTextGeneral(value), "the fast path of shortestText writes the general text");
    if (!std::isfinite(value)) return;

    // At most 15 significant digits, no trailing zeros after a point, no trailing point.
    const std::string mantissa = text.substr(0, text.find('E'));
    const auto firstDigit = mantissa.find_first_of("123456789");
    const auto digits = firstDigit == std::string::npos
                            ? 0
                            : std::count_if(mantissa.begin() + static_cast<std::ptrdiff_t>(firstDigit), mantissa.end(),
                                            [](char c) { return c >= '0' && c <= '9'; });
    require(digits <= 15, "at most 15 significant digits");
    if (mantissa.find('.') != std::string::npos) {
        require(mantissa.back() != '0' && mantissa.back() != '.', "no trailing zeros or point");
    }

    // The round trip: the text read back is shortestTextValue, and its own shortest text is the text.
    const double back = leadingNumber(text);
    require(sameBits(back, shortestTextValue(value)), "shortestTextValue is the text read back");
    const auto strict = strictNumber(text);
    if (std::isinf(back)) {
        require(!strict, "strictNumber refuses a text beyond the double range");
        require(std::fabs(value) > 1.79769313486231e308, "only the largest doubles write a text beyond the range");
        return;
    }
    require(strict && sameBits(*strict, back), "strictNumber reads the shortest text as leadingNumber does");
    require(shortestText(back) == text, "the shortest text of the value read back is the same text");
    require(std::fabs(back - value) <= fifteenDigitError(value), "the text is the value to 15 digits");
    const double magnitude = std::fabs(back);
    const bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e15);
    require(plain == (text.find('E') == std::string::npos), "plain notation from 0.0001 to below 1E+15");
}

void checkRounding(double value, int decimals) {
    const std::string pattern = formatPattern(value, decimals);
    if (std::isfinite(value)) {
        const int shown = std::clamp(decimals, 0, 340);
        const auto point = pattern.find('.');
        require(shown == 0 ? point == std::string::npos : pattern.size() - point - 1 == std::size_t(shown),
                "the pattern has its number of decimals");
        const double read = leadingNumber(pattern);
        require(!(read == 0 && pattern.front() == '-'), "a pattern of zero has no sign");
        if (std::isfinite(read)) {
            require(std::fabs(read - value) <= 0.5 * std::pow(10.0, -shown) + fifteenDigitError(value),
                    "the pattern is the value rounded to its decimals");
        }
    }

    const double rounded = roundHalfEven(value, decimals);
    if (decimals > 15 || !std::isfinite(value)) {
        require(sameBits(rounded, value), "more than 15 decimals, or no number, leave the value");
    } else if (std::isfinite(rounded)) {
        require(std::fabs(rounded - value) <= 0.5 * std::pow(10.0, -std::max(decimals, 0)) + fifteenDigitError(value),
                "roundHalfEven moves the value by at most half a unit of its last decimal");
        require(sameBits(roundHalfEven(rounded, decimals), rounded), "a rounded value rounds to itself");
    }

    try {
        const std::int32_t integer = toInt32(value);
        require(integer == roundHalfEven(value, 0), "toInt32 rounds as roundHalfEven(value, 0)");
    } catch (const Error&) {
        require(!(std::fabs(value) <= 2147483646.5), "toInt32 refuses only values beyond the 32-bit range");
    }
}

// The readout text of a few significant digits: a number that reads back, at most `digits`
// significant digits, within half a unit of the last of them (and the 15-digit error).
void checkSignificantText(double value, int digits) {
    const std::string text = significantText(value, digits);
    if (!std::isfinite(value)) {
        require(text == shortestText(value), "no number is written as its shortest text");
        return;
    }
    const auto read = strictNumber(text);
    require(read.has_value(), "significantText reads back as a number");
    if (value == 0) return;
    const int shown = std::clamp(digits, 1, 15);
    const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(value))) - shown + 1);
    require(std::fabs(*read - value) <= 0.5 * unit + 2 * fifteenDigitError(value) ||
                std::fabs(value) > 1e307,  // the last digit rounded up past the doubles keeps the value
            "significantText is the value to its digits");
}

}  // namespace
}  // namespace quelvar

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    using fuzz::require;
    if (size > 4096) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const double lenient = leadingNumber(text);
    require(sameBits(lenient, detail::leadingNumberGeneral(text)),
            "the fast path of leadingNumber reads as the general");
    require(!std::isnan(lenient), "the leading-number rule never gives NaN");
    const NumberPrefix prefix = numberPrefix(text);
    require(prefix.length <= size, "numberPrefix takes characters of the text");
    if (prefix.length > 0) {
        const std::string_view taken = text.substr(0, prefix.length);
        require(sameBits(prefix.value, detail::leadingNumberGeneral(taken)),
                "numberPrefix reads its characters as the general path");
        require(numberPrefix(taken).length == prefix.length, "the characters taken are one number");
    } else {
        require(prefix.value == 0, "no number has no value");
    }
    if (text.find_first_of(" \t\r\n") == std::string_view::npos && !text.starts_with('&')) {
        require(sameBits(prefix.length > 0 ? prefix.value : 0.0, lenient),
                "without blanks, numberPrefix takes what the leading-number rule takes");
    }
    if (const auto strict = strictNumber(text)) {
        require(std::isfinite(*strict), "strictNumber gives finite values only");
        require(sameBits(*strict, lenient), "a strict number is its leading number");
    }
    if (numberOrBlank(text)) require(std::isfinite(lenient), "a box numberOrBlank accepts has a finite value");
    for (const auto& [decimalPoint, groupSeparator] : {std::pair{',', '.'}, std::pair{'.', ','}, std::pair{',', ' '}}) {
        if (const auto value = localeNumber(text, decimalPoint, groupSeparator)) {
            require(std::isfinite(*value), "localeNumber gives finite values only");
        }
    }

    const int decimals = size == 0 ? 2 : data[size - 1] % 24 - 2;
    double bits = lenient;
    if (size >= sizeof bits) std::memcpy(&bits, data, sizeof bits);
    for (double value : {lenient, bits}) {
        checkShortestText(value);
        checkRounding(value, decimals);
        checkSignificantText(value, decimals);
    }
    // The text read through as a record's numbers, each by the shape of the one before: every
    // number as numberPrefix reads it at its place.
    detail::ShapedNumbers shapes;
    const char* const end = text.data() + text.size();
    for (const char* p = text.data(); p < end;) {
        const NumberPrefix shaped = shapes.read(p, end);
        const NumberPrefix expected = numberPrefix(std::string_view(p, static_cast<std::size_t>(end - p)));
        require(shaped.length == expected.length && sameBits(shaped.value, expected.value),
                "a number read by its shape is the number numberPrefix reads");
        p += std::max<std::size_t>(expected.length, 1);
    }
    return 0;
}
