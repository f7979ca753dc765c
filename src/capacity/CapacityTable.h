#pragma once
// The capacity spectrum file of the capacity spectrum method: a header up to the first line that
// holds "Teff", then one line per pushover step with nine fields (step, effective period,
// effective damping, Sd and Sa of the capacity spectrum, Sd and Sa of the analysis program's
// demand, modal mass coefficient, participation factor times mode shape at the roof).
//
// The CapacityTable keeps the fields' texts as split from the lines; the demand table and the
// performance point search read their numbers from them with the leading-number rule.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar {

inline constexpr std::size_t capacityColumnCount = 9;

// The header row (row 0) of the CapacityTable.
inline constexpr std::array<std::string_view, capacityColumnCount> capacityHeaders = {
    "Step", "Teff", "Betaeff", "Sd_C", "Sa_C", "Sd_d", "Sa_d", "ALPHA", "Pf_fi"};

// The columns the computations read.
enum CapacityColumn : std::size_t { capStep = 0, capTeff = 1, capSdC = 3, capSaC = 4, capPfFi = 8 };

using CapacityRow = std::array<std::string, capacityColumnCount>;

// The data rows of the table: rows[0] is table row 1. Column 0 has no leading blank; columns 1 to
// 8 begin with the blank that separated them from the field before.
struct CapacityTable {
    std::vector<CapacityRow> rows;
    bool empty() const { return rows.empty(); }
    // The lenient value of a cell (0 for an empty or non-numeric text).
    double value(std::size_t row, std::size_t column) const;
};

// Messages of a read: the message box text of a file that cannot be read (title "Error"), and the
// text shown when a file yields no data line (the table is emptied then).
inline constexpr std::string_view capacityReadErrorMessage = "Error Reading Pushover file!";
inline constexpr std::string_view noCapacityDataMessage =
    "The file holds no capacity data line: after the line that holds \"Teff\" each data line must "
    "hold nine fields separated by blanks or tabs. The table is empty.";

// The largest file read (refused before it is read) and the most data rows taken from it.
inline constexpr std::uintmax_t maxCapacityFileBytes = std::uintmax_t{16} << 20;
inline constexpr std::size_t maxCapacityRows = 200000;

// The nine fields of one line, or nothing when the line has not the nine-field shape. Blanks and
// tabs at the start and the end of the line are dropped; then every run of blanks shrinks to one
// blank, a tab followed by a blank is left out and any other tab becomes a blank. The text must
// then hold exactly eight blanks: field 0 is the text before the first, field k (1 to 8) runs from
// the k-th blank (included) to the next. So "1 0.5" and "1\t0.5" split alike, while two tabs, or a
// blank and a tab, make an empty field.
std::optional<CapacityRow> capacityFields(std::string_view line);

// The data rows of a capacity file's text: lines end at CR LF, CR or LF; every line up to and
// including the first that holds "Teff" (case-sensitive) is header; after it, blank lines (blanks
// and tabs only) and lines without the nine-field shape are skipped, later "Teff" lines are data.
// An empty result means no data line. Throws quelvar::Error(capacityReadErrorMessage) for a text
// with NUL bytes or more than maxCapacityRows data rows.
CapacityTable capacityTableFromText(std::string_view text);

// The same for a file, read whole; a file larger than maxCapacityFileBytes, or one that cannot be
// opened or read, throws quelvar::Error(capacityReadErrorMessage). The window keeps its table as it
// was on a throw, replaces it otherwise, and shows noCapacityDataMessage for an empty table.
CapacityTable readCapacityFile(const std::filesystem::path& path);

}  // namespace quelvar
