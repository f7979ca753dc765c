// Plain columns: several values per line in file order, or a time and an acceleration column.

#include "records/layouts/LayoutReaders.h"
#include "records/layouts/LayoutScan.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar::layouts {
namespace {

// The values of a line split at blanks, tabs, commas and semicolons; none when one is no number.
bool lineValues(std::string_view line, std::vector<std::string_view>& tokens, std::vector<double>& values) {
    tokens.clear();
    values.clear();
    bool numeric = true;
    forEachToken(line, true, [&](std::string_view token) {
        const std::optional<double> value = numberValue(token);
        if (!value) {
            numeric = false;
            return false;
        }
        tokens.push_back(token);
        values.push_back(*value);
        return true;
    });
    return numeric && !values.empty();
}

// The first column of a two-column file, kept apart as a time column until the whole is read.
// Times written with a fixed number of decimals and a uniform step ("0.000", "0.005", "0.010")
// are taken by their texts: each is expected to be the text before it plus the step, added in
// decimal, and a time whose text is the one expected is not converted. Its value is its count of
// last-place units over the power of ten, which is what the conversion of its text gives. The
// first time that is not the one expected ends the expecting: the times taken by their texts are
// written out as values and every later time is converted.
class TimeColumn {
public:
    static constexpr bool predicts = true;

    // `rowsAtMost` bounds the rows that the text could hold, `rowsLikely` is the room kept for
    // the times where they are converted.
    TimeColumn(std::size_t rowsAtMost, std::size_t rowsLikely) : rowsAtMost_(rowsAtMost), rowsLikely_(rowsLikely) {}

    // Expects the times from the first two rows' texts on, each followed by `separator`: unsigned
    // decimals of the same number of decimals and a step above 0, whose counts of units stay exact
    // doubles over every row the text could hold. Nothing is expected where they are not such.
    void expectFrom(std::string_view first, std::string_view second, std::string_view separator) {
        std::uint64_t a = 0, b = 0;
        int aDecimals = 0, bDecimals = 0;
        if (!units(first, a, aDecimals) || !units(second, b, bDecimals) || aDecimals != bDecimals || b <= a ||
            first.size() + separator.size() > textRoom)
            return;
        const std::uint64_t step = b - a;
        constexpr std::uint64_t exact = std::uint64_t{1} << 53;
        if (rowsAtMost_ > exact / step || a > exact - step * rowsAtMost_) return;
        firstUnits_ = a;
        stepUnits_ = step;
        scale_ = detail::exactPowersOfTen[static_cast<std::size_t>(aDecimals)];
        decimals_ = aDecimals;
        for (std::uint64_t rest = step; rest != 0; rest /= 10)
            stepDigits_[stepDigitCount_++] = static_cast<char>(rest % 10);
        std::memcpy(text_, first.data(), first.size());
        std::memcpy(text_ + first.size(), separator.data(), separator.size());
        length_ = static_cast<unsigned>(first.size());
        separatorLength_ = static_cast<unsigned>(separator.size());
        expecting_ = true;
    }
    bool expecting() const { return expecting_; }

    // The length of the expected time's text when the text at p begins with it; 0 otherwise.
    std::size_t expected(const char* p, const char* end) const { return matches(p, end, length_) ? length_ : 0; }
    // The same for the expected time and its separator, with the separator's length.
    std::size_t expectedWithSeparator(const char* p, const char* end) const {
        return matches(p, end, length_ + separatorLength_) ? length_ + separatorLength_ : 0;
    }
    // The expected time was there: the next one is expected.
    void take() {
        ++taken_;
        addStep();
    }
    // A time read as a number.
    void add(double value) {
        if (expecting_) stopExpecting();
        times_.push_back(value);
    }

    std::size_t size() const { return expecting_ ? taken_ : times_.size(); }
    double operator[](std::size_t row) const {
        return expecting_ ? unitsValue(firstUnits_ + row * stepUnits_) : times_[row];
    }
    // Whether rows 0 to `rows` - 1 are a uniform grid by their texts alone: every one of them was
    // the text expected, and they are so close to 0 against their step that the values' rounding
    // keeps every step within 1e-6 of the first (with room to spare: the rounding of a time moves
    // a step by at most 2^-52 of the time, the times stay within 10^8 steps). Then the steps need
    // not be checked one by one.
    bool uniformByTexts(std::size_t rows) const {
        return expecting_ && rows == taken_ && rows >= 2 && firstUnits_ / stepUnits_ + (rows - 1) <= 100'000'000;
    }

private:
    static constexpr unsigned textRoom = 16;

