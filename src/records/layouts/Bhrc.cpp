// BHRC V1 and V2 records (Iran Strong Motion Network).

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
// Inlined into the loop over the lines, as the scan is into it.
[[gnu::flatten, gnu::always_inline]] inline std::optional<std::size_t> fixedColumns(std::string_view line,
                                                                                    const char* textEnd,
                                                                                    detail::ShapedNumbers& shapes,
                                                                                    SampleSink& sink) {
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

}  // namespace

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
    numberComponents(records);
    return records;
}

}  // namespace quelvar::layouts
