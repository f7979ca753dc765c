#pragma once
// The performance point search of the capacity spectrum method (ATC-40): row by row down the
// capacity spectrum, a bilinear curve through the row with the initial slope of row m + 1, the
// hysteretic damping B0 of its area, the effective damping Beff, the spectral reduction factors
// SRA and SRV, and the reduced demand displacement at the row's period; where the reduced demand
// minus the capacity displacement turns from positive to negative the performance point lies,
// interpolated between the two rows. A second pass tabulates the demand spectrum and the demand
// reduced with the factors of the point.
//
// "CALCULATE..!" puts the Calculate page's boxes into a CalculateBoxes and calls calculate with the
// two tables; it shows the ResultTable's rows (cell texts and the "step" colours), the four result
// boxes, and noPerformancePointMessage when no point was found. A thrown quelvar::Error is shown
// under the title "Error" and leaves the page as it was.

#include "capacity/CapacityTable.h"
#include "capacity/DemandSpectrum.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar {

enum class StructureType { A, B, C };  // Op1, Op2, Op3

// The Calculate page's boxes, with their starting texts.
struct CalculateBoxes {
    std::string T1 = "9810";    // "g(user unit)  =", the length unit of the capacity file per s^2
    std::string T2 = "0.4358";  // "T0 (s)          =": SRV at or above it, SRA below
    std::string T4 = "2";       // "step m        =": the initial slope is taken at capacity row m + 1
    StructureType type = StructureType::A;
};

// g of each unit of Combo1: "mm" 9810, "cm" 981, "m" 9.81 (the text written into T1).
std::string gravityText(std::string_view unit);

inline constexpr std::size_t resultColumnCount = 33;
enum ResultColumn : std::size_t {
    resSort = 0,
    resTarget = 1,
    resStep = 2,
    resSdpi = 3,
    resSapi = 4,
    resT = 5,
    resSa = 6,
    resSaReduce = 7,
    resFinal = 8,
    resSdReduce = 9,
    resA = 10,
    resM = 11,
    resX = 12,
    resA1 = 13,
    resDy = 14,
    resAy = 15,
    resEs0 = 16,
    resED = 17,
    resB0 = 18,
    resLambda = 19,
    resK = 20,
    resBeff = 21,
    resSRA = 22,
    resSRV = 23,
    resTSec = 24,
    resSaDemand = 25,
    resSdDemand = 26,
    resSaReDemand = 27,
    resSaTarsim = 28,
    resSdReDemand = 29,
    resPFPhi = 30,
    resBilinearX = 31,
    resBilinearY = 32
};

// The header row of the ResultTable (procedure header) and its hidden columns ("Sort", "x",
// "Sa(tarsim)"), which the grid hides and the clipboard copy leaves out.
const std::array<std::string_view, resultColumnCount>& header();
bool isHiddenResultColumn(std::size_t column);

// The text colour of a row's "step" cell: red at the two rows of a crossing, blue at the other
// capacity rows, none elsewhere.
enum class StepColour { None, Red, Blue };
inline constexpr unsigned stepRed = 0xFF0000;   // RGB 255, 0, 0
inline constexpr unsigned stepBlue = 0x0000FF;  // RGB 0, 0, 255

using ResultRow = std::array<std::string, resultColumnCount>;
// The ResultTable (grid Fg3): rows[0] is table row 1; stepColour[i] belongs to rows[i].
struct ResultTable {
    std::vector<ResultRow> rows;
    std::vector<StepColour> stepColour;
    std::size_t rowCount() const { return rows.size() + 1; }  // with the header
};

// K by structure type and B0 (percent), Lambda = B0 / 63.7: A 1.0 up to B0 = 16.25, then
// 1.13 - 0.51 Lambda; B 0.67 up to 25, then 0.845 - 0.446 Lambda; C 0.33.
double dampingModificationFactor(StructureType type, double B0);
// The least SRA and SRV of a structure type: A 0.33 and 0.50, B 0.44 and 0.56, C 0.56 and 0.67.
struct ReductionMinimum {
    double SRA, SRV;
};
ReductionMinimum minimumReductionFactors(StructureType type);

// The outcome of calculate: the table; the result boxes Re1 ("Target.Disp :"), Re2 ("SRA="),
// Re3 ("SRV="), Re4 ("Beff=") in "0.0000", all empty without a crossing; and the point's values.
struct CapacitySpectrumResult {
    ResultTable table;
    std::array<std::string, 4> boxes;   // Re1 to Re4
    bool found = false;                 // a crossing was found
    double targetDisplacement = 0;      // roof displacement of the point, length unit of the file
    double SRA = 0, SRV = 0, Beff = 0;  // at the point (Beff in percent)
    std::size_t capacityRows = 0;       // the capacity rows processed (rows 1 to capacityRows)
    std::size_t demandRows = 0;         // the demand rows written (rows 1 to demandRows)
};

// The message shown when no performance point was found.
inline constexpr std::string_view noPerformancePointMessage =
    "No performance point was found: the reduced demand spectrum does not cross the capacity spectrum "
    "(the demand exceeds the capacity on every row, or never does). The results stay empty.";

