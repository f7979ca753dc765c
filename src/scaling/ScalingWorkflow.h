#pragma once
// The record scaling workflow over the earthquake pairs of a ProjectState, step by step as the
// windows take it: each earthquake's pair of records taken ("Show Diagram" and "Next" of the record
// window), the design spectrum and its period grid ("Standard"), the response spectra ("Response
// spectrum") and the scaling to the target ("Spec-Comparing"). Each step calls the same core
// procedures as its window.

#include "base/Error.h"
#include "base/ProgressSink.h"
#include "base/ProjectState.h"
#include "records/RecordFile.h"
#include "records/RecordFormats.h"
#include "spectra/DesignSpectrum.h"
#include "spectra/ResponseSpectrum.h"
#include "spectra/SpectrumScaling.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace quelvar {

// A value of a step that cannot be used: `field` names the input ("maxValue", "scalingFactor",
// "firstLine"), the message says why.
class InputError : public Error {
public:
    InputError(std::string field, const std::string& message) : Error(message), field(std::move(field)) {}
    std::string field;
};

// The record window's boxes of one earthquake, as typed.
struct QuakeInputs {
    std::string maxValue;       // "Change Max Value To"; empty: the larger peak it shows at first
    std::string scalingFactor;  // "Scaling Factor"
    std::string firstLine, lastLine;
    std::string timeStep;      // s
    std::string fileX, fileY;  // where the records were read from
};

// The peaks PX, PY of a pair of records as read, with the targets TX, TY equal to them.
RecordPeaks readPeaks(const RecordTable& x, const RecordTable& y);

// Earthquake `quake` of the records x and y: the boxes checked (InputError for "Change Max Value
// To" not above 0, "Scaling Factor" not above 0, a line range that names no line or line 0), the
// series built ("Show Diagram", buildSeries's errors as quelvar::Error) and the earthquake taken
// into its pair ("Next"), with the peak targets the spectrum windows are handed (handedOnTarget of
// the changed targets; a target of 0 hands on the peak as read). Returns the peaks and targets
// "Show Diagram" leaves.
RecordPeaks takeQuakeStep(ProjectState& state, int quake, RecordTable& x, RecordTable& y, const RecordInfo& xInfo,
                          const RecordInfo& yInfo, const QuakeInputs& inputs);

// The design spectrum of "Standard": from the file (one Sa in g per line, scaleA = A) or computed
// for the soil, the hazard and A, and its period grid: specTStart = T start, specTEnd, specStep (s).
struct DesignInputs {
    Soil soil = Soil::I;
    Hazard hazard = Hazard::Low;
    double a = 0, tStart = 0, tEnd = 0, step = 0;
    std::optional<std::filesystem::path> file;
};
void designStep(ProjectState& state, const DesignInputs& inputs);

// The response spectra of the earthquakes 1 to quakeCount with damping ratio beta (computeResponseSpectra).
void spectraStep(ProjectState& state, double beta, SpectrumQuantity quantity, ProgressSink& progress);

// The inputs of the scaling to the target, with the peak targets the earthquakes' pairs hold.
ScalingInputs comparisonInputs(const ProjectState& state, double beta, CombinationRule rule, double saScale,
                               const std::string& tStart, const std::string& tEnd);

// The scaling to Sa Scale x the design spectrum (scaleToTarget), its passes' spectra the
// pseudo-acceleration with the inputs' damping.
ScalingResult comparisonStep(ProjectState& state, const ScalingInputs& inputs, ProgressSink& progress);

}  // namespace quelvar
