// K-NET and KiK-net ASCII records (NIED).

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

// The text after a header label ("Sampling Freq(Hz) 100Hz" gives "100Hz").
std::string_view labelValue(std::string_view line, std::string_view label) { return trim(line.substr(label.size())); }

}  // namespace

// Turns one K-NET or KiK-net text into a single record: the header labels are located first, then
// the rate, scale and unit are checked, then the raw counts are streamed, scaled and centred on
// zero. A missing rate or scale label gives none, so the text counts as another layout; after that
// point every problem found throws.
std::optional<std::vector<LayoutRecord>> readKnet(const Lines& lines) {
    const std::size_t headerEnd = firstNumericLine(lines, 0);
    std::size_t freqLine = std::string_view::npos, scaleLine = std::string_view::npos;
    std::size_t durationLine = std::string_view::npos, memoLine = std::string_view::npos;
    std::size_t dirLine = std::string_view::npos, stationLine = std::string_view::npos;
    std::size_t originLine = std::string_view::npos;
    // Only the first 40 lines at most are searched, and a label that occurs twice keeps its last
    // line.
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

    // A label that was not found gives an empty text, so an absent station or origin time leaves
    // its field empty instead of failing. The line is trimmed again because the label is cut off
    // by its length.
    const auto value = [&](std::size_t line, std::string_view label) {
        return line == std::string_view::npos ? std::string_view() : labelValue(trim(lines[line]), label);
    };
    const std::string_view dir = value(dirLine, "Dir.");
    // A single digit 1 to 6 means KiK-net; anything else, such as "N-S" or no direction at all, is
    // taken as K-NET. The choice also sets the name used in the error messages.
    const bool kiknet = dir.size() == 1 && dir[0] >= '1' && dir[0] <= '6';
    const RecordLayout layout = kiknet ? RecordLayout::Kiknet : RecordLayout::Knet;
    const std::string name = layoutName(layout);

    SampleSink sink;
    // A reference into the sink's record: what is set here leaves with the record when it is moved
    // out at the end.
    RecordInfo& info = sink.record.info;
    info.layout = layout;
    info.component = std::string(dir);
    info.station = std::string(value(stationLine, "Station Code"));
    info.event = std::string(value(originLine, "Origin Time"));

    // "Sampling Freq(Hz) 100Hz": the number after the label's "(Hz)".
    std::string_view freqText = value(freqLine, "Sampling Freq");
    // numberAfter would stop at the "(" and find nothing, so the unit goes first; from "100Hz" it
    // then takes "100".
    if (startsWithNoCase(freqText, "(Hz)")) freqText = trim(freqText.substr(4));
    const auto freqToken = numberAfter(freqText, 0);
    const std::optional<double> freq = freqToken ? numberValue(*freqToken) : std::nullopt;
    // Must come before the division, which dereferences the frequency: none, zero and negative
    // values throw here.
    requireTimeStep(layout, freqLine, freq, "sampling frequency");
    info.dt = 1 / *freq;
    // A positive but extremely small frequency can still have an infinite reciprocal.
    requireUsableStep(layout, freqLine, info.dt);

    // "Scale Factor 7845(gal)/8223790": value = count x 7845 / 8223790, in gal.
    const std::string_view scale = value(scaleLine, "Scale Factor");
    const std::string scaleWhere = lineName(scaleLine) + " of the " + name + " file";
    const auto numeratorToken = numberAfter(scale, 0);
    // The last slash is the division, so a unit that holds a slash itself, as in
    // "7845(cm/s^2)/8223790", is still split correctly.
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
    // The visitor never stops the pass, so it ends at the end of the text or at a token that is no
    // number, which stop.token then holds.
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
        // With 300 s at 100 Hz, fewer than 29900 counts are refused, while a longer record passes.
        // A duration that is unreadable or not positive skips the check.
        if (duration && *duration > 0 && static_cast<double>(counts.size()) < (*duration - 1) * *freq) {
            throw Error(lineName(durationLine) + " of the " + name + " file promises " + shortestText(*duration) +
                        " s (" + shortestText(std::round(*duration * *freq)) + " points) but the file holds " +
                        std::to_string(counts.size()) + " points");
        }
    }

    // The counts carry an offset: the mean of the whole record is removed.
    const double mean = sum * *numerator / *denominator / static_cast<double>(counts.size());
    // Scaled in place: counts 1000, 1010 and 1020 at 7845/8223790 become about -0.00954, 0 and
    // 0.00954. An infinite mean is caught here too, since no sample stays finite after subtracting
    // it.
    for (double& count : counts) {
        count = count * *numerator / *denominator - mean;
        if (!std::isfinite(count)) throw Error(scaleWhere + " gives a scale factor that makes a sample infinite");
    }
    // The samples are computed: layoutTable writes their texts.
    sink.record.samples = std::move(counts);
    // The size is read from the record because counts has been moved from.
    info.points = toPoints(sink.record.samples.size());
    info.notes.push_back("mean removed");
    std::vector<LayoutRecord> records;
    records.push_back(std::move(sink.record));
    return records;
}

}  // namespace quelvar::layouts
