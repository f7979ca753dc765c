#pragma once
// Elastic response spectra of a linear, viscously damped oscillator by the piecewise-exact
// recurrence (excitation linear between samples).

#include "app/ProgressSink.h"
#include "app/ProjectState.h"

#include <cstdint>
#include <vector>

namespace quelvar {

// What a spectrum ordinate holds: wd^2 Sd, Sd, wd Sd or Sv, with wd the damped circular frequency.
enum class SpectrumQuantity { PseudoAcceleration, Displacement, PseudoVelocity, Velocity };

// Recurrence coefficients of one period: [u v](i+1) = A [u v](i) + B [a(i) a(i+1)].
struct StepCoefficients {
    double a11 = 0, a12 = 0, a21 = 0, a22 = 0;
    double b11 = 0, b12 = 0, b21 = 0, b22 = 0;
};

// Coefficients of period T (s) for damping ratio beta and time step dt (s).
StepCoefficients makeStepCoefficients(double T, double beta, double dt);

// Largest absolute relative displacement and velocity.
struct PeakResponse {
    double sd = 0;
    double sv = 0;
};

// Integrates a[first..last] from rest with one set of coefficients (steps i = first while
// i < last - 1) and returns the peaks.
PeakResponse peakResponse(const std::vector<double>& a, int first, int last, const StepCoefficients& c);

// Response spectra respX1 ... respYn of earthquakes 1 to maxnumberfile on the period grid
// specTStart, + specStep, ... <= specTEnd, each array 0 to specCount. Progress advances once per
// period. Throws quelvar::Error for a damping outside 0 <= beta < 1, a period of 0 or a grid longer
// than specCount; earthquakes already done keep their spectra.
void computeResponseSpectra(ProjectState& state, double beta, std::int32_t maxnumberfile, SpectrumQuantity quantity,
                            ProgressSink& progress);

}  // namespace quelvar
