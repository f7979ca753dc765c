#include "project/ScalingRun.h"

#include "base/Error.h"
#include "records/RecordFile.h"
#include "spectra/DesignSpectrum.h"
#include "spectra/ResponseSpectrum.h"
#include "spectra/SpectrumExport.h"
#include "spectra/SpectrumScaling.h"
#include "text/Numbers.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>

namespace quelvar {

namespace {

// Runs one step; a failure is reported under the field of the project it comes from.
template <class Step>
auto inField(const std::string& field, Step&& step) -> decltype(step()) {
    try {
        return step();
    } catch (const std::exception& e) {
        throw Error(field + ": " + e.what());
    }
}

}  // namespace

RecordTable readProjectRecord(const ProjectFileRef& ref, double dataFirstLine, const RecordInfo* x, RecordInfo& info,
                              const std::string& field) {
    return inField(field, [&] {
        RecordFileRead read = readRecordOrLayouts(ref.resolved, dataFirstLine);
        if (read.lines) {
            if (ref.component > 1)
                throw Error("component " + std::to_string(ref.component) +
                            " is named, but the file holds one value per line");
            info = read.linesInfo;
            return std::move(*read.lines);
        }
        std::vector<LayoutRecord>& components = read.components;
        std::size_t chosen = 0;
        if (components.size() > 1 || ref.component > 1) {
            std::string names;
            for (std::size_t k = 0; k < components.size(); ++k)
                names +=
                    (k ? ", " : "") + std::to_string(k + 1) + " " +
                    (components[k].info.component.empty() ? std::string("(no name)") : components[k].info.component);
            const std::string holds = "the " + layoutName(components[0].info.layout) + " file holds " +
                                      std::to_string(components.size()) + " components (" + names + ")";
            if (ref.component == 0) throw Error(holds + "; \"component\" must name one of them");
            if (std::size_t(ref.component) > components.size())
                throw Error("component " + std::to_string(ref.component) + " is named, but " + holds);
            chosen = std::size_t(ref.component) - 1;
        }
        LayoutRecord& record = components[chosen];
        if (x) checkComponentsMatch(*x, record.info);
        info = record.info;
        return layoutTable(std::move(record));
    });
}

double handedOnTarget(double target) {
    return leadingNumber(shortestText(leadingNumber(shortestText(roundHalfEven(target, 8)))));
}

ScalingRunResult runScaling(const ProjectFile& project, ProgressSink& progress) {
    if (project.earthquakes.empty() || project.earthquakes.size() > std::size_t(maxQuakes))
        throw Error("earthquakes: a project holds 1 to 3 earthquakes");
    ScalingRunResult result;
    ProjectState& state = result.state;
    initializeAtStartup(state, project.folder.string());

    // "Open/Add Record": the count of earthquakes and the data's first line.
    state.quakeCount = static_cast<std::int32_t>(project.earthquakes.size());
    state.quakeIndex = 1;
    state.dataFirstLine = leadingNumber(project.dataFirstLine);

    // The record window, earthquake by earthquake: both records read, "Show Diagram" with the
    // boxes as the project holds them, "Next".
    PerQuake<double> tx{}, ty{};
    for (int n = 1; n <= state.quakeCount; ++n) {
        const ProjectEarthquake& e = project.earthquakes[std::size_t(n - 1)];
        const std::string field = "earthquakes[" + std::to_string(n) + "]";
        state.quakeIndex = n;
        RecordInfo xInfo, yInfo;
        RecordTable x = readProjectRecord(e.x, state.dataFirstLine, nullptr, xInfo, field + ".x");
        RecordTable y = readProjectRecord(e.y, state.dataFirstLine, &xInfo, yInfo, field + ".y");
        RecordPeaks peaks;
        peaks.px = peaks.tx = x.peak();
        peaks.py = peaks.ty = y.peak();
        state.componentTag = "Z";

        // "Change Max Value To" shows the larger peak until it is typed over.
        const double larger = peaks.py > peaks.px ? peaks.py : peaks.px;
        const double v = e.maxValue.empty() ? leadingNumber(shortestText(larger)) : leadingNumber(e.maxValue);
        const double s = leadingNumber(e.scalingFactor);
        if (!(v > 0) || !std::isfinite(v))
            throw Error(field + ".maxValue: \"Change Max Value To\" must be a peak acceleration greater than 0 (in g)");
        if (!(s > 0) || !std::isfinite(s))
            throw Error(field + ".scalingFactor: \"Scaling Factor\" must be a number greater than 0");
        const std::optional<LineRange> lines = lineRange(leadingNumber(e.firstLine), leadingNumber(e.lastLine));
        if (!lines || lines->first == 0 || lines->last == 0)
            throw Error(field + ".firstLine: " + std::string(lineRangeError));

        RecordPeaks changed = peaks;
        changePeak(changed, v);
        inField(field, [&] { buildSeries(state, n, x, y, changed, s, lines->first, lines->last); });
        (changed.ty > changed.tx ? changed.ty : changed.tx) = v;
        state.scaleA = s * v;
        // The target boxes show the changed targets; a target of 0 leaves the box as read.
        tx[n] = handedOnTarget(changed.tx != 0 ? changed.tx : peaks.px);
        ty[n] = handedOnTarget(changed.ty != 0 ? changed.ty : peaks.py);

        state.layoutRecordOf[n] =
            xInfo.layout != RecordLayout::OneValuePerLine && yInfo.layout != RecordLayout::OneValuePerLine;
        state.firstLineOf[n] = lines->first;
        state.lastLineOf[n] = lines->last;
        state.stepOf[n] = state.dtOf[n] = leadingNumber(e.timeStep);
        state.componentTag = "X";
    }
    state.quakeIndex = state.quakeCount;
    state.componentTag = "Z";

    // "Standard": "Show Diagram" (or "From File") and "Next".
    const ProjectDesign& d = project.design;
    // Its T start box always shows the text of Step.
    const double a = leadingNumber(d.a), tStart = leadingNumber(d.step), tEnd = leadingNumber(d.tEnd),
                 step = leadingNumber(d.step);
    if (d.file) {
        inField("design.file", [&] { readDesignSpectrum(state, d.file->resolved, tEnd, step); });
        state.scaleA = a;
    } else {
        inField("design", [&] { computeDesignSpectrum(state, d.soil, d.hazard, a, tStart, tEnd, step); });
    }
    state.specTStart = tStart;
    state.specTEnd = tEnd;
    state.specStep = step;

    // The response spectrum window: "Calculate" and "Export".
    const std::optional<double> beta = numberAtStart(project.response.damping);
    if (!beta) throw Error("response.damping: \"Damping\" must be a number");
    inField("response",
            [&] { computeResponseSpectra(state, *beta, state.quakeCount, project.response.quantity, progress); });
    result.responseExport = responseSpectrumTable(state);

    // The comparison window: "Calculate" and "Export".
    ScalingInputs inputs;
    inputs.beta = *beta;
    inputs.rule = project.comparison.rule;
    inputs.tx = tx;
    inputs.ty = ty;
    inputs.saScale = leadingNumber(project.comparison.saScale);
    inputs.tStart = project.comparison.tStart;
    inputs.tEnd = project.comparison.tEnd;
    const ScalingResult scaled = inField("comparison", [&] {
        return scaleToTarget(state, inputs, [&](ProjectState& work, double b) {
            computeResponseSpectra(work, b, work.quakeCount, SpectrumQuantity::PseudoAcceleration, progress);
        });
    });
    result.comparisonExport = comparisonTable(state, scaled.spectra, inputs.rule);
    result.scaleFactor = scaled.factor;
    // The summary: the first pass's search, with where its largest ratio lies.
    result.largestRatio = scaled.search.largestRatio;
    result.governingPeriod = scaled.search.governingIndex * state.specStep;
    result.searchStart = scaled.search.firstIndex * state.specStep;
    result.searchEnd = scaled.search.lastIndex * state.specStep;
    result.lowestRatio = lowestRatioText(scaled.lowest, state.specStep);
    return result;
}

}  // namespace quelvar
