// Legacy Excel workbooks (BIFF2 to BIFF8) through freexl, with formula results from the BIFF records.

#include "pushover/WorkbookParts.h"
#include "pushover/WorkbookReader.h"

#include "base/Error.h"
#include "text/Numbers.h"

#include <freexl.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace quelvar {

using detail::cellAt;
using detail::keptSheetRows;
using detail::maxPushoverFileBytes;
using detail::putCell;
using detail::quoted;

namespace {

// Reads columns A to C of a legacy workbook's first worksheet from two sources: a scan of the
// file's BIFF records, then freexl, which opens the same path itself. The scan has to come first
// because it checks the declared sizes that freexl allocates by. Its cached formula results are
// held until freexl's cells are in place and then fill the blanks. Failures leave as Error with a
// message that names the file. The entry point at the end does none of this work in its own
// process; it passes the path to the helper.
const char* freexlReason(int code) {
    switch (code) {
        case FREEXL_FILE_NOT_FOUND: return "the file does not exist or cannot be opened";
        case FREEXL_INSUFFICIENT_MEMORY: return "there is not enough memory to read it";
        case FREEXL_INVALID_CFBF_HEADER:
        case FREEXL_CFBF_INVALID_SIGNATURE:
        case FREEXL_CFBF_INVALID_SECTOR_SIZE:
            return "it is not a legacy Excel workbook (no valid compound document header)";
        case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return "it holds no workbook";
        case FREEXL_UNSUPPORTED_CHARSET:
        case FREEXL_INVALID_CHARACTER: return "it holds text in a character set that cannot be read";
        case FREEXL_CRAFTED_FILE: return "it is damaged (its structure is not that of a workbook)";
        default: return "it is damaged or not a legacy Excel workbook";
    }
}

// Closes the workbook on every way out of xlsCellsHere, which throws at several points after
// opening it.
class FreexlHandle {
public:
    explicit FreexlHandle(const std::filesystem::path& path) : code_(freexl_open(path.c_str(), &handle_)) {}
    ~FreexlHandle() {
        if (handle_) freexl_close(handle_);
    }
    // A copy would close the same handle a second time.
    FreexlHandle(const FreexlHandle&) = delete;
    FreexlHandle& operator=(const FreexlHandle&) = delete;
    int code() const { return code_; }
    const void* get() const { return handle_; }

private:
    // Must stay declared before code_: members initialize in declaration order, so the null is set
    // first and freexl_open then writes the handle over it.
    const void* handle_ = nullptr;
    int code_;
};

// Integer and floating-point cells share shortestText, so 5 and 5.0 read alike. Any other type, or
// a null text, gives an empty string, which the caller takes as room for a formula result.
std::string freexlCellText(const FreeXL_CellValue& value) {
    switch (value.type) {
        case FREEXL_CELL_INT: return shortestText(static_cast<double>(value.value.int_value));
        case FREEXL_CELL_DOUBLE: return shortestText(value.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: return value.value.text_value ? std::string(value.value.text_value) : std::string();
        default: return {};
    }
}

// The file's bytes, for the BIFF record scan (freexl opens the file itself).
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    char buffer[65536];
    // The last, short block makes read fail, yet gcount still reports its bytes. A file of 70,000
    // bytes arrives as 65,536, then 4,464, then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Tested after each block, so the string never grows more than one block past the limit.
        if (bytes.size() > maxPushoverFileBytes) throw Error("The workbook is larger than a pushover file can be.");
    }
    return bytes;
}

}  // namespace

SheetCells detail::xlsCellsHere(const std::filesystem::path& path) {
    const std::string name = quoted(path);
    // Formula results, and the declared sizes checked before freexl allocates by them.
    const detail::LegacySheetScan scan = [&] {
        try {
            return detail::scanLegacyWorkbook(fileBytes(path));
        } catch (const Error& e) {
            throw Error("The file " + name + " cannot be read as a legacy Excel workbook. " + e.what());
        }
    }();
    const FreexlHandle workbook(path);
    if (workbook.code() != FREEXL_OK) {
        throw Error("The file " + name +
                    " cannot be read as a legacy Excel workbook: " + freexlReason(workbook.code()) + ".");
    }
    // freexl gives no handle for a workbook it cannot decode, a password-protected one among them.
    unsigned int protection = 0, sheets = 0;
    if (!workbook.get() || freexl_get_info(workbook.get(), FREEXL_BIFF_PASSWORD, &protection) != FREEXL_OK ||
        protection == FREEXL_BIFF_OBFUSCATED) {
        throw Error("The workbook " + name +
                    " is password-protected (encrypted) or damaged; save it without a password.");
    }
    // Selecting sheet 0 must precede the dimension and cell calls below, which act on the active
    // worksheet.
    if (freexl_get_info(workbook.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0 ||
        freexl_select_active_worksheet(workbook.get(), 0) != FREEXL_OK) {
        throw Error("The workbook " + name + " has no worksheet.");
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(workbook.get(), &rows, &columns) != FREEXL_OK) {
        throw Error("The first worksheet of " + name + " cannot be read.");
    }
    SheetCells cells;
    // A sheet of 10 rows and 7 columns is read as 10 by 3.
    const unsigned int keptRows = std::min<unsigned int>(rows, keptSheetRows);
    const unsigned short keptColumns = std::min<unsigned short>(columns, 3);
    for (unsigned int r = 0; r < keptRows; ++r) {
        for (unsigned short c = 0; c < keptColumns; ++c) {
            FreeXL_CellValue value{};
            if (freexl_get_cell_value(workbook.get(), r, c, &value) != FREEXL_OK) {
                // Indices are 0-based: r = 4 and c = 1 are named B5.
                throw Error("Cell " + std::string(1, static_cast<char>('A' + c)) + std::to_string(r + 1) + " of " +
                            name + " cannot be read.");
            }
            putCell(cells, r, c, freexlCellText(value));
        }
    }
    // A formula cell, which freexl gives as empty, reads as its cached result.
    for (const auto& result : scan.formulaResults) {
        // Text from freexl wins over a scanned result. cellAt checks only the row, so the result's
        // column must be 0 to 2.
        if (cellAt(cells, result.row, result.column).empty()) putCell(cells, result.row, result.column, result.text);
    }
    // Taken from the scan because freexl shows formula cells as empty.
    cells.heldCells = scan.heldCells;
    return cells;
}

// The input is empty because the helper opens the file from its path.
SheetCells readXlsCells(const std::filesystem::path& path, std::chrono::milliseconds limit) {
    return detail::readWorkbookInHelper({"xls", path.string()}, {}, limit);
}

}  // namespace quelvar
