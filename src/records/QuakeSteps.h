#pragma once
// The record window's steps on one earthquake of the scaling workflow, shared by the window and
// the runs without windows: the checks of its boxes, "Show Diagram" (the peak targets and the
// series) and "Next" (the earthquake taken into the list of pairs).

#include "base/ProjectState.h"
#include "records/RecordFile.h"

#include <optional>
#include <string>

namespace quelvar {

// The refusals of "Change Max Value To" and "Scaling Factor"; the caller says what is not done.
inline constexpr const char* maxValueError =
    "\"Change Max Value To\" must be a peak acceleration greater than 0 (in g)";
inline constexpr const char* scalingFactorError = "\"Scaling Factor\" must be a number greater than 0";

// Whether v (g) can be a peak target: greater than 0 and finite.
bool usableMaxValue(double v);
// Whether s can scale the records: greater than 0 and finite.
bool usableScalingFactor(double s);

// The larger of the peaks PX, PY as read (PY when PY > PX): "Change Max Value To" shows it until
// it is typed over.
double largerPeak(const RecordPeaks& peaks);

// "Show Diagram" of earthquake `quake` with "Change Max Value To" v (g), "Scaling Factor" s and the
// line range `lines` (none: the series are not built, only the targets follow v): the targets are
// renormalised to v (changePeak), the series built from them (buildSeries; it throws before
// anything changes), then the larger target is set to v and scaleA = s x v.
void showDiagramStep(ProjectState& state, int quake, RecordTable& x, RecordTable& y, RecordPeaks& peaks, double v,
                     double s, const std::optional<LineRange>& lines);

// "Next" on earthquake `quake`: its pair keeps the line range the series were built over, the time
// step dt (s) as the spectra use it and as the box refills, whether both records come from a
// recognised layout, the peak targets TX, TY (g) the spectrum windows are handed and the files
// the records were read from.
struct TakenQuake {
    LineRange lines;
    double dt = 0;
    bool layoutRecord = false;
    double tx = 0, ty = 0;
    std::string fileX, fileY;
};
void takeQuake(ProjectState& state, int quake, const TakenQuake& taken);

// A peak target TX or TY as the record window hands it on to the spectrum windows: rounded to 8
// decimals (halves to even) as its box shows it, that box's value taken on "Next", and read back
// from its shortest text in the hidden boxes Text2 ... Text7.
double handedOnTarget(double target);

}  // namespace quelvar