    bool matches(const char* p, const char* end, unsigned length) const {
        if (!expecting_) return false;
#if defined(__SSE2__)
        if (end - p >= 16) {
            const __m128i there = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i mine = _mm_load_si128(reinterpret_cast<const __m128i*>(text_));
            const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(there, mine)));
            const unsigned wanted = (1u << length) - 1;
            return (same & wanted) == wanted;
        }
#endif
        return static_cast<std::size_t>(end - p) >= length && std::memcmp(p, text_, length) == 0;
    }
    // The count of last-place units of a text of at most 15 digits with at most one point, which
    // has digits after it, and its number of decimals.
    static bool units(std::string_view text, std::uint64_t& count, int& decimals) {
        count = 0;
        decimals = -1;
        int digits = 0;
        for (const char c : text) {
            if (c == '.' && decimals < 0) {
                decimals = 0;
            } else if (isDigit(c) && ++digits <= 15) {
                count = count * 10 + static_cast<unsigned>(c - '0');
                if (decimals >= 0) ++decimals;
            } else {
                return false;
            }
        }
        if (decimals == 0) return false;  // "5.": a point with no digit after it
        if (decimals < 0) decimals = 0;
        return digits > 0;
    }
    double unitsValue(std::uint64_t count) const { return static_cast<double>(count) / scale_; }
    // The step added to the expected text, digit by digit from its last place, over the point.
    void addStep() {
        // Most steps change the last digit alone.
        if (stepDigitCount_ == 1) {
            char& last = text_[length_ - 1];
            const int next = last + stepDigits_[0];
            if (next <= '9') {
                last = static_cast<char>(next);
                return;
            }
        }
        const int point = decimals_ > 0 ? static_cast<int>(length_) - 1 - decimals_ : -1;
        int at = static_cast<int>(length_) - 1;
        unsigned carry = 0;
        for (unsigned k = 0; k < stepDigitCount_ || carry != 0; ++k, --at) {
            if (at == point) --at;
            if (at < 0) {  // past the first digit: one digit more, where it is one
                const unsigned digit = (k < stepDigitCount_ ? stepDigits_[k] : 0u) + carry;
                if (digit >= 10 || k + 1 < stepDigitCount_ || length_ + separatorLength_ + 1 > textRoom) {
                    stopExpecting();
                    return;
                }
                std::memmove(text_ + 1, text_, length_ + separatorLength_);
                text_[0] = static_cast<char>('0' + digit);
                ++length_;
                return;
            }
            const unsigned digit =
                static_cast<unsigned>(text_[at] - '0') + (k < stepDigitCount_ ? stepDigits_[k] : 0u) + carry;
            carry = digit >= 10;
            text_[at] = static_cast<char>('0' + digit - 10 * carry);
        }
    }
    // The times taken by their texts written out as values.
    void stopExpecting() {
        expecting_ = false;
        times_.reserve(rowsLikely_);
        for (std::size_t row = 0; row < taken_; ++row) times_.push_back(unitsValue(firstUnits_ + row * stepUnits_));
    }

    std::size_t rowsAtMost_, rowsLikely_;
    std::vector<double> times_;  // once not expecting: every time, those taken written out, the rest read
    bool expecting_ = false;
    std::size_t taken_ = 0;  // while expecting: the times taken by their texts, every one so far
    std::uint64_t firstUnits_ = 0, stepUnits_ = 1;
    double scale_ = 1;
    int decimals_ = 0;
    unsigned char stepDigits_[20] = {};  // the step's digits, last place first
    unsigned stepDigitCount_ = 0;
    alignas(16) char text_[textRoom + 16] = {};  // the expected text and its separator, then zeros
    unsigned length_ = 0, separatorLength_ = 0;
};

// The line end of the first row of a time and acceleration file: the characters from the end of
// its second value to the next line (blanks, commas or semicolons, then CR LF, LF or CR).
struct RowEnd {
    static constexpr std::size_t room = 4;
    std::uint32_t bytes = 0, mask = 0;  // the characters as four bytes in memory, and which of them count
    unsigned length = 0;
    bool loneCr = false;  // a lone CR, which a following LF would make another line end

