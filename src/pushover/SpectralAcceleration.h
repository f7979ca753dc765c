#pragma once
// The spectral acceleration calculator ("Calculate SA") of the coefficient method: its own design
// spectrum or one read from a period-and-Sa file, the readout of its plot, and Sa at the period Te
// interpolated from the spectrum.
//
// The calculator keeps its spectrum in a CalculatorSpectrum of its own; the record scaling
// workflow's design spectrum in ProjectState is never touched. For "Show Diagram" the window puts
// its box texts and options into a CalculateSaBoxes, calls computeCalculatorSpectrum and keeps
// the result; for "Browse" it calls readCalculatorSpectrumFile; for "Calculate Sa" it calls
// calculateSa with the text of `xstep` and its te_input. A thrown quelvar::Error is shown:
// timeStepErrorMessage as a plain message box with the application's title, any other under the
// title "Error"; the spectrum and sa_cal stay as they were.

#include "spectra/OwnSpectrum.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quelvar {

// The calculator's spectrum; a file read keeps scaleA and specCount of the latest "Show Diagram".
// The plot draws the elements 1 to designT.size() - 2, from period 0 to the largest |designT|.
using CalculatorSpectrum = OwnSpectrum;

// The boxes and options "Show Diagram" reads ("Scale(A) =", "T (start) =", "T (end) =", "Step ="),
// with their starting texts; the hazard is Option5 "Low" or Option6 "High".
using CalculateSaBoxes = OwnSpectrumBoxes;

// "Show Diagram", from the lenient values of the boxes: specCount = T end / step rounded half-even
// and both arrays with the elements 0 to specCount, all 0; then for T = T start, T start + step,
// ... (repeated addition) while T <= T end, element k gets designSa[k] = the design spectrum at T
// (designAcceleration) and designT[k] = T start + (k - 1) x step computed for k and taken to 15
// significant digits (with the defaults 0.01 k exactly). Elements the loop does not reach stay 0.
// Throws quelvar::Error for the grids the design spectrum refuses (step not above 0, T end
// negative, more than 100000 periods), for an A that is not finite, and for a loop that would give
// more than specCount values (a T start of 0 or below with the defaults).
CalculatorSpectrum computeCalculatorSpectrum(const CalculateSaBoxes& boxes);

// "Browse": the spectrum of a period-and-Sa file (readPeriodSaFile) replaces the arrays; scaleA
// and specCount stay. Throws quelvar::Error with the reason, the spectrum unchanged, for a file that
// cannot be read, is too large, is not text or holds no number.
void readCalculatorSpectrumFile(CalculatorSpectrum& spectrum, const std::filesystem::path& path);

// "Calculate Sa": sa_cal at the period te (te_input) of the spectrum. For k = 1 to the upper index
// of designT - 1 (at least 1): te equal to designT[k] gives designSa[k]; te between designT[k] and
// designT[k + 1] gives the straight line between them, (te - T[k]) (Sa[k + 1] - Sa[k]) /
// (T[k + 1] - T[k]) + Sa[k]; a later k overwrites. The last element of a computed spectrum is a
// period too: te equal to it gives its Sa. Te = 0 gives 0 unless a period is 0.
// Throws quelvar::Error: timeStepErrorMessage when the lenient value of `xstepText` is 0; for no
// spectrum; for a te (not 0) that lies at no period and between none; for a result that is not a
// finite number.
double calculateSa(const CalculatorSpectrum& spectrum, std::string_view xstepText, double te);

// sa_cal as the Sa box of the target displacement window receives it, in "0.0000".
std::string saText(double sa);

}  // namespace quelvar
