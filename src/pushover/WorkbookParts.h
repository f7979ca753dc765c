#pragma once
// The readers that the workbook reader helper runs on a workbook's bytes, beside the orcus and
// freexl calls of PushoverCurve.cpp. Internal to the helper.

#include "pushover/PushoverCurve.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar::detail {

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
