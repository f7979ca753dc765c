#pragma once
// Fourier amplitude spectrum of a record by direct summation over a grid of circular
// frequencies, its strongest frequencies, and the time history rebuilt from the spectrum.

#include "app/ProgressSink.h"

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
    std::vector<double> re, im;   // 0..n, the sums before rounding
    std::vector<double> amp;      // 0..n, amplitude rounded to 4 decimals
    std::vector<FourierRow> rows; // 0..n, row 0 unused
    double omegaMax = 0;          // frequency of the largest amplitude (the lowest among equals)
    double maxAmp = 0;
};

// n = omegaLim / deltaOmega rounded half-even. Throws quelvar::Error for values that are not
// positive, and "Steps are too many...! Change Omega Lim or Delta Omega" for n >= 12002.
std::int32_t frequencyCount(double omegaLim, double deltaOmega);

// Re(w) = sum a[j] cos(w j dt) dt and Im(w) = sum a[j] sin(w j dt) dt over lines j = first..last,
// for w = dw, dw + dw, ... (n frequencies, accumulated by addition). `samples` is indexed by line.
// Progress advances once per frequency. Throws quelvar::Error for a range outside the samples
// or a dt that is not positive.
FourierSpectrum fourierSpectrum(const std::vector<double>& samples, std::int32_t first, std::int32_t last, double dt,
                                double deltaOmega, std::int32_t n, ProgressSink& progress);

// The same sum evaluated term by term with std::cos and std::sin; the reference of the fast path.
FourierSpectrum fourierSpectrumReference(const std::vector<double>& samples, std::int32_t first, std::int32_t last,
                                         double dt, double deltaOmega, std::int32_t n, ProgressSink& progress);

// One row of the found-frequencies table; period = 6.2832 / omega rounded to 2 decimals.
struct FoundFrequency {
    double real = 0, imag = 0, amp = 0, omega = 0, period = 0;
};

// The `count` strongest frequencies lying more than `sep` apart (and apart from 0), row m the
// largest amplitude not yet taken; a row where nothing qualifies repeats the previous row with
// Amp 0. Throws quelvar::Error when every amplitude is 0 (no frequency has a period).
std::vector<FoundFrequency> findOmega(const std::vector<FourierRow>& rows, std::int32_t n, double deltaOmega,
                                      double sep, std::int32_t count);

struct TimeHistory {
    std::vector<double> t;      // 1..rows, tau rounded to 2 decimals
    std::vector<double> acc;    // 1..rows, the sum before the 1/pi factor
    std::vector<double> accel;  // 1..rows, sum x (1 / 3.14159265358979) rounded to 5 decimals, as shown
    double deltaOmega = 0;      // the frequency step in force at the end (an "Omega Stp=" override persists)
};

// a(tau) = (1/pi) sum [Re cos(w tau) + Im sin(w tau)] dw over the spectrum rows 1..nOmega
// (w = dw x j), tau = dtau, 2 dtau, ... while i <= duration / dtau.
TimeHistory rebuildFromSpectrum(const std::vector<FourierRow>& rows, std::int32_t nOmega, double deltaOmega,
                                double dtau, double duration, ProgressSink& progress);

// The same over the first `count` found frequencies; an omegaStep larger than deltaOmega
// replaces it.
TimeHistory rebuildFromFound(const std::vector<FoundFrequency>& found, std::int32_t count, double deltaOmega,
                             double omegaStep, double dtau, double duration, ProgressSink& progress);

}  // namespace quelvar
