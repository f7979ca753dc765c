/*
 * Searches the capacity spectrum for the performance point and turns the outcome into what the
 * diagram and the clipboard use. calculate reads both tables as cell texts, makes one pass down
 * the capacity rows to find the crossing and a second down the demand rows to apply the reduction
 * factors found there. Its results go back into the ResultTable as four-decimal texts, and
 * readDiagramSeries and resultClipboardText work from those texts alone. The label step and the
 * readout in turn need the series that readDiagramSeries returns. Nothing is kept between calls.
 */
#include "capacity/CapacitySpectrum.h"

#include "base/Error.h"
#include "text/Numbers.h"

#include <algorithm>
#include <cmath>

namespace quelvar {

namespace {

// Both constants are rounded, and the four-decimal cells depend on them; more digits could change
// the last decimal of B0 or of a displacement.
constexpr double fourPi = 12.5664;
constexpr double twoPi = 6.283185308;

// The check comes before the conversion so that text it refuses ends in an error naming the box,
// not in a number made from its leading part.
double boxValue(std::string_view text, std::string_view caption) {
    if (!numberOrBlank(text)) {
        throw Error("\"" + std::string(caption) + "\" must hold a number (it holds \"" + std::string(text) +
                    "\"); nothing is calculated.");
    }
    return leadingNumber(text);
}

std::string four(double value) { return formatPattern(value, 4); }
// The displacement and reduced cells of the demand rows: plain "0" for exactly 0.
std::string fourOrZero(double value) { return value == 0 ? "0" : four(value); }

}  // namespace

// A unit other than "cm" or "m", an empty one included, gets the value for millimetres.
std::string gravityText(std::string_view unit) {
    if (unit == "cm") return "981";
    if (unit == "m") return "9.81";
    return "9810";
}

// The two branches of A and of B meet almost without a step: at B0 = 16.25 the sloping branch of A
// gives about 0.9999, and at 25 that of B about 0.67. For A and B0 = 20, lambda is 0.314 and K is
// 0.970.
double dampingModificationFactor(StructureType type, double B0) {
    const double lambda = B0 / 63.7;
    switch (type) {
        case StructureType::A: return B0 <= 16.25 ? 1.0 : 1.13 - 0.51 * lambda;
        case StructureType::B: return B0 <= 25 ? 0.67 : 0.845 - 0.446 * lambda;
        case StructureType::C: return 0.33;
    }
    return 1.0;
}

ReductionMinimum minimumReductionFactors(StructureType type) {
    switch (type) {
        case StructureType::A: return {0.33, 0.50};
        case StructureType::B: return {0.44, 0.56};
        case StructureType::C: return {0.56, 0.67};
    }
    return {0.33, 0.50};
}

// The order must follow ResultColumn, since cells and titles are matched by index alone; the last
// two titles are identical, so a title cannot identify a column. The array is static, which keeps
// the returned reference valid.
const std::array<std::string_view, resultColumnCount>& header() {
    static constexpr std::array<std::string_view, resultColumnCount> texts = {"Sort",       "Target",
                                                                              "step",       "S(dpi)",
                                                                              "S(api)",     "T",
                                                                              "Sa",         "Sa(Reduce)",
                                                                              "final",      "Sd(Reduce)",
                                                                              "A",          "m",
                                                                              "x",          "A1",
                                                                              "dy",         "ay",
                                                                              "Es0",        "ED",
                                                                              "B0",         "Lambda",
                                                                              "K",          "Beff",
                                                                              "SRA",        "SRV",
                                                                              "T(Sec)",     "Sa(demand)",
                                                                              "Sd(demand)", "Sa(Re)(demand)",
                                                                              "Sa(tarsim)", "Sd(Re)(demand)",
                                                                              "PFPhi",      "bilinear",
                                                                              "bilinear"};
    return texts;
}

bool isHiddenResultColumn(std::size_t column) { return column == resSort || column == resX || column == resSaTarsim; }

CapacitySpectrumResult calculate(const CalculateBoxes& boxes, const CapacityTable& capacity,
                                 const DemandTable& demand) {
    const double g = boxValue(boxes.T1, "g(user unit)");
    const double t0c = boxValue(boxes.T2, "T0 (s)");
    const double mValue = boxValue(boxes.T4, "step m");
    const StructureType type = boxes.type;

    // A gap in the "Step" column ends the search: rows after it are ignored even if they hold
    // data.
    std::size_t n = 0;  // rows 1 to n are processed: up to the first empty "Step" cell
    while (n < capacity.rows.size() && !capacity.rows[n][capStep].empty()) ++n;
    if (n == 0) {
        throw Error(
            "The capacity table has no row to search (its first \"Step\" cell is empty or it has no row); "
            "read a capacity file first.");
    }
    // The condition is written as a negation so that a NaN, for which each comparison is false, is
    // refused too. With n = 5, the values 0 to 4 pass, while 2.5 and 5 do not.
    if (!(mValue >= 0 && mValue < static_cast<double>(n) && mValue == std::floor(mValue))) {
        throw Error("\"step m\" must be a whole number from 0 to " + std::to_string(n - 1) +
                    " (the capacity rows less one); it is " + shortestText(mValue) + ". Nothing is calculated.");
    }
    const auto m = static_cast<std::size_t>(mValue);
    // The values are those of the four-decimal cells.
    const auto cellValue = [](const std::string& text) { return leadingNumber(four(leadingNumber(text))); };
    // The test uses the rounded value because the pass below divides by the rounded cell: an
    // S(dpi) of 0.00004 is not zero in the file but would make k0 = ap / dp a division by zero.
    if (cellValue(capacity.rows[m][capSdC]) == 0) {
        throw Error("S(dpi) of capacity row " + std::to_string(m + 1) +
                    " (row m + 1) is 0 in four decimals: the initial slope cannot be taken there; choose another "
                    "\"step m\". Nothing is calculated.");
    }

    // Demand rows 1 to N - 1 (the period grid of the DemandTable), ending at an empty "T" cell.
    std::size_t demandRows = 0;
    // The row at which the loop stops is counted, so demandRows is at least 1, even for an empty
    // table. With periodRows = 5 and no empty "T", it stops at I = 4; with row 3 the first empty
    // one, it stops at 3.
    for (std::size_t I = 1;; ++I) {
        demandRows = I;
        if (I + 1 >= demand.periodRows || I > demand.rows.size() || demand.rows[I - 1][demT].empty()) break;
    }

    CapacitySpectrumResult result;
    ResultTable& table = result.table;
    // The largest of the three counts keeps the row indexes of both passes inside the table,
    // whichever input is longer.
    const std::size_t rows = std::max({demand.rows.empty() ? std::size_t{0} : demand.rows.size() - 1, n, demandRows});
    table.rows.reserve(std::max(rows, std::size_t{3}));  // growing to the bilinear rows keeps `row` valid
    table.rows.assign(rows, ResultRow{});
    table.stepColour.assign(rows, StepColour::None);
    result.capacityRows = n;
    result.demandRows = demandRows;

    const ReductionMinimum minimum = minimumReductionFactors(type);
    // These live outside the loop on purpose: where a guard below skips a division or a logarithm,
    // the value of an earlier row carries on into this one.
    double A = 0, k0 = 0, A1 = 0, ED = 0, B0 = 0, dy = 0, ay = 0, lambda = 0, K = 0, Beff = 0, SRA = 0, SRV = 0;
    double R = 0, cap = 0, F = 0, delta = 0, SRAstar = 0, SRVstar = 0;
    double BeffPrev = 0, dyPrev = 0, ayPrev = 0, SRAPrev = 0, SRVPrev = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        ResultRow& row = table.rows[i - 1];
        const CapacityRow& source = capacity.rows[i - 1];
        row[resB0] = "0";
        row[resLambda] = "0";
        row[resStep] = source[capStep];
        row[resT] = four(leadingNumber(source[capTeff]));
        row[resSdpi] = four(leadingNumber(source[capSdC]));
        row[resSapi] = four(leadingNumber(source[capSaC]));
        row[resPFPhi] = four(leadingNumber(source[capPfFi]));

        // Reading the cells back, instead of using the source numbers, keeps the calculation in
        // agreement with the four decimals on display.
        const double PF = leadingNumber(row[resPFPhi]);
        const double T = leadingNumber(row[resT]);
        const double dp = leadingNumber(row[resSdpi]);
        const double ap = leadingNumber(row[resSapi]);
        const double dpPrev = i == 1 ? 0 : leadingNumber(table.rows[i - 2][resSdpi]);
        const double apPrev = i == 1 ? 0 : leadingNumber(table.rows[i - 2][resSapi]);

        if (i - 1 == m) k0 = ap / dp;
        // Row 1 only sets the starting point and adds no area. From (1, 0.2) to (3, 0.4) the
        // trapezoid adds 2 * 0.6 / 2 = 0.6.
        A += i == 1 ? 0 : (dp - dpPrev) * (apPrev + ap) / 2;
        row[resA] = four(A);
        row[resM] = four(k0);
        const double Es0 = std::max(ap * dp / 2, 0.0);
        row[resEs0] = four(Es0);
        // dp cancels out, leaving ap * (ap / k0) / 2, the triangle under the initial slope up to
        // ap. With k0 = 2 and ap = 4 it is 4, so A = 6 gives ED = 4 * (6 - 4) = 8. Before row m +
        // 1, k0 is 0, and A1 and ED stay 0.
        if (k0 != 0) A1 = ap * (dp - (k0 * dp - ap) / k0) / 2;
        row[resA1] = four(A1);
        if (A1 != 0) ED = 4 * (A - A1);
        if (ED < 0) ED = 0;
        row[resED] = four(ED);
        // Es0 is a divisor here. A row where it is 0 keeps the "0" texts written above for B0 and
        // Lambda.
        if (Es0 != 0) {
            if (i - 1 >= m) B0 = (ED / Es0) * ((1 / fourPi) * 100);
            row[resB0] = four(B0);
            BeffPrev = Beff;
            dyPrev = dy;
            ayPrev = ay;
            // dy makes the area under (0, 0), (dy, ay), (dp, ap) equal to A. With k0 = 2, dp = 4,
            // ap = 4 and A = 10 the gap is 2, dy is 1 and ay is 2; the area is 1 + 9 = 10. A point
            // exactly on the initial line has no gap, and dy keeps its earlier value.
            const double slopeGap = k0 * dp / 2 - ap / 2;
            if (slopeGap != 0) dy = (A - ap * dp / 2) / slopeGap;
            ay = k0 * dy;
            lambda = B0 / 63.7;
            row[resLambda] = four(lambda);
            K = dampingModificationFactor(type, B0);
            SRAPrev = SRA;
            SRVPrev = SRV;
            // The factor 63.7 undoes the division in lambda, so this is 5 + K * B0. For type A and
            // B0 = 10, Beff is 15, SRA about 0.646 and SRV about 0.727.
            Beff = 5 + lambda * (K * 63.7);
            // The logarithm needs a positive argument, and K turns negative for a large B0: type A
            // with B0 = 150 gives Beff of about -5.6. The factors of the row before then stay in
            // force.
            if (Beff > 0) {
                SRA = std::max((3.21 - 0.68 * std::log(Beff)) / 2.12, minimum.SRA);
                SRV = std::max((2.31 - 0.41 * std::log(Beff)) / 1.65, minimum.SRV);
            }
        }

        // Demand and capacity are paired by row number, not by period, so row i of both tables
        // must belong to the same period. A missing demand row counts as 0.
        const double Sa = i <= demand.rows.size() ? leadingNumber(demand.rows[i - 1][demSa]) : 0.0;
        const double RPrev = R;
        R = Sa * (T >= t0c ? SRV : SRA);
        // The equality is exact, on unrounded values. A later equal pair can lower the cap again:
        // 0.5, 0.5, 0.3, 0.3, 0.4 ends with 0.3. A cap of 0 means none is set, which also covers a
        // first row whose R equals the starting 0.
        if (R == RPrev) cap = R;
        if (cap != 0 && R > cap) R = cap;
        const double SdReduce = std::pow(T / twoPi, 2) * (R * g);
        const double FPrev = F;
        F = SdReduce - dp;
        const double deltaPrev = delta;
        delta = dp * PF;

        // F starts at 0, so row 1 cannot enter here; i is at least 2, and the indexes i - 2 are
        // valid.
        if (FPrev > 0 && F < 0) {
            table.stepColour[i - 2] = StepColour::Red;
            table.stepColour[i - 1] = StepColour::Red;
            // t is the fraction of the way from the row before to this one at which F reaches 0.
            // For F going from 6 to -2 it is 0.75, so dp going from 10 to 14 gives 13.
            const double t = -FPrev / (F - FPrev);
            SRVstar = SRVPrev + t * (SRV - SRVPrev);
            SRAstar = SRAPrev + t * (SRA - SRAPrev);
            const double BeffStar = BeffPrev + t * (Beff - BeffPrev);
            const double dpStar = dpPrev + t * (dp - dpPrev);
            const double apStar = apPrev + t * (ap - apPrev);
            const double deltaStar = deltaPrev + t * (delta - deltaPrev);
            if (table.rows.size() < 3) {  // the three bilinear rows
                table.rows.resize(3);
                table.stepColour.resize(3, StepColour::None);
            }
            table.rows[0][resBilinearX] = "0";
            table.rows[0][resBilinearY] = "0";
            table.rows[1][resBilinearX] = four(dyPrev);
            table.rows[1][resBilinearY] = four(ayPrev);
            table.rows[2][resBilinearX] = four(dpStar);
            table.rows[2][resBilinearY] = four(apStar);
            table.rows[i - 2][resTarget] = four(deltaPrev);
            row[resTarget] = four(delta);
            result.boxes = {four(deltaStar), four(SRAstar), four(SRVstar), four(BeffStar)};
            result.found = true;
            result.targetDisplacement = deltaStar;
            result.SRA = SRAstar;
            result.SRV = SRVstar;
            result.Beff = BeffStar;
        } else {
            table.stepColour[i - 1] = StepColour::Blue;
        }
        row[resFinal] = four(F);
        row[resDy] = four(dy);
        row[resAy] = four(ay);
        row[resSa] = four(Sa);
        row[resSaReduce] = four(R);
        row[resSdReduce] = four(SdReduce);
        row[resK] = four(K);
        row[resBeff] = four(Beff);
        row[resSRA] = four(SRA);
        row[resSRV] = four(SRV);
    }

