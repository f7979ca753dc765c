#pragma once
// The code design spectrum Sa = A x B(T) x N(T) for soil types I to IV and four hazard levels.

#include "base/ProjectState.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quelvar {

enum class Soil { I, II, III, IV };
enum class Hazard { Low, Moderate, High, VeryHigh };

// Corner periods T0 and Ts (s) and the factors S and S0 of the code spectrum for a soil type; soil
// IV takes S = 1.75 at the high and very high levels, 2.25 below. Throws quelvar::Error for a soil
// that is none of the four.
struct SpectrumConstants {
    double t0, ts, s, s0;
};
SpectrumConstants spectrumConstants(Soil soil, Hazard hazard);

// Default design base acceleration ratio A of a hazard level: 0.2, 0.25, 0.3, 0.35.
double defaultScaleA(Hazard hazard);

// Sa in g at one period t (s): A x B(T) x N(T) as below, the value computeDesignSpectrum gives each
// period of its grid. A negative period falls on no branch of B and gives 0.
double designAcceleration(Soil soil, Hazard hazard, double a, double t);

// specCount of the grid that ends at tEnd with `step`: tEnd / step rounded half-even. Throws
// quelvar::Error for the grids computeDesignSpectrum refuses.
std::int32_t designPeriodCount(double tEnd, double step);

// The k-th period after tStart on a grid of `step` (s): tStart + k x step taken to 15 significant
// digits, so that a period typed on the grid is met exactly (0.2 + 130 x 0.01 is 1.5, where the
// repeated sum passes 1.5000000000000002).
double gridPeriod(double tStart, std::int64_t k, double step);

// The ordinates of a spectrum window of its own (the Sa calculator, the capacity spectrum's demand),
// in places 1 .. count: place k takes the k-th period t = tStart, + step, ... <= tEnd (repeated
// addition, as the loop runs) with designSa[k] = ordinate(t) and designT[k] = tStart + (k - 1) x step
// computed for k and taken to 15 significant digits, the period the ordinate belongs to. An
// ordinate without a value stores nothing but takes its place. Throws quelvar::Error(tooMany) when
// the loop needs more than count places; places it does not reach stay 0.
struct PeriodOrdinates {
    std::vector<double> designT, designSa;  // index 0 unused
};
PeriodOrdinates periodOrdinates(double tStart, double tEnd, double step, std::int32_t count,
                                const std::function<std::optional<double>(double t)>& ordinate,
                                const std::string& tooMany);

// Computes the design spectrum on the period grid tStart, tStart + step, ... <= tEnd (periods by
// repeated addition): scaleA = a, specCount = tEnd / step rounded half-even, designSa[k] = Sa of
// the k-th period in g (elements the grid does not reach stay 0; a grid with more periods than
// specCount ends at specCount). Sa = A x B(T) x N(T): B rises from S0 at T = 0 to S + 1 at T0,
// stays there up to Ts and falls as (S + 1) Ts / T beyond; N = 1 up to Ts, rising linearly to
// 1.4 (Low, Moderate) or 1.7 (High, Very High) at 4 s. Throws quelvar::Error, before anything is
// allocated and with the state unchanged, for a step that is not a number greater than 0, a
// T end that is negative or not a number, or a grid of more than 100,000 periods (tEnd / step).
void computeDesignSpectrum(ProjectState& state, Soil soil, Hazard hazard, double a, double tStart, double tEnd,
                           double step);

// Reads the design spectrum from a text file: specCount = tEnd / step rounded half-even, line k
// gives designSa[k] (leading-number rule) up to the end of the file or line specCount; elements
// beyond the end of a shorter file stay 0. Throws quelvar::Error for the grids computeDesignSpectrum
// refuses, and for a file that cannot be read, is not text or holds more than 64 MiB (refused before
// it is read), with the reason; the state is unchanged then.
void readDesignSpectrum(ProjectState& state, const std::filesystem::path& path, double tEnd, double step);

// "Next" of "Standard": the period grid the response spectra are computed on, specTStart = tStart,
// specTEnd = tEnd, specStep = step (s).
void setSpectrumGrid(ProjectState& state, double tStart, double tEnd, double step);

}  // namespace quelvar
