// quelvar-workbook: reads a workbook for Quelvar in a process of its own (see WorkbookReader.h).

#include "pushover/WorkbookReader.h"

int main(int argc, char** argv) { return quelvar::detail::workbookReaderMain(argc, argv); }
