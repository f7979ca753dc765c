#include "records/QuakeSteps.h"

#include "text/Numbers.h"

#include <cmath>

namespace quelvar {

bool usableMaxValue(double v) { return v > 0 && std::isfinite(v); }

bool usableScalingFactor(double s) { return s > 0 && std::isfinite(s); }

double largerPeak(const RecordPeaks& peaks) { return peaks.py > peaks.px ? peaks.py : peaks.px; }

void showDiagramStep(ProjectState& state, int quake, RecordTable& x, RecordTable& y, RecordPeaks& peaks, double v,
                     double s, const std::optional<LineRange>& lines) {
    RecordPeaks changed = peaks;
    changePeak(changed, v);
    if (lines) buildSeries(state, quake, x, y, changed, s, lines->first, lines->last);
    (changed.ty > changed.tx ? changed.ty : changed.tx) = v;
    peaks = changed;
    state.scaleA = s * v;
    QuakePair& pair = state.quake(quake);
    if (lines) pair.factor = s;
}

void takeQuake(ProjectState& state, int quake, const TakenQuake& taken) {
    QuakePair& pair = state.quake(quake);
    pair.firstLine = taken.lines.first;
    pair.lastLine = taken.lines.last;
    pair.layoutRecord = taken.layoutRecord;
    pair.step = pair.dt = taken.dt;
    pair.tx = taken.tx;
    pair.ty = taken.ty;
    pair.fileX = taken.fileX;
    pair.fileY = taken.fileY;
}

double handedOnTarget(double target) {
    return leadingNumber(shortestText(leadingNumber(shortestText(roundHalfEven(target, 8)))));
}

}  // namespace quelvar
