#pragma once
// The workbook reader helper (quelvar-workbook): the one process that hands a workbook's bytes to
// freexl, libgsf, libxml2 and orcus. WorkbookHelper.cpp starts it for every workbook read.

#include "pushover/PushoverCurve.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar::detail {

// The helper's whole program. Arguments: "xls" and the path of a legacy workbook, or "xlsx",
// "ods" or "zipped" (either kind, told by the content) with the file's bytes on standard input;
// "wait" makes it wait until it is ended, a reader that never finishes (for the tests of the time
// limit). Writes the cells, or the reason they cannot be read, to standard output in the format
// that readWorkbookInHelper reads back; exits 2 on wrong arguments.
int workbookReaderMain(int argc, char** argv);

// Starts the helper beside the running program with the arguments, gives it `input` and returns
// the cells it sends back. Ends it and throws Error when it has not finished within `limit`;
// throws Error with the reason it gave, or when it is missing or stopped.
SheetCells readWorkbookInHelper(const std::vector<std::string>& arguments, std::string_view input,
                                std::chrono::milliseconds limit);

}  // namespace quelvar::detail
