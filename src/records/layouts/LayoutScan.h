#pragma once
// What the record layouts share: the lines of a file's text split as far as a reader asks, the
// number scan over a long run of samples, the sink that gathers a record's samples and their
// texts, and the header helpers and messages of every layout. Inline, so that the loops of each
// layout's reader keep the scan inlined.

#include "records/RecordFormats.h"

#include "base/Error.h"
#include "text/NumberScan.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quelvar::layouts {

// The lines of a record file's text, split only as far as a reader asks for them: the layouts
// read their headers line by line and their data in one pass over the text (streamNumbers), so
// the lines of a long file are not all split unless its layout needs them (BHRC).
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text), cursor_(text) {}

    // Whether line i (0-based) exists.
    bool has(std::size_t i) const {
        while (lines_.size() <= i && splitNext()) {
        }
        return i < lines_.size();
    }
    // Line i, which exists.
    std::string_view operator[](std::size_t i) const {
        has(i);
        return lines_[i];
    }
    // Every line is split for it.
    std::size_t size() const {
        while (splitNext()) {
        }
        return lines_.size();
    }
    // Where line i begins; the end of the text where there is no line i.
    const char* begin(std::size_t i) const { return has(i) ? lines_[i].data() : end(); }
    const char* end() const { return text_.data() + text_.size(); }

private:
    bool splitNext() const {
        std::string_view line;
        if (!cursor_.next(line)) return false;
        lines_.push_back(line);
        return true;
    }

    std::string_view text_;
    mutable LineCursor cursor_;
    mutable std::vector<std::string_view> lines_;
};

inline constexpr double timeStepTolerance = 1e-6;

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string_view trim(std::string_view text) {
    while (!text.empty() && (isBlank(text.front()) || text.front() == '\f' || text.front() == '\v'))
        text.remove_prefix(1);
    while (!text.empty() && (isBlank(text.back()) || text.back() == '\f' || text.back() == '\v')) text.remove_suffix(1);
    return text;
}

inline bool isBlankLine(std::string_view line) { return trim(line).empty(); }

// Position of `word` in `text`, letter case ignored.
inline std::size_t findNoCase(std::string_view text, std::string_view word, std::size_t from = 0) {
    if (word.empty() || text.size() < word.size()) return std::string_view::npos;
    for (std::size_t i = from; i + word.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < word.size() && upper(text[i + k]) == upper(word[k])) ++k;
        if (k == word.size()) return i;
    }
    return std::string_view::npos;
}

inline bool startsWithNoCase(std::string_view text, std::string_view word) {
    return text.size() >= word.size() && findNoCase(text.substr(0, word.size()), word) == 0;
}

inline std::string shownToken(std::string_view text) {
    // A long or binary token is shortened so the message stays readable.
    std::string shown(text.substr(0, 40));
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    if (text.size() > 40) shown += "...";
    return "\"" + shown + "\"";
}

inline std::string lineName(std::size_t index) { return "Line " + std::to_string(index + 1); }

// A token read as one number, as the layouts write them: optional sign, digits with an optional
// "." (".5" and "5." too), an optional exponent (E or D). The value is the one the leading-number
// rule gives the same text, so the table built from the sample texts holds exactly these samples;
// a value beyond the double range is no number here.
inline std::optional<double> numberValue(std::string_view token) {
    const NumberPrefix number = numberPrefix(token);
    if (number.length == 0 || number.length != token.size() || !std::isfinite(number.value)) return std::nullopt;
    return number.value;
}

