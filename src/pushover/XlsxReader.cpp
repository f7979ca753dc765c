// Excel 2007 and later workbooks: the helper's reader on XlsxSheet, and the call that starts it.

#include "pushover/WorkbookParts.h"
#include "pushover/WorkbookReader.h"

#include <string_view>

namespace quelvar {

using detail::xlsxKind;

SheetCells detail::xlsxCellsHere(std::string_view content) {
    return detail::readAsKind(xlsxKind, [&] { return detail::xlsxSheetCells(content); });
}

SheetCells xlsxCells(std::string_view content, std::chrono::milliseconds limit) {
    detail::checkZipArchive(content, xlsxKind);
    return detail::readWorkbookInHelper({"xlsx"}, content, limit);
}

}  // namespace quelvar
