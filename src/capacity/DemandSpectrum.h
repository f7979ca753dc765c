#pragma once
// The demand spectrum of the capacity spectrum method: the window's own design spectrum (two risk
// levels, a descending branch with the power 2/3) or a period-and-Sa file, and the DemandTable
// that samples it at the periods of the capacity table and on a regular period grid.
//
// The window keeps its spectrum in a DemandSpectrum of its own; the record scaling workflow's
// design spectrum in ProjectState is never touched. "Show Diagram" calls computeDemandSpectrum
// with its boxes, the Demand page's "Browse" readDemandSpectrumFile, "Calculate Sa" calculare_sa.
// A thrown quelvar::Error is shown (timeStepErrorMessage as a plain message box with the
// application's title, any other under the title "Error"), and what the window held stays.

#include "capacity/CapacityTable.h"
#include "spectra/OwnSpectrum.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar {

using DemandRisk = Hazard;  // Option5 "Low", Option6 "High"

// The window's spectrum; a spectrum read from a file has scaleA 0 and specCount 0.
using DemandSpectrum = OwnSpectrum;

// The boxes and options "Show Diagram" reads ("Scale(A)", T start, T end, step), with their
// starting texts.
struct DemandBoxes : OwnSpectrumBoxes {
    DemandBoxes() { xstep = "0.02"; }
};

// "Show Diagram": specCount = T end / step rounded half-even, both arrays with the elements 0 to
// specCount, all 0; then for T = T start, T start + step, ... (repeated addition) while T <= T end,
// element k gets designSa[k] = demandAcceleration at T and designT[k] = T start + (k - 1) step
// computed for k and taken to 15 significant digits, the period its ordinate belongs to; a T below
// 0 stores nothing but k still advances.
// Throws quelvar::Error naming the box for a box that holds something other than a number (letters,
// a decimal comma), for the grids the design spectrum refuses (step not above 0, T end negative,
// more than 100000 periods), for an A that is not finite, and for a loop that gives more than
// specCount values.
DemandSpectrum computeDemandSpectrum(const DemandBoxes& boxes);

// The Demand page's "Browse": the spectrum of a period-and-Sa file (readPeriodSaFile); after a file
// of L lines both arrays hold the elements 0 to L + 1 (L + 1 is a zero pad). Throws quelvar::Error
// with the reason for a file that cannot be read, is too large, is not text or holds no number.
DemandSpectrum readDemandSpectrumFile(const std::filesystem::path& path);

// The DemandTable (grid FG2): rows[0] is table row 1, with the columns "Teff", "Sa", "T", "SA".
inline constexpr std::array<std::string_view, 4> demandHeaders = {"Teff", "Sa", "T", "SA"};
enum DemandColumn : std::size_t { demTeff = 0, demSa = 1, demT = 2, demSA = 3 };
using DemandRow = std::array<std::string, 4>;
struct DemandTable {
    std::vector<DemandRow> rows;
    std::size_t periodRows = 0;  // N = T end / step rounded half-even: the rows of the period grid
    // The table's row count with its header, 1 + rows.size().
    std::size_t rowCount() const { return rows.size() + 1; }
};

// "Calculate Sa" (procedure calculare_sa): N = T end / step (lenient values of `tend` and `xstep`)
// and the table gets 1 + N rows rounded half-even, more when the capacity table has more rows.
// Row i of the capacity table (i = 1 to n): "Teff" = its "Teff" text unchanged, "Sa" = the
// spectrum at that period: for k = 1 to the upper index of designT - 1 in turn, Te = designT[k]
// gives designSa[k], Te = 0 gives 0, designT[k] < Te < designT[k + 1] the straight line between
// them; the last write wins, and the last period of a computed spectrum counts too. Row r (1 to N):
// "T" = step r; "SA" (rows 1 to N - 1) = the spectrum at step r by the same rule, without the
// Te = 0 case, empty where no period matches. Numbers in the shortest decimal text.
// Throws quelvar::Error: timeStepErrorMessage when the step's lenient value is 0; naming the box
// for a step or T end that holds letters; for no spectrum; for an N below 0 or above 100000; and
// for a capacity period (not 0) outside the periods of the spectrum, naming it and its row.
DemandTable calculare_sa(const DemandSpectrum& spectrum, const CapacityTable& capacity, std::string_view xstep,
                         std::string_view tend);

}  // namespace quelvar
