// COSMOS V2c records, as the CESMD writes its single channels.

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
        if (const std::size_t at = findNoCase(line, "Sta Cha");
            at != std::string_view::npos && info.component.empty()) {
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
        lines, dataLine + 1, points, format, sink, [&](std::size_t i) { notANumber(layout, i, trim(lines[i])); }, rest);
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

}  // namespace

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
                        shownToken(trim(lines[*otherSeries]).substr(0, 40)) +
                        ": no acceleration (\"acceleration pts\")");
        }
        throw Error("The " + layoutName(layout) +
                    " file holds no acceleration block (a line \"... acceleration pts, ... units=...\")");
    }
    numberComponents(records);
    return records;
}

}  // namespace quelvar::layouts