// Whitespace-separated tokens of a line; with `commas`, "," and ";" separate as well.
// Inlined where it is called, also in the loops over a block's lines (USGS SMC).
template <class Visit>
[[gnu::always_inline]] inline void forEachToken(std::string_view line, bool commas, Visit visit) {
    std::size_t i = 0;
    const auto separates = [commas](char c) { return isBlank(c) || (commas && (c == ',' || c == ';')); };
    while (i < line.size()) {
        while (i < line.size() && separates(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !separates(line[i])) ++i;
        if (i > start) {
            if (!visit(line.substr(start, i - start))) return;
        }
    }
}

[[noreturn]] inline void notANumber(RecordLayout layout, std::size_t line, std::string_view token) {
    throw Error(lineName(line) + " of the " + layoutName(layout) + " file holds " + shownToken(token) +
                " where a number is expected");
}

// Where a pass of streamNumbers stopped: after the number on which its visitor said stop, at a
// token that is no number (`token`), or at the end of the text; `line` is the line of that place.
struct StreamStop {
    const char* at = nullptr;
    std::size_t line = 0;
    std::string_view token;
};

// One pass over the numbers of a text from `p` (the start of line `line`) to `end`, separated by
// blanks (with `commas` also by "," and ";"), without splitting the text into lines: every number
// goes to `number(text, value)`, which returns false to stop; `lineEnd(line)` is told at the end
// of each line (and at the end of the text). Line ends are LF, CR LF and a lone CR, as splitLines
// has them.
//
// A `leading` reader may take the numbers in even places (the first of each pair) by their text
// alone: where `leading.expected(p, end)` gives the length of a text that ends there, the number
// goes to `number(text, ExpectedText{})` and `leading.take()` is told, without a value.
struct ExpectedText {};
struct NoLeading {
    static constexpr bool predicts = false;
};

template <bool shaped = true, class Number, class LineEnd, class Leading = NoLeading>
[[gnu::flatten]] StreamStop streamNumbers(const char* p, const char* const end, std::size_t line, bool commas,
                                          Number number, LineEnd lineEnd, Leading&& leading = {}) {
    const auto separates = [commas](char c) { return isBlank(c) || (commas && (c == ',' || c == ';')); };
    const auto endsToken = [&](char c) { return separates(c) || c == '\n' || c == '\r'; };
    detail::ShapedNumbers shapes[2];
    std::size_t numbers = 0;
    for (;;) {
        while (p != end) {
            const char c = *p;
            if (separates(c)) {
                ++p;
            } else if (c == '\n' || c == '\r') {
                p += c == '\r' && end - p > 1 && p[1] == '\n' ? 2 : 1;
                lineEnd(line);
                ++line;
            } else {
                break;
            }
        }
        if (p == end) {
            lineEnd(line);
            return {p, line, {}};
        }
        const char* const start = p;
        if constexpr (std::remove_reference_t<Leading>::predicts) {
            if ((numbers & 1) == 0) {
                const std::size_t length = leading.expected(p, end);
                if (length != 0 && (p + length == end || endsToken(p[length]))) {
                    ++numbers;
                    leading.take();
                    p += length;
                    if (!number(std::string_view(start, length), ExpectedText{})) return {p, line, {}};
                    continue;
                }
            }
        }
        // Numbers one after the other in a column are mostly of one shape: two shapes are kept, for
        // the numbers in odd and even places, which are the two columns of a time column file.
        // Without `shaped` (counts, whose digits vary from number to number) each is scanned.
        const NumberPrefix read = shaped ? shapes[numbers++ & 1].read(p, end) : detail::scanNumberPrefix(p, end);
        const char* const stop = p + read.length;
        if (read.length != 0 && (stop == end || endsToken(*stop)) && std::isfinite(read.value)) {
            p = stop;
            if (!number(std::string_view(start, read.length), read.value)) return {p, line, {}};
            continue;
        }
        while (p != end && !endsToken(*p)) ++p;
        return {start, line, std::string_view(start, static_cast<std::size_t>(p - start))};
    }
}

// The sample texts and values of one record being read. The texts go one per line into a buffer
// sized before the values are read, written through a pointer.
struct SampleSink {
    LayoutRecord record;
    char* out = nullptr;
    char* limit = nullptr;
    const char* readable = nullptr;  // the end of the text the samples' texts stand in

    // Room for `count` samples whose texts, each with its line end, take at most `textBytes`
    // characters, but never more samples than the text from `from` on could hold (a value and a
    // separator take two characters): a header may promise any number.
    void reserve(std::size_t count, std::size_t textBytes, const Lines& lines, std::size_t from) {
        const auto bytes = static_cast<std::size_t>(lines.end() - lines.begin(from));
        record.samples.reserve(std::min(count, bytes / 2 + 1));
        readable = lines.end();
        growText(std::min(textBytes, 2 * bytes + 1));
    }
    // The same for texts that each stand before a separator or the end: one line end each.
    void reserve(std::size_t count, const Lines& lines, std::size_t from) {
        reserve(count, static_cast<std::size_t>(lines.end() - lines.begin(from)) + 1, lines, from);
    }
    void add(std::string_view text, double value) {
        record.samples.push_back(value);
        if (static_cast<std::size_t>(limit - out) < text.size() + 1) [[unlikely]]
            growText(2 * record.sampleText.size() + text.size() + 1);
        // Most texts are short: one fixed copy of 16 bytes, which may write past the text into the
        // room kept free, where the text's memory holds 16 bytes.
        if (text.size() <= 16 && readable != nullptr && readable - text.data() >= 16)
            std::memcpy(out, text.data(), 16);
        else
            std::memcpy(out, text.data(), text.size());
        out += text.size();
        *out++ = '\n';
    }
    void clear() {
        record.samples.clear();
        out = record.sampleText.data();
    }
    // The samples and texts written so far, to go back to.
    struct Mark {
        std::size_t samples = 0;
        char* out = nullptr;
    };
    Mark mark() const { return {record.samples.size(), out}; }
    void rollback(const Mark& to) {
        record.samples.resize(to.samples);
        out = to.out;
    }
    // Keeps the last `n` samples (with their texts) only, moved to the front.
    void keepLast(std::size_t n) {
        char* const text = record.sampleText.data();
        char* from = out;
        for (std::size_t k = 0; from > text; --from)
            if (from[-1] == '\n' && k++ == n) break;
        record.samples.erase(record.samples.begin(), record.samples.end() - static_cast<std::ptrdiff_t>(n));
        std::memmove(text, from, static_cast<std::size_t>(out - from));
        out = text + (out - from);
    }
    // Keeps the `n` samples from sample `first` on (with their texts) only.
    void keepRange(std::size_t first, std::size_t n) {
        char* const text = record.sampleText.data();
        const auto after = [&](char* at, std::size_t lines) {
            for (; lines > 0; --lines)
                at = static_cast<char*>(std::memchr(at, '\n', static_cast<std::size_t>(out - at))) + 1;
            return at;
        };
        char* const begin = after(text, first);
        char* const end = after(begin, n);
        std::vector<double>& samples = record.samples;
        samples.erase(samples.begin() + static_cast<std::ptrdiff_t>(first + n), samples.end());
        samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(first));
        std::memmove(text, begin, static_cast<std::size_t>(end - begin));
        out = text + (end - begin);
    }
    std::size_t size() const { return record.samples.size(); }
    // Cuts the text to what was written.
    LayoutRecord& finish() {
        record.sampleText.resize(static_cast<std::size_t>(out - record.sampleText.data()));
        limit = out;
        return record;
    }

private:
    static constexpr std::size_t room = 16;  // for the fixed copy
    void growText(std::size_t bytes) {
        const std::size_t written = out ? static_cast<std::size_t>(out - record.sampleText.data()) : 0;
        record.sampleText.resize(std::max(bytes, written) + room);
        out = record.sampleText.data() + written;
        limit = record.sampleText.data() + record.sampleText.size() - room;
    }
};