    RowEnd(const char* text, std::size_t count) : length(static_cast<unsigned>(count)) {
        char four[room] = {};
        std::memcpy(four, text, count);
        std::memcpy(&bytes, four, room);
        std::memset(four, 0, room);
        std::memset(four, 0xFF, count);
        std::memcpy(&mask, four, room);
        loneCr = count != 0 && text[count - 1] == '\r';
    }
    // Whether the text at p (which holds five characters) begins with this row end.
    bool at(const char* p) const {
        std::uint32_t there;
        std::memcpy(&there, p, room);
        return (there & mask) == bytes && !(loneCr && p[length] == '\n');
    }
};

// The rows of a time and acceleration file that have the form of its first row: the time
// expected, the same separator, an acceleration, the same line end. They are taken one after the
// other without the general scan, from `p` (the start of line `line`) on, until a row of another
// form; the general scan goes on from there. Gives the rows taken; p and line are moved past them.
std::size_t takeUniformRows(const char*& p, const char* const end, std::size_t& line, TimeColumn& times,
                            const RowEnd& rowEnd, SampleSink& sink) {
    detail::ShapedNumbers shapes;
    std::size_t rows = 0;
    // Every look ahead stays within the 64 characters before the end.
    while (times.expecting() && end - p >= 64) {
        const std::size_t timeLength = times.expectedWithSeparator(p, end);
        if (timeLength == 0) break;
        const char* const value = p + timeLength;
        const NumberPrefix read = shapes.read(value, end);
        const char* const after = value + read.length;
        if (read.length == 0 || !std::isfinite(read.value) || static_cast<std::size_t>(end - after) <= RowEnd::room ||
            !rowEnd.at(after))
            break;
        times.take();
        sink.add(std::string_view(value, read.length), read.value);
        p = after + rowEnd.length;
        ++line;
        ++rows;
    }
    return rows;
}

}  // namespace

