#pragma once
// Response spectra of a pair of horizontal components as the strong-motion databases publish
// them: each component's own spectrum, their SRSS, the larger and the geometric mean, and the
// orientation-independent measures RotD00/50/100 (Boore 2010), GMRotD50 and GMRotI50 (Boore,
// Watson-Lamprey and Abrahamson 2006). Every measure comes from the oscillators' relative
// displacement histories of the same piecewise-exact recurrence as computeResponseSpectra
// (makeStepCoefficients), optionally on a record refined at short periods.

#include "base/ProgressSink.h"
#include "base/WorkerPool.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar {

// The measures, in the order a table lists them.
enum class PairMeasure {
    X,         // the first component's own spectrum
    Y,         // the second component's own spectrum
    Srss,      // sqrt(Sx^2 + Sy^2)
    Larger,    // the spectrum of the component with the larger peak acceleration
    GeoMean,   // sqrt(Sx * Sy)
    RotD00,    // the smallest of D(theta), theta = 0, 1, ..., 179 degrees
    RotD50,    // their median
    RotD100,   // their largest, with its angle
    GMRotD50,  // the median over theta = 0 ... 89 of sqrt(D(theta) D(theta + 90))
    GMRotI50,  // GM(theta*) with the one theta* of the whole period set
};

// The measure's name on the command line and in table headers: "x", "y", "srss", "larger",
// "geomean", "rotd00", "rotd50", "rotd100", "gmrotd50", "gmroti50".
std::string pairMeasureName(PairMeasure measure);
// The measure a name gives, in any letter case; none for a name that is not one of them.
std::optional<PairMeasure> pairMeasureFromName(std::string_view name);
// Whether the measure rotates the pair (RotDnn, GMRotD50, GMRotI50).
bool isRotatedMeasure(PairMeasure measure);

// What an ordinate holds, with omega = 2 pi / T the natural circular frequency and D the peak
// relative displacement: omega^2 D in g, D in cm, omega D in cm/s; for the measures that do not
// rotate the pair also the peak relative velocity in cm/s and the peak absolute acceleration in g.
enum class PairQuantity { PseudoAcceleration, Displacement, PseudoVelocity, RelativeVelocity, AbsoluteAcceleration };

// The quantity's name on the command line: "psa", "sd", "psv", "sv", "sa"; its unit: "g", "cm",
// "cm/s", "cm/s", "g".
std::string pairQuantityName(PairQuantity quantity);
std::optional<PairQuantity> pairQuantityFromName(std::string_view name);
std::string pairQuantityUnit(PairQuantity quantity);

// How a period shorter than 10 dt is treated: on the record's own samples (None), or on the record
// resampled to dt / m, m = ceil(10 dt / T) at most 32, by linear interpolation between samples
// (Linear, as the NGA-West2 database computes its spectra) or by band-limited (Fourier,
// zero-padding) interpolation (BandLimited).
enum class ShortPeriods { None, Linear, BandLimited };

// "none", "linear", "fourier".
std::string shortPeriodsName(ShortPeriods refine);
std::optional<ShortPeriods> shortPeriodsFromName(std::string_view name);

// A pair of components, accelerations in g, with the names messages give them (their files).
struct RecordPair {
    std::vector<double> x, y;
    double dtX = 0, dtY = 0;  // s
    std::string nameX, nameY;
};

// Throws quelvar::Error naming both records when their time steps differ (1e-6 relative), their
// numbers of samples differ, a time step is not positive and finite, or a record has fewer than
// two samples (the one record then) or a sample that is not finite (its number, 1-based). A pair
// with only x (y empty and nameY empty) is checked as one record.
void checkRecordPair(const RecordPair& pair);

struct PairSpectraOptions {
    double damping = 0.05;  // ratio, 0 <= damping < 1
    std::vector<double> periods;  // s, each > 0
    std::vector<PairMeasure> measures;
    PairQuantity quantity = PairQuantity::PseudoAcceleration;
    ShortPeriods refine = ShortPeriods::Linear;
};

struct PairSpectra {
    std::vector<double> periods;               // s, as asked
    std::vector<PairMeasure> measures;         // as asked
    std::vector<std::vector<double>> values;   // values[m][k]: measure m at period k, in the quantity's unit
    std::vector<double> rotD100Angle;          // degrees from x towards y, per period; empty unless RotD100 asked
    std::optional<double> gmRotI50Angle;       // degrees, 0 ... 89; none unless GMRotI50 asked
};

// The spectra of the measures asked for. Throws quelvar::Error for a damping outside 0 <= d < 1,
// a period that is not positive and finite, a measure other than X without y, a quantity a
// rotated measure does not have, or a pair checkRecordPair refuses. Progress: begin(periods),
// advance() once per period done, end(periods); a sink that throws stops the run and the
// exception reaches the caller. Spreads the periods over `pool`; the numbers are the same on any
// number of workers, and those of computePairSpectraReference bit for bit.
PairSpectra computePairSpectra(const RecordPair& pair, const PairSpectraOptions& options, ProgressSink& progress,
                               WorkerPool& pool);
PairSpectra computePairSpectra(const RecordPair& pair, const PairSpectraOptions& options, ProgressSink& progress);

// The same by brute force: every sample projected at every angle, period after period on the
// calling thread. The fast path is checked against it.
PairSpectra computePairSpectraReference(const RecordPair& pair, const PairSpectraOptions& options,
                                        ProgressSink& progress);

// D(theta) in cm for theta = 0, 1, ..., 179 degrees at one period: the polar diagram.
std::vector<double> rotatedPeaks(const RecordPair& pair, double period, double damping, ShortPeriods refine);

// The 111 periods (s) of the NGA-West2 database's spectra, 0.01 to 20 s.
const std::vector<double>& ngaPeriods();

}  // namespace quelvar
