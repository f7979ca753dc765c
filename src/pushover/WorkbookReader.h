#pragma once
// The workbook reader helper (quelvar-workbook): the one process that hands a workbook's bytes to
// freexl and orcus. PushoverCurve.cpp starts it for every workbook it reads.

namespace quelvar::detail {

// The helper's whole program. Arguments: "xls" and the path of a legacy workbook, or "xlsx",
// "ods" or "zipped" (either kind, told by the content) with the file's bytes on standard input.
// Writes the cells, or the reason they cannot be read, to standard output in the format that
// PushoverCurve.cpp reads back; exits 2 on wrong arguments.
int workbookReaderMain(int argc, char** argv);

}  // namespace quelvar::detail
