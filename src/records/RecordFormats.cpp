#include "records/RecordFormats.h"

#include "records/RecordLayouts.h"
#include "records/layouts/LayoutScan.h"

#include "base/Error.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace quelvar {
namespace {

using namespace layouts;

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

// The readers of the table of layouts in the order they are tried.
const std::vector<LayoutReader>& readersInOrder() {
    static const std::vector<LayoutReader> readers = [] {
        std::vector<const RecordLayoutRow*> rows;
        for (const RecordLayoutRow& row : recordLayouts())
            if (row.read != nullptr) rows.push_back(&row);
        std::stable_sort(rows.begin(), rows.end(), [](const RecordLayoutRow* a, const RecordLayoutRow* b) {
            return a->readOrder < b->readOrder;
        });
        std::vector<LayoutReader> ordered;
        for (const RecordLayoutRow* row : rows) ordered.push_back(row->read);
        return ordered;
    }();
    return readers;
}

}  // namespace

std::string layoutName(RecordLayout layout) {
    const std::span<const RecordLayoutRow> rows = recordLayouts();
    const auto index = static_cast<std::size_t>(layout);
    return index < rows.size() ? std::string(rows[index].name) : "record";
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
    const Lines lines(withoutByteOrderMark(text));
    for (const LayoutReader reader : readersInOrder()) {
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