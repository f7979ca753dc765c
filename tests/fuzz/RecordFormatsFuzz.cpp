// Record files in the layouts of the strong-motion databases read from any bytes.
// Input: the file's text.

#include "FuzzInput.h"

#include "base/Error.h"
#include "records/RecordFormats.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <cmath>
#include <string>

namespace {

// The first column of a columns file read again line by line: the first value of every line from
// the first line that is all numbers on, with the leading-number rule. A UTF-8 byte order mark
// before the first line is not part of it, as for every reader.
std::vector<double> firstColumn(std::string_view text) {
    using namespace quelvar;
    text = withoutByteOrderMark(text);
    std::vector<double> column;
    bool data = false;
    for (const std::string_view line : splitLines(text)) {
        std::vector<double> values;
        bool numeric = true;
        for (std::size_t i = 0; i < line.size() && numeric;) {
            const auto separates = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; };
            while (i < line.size() && separates(line[i])) ++i;
            const std::size_t start = i;
            while (i < line.size() && !separates(line[i])) ++i;
            if (i == start) break;
            const NumberPrefix number = numberPrefix(line.substr(start, i - start));
            numeric = number.length == i - start && std::isfinite(number.value);
            values.push_back(number.value);
        }
        data = data || (numeric && !values.empty());
        if (data && !values.empty()) column.push_back(values.front());
    }
    return column;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    using fuzz::require;
    if (size > 16384) return 0;  // a few hundred lines show every layout; longer inputs only run slower
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::vector<LayoutRecord> records;
    try {
        records = readRecordLayouts(text);
    } catch (const Error& e) {
        require(std::string_view(e.what()).size() > 0, "a refusal says why");
        return 0;
    }

    for (LayoutRecord& record : records) {
        const RecordInfo& info = record.info;
        require(info.layout != RecordLayout::OneValuePerLine, "a component read comes from a layout");
        require(info.points >= 1 && static_cast<std::size_t>(info.points) == record.samples.size(),
                "the points are the samples");
        require(info.dt >= 0 && std::isfinite(info.dt), "a time step is finite and not negative");
        const bool timed = info.layout == RecordLayout::Columns || info.dt > 0;
        require(timed, "every layout but plain columns gives its time step");
        require(info.unit.empty() || knownUnit(info.unit).has_value(), "a unit that is kept is known");
        const bool usgsOrCesmd = info.layout == RecordLayout::UsgsSmc || info.layout == RecordLayout::CsmipV2 ||
                                 info.layout == RecordLayout::CosmosV2c;
        require(!usgsOrCesmd || !info.unit.empty(), "the USGS and CESMD layouts name their unit");
        require(info.componentIndex >= 0 && info.componentIndex <= info.componentCount, "the component is counted");
        for (const double sample : record.samples) require(std::isfinite(sample), "a sample is finite");

        // The sample texts are one per line, each reading back as its sample under the
        // leading-number rule: the fast reading of the layouts and the rule agree.
        if (!record.sampleText.empty()) {
            const auto lines = splitLines(record.sampleText);
            require(lines.size() == record.samples.size(), "one sample text per sample");
            for (std::size_t i = 0; i < lines.size(); ++i) {
                require(leadingNumber(lines[i]) == record.samples[i], "a sample is its text's number");
            }
        }
        // A time and acceleration file's time step is the mean of its steps, every one of them the
        // first to 1e-6 relative.
        if (info.layout == RecordLayout::TimeColumns) {
            const std::vector<double> times = firstColumn(text);
            require(times.size() == record.samples.size(), "a time per sample");
            const double first = times[1] - times[0];
            for (std::size_t i = 1; i < times.size(); ++i)
                require(std::fabs((times[i] - times[i - 1]) - first) <= 1e-6 * std::fabs(first), "the steps agree");
            require(info.dt == (times.back() - times.front()) / static_cast<double>(times.size() - 1),
                    "the time step is the mean step");
        }
        const std::string description = describeRecord(info);
        require(description.starts_with(layoutName(info.layout)), "the description names the layout");

        const std::vector<double> samples = record.samples;
        const int points = info.points;
        try {
            const RecordTable table = layoutTable(std::move(record));
            require(table.lineCount() == points, "the table has a row per sample");
            for (int row = 1; row <= table.lineCount(); ++row) {
                require(table.sample(row) == samples[static_cast<std::size_t>(row - 1)], "a row holds its sample");
            }
            require(table.peak() > 0, "a table that is built has a peak");
        } catch (const Error&) {
            for (const double sample : samples) require(sample == 0, "only a record of zeros has no table");
        }
    }
    if (records.size() >= 2) {
        for (const LayoutRecord& record : records) {
            const RecordLayout layout = record.info.layout;
            require(layout == RecordLayout::Bhrc || layout == RecordLayout::CsmipV2 || layout == RecordLayout::CosmosV2c,
                    "only BHRC and CESMD files hold several components");
        }
    }
    return 0;
}
