// The readers that the workbook helper runs, in this process so that a sanitizer sees them: the
// .xlsx parts reader, the .ods declared-size check and the BIFF record scan of a legacy workbook.
// Input: one byte that picks the reader, then the file.

#include "PushoverTableCheck.h"

#include "base/Error.h"
#include "pushover/WorkbookParts.h"

#include <algorithm>
#include <exception>

// libgsf 1.14.50 keeps a few directory entries of a compound document whose directory it then
// refuses (gsf_infile_msole_new returns no file and frees nothing of what it read). The helper
// process ends right after one file, so nothing accumulates there; the fuzzer does not count it.
// The fuzzer's leak reports unwind only to the allocator, g_malloc: in this program only libgsf
// allocates through glib.
extern "C" const char* __lsan_default_suppressions() { return "leak:gsf_infile_msole_new\nleak:libglib-2.0.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    if (size > 65537) return 0;
    fuzz::ByteReader in(data, size);
    const std::uint8_t reader = in.byte() % 3;
    const std::string_view file = in.rest();
    try {
        if (reader == 0) {
            detail::checkZipArchive(file, "Excel workbook (.xlsx)");
            const SheetCells cells = detail::xlsxSheetCells(file);
            std::size_t taken = 0;
            for (const auto& row : cells.rows) {
                taken += static_cast<std::size_t>(
                    std::count_if(row.begin(), row.end(), [](const std::string& c) { return !c.empty(); }));
            }
            fuzz::require(taken <= cells.heldCells, "every cell taken is a held cell");
            fuzz::require(cells.uncachedFormulas <= cells.heldCells, "an uncached formula is a held cell");
            fuzz::checkCells(cells);
        } else if (reader == 1) {
            detail::checkZipArchive(file, "OpenDocument spreadsheet (.ods)");
            detail::checkOdsDeclaredSize(file);
        } else {
            const detail::LegacySheetScan scan = detail::scanLegacyWorkbook(file);
            fuzz::require(scan.formulaResults.size() <= scan.heldCells, "every formula result is a held cell");
            for (const auto& result : scan.formulaResults) {
                fuzz::require(result.column <= 2 && result.row < std::uint32_t(maxPushoverRows) + 2,
                              "formula results only of the kept cells");
            }
        }
    } catch (const std::exception&) {
        // A refusal (Error) or a failure of the zip reader, which the helper reports as a read failure.
    }
    return 0;
}