// "CALCULATE..!" (procedure calculate). The processed capacity rows are rows 1 to n, up to the
// first empty "Step" cell, the last data row included. Each row's "T", "S(dpi)", "S(api)" and
// "PFPhi" are the capacity texts in "0.0000", and every step works on those values read back:
// k0 = S(api) / S(dpi) of row m + 1; the area A under the curve by trapezoids; Es0 = ap dp / 2;
// A1 = ap (dp - (k0 dp - ap) / k0) / 2; ED = 4 (A - A1), at least 0; B0 = ED / Es0 x 100 / 12.5664
// from row m + 1 on; dy = (A - ap dp / 2) / (k0 dp / 2 - ap / 2), ay = k0 dy; Lambda = B0 / 63.7;
// K by type (A: 1 up to B0 = 16.25, then 1.13 - 0.51 Lambda; B: 0.67 up to 25, then 0.845 -
// 0.446 Lambda; C: 0.33); Beff = 5 + Lambda K 63.7; SRA = (3.21 - 0.68 ln Beff) / 2.12 and
// SRV = (2.31 - 0.41 ln Beff) / 1.65, at least 0.33/0.50 (A), 0.44/0.56 (B), 0.56/0.67 (C).
// The reduced demand R = Sa (SRV for T >= T0, else SRA), with Sa the DemandTable's "Sa" of the
// row; once two consecutive R are equal, later ones are capped at that value.
// Sd(Reduce) = (T / 6.283185308)^2 R g and F = Sd(Reduce) - dp. Where F turns from > 0 to < 0,
// SRA, SRV, Beff, dp, ap and the roof displacement dp PFPhi are interpolated to F = 0; the bilinear
// rows become (0, 0), (dy, ay) of the row before and the point; "Target" of both rows is their
// roof displacement and their "step" cells red; a later crossing replaces the boxes and the
// bilinear rows. The demand rows 1 to N - 1 (N of the DemandTable) get T, SA, Sd = (T / 6.283185308)^2 SA g,
// and SA and Sd reduced with the point's factors. Numbers in "0.0000", the displacement and
// reduced cells of the demand rows "0" when exactly 0. The table has the DemandTable's row count
// - 1 rows, more when the rows written need them.
// Throws quelvar::Error before anything is computed: naming the box for g, T0 or m holding
// something other than a number; for no processed capacity row; for an m that is not a whole
// number from 0 to the processed rows - 1, or whose row m + 1 has S(dpi) = 0 in "0.0000".
CapacitySpectrumResult calculate(const CalculateBoxes& boxes, const CapacityTable& capacity, const DemandTable& demand);

// The series of the "Diagram" window, read from the ResultTable: element i (from 1) of a series
// holds the number of table row i, for a column whose cell is not empty (places skipped are 0);
// Banana.Cr takes "Sd(Reduce)" and "Sa(Reduce)" of row i + 1. xRange is the largest "S(dpi)"
// (from 0). Without a performance point the bilinear columns are empty and hasBilinear is false:
// the window leaves that series out.
struct DiagramSeries {
    std::vector<double> x, y;  // element 0 is 0
};
struct ResultDiagram {
    DiagramSeries demand;         // blue: "Sd(demand)", "Sa(demand)"
    DiagramSeries reducedDemand;  // green "R.Demand": "Sd(Re)(demand)", "Sa(Re)(demand)"
    DiagramSeries capacity;       // red: "S(dpi)", "S(api)"
    DiagramSeries bilinear;       // black: the two "bilinear" columns
    DiagramSeries banana;         // cyan "Banana.Cr": "Sd(Reduce)", "Sa(Reduce)" of the next row
    double xRange = 0;
    bool hasBilinear() const { return bilinear.y.size() > 1; }
};
ResultDiagram readDiagramSeries(const ResultTable& table);

// The step of the diagram's x labels for the x range W: W / 10 below 1, else the whole part of
// (W rounded half-even) / 10, and W / 10 where that gives 0 (W from 1 to below 9.5). 0 for a W
// that is 0 or not a positive finite number: the window labels 0 alone then.
double diagramLabelStep(double xRange);

// The readout of the diagram at the displacement x: "S(api)"(k) of the last k from 1 to the last
// index of the capacity series - 1 with "S(dpi)"(k - 1) < x < "S(dpi)"(k), compared in single
// precision; 0 when none. Label7: "X: " + x in "0.00" + ", Y: " + the value in "0.00" + two blanks.
double diagramReadoutValue(const ResultDiagram& diagram, double x);
std::string diagramReadoutText(const ResultDiagram& diagram, double x);

// The clipboard copy of the ResultTable: the header and the chosen rows (`selected`, table rows
// 1 up, in table order; every row when empty), each line the cells of the shown columns with a tab
// before every column but column 0, so each line starts with a tab, ended by CR LF.
std::string resultClipboardText(const ResultTable& table, const std::vector<std::size_t>& selected);

}  // namespace quelvar
