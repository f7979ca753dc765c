// Capacity spectrum files read from any bytes.
// Input: the file.

#include "FuzzInput.h"

#include "base/Error.h"
#include "capacity/CapacityTable.h"
#include "text/TextFile.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    using fuzz::require;
    if (size > 16384) return 0;
    static fuzz::ScratchFile file("capacity");
    const std::string_view content(reinterpret_cast<const char*>(data), size);

    CapacityTable table;
    const auto failure = fuzz::failureOf([&] { table = readCapacityFile(file.write(content)); });
    const bool nul = content.find('\0') != std::string_view::npos;
    if (failure) {
        require(nul, "only a text with NUL bytes is refused");
        require(*failure == capacityReadErrorMessage, "a refused file says \"Error Reading Pushover file!\"");
        return 0;
    }
    require(!nul, "a text with NUL bytes is refused");

    // Data rows come from the lines after the first "Teff" line, at most one each.
    const auto lines = splitLines(content);
    std::size_t header = 0;
    while (header < lines.size() && lines[header].find("Teff") == std::string_view::npos) ++header;
    if (header == lines.size()) {
        require(table.empty(), "without a \"Teff\" line there is no data row");
    } else {
        require(table.rows.size() <= lines.size() - header - 1, "at most one row per line after the header");
    }

    for (const CapacityRow& row : table.rows) {
        require(!row[0].empty() && row[0].find_first_of(" \t") == std::string::npos,
                "field 0 is a text without blanks or tabs");
        std::string joined = row[0];
        bool emptyField = false;
        for (std::size_t k = 1; k < capacityColumnCount; ++k) {
            require(!row[k].empty() && row[k][0] == ' ', "fields 1 to 8 begin with their blank");
            require(row[k].find_first_of(" \t", 1) == std::string::npos, "a field holds one blank and no tab");
            joined += row[k];
            emptyField = emptyField || row[k].size() == 1;
        }
        require(row[8].size() > 1, "the last field is not blank");
        // An empty field (two tabs, or a blank and a tab) would shrink into its neighbour's blank.
        if (!emptyField) {
            const auto again = capacityFields(joined);
            require(again.has_value() && *again == row, "a row's fields, joined, split into the same row");
        }
    }
    return 0;
}