inline int toPoints(std::size_t count) {
    if (count > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw Error("The record holds too many points");
    return static_cast<int>(count);
}

// The number that follows `key` in `line` (after blanks and an optional "=" or ":"), as written.
inline std::optional<std::string_view> numberAfter(std::string_view line, std::size_t keyEnd) {
    std::size_t i = keyEnd;
    while (i < line.size() && isBlank(line[i])) ++i;
    if (i < line.size() && (line[i] == '=' || line[i] == ':')) ++i;
    while (i < line.size() && isBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && (isDigit(line[i]) || line[i] == '.' || line[i] == '-' || line[i] == '+' ||
                               upper(line[i]) == 'E' || upper(line[i]) == 'D'))
        ++i;
    // An exponent mark with nothing after it belongs to the following word ("5 SEC" is not "5 S").
    std::string_view token = line.substr(start, i - start);
    while (!token.empty() && !isDigit(token.back()) && token.back() != '.') token.remove_suffix(1);
    if (token.empty()) return std::nullopt;
    return token;
}

inline std::string requireKnownUnit(RecordLayout layout, std::size_t line, std::string_view written) {
    const std::string unit(trim(written));
    if (unit.empty()) throw Error(lineName(line) + " of the " + layoutName(layout) + " file names no unit");
    if (!knownUnit(unit)) {
        throw Error(lineName(line) + " of the " + layoutName(layout) + " file gives the unit " + shownToken(unit) +
                    ", which is not an acceleration unit this reader knows (g, g/10, gal, cm/s^2, m/s^2, mm/s^2)");
    }
    return unit;
}

// A time step computed from the header (1 / frequency, duration / points) that the double range
// cannot hold.
inline void requireUsableStep(RecordLayout layout, std::size_t line, double dt) {
    if (!(dt > 0) || !std::isfinite(dt)) {
        throw Error(lineName(line) + " of the " + layoutName(layout) +
                    " file gives a time step beyond the range of numbers");
    }
}

inline void requireTimeStep(RecordLayout layout, std::size_t line, std::optional<double> dt, std::string_view what) {
    const std::string where = lineName(line) + " of the " + layoutName(layout) + " file";
    if (!dt) throw Error(where + " gives no " + std::string(what));
    if (*dt == 0) throw Error(where + " gives a " + std::string(what) + " of 0");
    if (!(*dt > 0) || !std::isfinite(*dt))
        throw Error(where + " gives a " + std::string(what) + " that is not positive");
}

inline std::string ignoredNote(std::size_t points, std::size_t line) {
    return "the file goes on after the " + std::to_string(points) + " points (from line " + std::to_string(line + 1) +
           "); the rest is ignored";
}

// The line where something other than blank lines follows the place where `stop` ended (after
// the last value read, in the middle of its line), or none.
inline std::optional<std::size_t> restAfter(const StreamStop& stop, const char* end) {
    LineCursor cursor(std::string_view(stop.at, static_cast<std::size_t>(end - stop.at)));
    std::string_view line;
    // The rest of the value's own line holds a further token unless it is blanks and tabs only.
    if (!cursor.next(line)) return std::nullopt;
    if (!std::all_of(line.begin(), line.end(), isBlank)) return stop.line;
    for (std::size_t i = stop.line + 1; cursor.next(line); ++i)
        if (!isBlankLine(line)) return i;
    return std::nullopt;
}

// The announced points of a one-component layout: exactly `wanted` whitespace-separated values
// from line `from` on, fewer refused (`where` names the header line, `count` its name for the
// points), more noted and ignored. Gives the sink's record as the file's one component.
inline std::vector<LayoutRecord> announcedRecord(const Lines& lines, std::size_t from, std::size_t wanted,
                                                 RecordLayout layout, SampleSink& sink, const std::string& where,
                                                 const char* count) {
    sink.reserve(wanted, lines, from);
    const StreamStop stop = streamNumbers(
        lines.begin(from), lines.end(), from, false,
        [&](std::string_view token, double value) {
            sink.add(token, value);
            return sink.size() < wanted;
        },
        [](std::size_t) {});
    if (!stop.token.empty()) notANumber(layout, stop.line, stop.token);
    if (sink.size() < wanted) {
        throw Error(where + " promises " + std::to_string(wanted) + " points (" + count + ") but the file holds " +
                    std::to_string(sink.size()));
    }
    RecordInfo& info = sink.finish().info;
    if (const std::optional<std::size_t> rest = restAfter(stop, lines.end()))
        info.notes.push_back(ignoredNote(wanted, *rest));
    info.points = toPoints(wanted);
    std::vector<LayoutRecord> records;
    records.push_back(std::move(sink.record));
    return records;
}

// The first line that starts (after blanks) as a number does: where the data begin.
inline std::size_t firstNumericLine(const Lines& lines, std::size_t from) {
    for (std::size_t i = from; lines.has(i); ++i) {
        const std::string_view t = trim(lines[i]);
        if (!t.empty() && (isDigit(t[0]) || t[0] == '-' || t[0] == '+' || t[0] == '.')) return i;
    }
    return lines.size();
}

// Numbers the components of a file, 1 to their count, among the components of the file.
inline void numberComponents(std::vector<LayoutRecord>& records) {
    const int count = static_cast<int>(records.size());
    for (int k = 0; k < count; ++k) {
        records[static_cast<std::size_t>(k)].info.componentIndex = k + 1;
        records[static_cast<std::size_t>(k)].info.componentCount = count;
    }
}

}  // namespace quelvar::layouts
