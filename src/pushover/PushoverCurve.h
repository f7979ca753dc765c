#pragma once
// The pushover curve: one point per analysis step (step number, roof displacement, base shear),
// read from the first worksheet of a workbook (.xls, .xlsx, .ods) or from a comma- or
// tab-separated text export of it, and the texts of the step table that shows it.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar {

// One step of the curve, in the units of the file (no unit is converted).
struct PushoverPoint {
    std::int16_t step = 0;    // step number from column A
    double displacement = 0;  // roof displacement, column B
    double baseForce = 0;     // base shear, column C
};

// The points in file order (data row 1 of the step table is index 0); never sorted or checked.
using PushoverCurve = std::vector<PushoverPoint>;

// One data row of the step table: the texts of the row's cells A, B and C as the reader gives them
// (a number in its shortest text, up to 15 significant digits; a text cell as it is).
struct StepRow {
    std::string step, displacement, baseForce;
};

// The header row of the step table and its column widths in twips (the third column keeps the
// table's default width, 0 here); all three columns are left-aligned.
inline constexpr std::array<std::string_view, 3> stepTableHeader{"Step", "Displacement", "Base Force"};
inline constexpr std::array<int, 3> stepTableColumnTwips{500, 1000, 0};

// A curve as read: its points and the step table rows that show them, one row per point. A file
// whose first data row has an empty step cell gives no rows and the single point (0, 0, 0).
struct PushoverTable {
    PushoverCurve curve{PushoverPoint{}};
    std::vector<StepRow> rows;
};

// The cells of columns A to C of a worksheet as text, from sheet row 1 (the header) down; an empty
// cell is the empty text, and rows past the last one held are empty. A workbook reader also counts
// the cells of columns A to C that hold something in the file (a value or a formula), and among
// them the formulas whose result the file does not store, so that a sheet whose cells it could
// not take is told from an empty one.
struct SheetCells {
    std::vector<std::array<std::string, 3>> rows;
    std::size_t heldCells = 0;
    std::size_t uncachedFormulas = 0;
};

// At most this many data rows are read (65,536, the rows of a legacy workbook); a file whose data
// run goes on beyond them is refused rather than cut short.
inline constexpr int maxPushoverRows = 65536;

// Builds the curve and its table from sheet cells: data begin in sheet row 2 and end before the
// first row whose column-A cell is empty (later rows are ignored). Each value is the lenient value
// of its cell; the step is rounded to an integer, halves to even. Throws quelvar::Error for a step
// outside -32768 to 32767 (naming the row) and for a data run longer than maxPushoverRows.
PushoverTable pushoverTableFromCells(const SheetCells& cells);

// How long the workbook reader may take on one file; a read still running then is ended and fails.
inline constexpr std::chrono::milliseconds workbookReadLimit{30000};

// The three readers of a workbook's first worksheet, from the whole content of the file. The
// libraries run in the helper program quelvar-workbook, which is ended when it takes longer than
// `limit`. A formula cell reads as its cached result. Each throws quelvar::Error with the reason
// when the content is not such a workbook (damaged, truncated, encrypted, or another kind of
// file), would need more memory than a pushover workbook can (an archive that unpacks to more
// than 128 MiB, a sheet that declares far more cells than the file holds) or takes too long.
// Legacy Excel (BIFF2 to BIFF8), through freexl, with formula results from the BIFF records.
SheetCells readXlsCells(const std::filesystem::path& path, std::chrono::milliseconds limit = workbookReadLimit);
// Excel 2007 and later (as Excel, LibreOffice, openpyxl and XlsxWriter write it).
SheetCells xlsxCells(std::string_view content, std::chrono::milliseconds limit = workbookReadLimit);
// OpenDocument spreadsheet, through orcus.
SheetCells odsCells(std::string_view content, std::chrono::milliseconds limit = workbookReadLimit);

// The cells of a text export: a header line, then one line per sheet row; lines end at CR LF, CR
// or LF. The separator is a tab when the first line holds one, else a semicolon when it holds one
// and no comma, else a comma. A field in double quotes may hold the separator, and "" stands for
// one quote. A leading UTF-8 byte order mark is skipped; UTF-16 text with its byte order mark (a
// "Unicode text" export) is taken as well. A field that is a number as a whole is given in its
// shortest text, as the workbook readers give a number cell; other fields stay as written. Throws
// quelvar::Error for text with NUL bytes otherwise.
SheetCells delimitedCells(std::string_view content);

// Reads a pushover file: legacy .xls, .xlsx, .xlsm, .ods or a comma/tab-separated text export
// (.csv, .txt, .tsv). The kind is told by the content (a compound document, a zip archive holding
// a workbook, or text); the extension only decides that a text file named as a workbook (.xls,
// .xlsx, .xlsm, .ods) is no workbook. Files beyond 64 MiB are refused before they are read.
// Throws quelvar::Error with the reason for any failure (missing file, not a workbook, encrypted,
// a step out of range, a first worksheet with cells in columns A to C of which none could be
// read, a reader that took longer than `limit`); the caller shows "Error Reading Pushover file!"
// with it.
PushoverTable readPushoverFile(const std::filesystem::path& path, std::chrono::milliseconds limit = workbookReadLimit);

// The file-dialog filters of the kinds readPushoverFile reads: every kind first, then each kind.
inline constexpr std::string_view pushoverFileFilter =
    "Pushover files (*.xlsx *.xlsm *.xls *.ods *.csv *.txt *.tsv);;Excel workbooks (*.xlsx *.xlsm);;"
    "Excel 97-2003 workbooks (*.xls);;OpenDocument spreadsheets (*.ods);;"
    "Comma or tab separated text (*.csv *.txt *.tsv)";

// The largest displacement and base force of the curve, never below 0 (the diagram's data range
// ends at 1.2 and 1.7 times them).
struct CurveMaxima {
    double displacement = 0, baseForce = 0;
};
CurveMaxima curveMaxima(const PushoverCurve& curve);

// Tick values of the diagram's axes, by repeated addition from 0: x every (largest displacement
// rounded half-even to 3 decimals) / 10 while x <= 1.5 x largest; y every (largest base force
// written as a whole number, its first digit kept and the others made 0) / 10 while y <= 1.7 x
// largest. A step that comes out 0 (a largest value above 0 but too small for it) is replaced by
// the smallest step whose labels differ: 0.001 for x (labels "0.000"), 1 for y (labels "0").
// No ticks for a largest value of 0 or one that is not finite.
double xTickStep(double maxDisplacement);
double yTickStep(double maxBaseForce);
std::vector<double> xTicks(double maxDisplacement);
std::vector<double> yTicks(double maxBaseForce);

}  // namespace quelvar
