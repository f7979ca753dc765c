#pragma once
// The readers that the workbook reader helper runs on a workbook's bytes, and what the readers of
// every kind share. Internal to the pushover file readers.

#include "pushover/PushoverCurve.h"

#include "base/Error.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quelvar::detail {

// A pushover curve of 65,536 rows takes well under a megabyte in any of the formats; 64 MiB
// leaves room for other sheets of an analysis program's workbook.
inline constexpr std::uintmax_t maxPushoverFileBytes = std::uintmax_t{64} << 20;
// What the parts of a zipped workbook may unpack to, together.
inline constexpr std::uint64_t maxUnpackedBytes = std::uint64_t{128} << 20;
// Sheet rows kept: the header, the data rows and one more, which tells whether the data go on.
inline constexpr int keptSheetRows = maxPushoverRows + 2;

inline std::string quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

// Stores a cell's text when it lies in columns A to C of the kept rows.
inline void putCell(SheetCells& cells, long row, long col, std::string text) {
    if (row < 0 || row >= keptSheetRows || col < 0 || col > 2) return;
    const auto r = static_cast<std::size_t>(row);
    if (cells.rows.size() <= r) cells.rows.resize(r + 1);
    cells.rows[r][static_cast<std::size_t>(col)] = std::move(text);
}

inline const std::string& cellAt(const SheetCells& cells, std::size_t row, std::size_t col) {
    static const std::string empty;
    return row < cells.rows.size() ? cells.rows[row][col] : empty;
}

inline bool startsWith(std::string_view content, std::string_view mark) {
    return content.substr(0, mark.size()) == mark;
}

// The kinds of zipped workbook, as the messages name them.
inline const std::string xlsxKind = "Excel workbook (.xlsx)";
inline const std::string odsKind = "OpenDocument spreadsheet (.ods)";

// Runs a reader of the file's bytes; a failure names the kind of file it is not.
template <class Read>
SheetCells readAsKind(const std::string& kind, Read read) {
    try {
        return read();
    } catch (const std::exception& e) {
        throw Error("The file is not a readable " + kind + ": " + e.what());
    }
}

// The readers that only the helper runs, since they call the libraries (see WorkbookReader.h):
// a legacy workbook from its path (XlsReader.cpp), an .xlsx (XlsxReader.cpp) or an .ods
// (OdsReader.cpp) from its bytes. Each throws Error with the reason.
SheetCells xlsCellsHere(const std::filesystem::path& path);
SheetCells xlsxCellsHere(std::string_view content);
SheetCells odsCellsHere(std::string_view content);
// An OpenDocument file saved with a password keeps its manifest readable and its content encrypted.
bool encryptedOpenDocument(std::string_view content);

// A sheet may declare (by its stated used range) at most this many cells, or 16 for every byte of
// its stored data when that is more: a declaration beyond both cannot be met by the file, and a
// library that sized its tables by it would allocate gigabytes for a few kilobytes.
inline constexpr std::uint64_t maxDeclaredCells = std::uint64_t{1} << 20;
inline constexpr std::uint64_t declaredCellsPerByte = 16;
// The largest sheet any of the writers makes: 1,048,576 rows and 16,384 columns.
inline constexpr std::uint64_t maxSheetRows = 1048576, maxSheetColumns = 16384;

// Throws Error unless the zip directory of a workbook (`kind` names it in the message) can be read
// without allocating more than its file or 128 MiB for any part: run before orcus opens the archive.
void checkZipArchive(std::string_view zip, const std::string& kind);

// Throws Error when a sheet that declares `rows` x `columns` cells in `bytes` of data declares more
// than it can hold (see maxDeclaredCells); `where` says where the declaration stands.
void checkDeclaredSize(std::uint64_t rows, std::uint64_t columns, std::uint64_t bytes, const std::string& where);

// Columns A to C of the first worksheet of an Excel 2007 or later workbook (ECMA-376, Office Open
// XML: SpreadsheetML in an OPC package), from the file's bytes. Reads shared strings, inline
// strings and rich-text runs, absolute and relative part names, rows and cells without their
// numbers, and the cached value of a formula cell. Throws Error with the reason.
SheetCells xlsxSheetCells(std::string_view zip);

// Whether a zip archive is such a workbook: its package relationships name an office document, or
// it holds xl/workbook.xml. False for an archive that cannot be opened.
bool holdsXlsxWorkbook(std::string_view zip);

// Throws Error when the first table of an OpenDocument spreadsheet's content.xml declares more
// rows or columns (counting table:number-rows-repeated and table:number-columns-repeated) than a
// sheet can have; run before orcus reads it.
void checkOdsDeclaredSize(std::string_view zip);

// What the legacy workbook readers take beside freexl's cells: the cached values of the first
// worksheet's formula cells in columns A to C (freexl gives such a cell as empty) and the cells
// there that hold a value.
struct LegacySheetScan {
    struct Result {
        std::uint32_t row;
        std::uint16_t column;
        std::string text;
    };
    std::vector<Result> formulaResults;
    std::size_t heldCells = 0;
};

// Walks the BIFF records of a legacy workbook ([MS-XLS] Excel Binary File Format, sections 2.4.127
// Formula and 2.4.268 String; the compound document opened with libgsf): the first worksheet's
// formula results and held cells, and every sheet's DIMENSIONS record checked against the stream
// before freexl sizes its cell table by it. Throws Error with the reason.
LegacySheetScan scanLegacyWorkbook(std::string_view file);

}  // namespace quelvar::detail
