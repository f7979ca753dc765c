#include "scaling/ScalingWorkflow.h"

#include "records/QuakeSteps.h"
#include "text/Numbers.h"

#include <algorithm>

namespace quelvar {

RecordPeaks readPeaks(const RecordTable& x, const RecordTable& y) {
    RecordPeaks peaks;
    peaks.px = peaks.tx = x.peak();
    peaks.py = peaks.ty = y.peak();
    return peaks;
}

RecordPeaks takeQuakeStep(ProjectState& state, int quake, RecordTable& x, RecordTable& y, const RecordInfo& xInfo,
                          const RecordInfo& yInfo, const QuakeInputs& inputs) {
    const RecordPeaks read = readPeaks(x, y);
    const double v =
        inputs.maxValue.empty() ? leadingNumber(shortestText(largerPeak(read))) : leadingNumber(inputs.maxValue);
    const double s = leadingNumber(inputs.scalingFactor);
    if (!usableMaxValue(v)) throw InputError("maxValue", maxValueError);
    if (!usableScalingFactor(s)) throw InputError("scalingFactor", scalingFactorError);
    const std::optional<LineRange> lines = lineRange(leadingNumber(inputs.firstLine), leadingNumber(inputs.lastLine));
    if (!lines || lines->first == 0 || lines->last == 0) throw InputError("firstLine", lineRangeError);

    RecordPeaks peaks = read;
    showDiagramStep(state, quake, x, y, peaks, v, s, lines);
    const bool layoutRecord =
        xInfo.layout != RecordLayout::OneValuePerLine && yInfo.layout != RecordLayout::OneValuePerLine;
    // The target boxes show the changed targets; a target of 0 leaves the box as read.
    takeQuake(state, quake,
              {*lines, leadingNumber(inputs.timeStep), layoutRecord, handedOnTarget(peaks.tx != 0 ? peaks.tx : read.px),
               handedOnTarget(peaks.ty != 0 ? peaks.ty : read.py), inputs.fileX, inputs.fileY});
    return peaks;
}

void designStep(ProjectState& state, const DesignInputs& inputs) {
    if (inputs.file) {
        readDesignSpectrum(state, *inputs.file, inputs.tEnd, inputs.step);
        state.scaleA = inputs.a;
    } else {
        computeDesignSpectrum(state, inputs.soil, inputs.hazard, inputs.a, inputs.tStart, inputs.tEnd, inputs.step);
    }
    setSpectrumGrid(state, inputs.tStart, inputs.tEnd, inputs.step);
}

void spectraStep(ProjectState& state, double beta, SpectrumQuantity quantity, ProgressSink& progress) {
    computeResponseSpectra(state, beta, state.quakeCount, quantity, progress);
}

ScalingInputs comparisonInputs(const ProjectState& state, double beta, CombinationRule rule, double saScale,
                               const std::string& tStart, const std::string& tEnd) {
    ScalingInputs inputs;
    inputs.beta = beta;
    inputs.rule = rule;
    for (int n = 1; n <= std::min(state.quakeCount, maxQuakes); ++n)
        inputs.targets.push_back({state.quake(n).tx, state.quake(n).ty});
    inputs.saScale = saScale;
    inputs.tStart = tStart;
    inputs.tEnd = tEnd;
    return inputs;
}

ScalingResult comparisonStep(ProjectState& state, const ScalingInputs& inputs, ProgressSink& progress) {
    return scaleToTarget(state, inputs, [&](ProjectState& work, double beta) {
        computeResponseSpectra(work, beta, work.quakeCount, SpectrumQuantity::PseudoAcceleration, progress);
    });
}

}  // namespace quelvar
