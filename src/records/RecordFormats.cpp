#include "records/RecordFormats.h"

#include "base/Error.h"
#include "text/NumberScan.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>
#include <type_traits>
#include <utility>

namespace quelvar {
namespace {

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

constexpr double timeStepTolerance = 1e-6;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && (isBlank(text.front()) || text.front() == '\f' || text.front() == '\v'))
        text.remove_prefix(1);
    while (!text.empty() && (isBlank(text.back()) || text.back() == '\f' || text.back() == '\v')) text.remove_suffix(1);
    return text;
}

bool isBlankLine(std::string_view line) { return trim(line).empty(); }

// Position of `word` in `text`, letter case ignored.
std::size_t findNoCase(std::string_view text, std::string_view word, std::size_t from = 0) {
    if (word.empty() || text.size() < word.size()) return std::string_view::npos;
    for (std::size_t i = from; i + word.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < word.size() && upper(text[i + k]) == upper(word[k])) ++k;
        if (k == word.size()) return i;
    }
    return std::string_view::npos;
}

bool startsWithNoCase(std::string_view text, std::string_view word) {
    return text.size() >= word.size() && findNoCase(text.substr(0, word.size()), word) == 0;
}

std::string shownToken(std::string_view text) {
    // A long or binary token is shortened so the message stays readable.
    std::string shown(text.substr(0, 40));
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    if (text.size() > 40) shown += "...";
    return "\"" + shown + "\"";
}

std::string lineName(std::size_t index) { return "Line " + std::to_string(index + 1); }

// A token read as one number, as the layouts write them: optional sign, digits with an optional
// "." (".5" and "5." too), an optional exponent (E or D). The value is the one the leading-number
// rule gives the same text, so the table built from the sample texts holds exactly these samples;
// a value beyond the double range is no number here.
std::optional<double> numberValue(std::string_view token) {
    const NumberPrefix number = numberPrefix(token);
    if (number.length == 0 || number.length != token.size() || !std::isfinite(number.value)) return std::nullopt;
    return number.value;
}

