#include "records/RecordSeries.h"

#include "base/Error.h"
#include "records/RecordFile.h"
#include "text/Numbers.h"

#include <cmath>
#include <exception>
#include <string_view>
#include <utility>

namespace quelvar {

namespace {

// How many of the canonical unit make one g (g = 9.80665 m/s^2); none for a unit knownUnit does
// not give. A sample is divided by it, which rounds once.
std::optional<double> unitsPerG(const std::string& canonicalUnit) {
    if (canonicalUnit == "g") return 1.0;
    if (canonicalUnit == "g/10") return 10.0;
    if (canonicalUnit == "gal" || canonicalUnit == "cm/s^2") return 980.665;
    if (canonicalUnit == "m/s^2") return 9.80665;
    if (canonicalUnit == "mm/s^2") return 9806.65;
    return std::nullopt;
}

std::string quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

// A reader's message with the file named before it, unless it names the file already.
[[noreturn]] void rethrowNamingFile(const std::filesystem::path& path, const std::exception& e) {
    const std::string message = e.what();
    if (message.find(quoted(path)) != std::string::npos) throw Error(message);
    throw Error(quoted(path) + ": " + message);
}

// The components of the file, read once: a layout's, or the one of a one-value-per-line file
// (whose first line of samples lineSamples takes).
RecordFileRead readComponents(const std::filesystem::path& path) {
    try {
        return readRecordOrLayouts(path, 1);
    } catch (const std::exception& e) {
        rethrowNamingFile(path, e);
    }
}

std::string componentList(const std::vector<LayoutRecord>& components) {
    std::string text;
    for (const LayoutRecord& component : components)
        text += "\n  " + std::to_string(component.info.componentIndex) + ": " + describeRecord(component.info);
    return text;
}

// The samples of lines firstLine to the last of a one-value-per-line table, each read as the
// record window reads it (the leading-number rule on the text up to the first tab). Blank lines
// at the end are passed over; any other line in which no number starts is refused.
std::vector<double> lineSamples(const RecordTable& table, int firstLine, const std::filesystem::path& path) {
    int last = table.lineCount();
    const auto blank = [](std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; };
    while (last >= firstLine && blank(table.lineText(last))) --last;
    if (firstLine > last) {
        throw Error("The record file " + quoted(path) + " holds no value from line " + std::to_string(firstLine) +
                    " on (it has " + std::to_string(table.lineCount()) + " lines)");
    }
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(last - firstLine + 1));
    for (int row = firstLine; row <= last; ++row) {
        if (!numberAtStart(table.sampleText(row))) {
            throw Error("Line " + std::to_string(row) + " of the record file " + quoted(path) + " holds \"" +
                        std::string(table.lineText(row)) + "\" where a number is expected");
        }
        samples.push_back(table.sample(row));
    }
    return samples;
}

}  // namespace

double gPerUnit(const std::string& canonicalUnit) {
    const std::optional<double> perG = unitsPerG(canonicalUnit);
    if (!perG) throw Error("The unit \"" + canonicalUnit + "\" is not an acceleration unit known here");
    return 1 / *perG;
}

std::vector<RecordInfo> recordComponents(const std::filesystem::path& path) {
    const RecordFileRead read = readComponents(path);
    if (read.components.empty()) return {read.linesInfo};
    std::vector<RecordInfo> infos;
    infos.reserve(read.components.size());
    for (const LayoutRecord& component : read.components) infos.push_back(component.info);
    return infos;
}

SeriesRecord loadRecordSeries(const std::filesystem::path& path, const SeriesChoice& choice) {
    if (choice.firstLine < 1) {
        throw Error("The first line of the record file " + quoted(path) + " must be 1 or more, not " +
                    std::to_string(choice.firstLine));
    }
    if (choice.dt && !(std::isfinite(*choice.dt) && *choice.dt > 0)) {
        throw Error("The time step given for the record file " + quoted(path) + " must be a number above 0 s, not " +
                    shortestText(*choice.dt));
    }
    if (choice.component < 0) {
        throw Error("The component of the record file " + quoted(path) + " must be 1 or more, not " +
                    std::to_string(choice.component));
    }

    RecordFileRead read = readComponents(path);
    SeriesRecord series;
    std::vector<double> samples;
    std::string writtenUnit;  // the file's own, or "" when it names none
    if (!read.components.empty()) {
        std::vector<LayoutRecord>& components = read.components;
        const int count = static_cast<int>(components.size());
        if (choice.component == 0 && count > 1) {
            throw Error("The record file " + quoted(path) + " holds " + std::to_string(count) +
                        " components; choose one of them:" + componentList(components));
        }
        if (choice.component > count) {
            throw Error("The record file " + quoted(path) + " holds " +
                        (count == 1 ? std::string("one component") : std::to_string(count) + " components") +
                        ", not a component " + std::to_string(choice.component) + ":" + componentList(components));
        }
        LayoutRecord& chosen = components[static_cast<std::size_t>(std::max(choice.component, 1) - 1)];
        series.info = std::move(chosen.info);
        samples = std::move(chosen.samples);
        writtenUnit = series.info.unit;
    } else {
        series.info = read.linesInfo;
        if (choice.component > 1) {
            throw Error("The record file " + quoted(path) + " is read one value per line and holds one component, not a component " +
                        std::to_string(choice.component));
        }
        // Without a time step nothing can be done with the lines: said before they are read.
        if (!choice.dt) {
            throw Error("The record file " + quoted(path) +
                        " (one value per line) gives no time step; the time step dt must be given for it");
        }
        samples = lineSamples(*read.lines, choice.firstLine, path);
    }

    // The file's own time step wins; a file that gives none takes the one given.
    if (series.info.dt > 0) {
        series.dt = series.info.dt;
    } else if (choice.dt) {
        series.dt = *choice.dt;
    } else {
        throw Error("The record file " + quoted(path) + " (" + layoutName(series.info.layout) +
                    ") gives no time step; the time step dt must be given for it");
    }

    // The file's own unit wins; then the one given; g where neither names one.
    if (!writtenUnit.empty()) {
        const std::optional<std::string> unit = knownUnit(writtenUnit);
        if (!unit) throw Error("The record file " + quoted(path) + " gives the unit \"" + writtenUnit + "\", which is not known");
        series.unit = *unit;
    } else if (choice.unit) {
        const std::optional<std::string> unit = knownUnit(*choice.unit);
        if (!unit) {
            throw Error("The unit \"" + *choice.unit + "\" given for the record file " + quoted(path) +
                        " is not an acceleration unit known here (g, g/10, gal, cm/s^2, m/s^2, mm/s^2)");
        }
        series.unit = *unit;
    } else {
        series.unit = "g";
    }

    const double perG = *unitsPerG(series.unit);
    for (double& sample : samples) sample /= perG;
    series.acceleration = std::move(samples);
    return series;
}

}  // namespace quelvar
