// Record files read from any bytes and the series built from them.
// Input: data first line, scaling factor, earthquake, first line, last line and "Change Max Value
// To" (one byte each), then the X record; a "|" in the rest starts the Y record (else Y = X).

#include "FuzzInput.h"

#include "base/Error.h"
#include "base/ProjectState.h"
#include "records/RecordFile.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace quelvar {
namespace {

using fuzz::require;

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// What reading guarantees of a table: one row per line, the sample of the text before the tab,
// the peak of the lines that count, all read as the general leading-number rule reads them.
void checkTable(const RecordTable& table, std::string_view text, double dataFirstLine) {
    const auto lines = splitLines(withoutByteOrderMark(text));
    require(table.lineCount() == static_cast<int>(lines.size()), "one row per line");
    double peak = 0;
    for (int row = 1; row <= table.lineCount(); ++row) {
        const std::string_view line = table.lineText(row);
        require(line == lines[static_cast<std::size_t>(row - 1)], "a row shows its line");
        require(line.find_first_of("\r\n") == std::string_view::npos, "a line holds no line end");
        require(line.starts_with(table.sampleText(row)), "the sample text starts the line");
        require(table.sampleText(row).find('\t') == std::string_view::npos, "the sample text ends at a tab");
        require(sameBits(table.sample(row), detail::leadingNumberGeneral(table.sampleText(row))),
                "the sample is its text's number by the general rule");
        require(table.scaledText(row) == line, "a new table shows whole lines");
        if (row == 1 || row > dataFirstLine - 1) peak = std::max(peak, std::fabs(detail::leadingNumberGeneral(line)));
    }
    require(sameBits(table.peak(), peak), "the peak is that of the general rule over the lines that count");
    require(table.peak() > 0 && std::isfinite(table.peak()), "a table that is read has a usable peak");
}

std::optional<RecordTable> read(fuzz::ScratchFile& file, std::string_view text, double dataFirstLine) {
    try {
        RecordTable table = readRecordFile(file.write(text), dataFirstLine);
        checkTable(table, text, dataFirstLine);
        return table;
    } catch (const Error&) {
        return std::nullopt;
    }
}

std::vector<std::string> scaledTexts(const RecordTable& table) {
    std::vector<std::string> texts;
    for (int row = 1; row <= table.lineCount(); ++row) texts.emplace_back(table.scaledText(row));
    return texts;
}

}  // namespace
}  // namespace quelvar

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    using fuzz::require;
    if (size > 16384) return 0;  // a few hundred lines show every rule; longer inputs only run slower
    static fuzz::ScratchFile fileX("record-x"), fileY("record-y");

    fuzz::ByteReader in(data, size);
    const double dataFirstLine = in.pick({1.0, 2.0, 3.0, 0.0, 5.0, -1.0, 1.5, 1e9});
    const double s = in.pick({1.0, 0.5, 2.0, 1e-300, 1e300, -1.0, 0.0, 3.7});
    const int quake = 1 + in.byte() % maxQuakes;
    const int first = in.byte() % 6;              // 0 is refused
    const int last = first + in.byte() % 64 - 8;  // may lie before first or beyond the records
    const std::uint8_t peakChoice = in.byte();
    const std::string_view text = in.rest();
    const auto bar = text.find('|');
    const std::string_view textX = text.substr(0, bar);
    const std::string_view textY = bar == std::string_view::npos ? text : text.substr(bar + 1);

    std::optional<RecordTable> x = read(fileX, textX, dataFirstLine);
    std::optional<RecordTable> y = read(fileY, textY, dataFirstLine);
    if (!x || !y) return 0;

    RecordPeaks peaks{x->peak(), y->peak(), x->peak(), y->peak()};
    const double targets[] = {1.0, 0.5, -1.0, 0.0, 1e300, 3.0};
    if (peakChoice % 8 < 6) changePeak(peaks, targets[peakChoice % 8]);

    // Series already there, to see that a refused build leaves them.
    ProjectState state;
    state.acc(quake, Component::X) = {1.0, 2.0};
    state.acc(quake, Component::Y) = {3.0};
    state.aux(quake, Component::X) = {4.0, 5.0, 6.0};
    state.aux(quake, Component::Y) = {};
    const ProjectState before = state;
    const std::vector<std::string> textsX = scaledTexts(*x), textsY = scaledTexts(*y);

    try {
        buildSeries(state, quake, *x, *y, peaks, s, first, last);
    } catch (const Error&) {
        require(fuzz::sameBits(state.acc(quake, Component::X), before.acc(quake, Component::X)) &&
                    fuzz::sameBits(state.acc(quake, Component::Y), before.acc(quake, Component::Y)) &&
                    fuzz::sameBits(state.aux(quake, Component::X), before.aux(quake, Component::X)) &&
                    fuzz::sameBits(state.aux(quake, Component::Y), before.aux(quake, Component::Y)),
                "a refused build leaves the series");
        require(scaledTexts(*x) == textsX && scaledTexts(*y) == textsY, "a refused build leaves the tables");
        return 0;
    }

    const auto length = static_cast<std::size_t>(last) + 1;
    const std::pair<Component, RecordTable*> components[] = {{Component::X, &*x}, {Component::Y, &*y}};
    for (const auto& [component, table] : components) {
        const std::vector<double>& acc = state.acc(quake, component);
        const std::vector<double>& aux = state.aux(quake, component);
        require(acc.size() == length && aux.size() == length, "a series runs from 0 to the last line");
        require(fuzz::sameBits(acc, aux), "the base series is the series");
        for (std::size_t i = 0; i < length; ++i) {
            const int row = static_cast<int>(i);
            if (row < first) {
                require(acc[i] == 0, "lines before the first are 0");
                continue;
            }
            // The built sample is the value of the text the table shows, and a finite number.
            require(std::isfinite(acc[i]), "a built sample is finite");
            const std::string_view shown = table->scaledText(row);
            require(shown == shortestText(acc[i]), "the table shows the sample's shortest text");
            require(leadingNumber(shown) == acc[i], "the sample is the value of the text shown");
        }
        for (int row = last + 1; row <= table->lineCount(); ++row) {
            require(table->scaledText(row) == table->lineText(row), "rows beyond the last show their line");
        }
        for (int row = 1; row < first; ++row) {
            require(table->scaledText(row) == table->lineText(row), "rows before the first show their line");
        }
    }
    return 0;
}