// Whitespace-separated tokens of a line; with `commas`, "," and ";" separate as well.
template <class Visit>
void forEachToken(std::string_view line, bool commas, Visit visit) {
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

[[noreturn]] void notANumber(RecordLayout layout, std::size_t line, std::string_view token) {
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

int toPoints(std::size_t count) {
    if (count > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw Error("The record holds too many points");
    return static_cast<int>(count);
}

// The number that follows `key` in `line` (after blanks and an optional "=" or ":"), as written.
std::optional<std::string_view> numberAfter(std::string_view line, std::size_t keyEnd) {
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

std::string requireKnownUnit(RecordLayout layout, std::size_t line, std::string_view written) {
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
void requireUsableStep(RecordLayout layout, std::size_t line, double dt) {
    if (!(dt > 0) || !std::isfinite(dt)) {
        throw Error(lineName(line) + " of the " + layoutName(layout) +
                    " file gives a time step beyond the range of numbers");
    }
}

void requireTimeStep(RecordLayout layout, std::size_t line, std::optional<double> dt, std::string_view what) {
    const std::string where = lineName(line) + " of the " + layoutName(layout) + " file";
    if (!dt) throw Error(where + " gives no " + std::string(what));
    if (*dt == 0) throw Error(where + " gives a " + std::string(what) + " of 0");
    if (!(*dt > 0) || !std::isfinite(*dt))
        throw Error(where + " gives a " + std::string(what) + " that is not positive");
}

std::string ignoredNote(std::size_t points, std::size_t line) {
    return "the file goes on after the " + std::to_string(points) + " points (from line " + std::to_string(line + 1) +
           "); the rest is ignored";
}

// The line where something other than blank lines follows the place where `stop` ended (after
// the last value read, in the middle of its line), or none.
std::optional<std::size_t> restAfter(const StreamStop& stop, const char* end) {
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
std::vector<LayoutRecord> announcedRecord(const Lines& lines, std::size_t from, std::size_t wanted, RecordLayout layout,
                                          SampleSink& sink, const std::string& where, const char* count) {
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

// ---- PEER NGA ----

// Line 4 in its three forms: "NPTS=  16396, DT=   0.005 SEC", "NPTS=   7999, DT=   .0050 SEC,"
// and the older "3930 0.00500 NPTS, DT" (the numbers first, in the order of the names).
struct PeerCounts {
    std::optional<double> npts, dt;
};

std::size_t findDtName(std::string_view line) {
    for (std::size_t at = findNoCase(line, "DT"); at != std::string_view::npos; at = findNoCase(line, "DT", at + 1)) {
        const bool wordStart = at == 0 || !std::isalpha(static_cast<unsigned char>(line[at - 1]));
        const bool wordEnd = at + 2 >= line.size() || !std::isalpha(static_cast<unsigned char>(line[at + 2]));
        if (wordStart && wordEnd) return at;
    }
    return std::string_view::npos;
}

PeerCounts peerCounts(std::string_view line) {
    PeerCounts counts;
    const std::size_t nptsAt = findNoCase(line, "NPTS");
    const std::size_t dtAt = findDtName(line);
    const auto keyed = [&](std::size_t at, std::size_t length) -> std::optional<double> {
        std::size_t i = at + length;
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i >= line.size() || (line[i] != '=' && line[i] != ':')) return std::nullopt;
        const auto token = numberAfter(line, at + length);
        return token ? numberValue(*token) : std::nullopt;
    };
    counts.npts = keyed(nptsAt, 4);
    if (dtAt != std::string_view::npos) counts.dt = keyed(dtAt, 2);
    if (counts.npts || counts.dt) return counts;

    // Numbers before the names, taken in the order the names stand in.
    std::vector<double> numbers;
    const std::size_t namesAt = std::min(nptsAt, dtAt);
    forEachToken(line.substr(0, namesAt), true, [&](std::string_view token) {
        if (const auto value = numberValue(token)) numbers.push_back(*value);
        return true;
    });
    const bool nptsFirst = dtAt == std::string_view::npos || nptsAt < dtAt;
    if (numbers.size() >= 1) (nptsFirst ? counts.npts : counts.dt) = numbers[0];
    if (numbers.size() >= 2 && dtAt != std::string_view::npos) (nptsFirst ? counts.dt : counts.npts) = numbers[1];
    return counts;
}

std::optional<std::vector<LayoutRecord>> readPeer(const Lines& lines) {
    constexpr RecordLayout layout = RecordLayout::PeerNga;
    // The counts line is line 4; a blank line or two before the title still leaves it among the first lines.
    std::size_t countsLine = std::string_view::npos;
    for (std::size_t i = 2; i < 8 && lines.has(i); ++i) {
        if (findNoCase(lines[i], "NPTS") != std::string_view::npos && findDtName(lines[i]) != std::string_view::npos) {
            countsLine = i;
            break;
        }
    }
    if (countsLine == std::string_view::npos) return std::nullopt;
    std::size_t unitLine = std::string_view::npos;
    for (std::size_t i = 0; i < countsLine; ++i)
        if (findNoCase(lines[i], "UNITS OF") != std::string_view::npos) unitLine = i;
    // Without its unit line the file is no PEER record: a text file that mentions NPTS and DT in
    // its header is read as before.
    if (unitLine == std::string_view::npos) return std::nullopt;

    SampleSink sink;
    RecordInfo& info = sink.record.info;
    info.layout = layout;
    // The unit is the word after "UNITS OF", whatever follows it ("IN UNITS OF G.  FILTER POINTS: ...").
    std::string_view unit;
    forEachToken(lines[unitLine].substr(findNoCase(lines[unitLine], "UNITS OF") + 8), false,
                 [&](std::string_view word) {
                     unit = word;
                     return false;
                 });
    while (!unit.empty() && std::string_view(".,;:").find(unit.back()) != std::string_view::npos) unit.remove_suffix(1);
    info.unit = requireKnownUnit(layout, unitLine, unit);

    // Line 2: "event, date, station, component" (the older files: "event date, station, component").
    if (countsLine >= 3) {
        std::vector<std::string_view> parts;
        std::string_view title = lines[countsLine - 2];
        for (std::size_t comma; (comma = title.find(',')) != std::string_view::npos; title.remove_prefix(comma + 1))
            parts.push_back(trim(title.substr(0, comma)));
        parts.push_back(trim(title));
        if (parts.size() >= 3) {
            info.component = std::string(parts.back());
            info.station = std::string(parts[parts.size() - 2]);
            std::string event;
            for (std::size_t k = 0; k + 2 < parts.size(); ++k) event += (k ? ", " : "") + std::string(parts[k]);
            info.event = event;
        }
    }

    const PeerCounts counts = peerCounts(lines[countsLine]);
    const std::string where = lineName(countsLine) + " of the PEER NGA file";
    if (!counts.npts || !(*counts.npts >= 1) || *counts.npts != std::floor(*counts.npts) || *counts.npts > 2e9)
        throw Error(where + " gives no number of points (NPTS) of 1 or more");
    requireTimeStep(layout, countsLine, counts.dt, "time step (DT)");
    info.dt = *counts.dt;

    return announcedRecord(lines, countsLine + 1, static_cast<std::size_t>(*counts.npts), layout, sink, where, "NPTS");
}

// ---- K-NET and KiK-net ----

// The text after a header label ("Sampling Freq(Hz) 100Hz" gives "100Hz").
std::string_view labelValue(std::string_view line, std::string_view label) { return trim(line.substr(label.size())); }

// The first line that starts (after blanks) as a number does: where the data begin.
std::size_t firstNumericLine(const Lines& lines, std::size_t from) {
    for (std::size_t i = from; lines.has(i); ++i) {
        const std::string_view t = trim(lines[i]);
        if (!t.empty() && (isDigit(t[0]) || t[0] == '-' || t[0] == '+' || t[0] == '.')) return i;
    }
    return lines.size();
}

std::optional<std::vector<LayoutRecord>> readKnet(const Lines& lines) {
    const std::size_t headerEnd = firstNumericLine(lines, 0);
    std::size_t freqLine = std::string_view::npos, scaleLine = std::string_view::npos;
    std::size_t durationLine = std::string_view::npos, memoLine = std::string_view::npos;
    std::size_t dirLine = std::string_view::npos, stationLine = std::string_view::npos;
    std::size_t originLine = std::string_view::npos;
    for (std::size_t i = 0; i < std::min<std::size_t>(headerEnd, 40); ++i) {
        const std::string_view t = trim(lines[i]);
        if (startsWithNoCase(t, "Sampling Freq"))
            freqLine = i;
        else if (startsWithNoCase(t, "Scale Factor"))
            scaleLine = i;
        else if (startsWithNoCase(t, "Duration Time"))
            durationLine = i;
        else if (startsWithNoCase(t, "Memo"))
            memoLine = i;
        else if (startsWithNoCase(t, "Dir."))
            dirLine = i;
        else if (startsWithNoCase(t, "Station Code"))
            stationLine = i;
        else if (startsWithNoCase(t, "Origin Time"))
            originLine = i;
    }
    if (freqLine == std::string_view::npos || scaleLine == std::string_view::npos) return std::nullopt;

    const auto value = [&](std::size_t line, std::string_view label) {
        return line == std::string_view::npos ? std::string_view() : labelValue(trim(lines[line]), label);
    };
    const std::string_view dir = value(dirLine, "Dir.");
    const bool kiknet = dir.size() == 1 && dir[0] >= '1' && dir[0] <= '6';
    const RecordLayout layout = kiknet ? RecordLayout::Kiknet : RecordLayout::Knet;
    const std::string name = layoutName(layout);

    SampleSink sink;
    RecordInfo& info = sink.record.info;
    info.layout = layout;
    info.component = std::string(dir);
    info.station = std::string(value(stationLine, "Station Code"));
    info.event = std::string(value(originLine, "Origin Time"));

    // "Sampling Freq(Hz) 100Hz": the number after the label's "(Hz)".
    std::string_view freqText = value(freqLine, "Sampling Freq");
    if (startsWithNoCase(freqText, "(Hz)")) freqText = trim(freqText.substr(4));
    const auto freqToken = numberAfter(freqText, 0);
    const std::optional<double> freq = freqToken ? numberValue(*freqToken) : std::nullopt;
    requireTimeStep(layout, freqLine, freq, "sampling frequency");
    info.dt = 1 / *freq;
    requireUsableStep(layout, freqLine, info.dt);

    // "Scale Factor 7845(gal)/8223790": value = count x 7845 / 8223790, in gal.
    const std::string_view scale = value(scaleLine, "Scale Factor");
    const std::string scaleWhere = lineName(scaleLine) + " of the " + name + " file";
    const auto numeratorToken = numberAfter(scale, 0);
    const std::size_t open = scale.find('('), close = scale.find(')'), slash = scale.rfind('/');
    if (!numeratorToken || open == std::string_view::npos || close == std::string_view::npos || close < open ||
        slash == std::string_view::npos || slash < close) {
        throw Error(scaleWhere + " gives no scale factor of the form \"7845(gal)/8223790\"");
    }
    const std::optional<double> numerator = numberValue(*numeratorToken);
    const std::string_view denominatorText = trim(scale.substr(slash + 1));
    const std::optional<double> denominator = numberValue(denominatorText);
    if (!numerator || !denominator)
        throw Error(scaleWhere + " gives no scale factor of the form \"7845(gal)/8223790\"");
    if (*denominator == 0) throw Error(scaleWhere + " gives a scale factor whose denominator is 0");
    info.unit = requireKnownUnit(layout, scaleLine, scale.substr(open + 1, close - open - 1));

    const std::size_t dataFrom = memoLine != std::string_view::npos ? std::max(memoLine + 1, headerEnd) : headerEnd;
    std::vector<double> counts;
    // Room for 8 counts a line, as K-NET files write them, never more than the text could hold.
    const std::string_view data(lines.begin(dataFrom), static_cast<std::size_t>(lines.end() - lines.begin(dataFrom)));
    counts.reserve(std::min(countLines(data) * 8, data.size() / 2 + 1));
    double sum = 0;
    const StreamStop stop = streamNumbers<false>(
        lines.begin(dataFrom), lines.end(), dataFrom, false,
        [&](std::string_view, double count) {
            counts.push_back(count);
            sum += count;
            return true;
        },
        [](std::size_t) {});
    if (!stop.token.empty()) notANumber(layout, stop.line, stop.token);
    if (counts.empty()) throw Error("The " + name + " file holds no counts after its header");
    // "Duration Time(s)" is whole seconds: a record more than a second shorter is cut.
    if (durationLine != std::string_view::npos) {
        std::string_view durationText = value(durationLine, "Duration Time");
        if (startsWithNoCase(durationText, "(s)")) durationText = trim(durationText.substr(3));
        const auto token = numberAfter(durationText, 0);
        const std::optional<double> duration = token ? numberValue(*token) : std::nullopt;
        if (duration && *duration > 0 && static_cast<double>(counts.size()) < (*duration - 1) * *freq) {
            throw Error(lineName(durationLine) + " of the " + name + " file promises " + shortestText(*duration) +
                        " s (" + shortestText(std::round(*duration * *freq)) + " points) but the file holds " +
                        std::to_string(counts.size()) + " points");
        }
    }

    // The counts carry an offset: the mean of the whole record is removed.
    const double mean = sum * *numerator / *denominator / static_cast<double>(counts.size());
    for (double& count : counts) {
        count = count * *numerator / *denominator - mean;
        if (!std::isfinite(count)) throw Error(scaleWhere + " gives a scale factor that makes a sample infinite");
    }
    // The samples are computed: layoutTable writes their texts.
    sink.record.samples = std::move(counts);
    info.points = toPoints(sink.record.samples.size());
    info.notes.push_back("mean removed");
    std::vector<LayoutRecord> records;
    records.push_back(std::move(sink.record));
    return records;
}

// ---- ESM ASCII ----

std::optional<std::vector<LayoutRecord>> readEsm(const Lines& lines) {
    constexpr RecordLayout layout = RecordLayout::Esm;
    const std::size_t headerEnd = firstNumericLine(lines, 0);
    std::size_t ndataLine = std::string_view::npos, dtLine = std::string_view::npos, unitLine = std::string_view::npos;
    std::string station, network, stream, eventId, eventName;
    for (std::size_t i = 0; i < headerEnd; ++i) {
        const std::string_view t = trim(lines[i]);
        const std::size_t colon = t.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view key = trim(t.substr(0, colon));
        const std::string_view text = trim(t.substr(colon + 1));
        const auto is = [&](std::string_view name) { return key.size() == name.size() && startsWithNoCase(key, name); };
        if (is("NDATA"))
            ndataLine = i;
        else if (is("SAMPLING_INTERVAL_S"))
            dtLine = i;
        else if (is("UNITS"))
            unitLine = i;
        else if (is("STATION_CODE"))
            station = text;
        else if (is("NETWORK"))
            network = text;
        else if (is("STREAM"))
            stream = text;
        else if (is("EVENT_ID"))
            eventId = text;
        else if (is("EVENT_NAME"))
            eventName = text;
    }
    if (ndataLine == std::string_view::npos || (dtLine == std::string_view::npos && unitLine == std::string_view::npos))
        return std::nullopt;

    const auto valueOf = [&](std::size_t line) {
        const std::string_view t = trim(lines[line]);
        return trim(t.substr(t.find(':') + 1));
    };
    SampleSink sink;
    RecordInfo& info = sink.record.info;
    info.layout = layout;
    info.station = network.empty() || station.empty() ? station : network + "." + station;
    info.component = stream;
    info.event = !eventId.empty() ? eventId : eventName;

    const std::string where = lineName(ndataLine) + " of the ESM file";
    const std::optional<double> ndata = numberValue(valueOf(ndataLine));
    if (!ndata || !(*ndata >= 1) || *ndata != std::floor(*ndata) || *ndata > 2e9)
        throw Error(where + " gives no number of points (NDATA) of 1 or more");
    if (dtLine == std::string_view::npos) throw Error("The ESM header gives no time step (SAMPLING_INTERVAL_S)");
    requireTimeStep(layout, dtLine, numberValue(valueOf(dtLine)), "time step (SAMPLING_INTERVAL_S)");
    info.dt = *numberValue(valueOf(dtLine));
    if (unitLine == std::string_view::npos) throw Error("The ESM header names no unit (UNITS)");
    info.unit = requireKnownUnit(layout, unitLine, valueOf(unitLine));

    return announcedRecord(lines, headerEnd, static_cast<std::size_t>(*ndata), layout, sink, where, "NDATA");
}

// ---- BHRC V1 / V2 ----

constexpr std::size_t bhrcColumn = 13;

// The first character from `from` to `to` that is no blank or tab (with `pageBreaks`, no form
// feed or vertical tab either), or `to`; the text ends at `textEnd`. A column's blanks are more or
// fewer with the sign of its number, so the first 16 characters are looked at all at once instead
// of one after the other.
template <bool pageBreaks = false>
const char* firstNonBlank(const char* from, const char* to, const char* textEnd) {
    const auto skipped = [](char c) { return isBlank(c) || (pageBreaks && (c == '\f' || c == '\v')); };
#if defined(__SSE2__)
    if (textEnd - from >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        __m128i blanks =
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
        if constexpr (pageBreaks)
            blanks = _mm_or_si128(blanks, _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\f')),
                                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\v'))));
        const auto span = std::min<std::ptrdiff_t>(to - from, 16);
        const auto others = ~static_cast<unsigned>(_mm_movemask_epi8(blanks)) & ((1u << span) - 1);
        if (others != 0) return from + std::countr_zero(others);
        from += span;
    }
#endif
    while (from < to && skipped(*from)) ++from;
    return from;
}

// The values of a line in fixed columns of 13 characters (the last may be shorter), each read
// where it stands (in a text that ends at `textEnd`, by `shapes`) and added to `sink`: their number, or none (and nothing added) when a column
// holds anything but one number between blanks, or a blank column stands between numbers.
[[gnu::flatten]] std::optional<std::size_t> fixedColumns(std::string_view line, const char* textEnd,
                                                         detail::ShapedNumbers& shapes, SampleSink& sink) {
    const SampleSink::Mark before = sink.mark();
    const char* const lineEnd = line.data() + line.size();
    bool ended = false;
    for (const char* column = line.data(); column < lineEnd;) {
        const char* const columnEnd = column + std::min<std::ptrdiff_t>(bhrcColumn, lineEnd - column);
        const char* p = firstNonBlank(column, columnEnd, textEnd);
        column = columnEnd;
        if (p == columnEnd) {
            ended = true;
            continue;
        }
        // A number read by its shape may not reach past its column.
        NumberPrefix number = shapes.read(p, textEnd);
        if (p + number.length > columnEnd) number = detail::scanNumberPrefix(p, columnEnd);
        bool numeric = !ended && number.length != 0 && std::isfinite(number.value);
        for (const char* rest = p + number.length; numeric && rest < columnEnd; ++rest) numeric = isBlank(*rest);
        if (!numeric) {
            sink.rollback(before);
            return std::nullopt;
        }
        sink.add(std::string_view(p, number.length), number.value);
    }
    return sink.size() - before.samples;
}

// "UNITS ARE SECONDS AND G/10": the acceleration unit follows the last "AND".
std::string_view bhrcUnit(std::string_view unitLine) {
    std::string_view unit = trim(trim(unitLine).substr(9));
    for (std::size_t at = findNoCase(unit, " AND "); at != std::string_view::npos; at = findNoCase(unit, " AND "))
        unit = trim(unit.substr(at + 5));
    while (!unit.empty() && (unit.back() == '.' || unit.back() == ',')) unit.remove_suffix(1);
    return unit;
}

// Whether a line of a text that ends at `textEnd` is the end line of a component.
bool isBhrcEnd(std::string_view line, const char* textEnd) {
    // Most lines are data: the first character after the blanks tells them apart at once.
    const char* const lineEnd = line.data() + line.size();
    const char* const first = firstNonBlank<true>(line.data(), lineEnd, textEnd);
    if (first == lineEnd || (*first != '/' && upper(*first) != 'E')) return false;
    const std::string_view t = trim(line);
    return t.starts_with("/&") || (startsWithNoCase(t, "END") && t.size() <= 12);
}

LayoutRecord readBhrcComponent(const Lines& lines, std::size_t from, std::size_t to, std::size_t pointsLine) {
    constexpr RecordLayout layout = RecordLayout::Bhrc;
    SampleSink sink;
    RecordInfo& info = sink.record.info;
    info.layout = layout;

    const std::string_view counts = lines[pointsLine];
    const std::string where = lineName(pointsLine) + " of the BHRC file";
    const auto pointsToken = numberAfter(counts, findNoCase(counts, "NO. OF POINTS") + 13);
    const std::optional<double> npts = pointsToken ? numberValue(*pointsToken) : std::nullopt;
    if (!npts || !(*npts >= 1) || *npts != std::floor(*npts) || *npts > 2e9)
        throw Error(where + " gives no number of points (NO. OF POINTS) of 1 or more");
    const std::size_t durationAt = findNoCase(counts, "DURATION");
    std::optional<double> duration;
    if (durationAt != std::string_view::npos) {
        const auto token = numberAfter(counts, durationAt + 8);
        if (token) duration = numberValue(*token);
    }
    requireTimeStep(layout, pointsLine, duration, "duration (DURATION)");
    const auto wanted = static_cast<std::size_t>(*npts);
    // The duration spans the points: NO. OF POINTS x dt.
    info.dt = *duration / static_cast<double>(wanted);
    requireUsableStep(layout, pointsLine, info.dt);

    std::size_t unitLine = std::string_view::npos;
    for (std::size_t i = from; i < to; ++i) {
        const std::string_view t = trim(lines[i]);
        if (startsWithNoCase(t, "UNITS ARE")) {
            unitLine = i;
            break;
        }
    }
    if (unitLine == std::string_view::npos)
        throw Error("The BHRC component at line " + std::to_string(from + 1) + " names no unit (\"UNITS ARE ...\")");
    info.unit = requireKnownUnit(layout, unitLine, bhrcUnit(lines[unitLine]));
    for (std::size_t i = from; i < unitLine; ++i) {
        const std::string_view t = trim(lines[i]);
        const std::size_t stationAt = findNoCase(t, "Station");
        if (startsWithNoCase(t, "COMP") && info.component.empty())
            info.component = std::string(trim(t.substr(4)));
        else if (stationAt != std::string_view::npos && stationAt > 0 && info.station.empty())
            info.station = std::string(trim(t.substr(0, stationAt)));
        else if (startsWithNoCase(t, "Origin Time") && info.event.empty()) {
            std::string_view event = trim(t.substr(11));
            if (event.starts_with(':')) event = trim(event.substr(1));
            info.event = std::string(event);
        }
    }

    // The data are the block of lines in equal columns before the end line (the last of them may
    // be shorter); the header blocks of integers and reals above them have another width, so the
    // header's own length does not matter. Read in one pass: a line that is no line of numbers
    // starts the block anew after it, a line of another width starts it anew with itself.
    std::size_t last = to;
    while (last > unitLine + 1 && isBlankLine(lines[last - 1])) --last;
    sink.reserve(wanted, static_cast<std::size_t>(lines.end() - lines.begin(unitLine + 1)) + wanted + 1, lines,
                 unitLine + 1);
    std::vector<std::size_t> lineCounts;  // the values of each line of the block
    detail::ShapedNumbers shapes;
    std::size_t blockStart = last;
    for (std::size_t i = unitLine + 1; i < last; ++i) {
        const std::optional<std::size_t> n = fixedColumns(lines[i], lines.end(), shapes, sink);
        if (!n || *n == 0) {
            sink.clear();
            lineCounts.clear();
            blockStart = last;
            continue;
        }
        if (!lineCounts.empty() && *n != lineCounts.front() && i + 1 < last) {
            sink.keepLast(*n);
            lineCounts.clear();
        }
        if (lineCounts.empty()) blockStart = i;
        lineCounts.push_back(*n);
    }
    const std::size_t total = sink.size();
    if (total < wanted) {
        throw Error(where + " promises " + std::to_string(wanted) + " points (NO. OF POINTS) but the component holds " +
                    std::to_string(total) +
                    (total ? " (lines " + std::to_string(blockStart + 1) + " to " + std::to_string(last) + ")"
                           : std::string()));
    }
    // The samples are the last `wanted` values where the lines from some line on hold exactly as
    // many, else the first `wanted` of the block; what follows them is noted.
    std::size_t skipped = 0, fromEnd = 0;
    for (std::size_t k = lineCounts.size(); k > 0; --k) {
        fromEnd += lineCounts[k - 1];
        if (fromEnd == wanted) {
            skipped = total - wanted;
            break;
        }
    }
    if (skipped + wanted < total) {
        std::size_t line = blockStart, seen = 0;
        for (const std::size_t n : lineCounts) {
            if (seen + n > skipped + wanted) break;
            seen += n;
            ++line;
        }
        info.notes.push_back(ignoredNote(wanted, line));
    }
    if (skipped != 0 || wanted != total) sink.keepRange(skipped, wanted);
    info.points = toPoints(wanted);
    return std::move(sink.finish());
}

std::optional<std::vector<LayoutRecord>> readBhrc(const Lines& lines) {
    bool points = false, units = false;
    for (std::size_t i = 0; i < 40 && lines.has(i); ++i) {
        points = points || findNoCase(lines[i], "NO. OF POINTS") != std::string_view::npos;
        units = units || startsWithNoCase(trim(lines[i]), "UNITS ARE");
    }
    if (!points || !units) return std::nullopt;

    // Each component runs up to its end line ("/&"); the last may end with the file. Of a file of
    // several blocks only the accelerations are read: a corrected file may also hold velocities
    // and displacements, whose units are no acceleration.
    std::vector<LayoutRecord> records;
    std::vector<std::pair<std::size_t, std::size_t>> sections;
    std::size_t from = 0;
    while (from < lines.size()) {
        std::size_t to = from;
        while (to < lines.size() && !isBhrcEnd(lines[to], lines.end())) ++to;
        std::size_t pointsLine = std::string_view::npos;
        for (std::size_t i = from; i < to; ++i) {
            if (findNoCase(lines[i], "NO. OF POINTS") != std::string_view::npos) {
                pointsLine = i;
                break;
            }
        }
        if (pointsLine != std::string_view::npos) {
            sections.emplace_back(from, to);
            std::size_t unitLine = to;
            for (std::size_t i = from; i < to && unitLine == to; ++i)
                if (startsWithNoCase(trim(lines[i]), "UNITS ARE")) unitLine = i;
            const bool acceleration = unitLine == to || knownUnit(bhrcUnit(lines[unitLine]));
            if (acceleration) records.push_back(readBhrcComponent(lines, from, to, pointsLine));
        } else {
            for (std::size_t i = from; i < to; ++i) {
                if (!isBlankLine(lines[i])) {
                    throw Error("Lines " + std::to_string(from + 1) + " to " + std::to_string(to) +
                                " of the BHRC file hold no \"NO. OF POINTS =\" header");
                }
            }
        }
        from = to + 1;
    }
    // No acceleration at all: the first block says why.
    if (records.empty() && !sections.empty()) {
        const auto [first, to] = sections.front();
        std::size_t pointsLine = first;
        while (findNoCase(lines[pointsLine], "NO. OF POINTS") == std::string_view::npos) ++pointsLine;
        records.push_back(readBhrcComponent(lines, first, to, pointsLine));
    }
    const int count = static_cast<int>(records.size());
    for (int k = 0; k < count; ++k) {
        records[static_cast<std::size_t>(k)].info.componentIndex = k + 1;
        records[static_cast<std::size_t>(k)].info.componentCount = count;
    }
    return records;
}

// ---- Shared by the Fortran-written layouts (USGS SMC, CESMD V2, COSMOS V2c) ----

bool equalsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && startsWithNoCase(a, b); }

// The values of a line written in fixed fields of `width` characters, as Fortran's "8F10.6" or
// "1E15.6" writes them: each field one number between blanks; blank fields may only end the
// line. A value of a field as wide as its column stands without a blank before it ("12.345678
// 123.456789" is written "12.345678123.456789"), so the fields are cut where they stand.
// Gives the fields' texts (views into `line`) and values, or none when a field holds anything else.
bool fixedFields(std::string_view line, std::size_t width, std::vector<std::string_view>& texts,
                 std::vector<double>& values) {
    texts.clear();
    values.clear();
    bool ended = false;
    for (std::size_t at = 0; at < line.size(); at += width) {
        const std::string_view field = trim(line.substr(at, width));
        if (field.empty()) {
            ended = true;
            continue;
        }
        const std::optional<double> value = numberValue(field);
        if (ended || !value) return false;
        texts.push_back(field);
        values.push_back(*value);
    }
    return true;
}

// "(8f10.6)", "(1E15.6)", "(8F10.5)": the width of each value (the values a line are as many
// as the line holds). None when the text holds no such format.
struct FortranFormat {
    std::size_t width = 0;
};
std::optional<FortranFormat> fortranFormat(std::string_view text) {
    for (std::size_t open = text.find('('); open != std::string_view::npos; open = text.find('(', open + 1)) {
        std::size_t i = open + 1;
        while (i < text.size() && (isBlank(text[i]) || isDigit(text[i]))) ++i;
        if (i >= text.size() || std::string_view("FEGDfegd").find(text[i]) == std::string_view::npos) continue;
        FortranFormat format;
        const std::size_t widthAt = ++i;
        while (i < text.size() && isDigit(text[i]) && i - widthAt < 3)
            format.width = format.width * 10 + static_cast<std::size_t>(text[i++] - '0');
        if (format.width == 0) continue;
        return format;
    }
    return std::nullopt;
}

// The number written just before `word` in `line` ("  200.000 samples/sec"), or none.
std::optional<double> numberBefore(std::string_view line, std::size_t wordAt) {
    std::string_view before = trim(line.substr(0, wordAt));
    std::size_t start = before.size();
    while (start > 0 && !isBlank(before[start - 1]) && before[start - 1] != '=' && before[start - 1] != ':' &&
           before[start - 1] != ',')
        --start;
    return numberValue(before.substr(start));
}

// The first whitespace-separated token of a line read as a count of 1 or more ("  7500 points
// of accel data ..."), or none.
std::optional<std::size_t> leadingCount(std::string_view line) {
    std::optional<double> count;
    forEachToken(line, false, [&](std::string_view token) {
        count = numberValue(token);
        return false;
    });
    if (!count || !(*count >= 1) || *count != std::floor(*count) || *count > 2e9) return std::nullopt;
    return static_cast<std::size_t>(*count);
}

// Values in fixed fields from line `from` on until `wanted` are read or a line starts as no
// value does (the next block's header, the channel's end line). Adds them to `sink`; gives the
// line after the last one read, and in `restLine` the line whose values go on after the last one
// wanted. A line of values with a field that is no number is refused by `refuse(line)`.
template <class Refuse>
std::size_t readFixedBlock(const Lines& lines, std::size_t from, std::size_t wanted, const FortranFormat& format,
                           SampleSink& sink, Refuse refuse, std::optional<std::size_t>& restLine) {
    std::vector<std::string_view> texts;
    std::vector<double> values;
    std::size_t i = from;
    for (; sink.size() < wanted && lines.has(i); ++i) {
        const std::string_view line = lines[i];
        if (isBlankLine(line)) continue;
        if (!fixedFields(line, format.width, texts, values)) {
            // Text inside the block: the block has ended early when the line starts as no number does.
            const std::string_view t = trim(line);
            if (!(isDigit(t[0]) || t[0] == '-' || t[0] == '+' || t[0] == '.') || leadingCount(line)) break;
            refuse(i);
        }
        const std::size_t take = std::min(values.size(), wanted - sink.size());
        for (std::size_t k = 0; k < take; ++k) sink.add(texts[k], values[k]);
        if (take < values.size()) restLine = i;
    }
    return i;
}

// ---- USGS SMC ----

// USGS SMC format (USGS National Strong-Motion Project, "SMC format", escweb.wr.usgs.gov/nsmp-data/smcfmt.html;
// D. M. Boore's SMCWrite): line 1 the volume ("2 CORRECTED ACCELEROGRAM"), 11 text lines, 48
// integers (8I10) of which the 16th is the number of comment lines and the 17th the number of
// points, 50 reals (5E15.7) of which the 2nd is the sampling rate in samples/s, the comment lines
// ("|..."), then the samples in cm/s^2, 8 to a line (8E10.4; 5E14.7 where written in high
// precision). Unknown values are -32768 (integers) and 1.7E+38 (reals); the first of each block
// holds that value.
constexpr std::size_t smcTextLines = 11, smcIntegerLines = 6, smcRealLines = 10;
constexpr std::size_t smcIntegers = 48, smcReals = 50;

// The values of a block of header lines read as whitespace-separated numbers, exactly `count`
// of them on lines `from` to `from + lineCount - 1`.
std::vector<double> smcHeaderBlock(const Lines& lines, std::size_t from, std::size_t lineCount, std::size_t count,
                                   const char* what) {
    const std::string block = "its block of " + std::to_string(count) + " " + what + " (lines " +
                              std::to_string(from + 1) + " to " + std::to_string(from + lineCount) + ")";
    std::vector<double> values;
    for (std::size_t i = from; i < from + lineCount; ++i) {
        if (!lines.has(i)) throw Error("The USGS SMC file ends at line " + std::to_string(i) + ", within " + block);
        forEachToken(lines[i], false, [&](std::string_view token) {
            const std::optional<double> value = numberValue(token);
            if (!value) throw Error(lineName(i) + " of the USGS SMC file holds " + shownToken(token) + " in " + block);
            values.push_back(*value);
            return true;
        });
    }
    if (values.size() != count) {
        throw Error("Lines " + std::to_string(from + 1) + " to " + std::to_string(from + lineCount) +
                    " of the USGS SMC file hold " + std::to_string(values.size()) + " " + what + " where " +
                    std::to_string(count) + " are expected");
    }
    return values;
}

// The numbers of an SMC data line: blanks separate them, and so does a sign that follows a digit
// or a point, since a negative value fills its field ("1.5057E+0-2.2223E+0" holds two values).
template <class Visit>
void forEachSmcValue(std::string_view line, Visit visit) {
    forEachToken(line, false, [&](std::string_view token) {
        std::size_t start = 0;
        for (std::size_t k = 1; k <= token.size(); ++k) {
            const bool split =
                k == token.size() || ((token[k] == '-' || token[k] == '+') && (isDigit(token[k - 1]) || token[k - 1] == '.'));
            if (!split) continue;
            if (!visit(token.substr(start, k - start))) return false;
            start = k;
        }
        return true;
    });
}

std::optional<std::vector<LayoutRecord>> readSmc(const Lines& lines) {
    constexpr RecordLayout layout = RecordLayout::UsgsSmc;
    static constexpr const char* volumes[] = {"UNKNOWN",      "UNCORRECTED ACCELEROGRAM", "CORRECTED ACCELEROGRAM",
                                              "VELOCITY",     "DISPLACEMENT",             "RESPONSE SPECTRA"};
    if (!lines.has(0)) return std::nullopt;
    const std::string_view first = trim(lines[0]);
    if (first.size() < 3 || first[0] < '0' || first[0] > '5' || !isBlank(first[1]) ||
        !equalsNoCase(trim(first.substr(1)), volumes[first[0] - '0']))
        return std::nullopt;
    const int volume = first[0] - '0';
    if (volume != 1 && volume != 2) {
        throw Error("Line 1 of the USGS SMC file says it holds \"" + std::string(first) +
                    "\"; only accelerograms (1 UNCORRECTED ACCELEROGRAM, 2 CORRECTED ACCELEROGRAM) are read");
    }

    const std::vector<double> integers = smcHeaderBlock(lines, smcTextLines, smcIntegerLines, smcIntegers, "integers");
    const std::size_t realsFrom = smcTextLines + smcIntegerLines;
    const std::vector<double> reals = smcHeaderBlock(lines, realsFrom, smcRealLines, smcReals, "reals");
    const auto integerLine = [](std::size_t k) { return smcTextLines + k / 8; };

    SampleSink sink;
    RecordInfo& info = sink.record.info;
    info.layout = layout;
    info.unit = "cm/s^2";
    if (volume == 1) info.notes.push_back("uncorrected accelerogram");
    // Line 6: "station = San Francisco, 1295 Shafter, F component=    360"; line 3 the station code.
    if (lines.has(5)) {
        const std::string_view line = lines[5];
        const std::size_t stationAt = findNoCase(line, "station"), componentAt = findNoCase(line, "component");
        if (componentAt != std::string_view::npos) {
            std::string_view component = trim(line.substr(componentAt + 9));
            if (component.starts_with('=')) component = trim(component.substr(1));
            info.component = std::string(component);
        }
        if (stationAt != std::string_view::npos && stationAt < componentAt) {
            std::string_view station = trim(line.substr(stationAt + 7, componentAt - stationAt - 7));
            if (station.starts_with('=')) station = trim(station.substr(1));
            while (!station.empty() && station.back() == ',') station = trim(station.substr(0, station.size() - 1));
            info.station = std::string(station);
        }
    }
    if (info.station.empty() && lines.has(2) && trim(lines[2]) != "*") info.station = std::string(trim(lines[2]));
    if (lines.has(3) && trim(lines[3]) != "*") info.event = std::string(trim(lines[3]));

    const double missingInteger = integers[0];
    const double points = integers[16];
    const std::string where = lineName(integerLine(16)) + " of the USGS SMC file";
    if (points == missingInteger || !(points >= 1) || points != std::floor(points) || points > 2e9)
        throw Error(where + " gives no number of points (integer 17 of its header) of 1 or more");
    const double comments = integers[15];
    const bool commentsKnown = comments != missingInteger && comments >= 0 && comments == std::floor(comments);
    const double rate = reals[1];
    const std::string rateWhere = lineName(realsFrom) + " of the USGS SMC file";
    if (rate == reals[0]) throw Error(rateWhere + " gives no sampling rate (real 2 of its header)");
    if (rate == 0) throw Error(rateWhere + " gives a sampling rate (real 2 of its header) of 0");
    if (!(rate > 0)) throw Error(rateWhere + " gives a sampling rate (real 2 of its header) that is not positive");
    info.dt = 1 / rate;
    requireUsableStep(layout, realsFrom, info.dt);

    // The comment lines the header counts, then the samples.
    std::size_t from = realsFrom + smcRealLines + (commentsKnown ? static_cast<std::size_t>(std::min(comments, 1e6)) : 0);
    while (lines.has(from) && trim(lines[from]).starts_with('|')) ++from;
    const auto wanted = static_cast<std::size_t>(points);
    sink.reserve(wanted, lines, std::min(from, lines.size()));
    std::optional<std::size_t> rest;
    for (std::size_t i = from; lines.has(i) && !rest; ++i) {
        forEachSmcValue(lines[i], [&](std::string_view token) {
            if (sink.size() == wanted) {
                rest = i;
                return false;
            }
            const std::optional<double> value = numberValue(token);
            if (!value) notANumber(layout, i, token);
            sink.add(token, *value);
            return true;
        });
        if (sink.size() == wanted && !rest) {
            for (std::size_t k = i + 1; lines.has(k) && !rest; ++k)
                if (!isBlankLine(lines[k])) rest = k;
        }
    }
    if (sink.size() < wanted) {
        throw Error(where + " promises " + std::to_string(wanted) + " points (integer 17 of its header) but the file holds " +
                    std::to_string(sink.size()));
    }
    if (rest) info.notes.push_back(ignoredNote(wanted, *rest));
    info.points = toPoints(wanted);
    std::vector<LayoutRecord> records;
    records.push_back(std::move(sink.finish()));
    return records;
}

// ---- CESMD Volume 2 (CSMIP) ----

// CSMIP Volume 2, the corrected multi-channel files of the CESMD (California Strong Motion
// Instrumentation Program, "CSMIP strong-motion data processing", Volume 2 format): each channel
// begins with a line "Corrected accelerogram ... Chan  1:  360 Deg"; its text header says in
// words how many points were corrected and at which interval ("7500 points of ... data", "At
// equally-spaced intervals of .010 sec."); after the integer (16I5) and real (8F10) headers the
// acceleration block begins with "7500 points of accel data equally spaced at .010 sec, in
// cm/sec2. (8f10.6)" and holds the values in the fields it names, followed by the velocity and
// displacement blocks and the end line "/&  ---------- End of data for channel  1 ----------".

bool isCsmipChannelStart(std::string_view line) { return startsWithNoCase(trim(line), "Corrected accelerogram"); }
bool isCsmipChannelEnd(std::string_view line) {
    const std::string_view t = trim(line);
    return t.starts_with("/&") || findNoCase(t, "End of data for chan") != std::string_view::npos;
}

// The name after "Chan  1:" up to a run of blanks or the end ("Chan  1:  H1     from" gives "H1",
// "Chan 3: 90 Deg" gives "90 Deg").
std::string channelName(std::string_view line) {
    const std::size_t chan = findNoCase(line, "Chan");
    if (chan == std::string_view::npos) return {};
    const std::size_t colon = line.find(':', chan);
    if (colon == std::string_view::npos || colon > chan + 12) return {};
    std::string_view name = line.substr(colon + 1);
    while (!name.empty() && isBlank(name.front())) name.remove_prefix(1);
    const std::size_t gap = name.find("  ");
    return std::string(trim(name.substr(0, gap)));
}

LayoutRecord readCsmipChannel(const Lines& lines, std::size_t from, std::size_t to) {
    constexpr RecordLayout layout = RecordLayout::CsmipV2;
    SampleSink sink;
    RecordInfo& info = sink.record.info;
    info.layout = layout;
    info.component = channelName(lines[from]);

    // The header's words, and the acceleration block's own line.
    std::optional<std::size_t> headerPoints;
    std::optional<double> headerStep;
    std::size_t headerPointsLine = from, accelLine = to;
    for (std::size_t i = from; i < to; ++i) {
        const std::string_view line = lines[i];
        if (findNoCase(line, "points of accel") != std::string_view::npos) {
            accelLine = i;
            break;
        }
        if (const std::size_t at = findNoCase(line, "Station No."); at != std::string_view::npos && info.station.empty()) {
            forEachToken(line.substr(at + 11), false, [&](std::string_view token) {
                info.station = std::string(token);
                return false;
            });
        }
        if (startsWithNoCase(trim(line), "Rcrd of") && info.event.empty()) {
            std::string_view event = trim(trim(line).substr(7));
            info.event = std::string(trim(event.substr(0, event.find("  "))));
        }
        if (!headerPoints && findNoCase(line, "points of") != std::string_view::npos && leadingCount(line)) {
            headerPoints = leadingCount(line);
            headerPointsLine = i;
        }
        if (const std::size_t at = findNoCase(line, "intervals of"); at != std::string_view::npos && !headerStep) {
            if (const auto token = numberAfter(line, at + 12)) headerStep = numberValue(*token);
        }
    }
    if (accelLine == to) {
        throw Error("The CESMD V2 channel at line " + std::to_string(from + 1) + " (lines " + std::to_string(from + 1) +
                    " to " + std::to_string(to) + ") holds no acceleration block (\"... points of accel data ...\")");
    }

    // "7500 points of accel data equally spaced at  .010 sec, in cm/sec2. (8f10.6)"
    const std::string_view line = lines[accelLine];
    const std::string where = lineName(accelLine) + " of the CESMD V2 file";
    const std::optional<std::size_t> points = leadingCount(line) ? leadingCount(line) : headerPoints;
    if (!points) throw Error(where + " gives no number of points of 1 or more");
    if (headerPoints && *headerPoints != *points) {
        throw Error(where + " announces " + std::to_string(*points) + " points of acceleration where line " +
                    std::to_string(headerPointsLine + 1) + " of its header announces " +
                    std::to_string(*headerPoints));
    }
    std::optional<double> dt = headerStep;
    if (const std::size_t at = findNoCase(line, "spaced at"); at != std::string_view::npos) {
        if (const auto token = numberAfter(line, at + 9)) dt = numberValue(*token);
    }
    requireTimeStep(layout, accelLine, dt, "time step (\"equally spaced at ... sec\")");
    info.dt = *dt;
    std::string_view unit;
    if (const std::size_t in = findNoCase(line, " in "); in != std::string_view::npos) {
        unit = trim(line.substr(in + 4));
        unit = unit.substr(0, std::min(unit.find('('), unit.find_first_of(" \t")));
        while (!unit.empty() && (unit.back() == '.' || unit.back() == ',')) unit.remove_suffix(1);
    }
    info.unit = requireKnownUnit(layout, accelLine, unit);
    const FortranFormat format = fortranFormat(line).value_or(FortranFormat{10});

    sink.reserve(*points, lines, accelLine + 1);
    std::optional<std::size_t> rest;
    readFixedBlock(
        lines, accelLine + 1, *points, format, sink, [&](std::size_t i) { notANumber(layout, i, trim(lines[i])); },
        rest);
    if (sink.size() < *points) {
        throw Error(where + " promises " + std::to_string(*points) + " points but the acceleration block (from line " +
                    std::to_string(accelLine + 2) + ") holds " + std::to_string(sink.size()));
    }
    if (rest) info.notes.push_back(ignoredNote(*points, *rest));
    info.points = toPoints(*points);
    return std::move(sink.finish());
}

std::optional<std::vector<LayoutRecord>> readCsmip(const Lines& lines) {
    std::size_t first = 0;
    while (lines.has(first) && isBlankLine(lines[first])) ++first;
    if (!lines.has(first) || !isCsmipChannelStart(lines[first])) return std::nullopt;
    std::vector<LayoutRecord> records;
    for (std::size_t from = first; lines.has(from);) {
        std::size_t to = from + 1;
        while (lines.has(to) && !isCsmipChannelStart(lines[to]) && !isCsmipChannelEnd(lines[to])) ++to;
        records.push_back(readCsmipChannel(lines, from, to));
        // The next channel begins at its own first line; what stands between is no channel.
        from = to;
        while (lines.has(from) && !isCsmipChannelStart(lines[from])) ++from;
    }
    const int count = static_cast<int>(records.size());
    for (int k = 0; k < count; ++k) {
        records[static_cast<std::size_t>(k)].info.componentIndex = k + 1;
        records[static_cast<std::size_t>(k)].info.componentCount = count;
    }
    return records;
}

// ---- COSMOS V2c ----

// COSMOS Strong Motion Data Format (Consortium of Organizations for Strong-Motion Observation
// Systems, Ver. 1.20, 2001), the CESMD's single-channel ".V2c": line 1 "Corrected acceleration
// (Format v01.20 with 13 text lines)", the text header, "100 Integer-header values follow on 10
// lines", "100 Real-header values follow on 17 lines, Format= (6F13.6)" (value 34 the sampling
// interval in s), the comment lines ("|"), the data line "26219 acceleration pts, approx 131 secs,
// units=cm/sec2(04),Format=(1E15.6)", the values in the fields it names, and "End-of-data for
// Chan  1 acceleration". The sampling rate is taken where the header writes it in samples/sec,
// else from real-header value 34.

bool isCosmosEnd(std::string_view line) { return startsWithNoCase(trim(line), "End-of-data"); }

// The series a data line announces ("26219 acceleration pts, ..."): its kind's word, or "".
std::string_view cosmosSeries(std::string_view line) {
    if (!leadingCount(line)) return {};
    for (const char* kind : {"acceleration pts", "velocity pts", "displacement pts", "accel. pts", "raw accel"})
        if (findNoCase(line, kind) != std::string_view::npos) return kind;
    return {};
}

LayoutRecord readCosmosChannel(const Lines& lines, std::size_t from, std::size_t dataLine, std::size_t to) {
    constexpr RecordLayout layout = RecordLayout::CosmosV2c;
    SampleSink sink;
    RecordInfo& info = sink.record.info;
    info.layout = layout;

    std::optional<double> rate, interval;
    std::size_t rateLine = from;
    for (std::size_t i = from; i < dataLine; ++i) {
        const std::string_view line = lines[i];
        if (const std::size_t at = findNoCase(line, "samples/sec"); at != std::string_view::npos && !rate) {
            rate = numberBefore(line, at);
            if (!rate) {
                if (const auto token = numberAfter(line, at + 11)) rate = numberValue(*token);
            }
            rateLine = i;
        }
        if (const std::size_t at = findNoCase(line, "Code:"); at != std::string_view::npos && info.station.empty()) {
            forEachToken(line.substr(at + 5), false, [&](std::string_view token) {
                info.station = std::string(token);
                return false;
            });
        }
        // "Sta Chan   1: 360 deg (Rcrdr Chan  1) Location: ...": the name after the channel's number.
        if (const std::size_t at = findNoCase(line, "Sta Cha"); at != std::string_view::npos && info.component.empty()) {
            std::string_view name = line.substr(at);
            name = name.substr(0, name.find('('));
            if (const std::size_t colon = name.rfind(':'); colon != std::string_view::npos)
                info.component = std::string(trim(name.substr(colon + 1)));
        }
        // "100 Real-header values follow on 17 lines, Format= (6F13.6)": value 34 is the interval.
        if (findNoCase(line, "Real-header values follow") != std::string_view::npos) {
            std::vector<double> reals;
            for (std::size_t k = i + 1; k < dataLine && reals.size() < 34; ++k) {
                if (findNoCase(lines[k], "follow") != std::string_view::npos) break;
                forEachToken(lines[k], false, [&](std::string_view token) {
                    reals.push_back(numberValue(token).value_or(-999));
                    return reals.size() < 34;
                });
            }
            if (reals.size() == 34 && reals[33] > 0) interval = reals[33];
        }
    }
    if (from + 1 < dataLine && info.event.empty()) info.event = std::string(trim(lines[from + 1]));

    // "26219 acceleration pts, approx  131 secs, units=cm/sec2(04),Format=(1E15.6)"
    const std::string_view line = lines[dataLine];
    const std::string where = lineName(dataLine) + " of the COSMOS V2c file";
    const std::size_t points = *leadingCount(line);
    if (rate) {
        requireTimeStep(layout, rateLine, rate, "sampling rate (samples/sec)");
        info.dt = 1 / *rate;
        requireUsableStep(layout, rateLine, info.dt);
    } else if (interval) {
        info.dt = *interval;
    } else {
        throw Error("The COSMOS V2c channel at line " + std::to_string(from + 1) +
                    " gives no sampling rate (\"samples/sec\") and no sampling interval (real-header value 34)");
    }
    std::string_view unit;
    if (const std::size_t at = findNoCase(line, "units="); at != std::string_view::npos) {
        unit = trim(line.substr(at + 6));
        unit = unit.substr(0, std::min({unit.find('('), unit.find(','), unit.find_first_of(" \t")}));
    }
    info.unit = requireKnownUnit(layout, dataLine, unit);
    const std::size_t formatAt = findNoCase(line, "Format");
    const FortranFormat format =
        (formatAt != std::string_view::npos ? fortranFormat(line.substr(formatAt)) : std::nullopt)
            .value_or(FortranFormat{15});

    sink.reserve(points, lines, dataLine + 1);
    std::optional<std::size_t> rest;
    const std::size_t end = readFixedBlock(
        lines, dataLine + 1, points, format, sink, [&](std::size_t i) { notANumber(layout, i, trim(lines[i])); },
        rest);
    if (sink.size() < points) {
        throw Error(where + " promises " + std::to_string(points) + " points (acceleration pts) but the file holds " +
                    std::to_string(sink.size()) + " before " +
                    (lines.has(end) ? "line " + std::to_string(end + 1) : std::string("its end")));
    }
    std::size_t after = end;
    while (after < to && isBlankLine(lines[after])) ++after;
    if (!rest && after < to) rest = after;
    if (rest) info.notes.push_back(ignoredNote(points, *rest));
    if (!lines.has(to)) info.notes.push_back("no End-of-data line");
    info.points = toPoints(points);
    return std::move(sink.finish());
}

std::optional<std::vector<LayoutRecord>> readCosmos(const Lines& lines) {
    constexpr RecordLayout layout = RecordLayout::CosmosV2c;
    if (!lines.has(0) || findNoCase(lines[0], "(Format v") == std::string_view::npos) return std::nullopt;
    // Each channel runs up to its "End-of-data" line; of its series only the accelerations are read.
    std::vector<LayoutRecord> records;
    std::optional<std::size_t> otherSeries;
    for (std::size_t from = 0; lines.has(from);) {
        std::size_t to = from;
        while (lines.has(to) && !isCosmosEnd(lines[to])) ++to;
        std::size_t dataLine = to;
        for (std::size_t i = from; i < to && dataLine == to; ++i) {
            const std::string_view series = cosmosSeries(lines[i]);
            if (series == "acceleration pts")
                dataLine = i;
            else if (!series.empty() && !otherSeries)
                otherSeries = i;
        }
        if (dataLine != to) records.push_back(readCosmosChannel(lines, from, dataLine, to));
        from = to + 1;
    }
    if (records.empty()) {
        if (otherSeries) {
            throw Error(lineName(*otherSeries) + " of the COSMOS V2c file announces " +
                        shownToken(trim(lines[*otherSeries]).substr(0, 40)) + ": no acceleration (\"acceleration pts\")");
        }
        throw Error("The " + layoutName(layout) +
                    " file holds no acceleration block (a line \"... acceleration pts, ... units=...\")");
    }
    const int count = static_cast<int>(records.size());
    for (int k = 0; k < count; ++k) {
        records[static_cast<std::size_t>(k)].info.componentIndex = k + 1;
        records[static_cast<std::size_t>(k)].info.componentCount = count;
    }
    return records;
}

// ---- Plain columns ----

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

std::string noCaseCompact(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (!isBlank(c)) out.push_back(lower(c));
    return out;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string layoutName(RecordLayout layout) {
    switch (layout) {
        case RecordLayout::OneValuePerLine: return "one value per line";
        case RecordLayout::PeerNga: return "PEER NGA";
        case RecordLayout::Knet: return "K-NET";
        case RecordLayout::Kiknet: return "KiK-net";
        case RecordLayout::Esm: return "ESM";
        case RecordLayout::Bhrc: return "BHRC";
        case RecordLayout::UsgsSmc: return "USGS SMC";
        case RecordLayout::CsmipV2: return "CESMD V2";
        case RecordLayout::CosmosV2c: return "COSMOS V2c";
        case RecordLayout::Columns: return "columns";
        case RecordLayout::TimeColumns: return "time and acceleration";
    }
    return "record";
}

std::optional<std::string> knownUnit(std::string_view written) {
    std::string unit = noCaseCompact(written);
    replaceAll(unit, "sec", "s");
    replaceAll(unit, "**2", "^2");
    replaceAll(unit, "/s/s", "/s^2");
    if (unit.ends_with("/s2")) unit.replace(unit.size() - 1, 1, "^2");
    if (unit == "gals") unit = "gal";
    if (unit == "cm/s^2" || unit == "gal") return unit;
    for (const char* known : {"g", "g/10", "m/s^2", "mm/s^2"})
        if (unit == known) return unit;
    return std::nullopt;
}

std::vector<LayoutRecord> readRecordLayouts(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const Lines lines(text);
    // The layouts with a header first: their keys do not occur in plain numbers. The Fortran-written
    // layouts are told by their first line alone.
    for (auto reader : {readSmc, readCosmos, readCsmip, readPeer, readKnet, readEsm, readBhrc, readColumns}) {
        if (std::optional<std::vector<LayoutRecord>> records = reader(lines)) return std::move(*records);
    }
    return {};
}

std::vector<LayoutRecord> readRecordLayoutFile(const std::filesystem::path& path) {
    return readRecordLayoutText(readRecordFileText(path), path);
}

std::vector<LayoutRecord> readRecordLayoutText(std::string_view text, const std::filesystem::path& path) {
    if (text.empty() || std::memchr(text.data(), '\0', text.size()) != nullptr) return {};
    std::vector<LayoutRecord> records = readRecordLayouts(text);
    for (LayoutRecord& record : records) record.info.source = path.filename().string();
    return records;
}

RecordFileRead readRecordOrLayouts(const std::filesystem::path& path, double dataFirstLine) {
    RecordFileRead read;
    std::string text = readRecordFileText(path);
    read.components = readRecordLayoutText(text, path);
    if (read.components.empty()) {
        read.lines = readRecordText(std::move(text), path.string(), dataFirstLine);
        read.linesInfo.points = read.lines->lineCount();
        read.linesInfo.source = path.filename().string();
    }
    return read;
}

RecordTable layoutTable(LayoutRecord record) {
    const bool allZero =
        std::all_of(record.samples.begin(), record.samples.end(), [](double sample) { return sample == 0; });
    if (allZero) {
        throw Error("Every sample of the " + layoutName(record.info.layout) +
                    " record is 0; it has no peak to be normalised by");
    }
    if (record.sampleText.empty()) {
        // Computed samples (K-NET) are written as the shortest texts that read back as them.
        std::string& text = record.sampleText;
        text.resize(record.samples.size() * 32);
        char* out = text.data();
        for (const double sample : record.samples) {
            out = std::to_chars(out, out + 31, sample).ptr;
            *out++ = '\n';
        }
        text.resize(static_cast<std::size_t>(out - text.data()));
    }
    // The samples are the values of their texts: the table does not read them again.
    return RecordTable(std::move(record.sampleText), std::move(record.samples));
}

std::string describeRecord(const RecordInfo& info) {
    if (info.layout == RecordLayout::OneValuePerLine)
        return "one value per line, " + std::to_string(info.points) + " lines";
    std::string text = layoutName(info.layout);
    if (info.componentCount > 1) {
        text += ", component " + (info.component.empty() ? std::to_string(info.componentIndex) : info.component) +
                " (" + std::to_string(info.componentIndex) + " of " + std::to_string(info.componentCount) + ")";
    }
    text += ", " + std::to_string(info.points) + " points";
    if (info.dt > 0) text += ", dt " + shortestText(info.dt) + " s";
    if (!info.unit.empty()) text += ", unit " + knownUnit(info.unit).value_or(info.unit);
    for (const std::string& note : info.notes) text += ", " + note;
    return text;
}

void checkComponentsMatch(const RecordInfo& x, const RecordInfo& y) {
    if (x.layout == RecordLayout::OneValuePerLine || y.layout == RecordLayout::OneValuePerLine) return;
    const bool bothTimed = x.dt > 0 && y.dt > 0;
    const bool sameStep = !bothTimed || std::fabs(x.dt - y.dt) <= timeStepTolerance * std::max(x.dt, y.dt);
    if (sameStep && x.points == y.points) return;
    const auto named = [](const char* which, const RecordInfo& info) {
        std::string text = std::string("the ") + which + " record";
        if (!info.source.empty()) text += " \"" + info.source + "\"";
        text += " has " + std::to_string(info.points) + " points";
        if (info.dt > 0) text += " at dt " + shortestText(info.dt) + " s";
        return text;
    };
    throw Error("The two components of an earthquake must have the same time step and number of points: " +
                named("X", x) + ", " + named("Y", y) + ". The Y record is not read.");
}

}  // namespace quelvar
