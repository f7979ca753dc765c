// CESMD Volume 2 (CSMIP) records, one or more channels.

#include "records/layouts/LayoutReaders.h"
#include "records/layouts/LayoutScan.h"
#include "records/layouts/FortranFields.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar::layouts {
namespace {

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
        if (const std::size_t at = findNoCase(line, "Station No.");
            at != std::string_view::npos && info.station.empty()) {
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
                    std::to_string(headerPointsLine + 1) + " of its header announces " + std::to_string(*headerPoints));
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

}  // namespace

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
    numberComponents(records);
    return records;
}

}  // namespace quelvar::layouts