    // This pass has to follow the whole search, because it uses the factors of the last crossing.
    // Without a crossing they are still 0 and the reduced cells become "0".
    for (std::size_t I = 1; I <= demandRows; ++I) {
        const DemandRow* source = I <= demand.rows.size() ? &demand.rows[I - 1] : nullptr;
        const double TI = source ? leadingNumber((*source)[demT]) : 0.0;
        // This reads the column demSA, whereas the search above reads demSa; the two names differ
        // only in case.
        const double SaI = source ? leadingNumber((*source)[demSA]) : 0.0;
        const double SdI = std::pow(TI / twoPi, 2) * (SaI * g);
        const double SaRe = SaI * (TI >= t0c ? SRVstar : SRAstar);
        const double SdRe = std::pow(TI / twoPi, 2) * (SaRe * g);
        ResultRow& row = table.rows[I - 1];
        row[resTSec] = four(TI);
        row[resSaDemand] = four(SaI);
        row[resSdDemand] = fourOrZero(SdI);
        row[resSaReDemand] = fourOrZero(SaRe);
        row[resSdReDemand] = fourOrZero(SdRe);
    }
    return result;
}

ResultDiagram readDiagramSeries(const ResultTable& table) {
    ResultDiagram diagram;
    // A value is stored at its table row number, and skipped places are filled with 0: a single
    // filled cell in row 3 gives four elements. An untouched series stays empty, which is what
    // hasBilinear relies on.
    const auto put = [](std::vector<double>& values, std::size_t i, const std::string& cell) {
        if (cell.empty()) return;
        if (values.size() <= i) values.resize(i + 1, 0.0);
        values[i] = leadingNumber(cell);
    };
    for (std::size_t i = 1; i <= table.rows.size(); ++i) {
        const ResultRow& row = table.rows[i - 1];
        put(diagram.demand.x, i, row[resSdDemand]);
        put(diagram.demand.y, i, row[resSaDemand]);
        put(diagram.reducedDemand.x, i, row[resSdReDemand]);
        put(diagram.reducedDemand.y, i, row[resSaReDemand]);
        put(diagram.capacity.x, i, row[resSdpi]);
        put(diagram.capacity.y, i, row[resSapi]);
        put(diagram.bilinear.x, i, row[resBilinearX]);
        put(diagram.bilinear.y, i, row[resBilinearY]);
        // Index i is already the row after `row`, so the last row has no partner and must be left
        // out.
        if (i < table.rows.size()) {
            put(diagram.banana.x, i, table.rows[i][resSdReduce]);
            put(diagram.banana.y, i, table.rows[i][resSaReduce]);
        }
        if (!row[resSdpi].empty()) diagram.xRange = std::max(diagram.xRange, leadingNumber(row[resSdpi]));
    }
    return diagram;
}

