// PEER NGA strong-motion database records (.AT2).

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

}  // namespace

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

}  // namespace quelvar::layouts