std::optional<std::vector<LayoutRecord>> readColumns(const Lines& lines) {
    // Header lines are the leading lines that are not all numbers.
    std::vector<std::string_view> tokens;
    std::vector<double> values;
    std::size_t first = 0;
    while (lines.has(first) && !lineValues(lines[first], tokens, values)) ++first;
    if (!lines.has(first) || values.size() < 2) return std::nullopt;
    const std::size_t width = values.size();
    const std::vector<std::string_view> firstTokens = tokens;
    std::size_t second = first + 1;
    while (lines.has(second) && isBlankLine(lines[second])) ++second;
    // A second line of another width (a one-value file whose first line holds "0.05<tab>9") is
    // read one value per line.
    if (lines.has(second) && (!lineValues(lines[second], tokens, values) || values.size() != width))
        return std::nullopt;

    // Reading the values row by row in one pass, checking every line's width; the last line may
    // be shorter. With two columns the first is kept apart as a time column until the whole is read.
    SampleSink sink;
    RecordInfo& info = sink.record.info;
    const bool twoColumns = width == 2;
    const char* const from = lines.begin(first);
    // Room for `width` values a line: the first row gives the width of every row, and the rows are
    // mostly about as long as the first (counting the lines would take a pass over the text). A
    // row takes at least two characters.
    const auto bytes = static_cast<std::size_t>(lines.end() - from);
    const auto firstRowBytes = static_cast<std::size_t>(lines.begin(first + 1) - from);
    const std::size_t rowsLikely = bytes / firstRowBytes + bytes / firstRowBytes / 8 + 1;
    TimeColumn times(twoColumns ? bytes / 2 + 1 : 0, twoColumns ? rowsLikely : 0);
    sink.reserve(rowsLikely * (twoColumns ? 1 : width), lines, first);
    std::size_t rows = 0, count = 0, lastWidth = width, lastLine = first;
    const char* p = from;
    std::size_t line = first;
    if (twoColumns && lines.has(second)) {
        // The rows of the first row's form are taken first; the general scan reads the rest.
        const char* const timeEnd = firstTokens[0].data() + firstTokens[0].size();
        const char* const valueEnd = firstTokens[1].data() + firstTokens[1].size();
        const auto rowEndLength = static_cast<std::size_t>(lines.begin(first + 1) - valueEnd);
        if (rowEndLength <= RowEnd::room) {
            const RowEnd rowEnd(valueEnd, rowEndLength);
            times.expectFrom(firstTokens[0], tokens[0],
                             std::string_view(timeEnd, static_cast<std::size_t>(firstTokens[1].data() - timeEnd)));
            rows = takeUniformRows(p, lines.end(), line, times, rowEnd, sink);
            if (rows != 0) lastLine = line - 1;
        }
    }
    const StreamStop stop = streamNumbers(
        p, lines.end(), line, true,
        [&](std::string_view token, auto value) {
            if constexpr (std::is_same_v<decltype(value), ExpectedText>) {
                (void)token;  // a time taken by its text
            } else if (twoColumns && count == 0) {
                times.add(value);
            } else {
                sink.add(token, value);
            }
            ++count;
            return true;
        },
        [&](std::size_t line) {
            if (count == 0) return;  // a blank line
            if (lastWidth != width) {
                throw Error(lineName(lastLine) + " of the columns file holds " + std::to_string(lastWidth) +
                            " values where " + std::to_string(width) + " are expected");
            }
            if (count > width) {
                throw Error(lineName(line) + " of the columns file holds " + std::to_string(count) + " values where " +
                            std::to_string(width) + " are expected");
            }
            lastWidth = count;
            lastLine = line;
            ++rows;
            count = 0;
        },
        times);
    if (!stop.token.empty()) notANumber(RecordLayout::Columns, stop.line, stop.token);
    // The line of row `wanted` (0-based) and its first value's text, read again for a message.
    const auto rowAt = [&](std::size_t wanted) {
        std::size_t row = 0, line = first, onRow = 0;
        std::string_view text;
        streamNumbers(
            from, lines.end(), first, true,
            [&](std::string_view token, double) {
                if (row == wanted && onRow == 0) text = token;
                ++onRow;
                return row <= wanted;
            },
            [&](std::size_t end) {
                if (onRow == 0) return;
                if (row == wanted) line = end;
                ++row;
                onRow = 0;
            });
        return std::pair(line, text);
    };
    const auto time = [&](std::size_t row) { return times[row]; };
    const bool uniformByTexts = twoColumns && times.uniformByTexts(rows);
    bool timeColumn = false;
    if (twoColumns && lastWidth == 2 && rows >= 3) {
        bool increasing = true;
        for (std::size_t r = 1; r < rows && increasing && !uniformByTexts; ++r) increasing = time(r) > time(r - 1);
        // A first column that starts as a uniform grid is a time column even where it goes wrong later.
        const auto sameStep = [&](std::size_t r) {
            const double step = time(1) - time(0);
            return std::fabs((time(r + 1) - time(r)) - step) <= timeStepTolerance * std::fabs(step);
        };
        const bool startsUniform = rows >= 4 && time(1) > time(0) && time(0) >= 0 && sameStep(1) && sameStep(2);
        timeColumn = uniformByTexts || increasing || startsUniform;
    }
    if (timeColumn) {
        info.layout = RecordLayout::TimeColumns;
        // Every step is the first one to 1e-6 relative; the time step is their mean.
        const double firstStep = time(1) - time(0);
        for (std::size_t r = 1; r < rows && !uniformByTexts; ++r) {
            const double step = time(r) - time(r - 1);
            if (!(std::fabs(step - firstStep) <= timeStepTolerance * std::fabs(firstStep))) {
                const auto [line, written] = rowAt(r);
                throw Error(lineName(line) + " of the time and acceleration file: the time " + std::string(written) +
                            " does not follow the step " + shortestText(firstStep) +
                            " s of the first column (the steps must agree to 1e-6 relative)");
            }
        }
        info.dt = (time(rows - 1) - time(0)) / static_cast<double>(rows - 1);
        requireUsableStep(RecordLayout::TimeColumns, first, info.dt);
    } else {
        info.layout = RecordLayout::Columns;
        if (twoColumns) {
            // Pairs of accelerations: every value in file order after all.
            sink.clear();
            streamNumbers(
                from, lines.end(), first, true,
                [&](std::string_view token, double value) {
                    sink.add(token, value);
                    return true;
                },
                [](std::size_t) {});
        }
    }
    info.points = toPoints(sink.size());
    std::vector<LayoutRecord> records;
    records.push_back(std::move(sink.finish()));
    return records;
}

}  // namespace quelvar::layouts
