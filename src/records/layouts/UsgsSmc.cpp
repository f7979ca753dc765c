// USGS SMC records, one channel.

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
            const bool split = k == token.size() ||
                               ((token[k] == '-' || token[k] == '+') && (isDigit(token[k - 1]) || token[k - 1] == '.'));
            if (!split) continue;
            if (!visit(token.substr(start, k - start))) return false;
            start = k;
        }
        return true;
    });
}

}  // namespace

std::optional<std::vector<LayoutRecord>> readSmc(const Lines& lines) {
    constexpr RecordLayout layout = RecordLayout::UsgsSmc;
    static constexpr const char* volumes[] = {
        "UNKNOWN",      "UNCORRECTED ACCELEROGRAM", "CORRECTED ACCELEROGRAM", "VELOCITY",
        "DISPLACEMENT", "RESPONSE SPECTRA"};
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
    std::size_t from =
        realsFrom + smcRealLines + (commentsKnown ? static_cast<std::size_t>(std::min(comments, 1e6)) : 0);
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
        throw Error(where + " promises " + std::to_string(wanted) +
                    " points (integer 17 of its header) but the file holds " + std::to_string(sink.size()));
    }
    if (rest) info.notes.push_back(ignoredNote(wanted, *rest));
    info.points = toPoints(wanted);
    std::vector<LayoutRecord> records;
    records.push_back(std::move(sink.finish()));
    return records;
}

}  // namespace quelvar::layouts
