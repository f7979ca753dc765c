#pragma once
// The one place that turns text into numbers and numbers into text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quelvar {

// Lenient value (the leading-number rule): blanks, tabs and line feeds are removed wherever
// they stand; then an optional sign, digits, an optional "." and digits, an optional exponent
// (E or D, optional sign, digits) are read, or "&H"/"&O" followed by hexadecimal/octal digits.
// The first character that cannot continue the number ends it; no number gives 0.
// "&H"/"&O" digits are taken unsigned ("&HFFFF" is 65535); beyond the double range gives +/-inf.
double leadingNumber(std::string_view text);

// The lenient value when the text begins with a number; no value for a text in which the
// leading-number rule finds none ("", "abc", "-", ".", "&H"), which leadingNumber reads as 0.
// A box where 0 is a valid entry tells "0" from "abc" with it.
std::optional<double> numberAtStart(std::string_view text);

// The decimal number with which a text begins, with no blank before or inside it (optional sign,
// digits with an optional ".", an optional exponent E or D with its digits): its value, which is
// the leading-number rule's value of those characters (+/-inf beyond the double range), and how
// many characters it takes ("-.5E-3x" gives -0.0005 and 6). No number ("", " 1", "-", ".",
// "&H1") gives length 0. For readers that split a line into numbers while they read it.
struct NumberPrefix {
    double value = 0;
    std::size_t length = 0;
};
NumberPrefix numberPrefix(std::string_view text);

// Strict value: the whole text (surrounding blanks allowed) must be one decimal number with
// "." as decimal point; anything else gives no value.
std::optional<double> strictNumber(std::string_view text);

// Whether a box read by the lenient rule holds a number or nothing (blanks alone): boxes that hold
// anything else (letters, a decimal comma) are refused where a computation starts.
bool numberOrBlank(std::string_view text);

// Locale-aware value with the decimal and group separators of the system locale.
std::optional<double> localeNumber(std::string_view text);
// The same with explicit separators (the system locale's are looked up by the overload above).
std::optional<double> localeNumber(std::string_view text, char decimalPoint, char groupSeparator);

// Shortest decimal text: 15 significant digits, no trailing zeros or point, plain notation
// from 0.0001 to below 1E+15, exponent form otherwise ("1E-05", "1.5E+15").
std::string shortestText(double value);

// The longest shortest text ("-1.23456789012345E-308" has 22 characters) fits in this many.
inline constexpr std::size_t shortestTextCapacity = 24;

// The same text written into `out`, which holds at least shortestTextCapacity characters; returns
// its length. No allocation: for a text per row of a long table.
std::size_t shortestText(double value, char* out);

// The shortest text of `value` rounded to `digits` significant digits (1 to 15, halves to even), for
// readouts that show a few digits: 0.312149 at 4 digits is "0.3121", 12345.6 is "12350"; a value
// whose digits would round up past the largest double has them rounded down.
std::string significantText(double value, int digits);

// The value that the shortest text of `value` reads back as. It can lie beyond the double range
// (an infinity) where the 15 digits round up past the largest double (1.7976931348623157E+308
// is written 1.79769313486232E+308), so a value written as text and read back is checked with it.
double shortestTextValue(double value);

// The shortest text that strictNumber reads back as exactly `value`: shortestText where its 15
// digits do, else the fewest significant digits (16 or 17) that do, in the same notation (plain
// from 0.0001 to below 1E+15, "1.2345678901234567E-05" otherwise). For tables whose numbers are
// read back by other programs; "inf", "-inf" and "nan" as shortestText writes them.
std::string roundTripText(double value);

// Pattern text "0", "0.0", ... "0.00000000" with `decimals` digits after the point: the value is
// taken to 15 significant digits, then rounded halves away from zero; a result of zero has no sign.
std::string formatPattern(double value, int decimals);

// Rounds to `decimals` decimals, halves to the even neighbour (decided on the 15-digit value);
// more than 15 decimals leave the value unchanged.
double roundHalfEven(double value, int decimals);

// Rounds to a 32-bit integer, halves to even with the tie decided as by roundHalfEven(value, 0);
// throws quelvar::Error outside the 32-bit range or for a value that is not a number.
std::int32_t toInt32(double value);

namespace detail {
// The general paths of leadingNumber and shortestText, which take any text and any value;
// leadingNumber and shortestText use them where their fast paths do not apply. Declared here
// for the tests that check the fast paths against them.
double leadingNumberGeneral(std::string_view text);
std::string shortestTextGeneral(double value);
}  // namespace detail

}  // namespace quelvar
