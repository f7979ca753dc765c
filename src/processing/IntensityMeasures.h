#pragma once
// Intensity measures of one acceleration record, by which engineers judge records when they
// choose a suite: peaks, Arias intensity, significant and bracketed durations, CAV, RMS
// acceleration, predominant and mean periods, spectrum intensities; and the text table of them.

#include "base/WorkerPool.h"

#include <string>
#include <vector>

namespace quelvar {

struct IntensityMeasures {
    double pga = 0;                // g: max |a|
    double pgv = 0;                // cm/s: max |v|, v the trapezoid integral of a from 0
    double pgd = 0;                // cm: max |d|
    double arias = 0;              // m/s: Ia = pi / (2 g) int a^2 dt (Arias 1970)
    double d575 = 0;               // s: significant duration, 5 % to 75 % of Ia
    double d595 = 0;               // s: 5 % to 95 % of Ia (Trifunac and Brady 1975)
    double bracketed = 0;          // s: first to last time |a| reaches 0.05 g (0 when it never does)
    double cav = 0;                // g s: int |a| dt (EPRI 1988)
    double rms = 0;                // g: sqrt(int a^2 dt over D5-95 / D5-95)
    double predominantPeriod = 0;  // s: the period of the largest 5 % pseudo-acceleration
    double meanPeriod = 0;         // s: Tm = sum C^2 / f over sum C^2, 0.25 <= f <= 20 Hz (Rathje et al. 1998)
    double spectrumIntensity = 0;  // cm: int PSV dT over 0.1 to 2.5 s, 5 % (Housner 1952)
    double accelerationSpectrumIntensity = 0;  // g s: int PSA dT over 0.1 to 0.5 s, 5 % (Von Thun et al. 1988)
};

// The normalised Husid curve: H[i] = int_0^t_i a^2 dt / int a^2 dt over the whole record
// (trapezoid rule), 0 ... 1; all 0 for a record of zeros.
std::vector<double> husidCurve(const std::vector<double>& acceleration, double dt);

// The time (s) at which the Husid curve first reaches `level` (0 ... 1), linear between samples.
double husidTime(const std::vector<double>& husid, double dt, double level);

// The periods (s) of the 5 % spectrum the spectral measures use: 0.02 to 0.1 s by 0.01, to 0.5 s by
// 0.02, to 2.5 s by 0.05, to 4 s by 0.1 (84 periods).
const std::vector<double>& measurePeriods();

// Every measure of an acceleration record in g at time step dt s. The integrals by the trapezoid
// rule; times of the Husid levels and of the 0.05 g threshold linear between samples; the
// spectrum that of computePairSpectra (measure x, pseudo-acceleration, 5 %) over measurePeriods(),
// integrated by the trapezoid rule; PSV = PSA g / omega. C the amplitudes of an FFT of the record's
// own length (fourierAmplitudes); Tm 0 when no frequency of it lies in 0.25 ... 20 Hz or all its
// amplitudes there are 0. Durations and rms are 0 for a record of zeros. Throws quelvar::Error for
// fewer than two samples, a sample that is not finite, or a time step that is not positive and finite.
IntensityMeasures measureRecord(const std::vector<double>& acceleration, double dt);
// The same with the spectrum's periods spread over `pool` (a pool of 0 workers: the calling thread).
IntensityMeasures measureRecord(const std::vector<double>& acceleration, double dt, WorkerPool& pool);

// The columns of the measures table, each "name(unit)": "PGA(g)", "PGV(cm/s)", "PGD(cm)",
// "Ia(m/s)", "D5-75(s)", "D5-95(s)", "Dbracket(s)", "CAV(g*s)", "Arms(g)", "Tp(s)", "Tm(s)",
// "SI(cm)", "ASI(g*s)".
const std::vector<std::string>& measureHeaders();
// The measures in the order of measureHeaders().
std::vector<double> measureValues(const IntensityMeasures& measures);

struct MeasuresRow {
    std::string file;   // as the user named it
    int component = 1;  // 1-based
    IntensityMeasures measures;
};

// The table of `quelvar measures`: a header line "file", "component", then measureHeaders(); one
// row per record; columns separated by one tab, numbers in roundTripText, lines ended by CR LF.
std::string measuresTable(const std::vector<MeasuresRow>& rows);

}  // namespace quelvar
