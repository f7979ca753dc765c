#pragma once
// Elastic response spectra of a linear, viscously damped oscillator by the piecewise-exact
// recurrence (excitation linear between samples).

#include "base/ProgressSink.h"
#include "base/ProjectState.h"
#include "base/WorkerPool.h"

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

// Coefficients of period T (s) for damping ratio beta and time step dt (s): the exact solution of
// u'' + 2 beta w u' + w^2 u = -a(t) over one step with a(t) linear, w = 6.28318530717958 / T,
// P = T^2 / (4 pi^2) with pi = 3.14159265358979. Throws quelvar::Error unless 0 <= beta < 1 and
// T and dt are positive and finite.
StepCoefficients makeStepCoefficients(double T, double beta, double dt);

// Largest absolute relative displacement and velocity.
struct PeakResponse {
    double sd = 0;
    double sv = 0;
};

// Integrates a[first..last] from rest with one set of coefficients (steps i = first while
// i < last - 1, so a[last] is not used) and returns the peaks; a record without steps gives 0.
// Throws quelvar::Error when a record with steps has first or last outside the series.
PeakResponse peakResponse(const std::vector<double>& a, int first, int last, const StepCoefficients& c);

// Response spectra respX1 ... respYn of earthquakes 1 to maxnumberfile (state.quakes[n - 1]; any
// number the list holds, at least the three of the 2800 windows) on the period grid
// specTStart, + specStep, ... <= specTEnd, each array 0 to specCount (units: the record's, times s
// for velocities, times s^2 for the displacement). Progress: begin(specCount) per earthquake,
// advance() once per period, end(specCount) at the end. Throws quelvar::Error for a damping outside
// 0 <= beta < 1, a period or time step that is not positive, record lines outside their series, an
// earthquake beyond both the list and the third, or a grid longer than specCount; earthquakes
// already done keep their spectra, the one in progress holds the ordinates stored so far, later
// ones keep their old contents. Runs the fast path on WorkerPool::shared().
void computeResponseSpectra(ProjectState& state, double beta, std::int32_t maxnumberfile, SpectrumQuantity quantity,
                            ProgressSink& progress);

// The kernel of the fast path: the best the processor offers (AVX-512, else AVX2, where present),
// the portable one that every x86-64 processor runs (SSE2), or one of the wider ones by name.
enum class ResponseKernel { Best, Portable, Avx2, Avx512 };

// The kernels this processor runs, narrowest first (Portable, then Avx2 and Avx512 where present).
std::vector<ResponseKernel> availableResponseKernels();

// The name of the kernel a choice runs on this processor: "AVX-512", "AVX2" or "portable (SSE2)";
// Best gives the name of the one it picks.
const char* responseKernelName(ResponseKernel kernel);

// The fast path, with its pool and kernel chosen: several periods at once in SIMD lanes, blocks of
// periods spread over `pool` (a pool of 0 workers runs on the calling thread). The spectra are bit
// for bit those of computeResponseSpectraReference, with the same failures and the same progress
// calls, all made on the calling thread. Throws quelvar::Error, before anything is computed, for a
// kernel the processor does not run.
void computeResponseSpectra(ProjectState& state, double beta, std::int32_t maxnumberfile, SpectrumQuantity quantity,
                            ProgressSink& progress, WorkerPool& pool, ResponseKernel kernel = ResponseKernel::Best);

// The same computation as the straightforward loop, period after period on the calling thread;
// the fast path is checked against it.
void computeResponseSpectraReference(ProjectState& state, double beta, std::int32_t maxnumberfile,
                                     SpectrumQuantity quantity, ProgressSink& progress);

}  // namespace quelvar
