#pragma once
// Target spectra of today's codes beside the 2800 one: the ASCE 7 general design spectrum, the
// Eurocode 8 elastic spectrum, and a spectrum given as periods and Sa (site-specific or
// multi-period), with one value type that says which of them a suite is scaled to. Every ordinate
// is a spectral (pseudo-)acceleration in g at a period in s.

#include "spectra/DesignSpectrum.h"
#include "spectra/PeriodSaFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar {

// ASCE 7-16 / 7-22 11.4.6, the general design spectrum from SDS and SD1 (g) and TL (s):
// T0 = 0.2 SD1 / SDS, TS = SD1 / SDS; Sa = SDS (0.4 + 0.6 T / T0) below T0, SDS up to TS, SD1 / T
// up to TL, SD1 TL / T^2 beyond. "MCER" takes the risk-targeted maximum considered earthquake
// spectrum, 1.5 times the design spectrum (11.4.7).
struct Asce7Inputs {
    double sds = 1.0;  // g
    double sd1 = 0.6;  // g
    double tl = 8.0;   // s
    bool mcer = false;
};

// Eurocode 8 (EN 1998-1 3.2.2.2) elastic horizontal spectrum, Types 1 and 2, ground types A to E.
enum class Ec8Type { Type1, Type2 };
enum class Ec8Ground { A, B, C, D, E };

// The soil factor S and the corner periods TB, TC, TD (s) of Tables 3.2 and 3.3.
struct Ec8Constants {
    double s, tb, tc, td;
};
Ec8Constants ec8Constants(Ec8Type type, Ec8Ground ground);

// The damping correction eta = sqrt(10 / (5 + xi)), xi the viscous damping in percent, not below
// 0.55 (EN 1998-1 (3.6)). Throws quelvar::Error for a damping that is not a number >= 0.
double ec8Eta(double dampingPercent);

struct Ec8Inputs {
    Ec8Type type = Ec8Type::Type1;
    Ec8Ground ground = Ec8Ground::B;
    double agR = 0.25;       // reference peak ground acceleration on ground type A, g
    double importance = 1;   // importance factor gamma_I; the design ground acceleration ag = gamma_I agR
    double damping = 5;      // viscous damping of the spectrum, percent
};

// ag = gamma_I agR (g), the design ground acceleration on ground type A.
double ec8DesignGroundAcceleration(const Ec8Inputs& inputs);

// Se(T) in g (EN 1998-1 (3.2) to (3.5)): ag S (1 + T / TB (2.5 eta - 1)) up to TB, 2.5 ag S eta up
// to TC, 2.5 ag S eta TC / T up to TD, 2.5 ag S eta TC TD / T^2 beyond (the code gives the last
// branch to 4 s; it is continued past it). Throws quelvar::Error for a negative period.
double ec8Acceleration(const Ec8Inputs& inputs, double t);

// Sa in g at T (s) of the ASCE 7 spectrum above. Throws quelvar::Error for a negative period, or
// for SDS or SD1 not above 0 or TL below TS.
double asce7Acceleration(const Asce7Inputs& inputs, double t);

// The 2800 design spectrum of the Standard window: designAcceleration(soil, hazard, a, T).
struct Standard2800Inputs {
    Soil soil = Soil::II;
    Hazard hazard = Hazard::High;
    double a = 0.3;  // design base acceleration ratio A
};

// What a file spectrum gives at a period outside its first and last point.
enum class OutsideFile {
    Refuse,  // no value: a period outside the file's range cannot be a target (the default)
    Hold,    // the first or last point's Sa held flat
};

// A spectrum given as points (T, Sa), interpolated linearly in T between them.
struct FileSpectrumInputs {
    std::string name;            // how messages call it (the file's name)
    std::vector<double> periods;  // s, strictly increasing, the first >= 0
    std::vector<double> sa;       // g, >= 0, one per period
    OutsideFile outside = OutsideFile::Refuse;
};

// The points of a period-and-Sa file as read by readPeriodSaFile: its lines 1 .. m, each a point,
// but for lines that read as (0, 0) (blank lines, a header, the zeros it puts around the lines),
// checked: at least two points, periods strictly increasing from >= 0, Sa >= 0, all finite.
// Throws quelvar::Error naming the file and the line otherwise.
FileSpectrumInputs fileSpectrumFromPoints(const PeriodSaSpectrum& spectrum, std::string name);
// readPeriodSaFile then fileSpectrumFromPoints, named by the file's name.
FileSpectrumInputs readFileSpectrum(const std::filesystem::path& path);

// Sa in g at T (s) by linear interpolation in T between the two points around it; at a point, its
// Sa. Outside the points: none with OutsideFile::Refuse, the end point's Sa with Hold. Throws
// quelvar::Error for points fileSpectrumFromPoints would refuse.
std::optional<double> fileAcceleration(const FileSpectrumInputs& inputs, double t);

// Which spectrum a suite is scaled to. The value holds the inputs of every kind, so a window or a
// project file switching between them keeps what was typed for the others.
enum class TargetKind { Standard2800, Asce7, Eurocode8, File };

// "2800", "asce7", "ec8", "file" (command line and project file); any letter case read back.
std::string targetKindName(TargetKind kind);
std::optional<TargetKind> targetKindFromName(std::string_view name);

struct TargetSpectrum {
    TargetKind kind = TargetKind::Asce7;
    Standard2800Inputs standard;
    Asce7Inputs asce7;
    Ec8Inputs ec8;
    FileSpectrumInputs file;
};

// The target's Sa in g at T (s) by its kind; none only for a file spectrum at a period outside its
// points under OutsideFile::Refuse. Throws quelvar::Error for inputs its kind refuses (see above).
std::optional<double> targetAcceleration(const TargetSpectrum& target, double t);

// Throws quelvar::Error, with the reason, for inputs of the target's kind that give no spectrum
// (the checks of the functions above), so a window can refuse them before a run.
void checkTargetSpectrum(const TargetSpectrum& target);

// A one-line description for a table header, a legend or a message, e.g. "ASCE 7 design spectrum
// (SDS 1 g, SD1 0.6 g, TL 8 s)", "ASCE 7 MCER spectrum (...)", "EN 1998-1 Type 1 ground B
// (agR 0.25 g, gamma_I 1, 5 % damping)", "2800 soil II, high hazard, A 0.3", "file spectrum.txt".
std::string targetDescription(const TargetSpectrum& target);

}  // namespace quelvar
