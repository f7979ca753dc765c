// Record files in the layouts of the strong-motion databases read from any bytes.
// Input: the file's text.

#include "FuzzInput.h"

#include "base/Error.h"
#include "records/RecordFormats.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <cmath>
#include <string>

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
            require(record.info.layout == RecordLayout::Bhrc, "only BHRC files hold several components");
        }
    }
    return 0;
}
