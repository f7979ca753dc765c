#pragma once
// The pieces that the reference and the fast path of the pair spectra share, so that both take the
// same operations in the same order. Internal to spectra/PairSpectra*.cpp and their tests.

#include "spectra/PairSpectra.h"
#include "spectra/ResponseSpectrum.h"

#include <array>
#include <cstddef>
#include <map>
#include <vector>

namespace quelvar::pairdetail {

constexpr int angles = 180;  // theta = 0, 1, ..., 179 degrees

// cos and sin of each angle; projection of (ux, uy) at angle k: ux * c[k] + uy * s[k].
struct Rotation {
    std::array<double, angles> c{}, s{};
};
const Rotation& rotation();

// The refinement m of a period: 1 (the record's own samples) unless refine is asked and T < 10 dt,
// then ceil(10 dt / T), at most 32.
int refinementOf(double period, double dt, ShortPeriods refine);
// The record at dt / m: (n - 1) m + 1 samples, the original ones at every m-th.
std::vector<double> refineRecord(const std::vector<double>& a, int m, ShortPeriods refine);
// The FFT length of the band-limited refinement of n samples.
std::size_t fftLength(std::size_t n);

// Peaks of one component's oscillator: |u| (g s^2), |v| (g s), absolute acceleration (g).
struct ComponentPeaks {
    double u = 0, v = 0, a = 0;
};

// Integrates `a` from rest with the recurrence of peakResponse over every sample; history (when
// not null) receives the a.size() displacements, history[0] = 0 the start.
ComponentPeaks integrateHistory(const std::vector<double>& a, const StepCoefficients& c, double w, double damping,
                                double* history);

// D(theta) at every angle by projecting every sample.
std::array<double, angles> bruteForcePeaks(const double* ux, const double* uy, std::size_t count);

// The direction of (x, y), not both 0, in degrees, 0 <= result <= 360, within 2e-6 degrees.
double directionDegrees(double x, double y);

// The measures of one period from D(theta) (g s^2).
struct RotatedSummary {
    double rotD00 = 0, rotD50 = 0, rotD100 = 0, gmRotD50 = 0;
    int rotD100Angle = 0;
    std::array<double, angles / 2> gm{};  // sqrt(D(k) D(k + 90))
};
RotatedSummary summarise(const std::array<double, angles>& d);
// The median: the middle value, or the mean of the two middle ones for an even count.
double median(std::vector<double> values);
// theta* of GMRotI50 over the periods' summaries.
int gmRotI50Angle(const std::vector<RotatedSummary>& periods);

struct PeriodResult {
    ComponentPeaks x, y;
    RotatedSummary rotated;
};

double circularFrequency(double period);
void validate(const RecordPair& pair, const PairSpectraOptions& options);
bool needsRotation(const PairSpectraOptions& options);
bool needsY(const PairSpectraOptions& options);
PairSpectra assemble(const RecordPair& pair, const PairSpectraOptions& options,
                     const std::vector<PeriodResult>& results);

// computePairSpectra with its kernel chosen (the portable one for its tests and the benchmark).
PairSpectra computePairSpectraWith(const RecordPair& pair, const PairSpectraOptions& options, ProgressSink& progress,
                                   WorkerPool& pool, ResponseKernel kernel);

// The refined pairs of every refinement the periods need.
class RefinedRecords {
public:
    RefinedRecords(const RecordPair& pair, const PairSpectraOptions& options, bool withY);
    const std::vector<double>& x(const RecordPair& pair, int m) const;
    const std::vector<double>& y(const RecordPair& pair, int m) const;

private:
    struct Refined {
        std::vector<double> x, y;
    };
    std::map<int, Refined> records_;
};

}  // namespace quelvar::pairdetail
