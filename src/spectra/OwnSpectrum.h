#pragma once
// A spectrum a window keeps of its own, apart from the record scaling workflow's: the one of the
// spectral acceleration calculator ("Calculate SA") and the demand spectrum of the capacity
// spectrum method. It is built from soil, hazard, A and a period grid or read from a period-and-Sa
// file; this file gives the points its diagram draws, Sa at a period and the readout of its plot.
// Where the two windows differ, a kind or a rule below keeps each as it is.

#include "spectra/DesignSpectrum.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar {

// Element k of designT is the period (s) of element k of designSa (g), k from 1; element 0 is 0.
struct OwnSpectrum {
    std::vector<double> designT;
    std::vector<double> designSa;
    double scaleA = 0;           // A of the latest "Show Diagram" (its y labels)
    std::int32_t specCount = 0;  // T end / step of the latest "Show Diagram"
    bool fromFile = false;       // read from a file: its last element is a zero pad, not a period
    bool empty() const { return designT.empty(); }
    // Whether there is a period to read Sa from: two elements or more, as many Sa as periods.
    bool holdsPeriods() const { return designT.size() >= 2 && designSa.size() == designT.size(); }
};

// The message of a step box whose lenient value is 0 (a plain message box).
inline constexpr std::string_view timeStepErrorMessage = "Error Time Step";

// The two own spectra.
enum class OwnSpectrumKind {
    // "Calculate SA": designAcceleration, boxes read by the leading-number rule.
    Calculator,
    // The capacity method's demand: demandAcceleration, a box holding other than a number refused,
    // a period below 0 storing nothing.
    Demand,
};

// The boxes and options "Show Diagram" reads, with the calculator's starting texts.
struct OwnSpectrumBoxes {
    std::string xscale = "1";     // A
    std::string tstart = "0.01";  // T start, s
    std::string tend = "4";       // T end, s
    std::string xstep = "0.01";   // step, s
    Soil soil = Soil::I;          // Option1 to Option4
    Hazard hazard = Hazard::Low;  // Option5 "Low" or Option6 "High"
};

// The lenient value of a box; throws quelvar::Error naming its caption when the box holds
// something other than a number (numberOrBlank).
double checkedBoxValue(std::string_view text, std::string_view caption);

// S, T0 and Ts (s) of the demand spectrum for a soil type: those of the code spectrum, with
// S = 2.25 for soil IV at the low level and 1.75 at the high one.
struct DemandSoil {
    double S, T0, Ts;
};
DemandSoil demandSoil(Soil soil, Hazard level);

// The demand's Sa in g at the period t (s): A (S t / T0 + 1) for 0 <= t < T0, (S + 1) A up to Ts,
// and A (S + 1) (Ts / t)^(2/3) beyond; nothing (NaN) for t < 0.
double demandAcceleration(Soil soil, Hazard level, double a, double t);

// "Show Diagram": specCount = T end / step rounded half-even and both arrays with the elements 0
// to specCount, all 0; then the places of periodOrdinates with the kind's ordinate. Throws
// quelvar::Error for the grids the design spectrum refuses, for an A (the demand: or a T start)
// that is not finite, for a loop that needs more than specCount places, and (the demand) naming
// the box for a box that holds other than a number.
OwnSpectrum computeOwnSpectrum(const OwnSpectrumBoxes& boxes, OwnSpectrumKind kind);

// The spectrum of a period-and-Sa file (readPeriodSaFile) with the given scaleA and specCount.
// Throws quelvar::Error with the reason for a file that cannot be read, is too large, is not text
// or holds no number.
OwnSpectrum spectrumFromFile(const std::filesystem::path& path, double scaleA = 0, std::int32_t specCount = 0);

// How Sa at the period 0 is read.
enum class ZeroPeriod {
    AsAnyPeriod,  // as every other period: a period 0, or the line across it
    GivesZero,    // 0 at each element but a period 0; the last element compared decides
    PeriodOnly,   // only a period 0 gives its Sa, never a line; no such period gives 0
};

// Sa at the period t: for k = 1 to the upper index U of designT - 1 (the calculator's PeriodOnly:
// at least 1) in turn, t equal to designT[k] gives designSa[k], t between designT[k] and
// designT[k + 1] the straight line between them, and 0 by the zero rule; the last write wins. The
// last element of a computed spectrum is a period too (for t = 0 under AsAnyPeriod and GivesZero
// only where nothing else matched). Nothing where no period matches. The spectrum holds periods.
std::optional<double> spectrumAt(const OwnSpectrum& spectrum, double t, ZeroPeriod zero);

// What the plot draws: elements 1 to U - 1 over their periods, less the elements a computed period
// loop did not reach (a T start above the step), so the curve does not run back to the period 0;
// the x axis to the largest |period|, the y axis to 1.2 x the largest |Sa|. Nothing when the
// spectrum holds no period.
struct SpectrumDrawing {
    std::vector<double> x, y;
    double xMax = 0, yMax = 0;
};
// Whether a value that is not finite counts for the axes' largest values.
enum class NonFinite { Counted, Skipped };
std::optional<SpectrumDrawing> spectrumDrawing(const OwnSpectrum& spectrum, NonFinite rule);

// The readout's value at the pointer's period x: designSa[i] of the last i (1 to U - 1) with
// designT[i - 1] < x < designT[i], compared in double or (the demand) single precision; 0 when none.
enum class Precision { Double, Single };
double readoutValue(const OwnSpectrum& spectrum, double x, Precision precision);
// "T(Period): " + x in "0.00" + ", B.A: " + the readout value in "0.00" + two blanks.
std::string readoutText(const OwnSpectrum& spectrum, double x, Precision precision);

}  // namespace quelvar
