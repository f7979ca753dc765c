#pragma once
// Fourier amplitude spectrum of a record by direct summation over a grid of circular
// frequencies, its strongest frequencies, and the time history rebuilt from the spectrum.

#include "base/ProgressSink.h"
#include "base/WorkerPool.h"

#include <cstdint>
#include <vector>

namespace quelvar {

// 2 pi as the Fourier analysis writes it in every period and frequency conversion.
inline constexpr double fourierTwoPi = 6.2832;

// Largest number of frequencies a spectrum may have (n >= 12002 is refused).
inline constexpr std::int32_t maxFourierFrequencies = 12001;
// Largest number of rows of the rebuilt time history and of the found-frequencies table.
inline constexpr std::int64_t maxFourierRows = 1000000;

// One row of the spectrum table, as shown: Real and Imag rounded to 5 decimals, Amp to 4,
// Omega to 2 (halves to even).
struct FourierRow {
    double real = 0, imag = 0, amp = 0, omega = 0;
};

struct FourierSpectrum {
    std::vector<double> re, im;    // 0..n, the sums before rounding (entry 0 is 0)
    std::vector<double> amp;       // 0..n, amplitude rounded to 4 decimals (entry 0 is 0)
    std::vector<FourierRow> rows;  // 0..n, row 0 unused
    double omegaMax = 0;           // rad/s, not rounded, of the largest amplitude (lowest among equals); 0 if all 0
    double maxAmp = 0;
};

// Number of frequencies n = omegaLim / deltaOmega (rad/s) rounded half-even. Throws quelvar::Error
// for values that are not positive numbers, and "Steps are too many...! Change Omega Lim or Delta
// Omega" for n >= 12002 (also when the quotient is beyond every integer).
std::int32_t frequencyCount(double omegaLim, double deltaOmega);

// Re(w) = sum a[j] cos(w j dt) dt and Im(w) = sum a[j] sin(w j dt) dt over lines j = first..last
// (empty when last < first), w in rad/s, dt in s, for w = dw, dw + dw, ... (n frequencies,
// accumulated by addition); the time of line j is j dt. `samples` is indexed by line (entry 0 is
// not used). Rows, amp, maxAmp and omegaMax follow the strictly-greater rule. Progress: begin(n),
// advance() once per frequency, end(n). Throws quelvar::Error before summing for first < 1, last
// beyond the samples, a sample of the range that is not finite, dt or deltaOmega that is not a
// positive number, or n outside 0..12001.
// The fast path: the chirp-z transform of the record over the grid (see FourierKernel below). re and im agree with
// fourierSpectrumReference within 1e-11 x the largest amplitude; rows, amp, maxAmp and omegaMax are
// identical to it (a value whose error bound reaches a rounding tie is summed again the reference way).
FourierSpectrum fourierSpectrum(const std::vector<double>& samples, std::int32_t first, std::int32_t last, double dt,
                                double deltaOmega, std::int32_t n, ProgressSink& progress);

// The method of the fast path: ChirpZ, the whole grid at once by a chirp-z transform (FFTW) with a
// first-order correction for the accumulated frequencies; or the phasor sums on the best vector unit
// the processor offers (AVX2 where present), or on the portable one that every x86-64 processor runs.
enum class FourierKernel { Best, Portable, ChirpZ };

// The fast path with its pool and method chosen (a pool of 0 workers runs on the calling thread).
// Progress advances on the calling thread, once per finished frequency. The chirp-z transform runs
// on the calling thread; rows summed again run on the pool.
FourierSpectrum fourierSpectrum(const std::vector<double>& samples, std::int32_t first, std::int32_t last, double dt,
                                double deltaOmega, std::int32_t n, ProgressSink& progress, WorkerPool& pool,
                                FourierKernel kernel = FourierKernel::ChirpZ);

// The same sum evaluated term by term with std::cos and std::sin on the calling thread, in the
// order written above; the reference of the fast path. Same checks and progress.
FourierSpectrum fourierSpectrumReference(const std::vector<double>& samples, std::int32_t first, std::int32_t last,
                                         double dt, double deltaOmega, std::int32_t n, ProgressSink& progress);

// One row of the found-frequencies table; period = 6.2832 / omega rounded to 2 decimals.
struct FoundFrequency {
    double real = 0, imag = 0, amp = 0, omega = 0, period = 0;
};

// The `count` strongest frequencies of spectrum rows 1..n; returns count + 1 entries, entry 0
// unused (just entry 0 for count <= 0). Candidate i has frequency c = dw x i rounded to 2 decimals
// and is taken for row m when its Amp is the largest (the lowest i among equals) of those with
// Amp > 0 whose c differs from, and lies more than `sep` away from, every frequency of rows 1..m-1
// and from 0. A row where nothing qualifies repeats the previous row with Amp 0. Throws
// quelvar::Error when no frequency qualifies for row 1 (every amplitude 0, or all too near 0), for
// n beyond the rows, a deltaOmega that is not a positive number, a sep that is not a number, and
// count > 1,000,000.
std::vector<FoundFrequency> findOmega(const std::vector<FourierRow>& rows, std::int32_t n, double deltaOmega,
                                      double sep, std::int32_t count);

struct TimeHistory {
    std::vector<double> t;      // 0..toInt32(duration / dtau), rows 1..floor(duration / dtau) filled:
                                // tau rounded to 2 decimals
    std::vector<double> acc;    // the same indices, the sum before the 1/pi factor
    std::vector<double> accel;  // the same indices, sum x (1 / 3.14159265358979) rounded to 5 decimals, as shown
    std::int64_t rows = 0;      // number of filled rows: i = 1.. while i <= duration / dtau
    double deltaOmega = 0;      // the frequency step in force at the end (an "Omega Stp=" override persists)
};

// a(tau) = (1/pi) sum [Re cos(w tau) + Im sin(w tau)] dw over the spectrum rows j = 1..nOmega with
// their shown Real and Imag (w = dw x j, rad/s), tau = dtau, dtau + dtau, ... (s, accumulated) while
// i <= duration / dtau; each term is added as sum + Re cos(tau w) dw + dw (sin(tau w) Im). Progress:
// begin(rows), advance() once per time step, end(rows). Throws quelvar::Error for dtau, duration or
// deltaOmega that is not a positive number, nOmega beyond the rows, or more than 1,000,000 time steps.
// Time steps run in parallel on WorkerPool::shared(); the result is that of the plain loop.
TimeHistory rebuildFromSpectrum(const std::vector<FourierRow>& rows, std::int32_t nOmega, double deltaOmega,
                                double dtau, double duration, ProgressSink& progress);
TimeHistory rebuildFromSpectrum(const std::vector<FourierRow>& rows, std::int32_t nOmega, double deltaOmega,
                                double dtau, double duration, ProgressSink& progress, WorkerPool& pool);

// The same over the found rows j = 1..count (their Omega, Real and Imag; entry 0 of `found` unused).
// An omegaStep larger than deltaOmega replaces it as soon as a term is summed (at least one time
// step and count >= 1), and the result's deltaOmega keeps it. Throws as rebuildFromSpectrum, for
// count beyond the found rows.
TimeHistory rebuildFromFound(const std::vector<FoundFrequency>& found, std::int32_t count, double deltaOmega,
                             double omegaStep, double dtau, double duration, ProgressSink& progress);
TimeHistory rebuildFromFound(const std::vector<FoundFrequency>& found, std::int32_t count, double deltaOmega,
                             double omegaStep, double dtau, double duration, ProgressSink& progress, WorkerPool& pool);

}  // namespace quelvar