double diagramLabelStep(double xRange) {
    // Written as a negation so that NaN also returns 0.
    if (!(xRange > 0) || !std::isfinite(xRange)) return 0;
    if (xRange < 1) return xRange / 10;
    // For 247.6 this is 248 / 10 cut to 24. For 5 it gives 0, and the line below returns 0.5
    // instead, since a step of 0 would never advance.
    const double step = std::floor(roundHalfEven(xRange, 0) / 10);
    return step > 0 ? step : xRange / 10;
}

double diagramReadoutValue(const ResultDiagram& diagram, double x) {
    const std::vector<double>& sd = diagram.capacity.x;
    const std::vector<double>& sa = diagram.capacity.y;
    const auto xs = static_cast<float>(x);
    double value = 0;
    // The value is that of the interval's upper end, with no interpolation: for displacements 0,
    // 1, 3, 6 and accelerations 0, 0.2, 0.4, 0.5, x = 2 gives 0.4. Both bounds are strict, and the
    // size checks allow for series of unequal length.
    for (std::size_t k = 1; k + 1 < sa.size() && k < sd.size(); ++k) {
        if (static_cast<float>(sd[k - 1]) < xs && xs < static_cast<float>(sd[k])) value = sa[k];
    }
    return value;
}

std::string diagramReadoutText(const ResultDiagram& diagram, double x) {
    return "X: " + formatPattern(x, 2) + ", Y: " + formatPattern(diagramReadoutValue(diagram, x), 2) + "  ";
}

std::string resultClipboardText(const ResultTable& table, const std::vector<std::size_t>& selected) {
    std::string text;
    // The parameter is generic because the header holds string views and the rows hold strings.
    const auto line = [&text](const auto& cells) {
        for (std::size_t c = 0; c < resultColumnCount; ++c) {
            if (isHiddenResultColumn(c)) continue;
            if (c != 0) text += '\t';
            text += cells[c];
        }
        text += "\r\n";
    };
    line(header());
    if (selected.empty()) {
        for (const ResultRow& row : table.rows) line(row);
    } else {
        std::vector<std::size_t> chosen = selected;
        // unique removes only neighbouring duplicates, so the sort must come first. A selection of
        // 4, 2, 4, 0 copies rows 2 and 4; 0 is the header, which is already written.
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
        for (const std::size_t r : chosen) {
            if (r >= 1 && r <= table.rows.size()) line(table.rows[r - 1]);
        }
    }
    return text;
}

}  // namespace quelvar
