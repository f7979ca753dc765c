/*
 * Turns the text of a capacity file into rows of nine field texts. readCapacityFile loads the file
 * and hands it to capacityTableFromText, which skips the header and passes each later line to
 * capacityFields; a line that yields nothing is dropped without an error. Fields stay text, and
 * value converts a cell on demand.
 */
#include "capacity/CapacityTable.h"

#include "base/Error.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <cstring>

namespace quelvar {

// Indexes outside the table throw std::out_of_range.
double CapacityTable::value(std::size_t row, std::size_t column) const {
    return leadingNumber(rows.at(row).at(column));
}

std::optional<CapacityRow> capacityFields(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    line = line.substr(first, line.find_last_not_of(" \t") - first + 1);

    // Runs of blanks shrink to one blank, then tabs become blanks (a tab before a blank goes).
    std::string collapsed;
    collapsed.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == ' ' && i > 0 && line[i - 1] == ' ') continue;
        collapsed += line[i];
    }
    // Runs after the blanks have shrunk, so blanks on both sides of a tab still leave two: "1 \t
    // 2" becomes "1", two blanks, "2", with an empty field between.
    std::string text;
    text.reserve(collapsed.size());
    for (std::size_t i = 0; i < collapsed.size(); ++i) {
        if (collapsed[i] != '\t') {
            text += collapsed[i];
        } else if (i + 1 >= collapsed.size() || collapsed[i + 1] != ' ') {
            text += ' ';
        }
    }

    std::array<std::size_t, capacityColumnCount> starts{};
    std::size_t blanks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ' ') continue;
        // A ninth blank ends the scan early and keeps the index inside starts, whose element 0
        // stays 0 for the first field.
        if (++blanks >= capacityColumnCount) return std::nullopt;
        starts[blanks] = i;
    }
    if (blanks != capacityColumnCount - 1) return std::nullopt;
    CapacityRow row;
    for (std::size_t k = 0; k < capacityColumnCount; ++k) {
        const std::size_t end = k + 1 < capacityColumnCount ? starts[k + 1] : text.size();
        row[k] = text.substr(starts[k], end - starts[k]);
    }
    return row;
}

CapacityTable capacityTableFromText(std::string_view text) {
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) throw Error(std::string(capacityReadErrorMessage));
    CapacityTable table;
    bool inData = false;
    for (const std::string_view line : splitLines(text)) {
        if (!inData) {
            inData = line.find("Teff") != std::string_view::npos;
            continue;
        }
        std::optional<CapacityRow> row = capacityFields(line);
        if (!row) continue;
        // Tested before the row is added, so exactly maxCapacityRows rows still pass.
        if (table.rows.size() >= maxCapacityRows) throw Error(std::string(capacityReadErrorMessage));
        table.rows.push_back(std::move(*row));
    }
    return table;
}

CapacityTable readCapacityFile(const std::filesystem::path& path) {
    std::string content;
    try {
        content = readTextFile(path, maxCapacityFileBytes, "capacity file");
    } catch (const Error&) {
        // Replaces the reader's own message, so every read failure shows the same text.
        throw Error(std::string(capacityReadErrorMessage));
    }
    return capacityTableFromText(content);
}

}  // namespace quelvar
