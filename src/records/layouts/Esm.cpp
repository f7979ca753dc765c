// ESM ASCII records (Engineering Strong-Motion database).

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

// Claims a file by the keys of its "KEY: value" header and turns it into records. One pass over
// the lines before the first numeric one notes where the number of points, time step and unit
// stand and copies the names. Those three are checked only afterwards, so nullopt means another
// layout, while a recognised header with a bad value throws.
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
        // Comparing lengths too makes this a whole-key match: "EVENT_ID_2" is not taken for
        // EVENT_ID. If a key is repeated, its last line wins.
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
    // NDATA with either of the other two keys is enough, so a header lacking just one gets an
    // error naming it below.
    if (ndataLine == std::string_view::npos || (dtLine == std::string_view::npos && unitLine == std::string_view::npos))
        return std::nullopt;

    // Call it only with a line noted above, which is known to hold a colon; later colons stay in
    // the value.
    const auto valueOf = [&](std::size_t line) {
        const std::string_view t = trim(lines[line]);
        return trim(t.substr(t.find(':') + 1));
    };
    SampleSink sink;
    RecordInfo& info = sink.record.info;
    info.layout = layout;
    // Network "AB" and station "XYZ" give "AB.XYZ"; without a station the network is dropped.
    info.station = network.empty() || station.empty() ? station : network + "." + station;
    info.component = stream;
    info.event = !eventId.empty() ? eventId : eventName;

    const std::string where = lineName(ndataLine) + " of the ESM file";
    const std::optional<double> ndata = numberValue(valueOf(ndataLine));
    // The negated comparison also rejects NaN, and the upper bound keeps the cast to std::size_t
    // below in range.
    if (!ndata || !(*ndata >= 1) || *ndata != std::floor(*ndata) || *ndata > 2e9)
        throw Error(where + " gives no number of points (NDATA) of 1 or more");
    if (dtLine == std::string_view::npos) throw Error("The ESM header gives no time step (SAMPLING_INTERVAL_S)");
    requireTimeStep(layout, dtLine, numberValue(valueOf(dtLine)), "time step (SAMPLING_INTERVAL_S)");
    info.dt = *numberValue(valueOf(dtLine));
    if (unitLine == std::string_view::npos) throw Error("The ESM header names no unit (UNITS)");
    info.unit = requireKnownUnit(layout, unitLine, valueOf(unitLine));

    return announcedRecord(lines, headerEnd, static_cast<std::size_t>(*ndata), layout, sink, where, "NDATA");
}

}  // namespace quelvar::layouts
