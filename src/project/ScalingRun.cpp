#include "project/ScalingRun.h"

#include "base/Error.h"
#include "processing/ProcessedLines.h"
#include "records/RecordFile.h"
#include "scaling/ScalingWorkflow.h"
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

RecordTable processedProjectRecord(RecordTable table, const RecordInfo& info, const ProjectEarthquake& quake,
                                   const std::optional<ProcessingSteps>& steps, const std::string& field) {
    if (!steps) return table;
    return inField(field, [&] {
        const std::optional<LineRange> lines = lineRange(leadingNumber(quake.firstLine), leadingNumber(quake.lastLine));
        if (!lines) throw Error(lineRangeError);
        const std::optional<std::string> unit = knownUnit(info.unit);
        const ProcessedLines processed =
            processLines(table, *lines, leadingNumber(quake.timeStep), unit ? *unit : "g", *steps);
        return withProcessedLines(table, *lines, processed.samples);
    });
}

QuakeInputs projectQuakeInputs(const ProjectEarthquake& quake, std::string fileX, std::string fileY) {
    return {quake.maxValue, quake.scalingFactor, quake.firstLine, quake.lastLine,
            quake.timeStep, std::move(fileX),    std::move(fileY)};
}

DesignInputs projectDesignInputs(const ProjectDesign& design) {
    DesignInputs inputs{design.soil,
                        design.hazard,
                        leadingNumber(design.a),
                        leadingNumber(design.step),
                        leadingNumber(design.tEnd),
                        leadingNumber(design.step),
                        std::nullopt};
    if (design.file) inputs.file = design.file->resolved;
    return inputs;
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
    for (int n = 1; n <= state.quakeCount; ++n) {
        const ProjectEarthquake& e = project.earthquakes[std::size_t(n - 1)];
        const std::string field = "earthquakes[" + std::to_string(n) + "]";
        state.quakeIndex = n;
        RecordInfo xInfo, yInfo;
        RecordTable x = readProjectRecord(e.x, state.dataFirstLine, nullptr, xInfo, field + ".x");
        RecordTable y = readProjectRecord(e.y, state.dataFirstLine, &xInfo, yInfo, field + ".y");
        // The processing steps of the "Process…" window, on the records as read.
        x = processedProjectRecord(std::move(x), xInfo, e, e.processingX, field + ".x.processing");
        y = processedProjectRecord(std::move(y), yInfo, e, e.processingY, field + ".y.processing");
        result.records.push_back(xInfo);
        result.records.push_back(yInfo);
        state.componentTag = "Z";
        const QuakeInputs inputs = projectQuakeInputs(e, e.x.resolved, e.y.resolved);
        try {
            takeQuakeStep(state, n, x, y, xInfo, yInfo, inputs);
        } catch (const InputError& error) {
            throw Error(field + "." + error.field + ": " + error.what());
        } catch (const std::exception& error) {
            throw Error(field + ": " + error.what());
        }
        state.componentTag = "X";
    }
    state.quakeIndex = state.quakeCount;
    state.componentTag = "Z";

    // "Standard": "Show Diagram" (or "From File") and "Next".
    const DesignInputs design = projectDesignInputs(project.design);
    inField(design.file ? "design.file" : "design", [&] { designStep(state, design); });

    // The response spectrum window: "Calculate" and "Export".
    const std::optional<double> beta = numberAtStart(project.response.damping);
    if (!beta) throw Error("response.damping: \"Damping\" must be a number");
    inField("response", [&] { spectraStep(state, *beta, project.response.quantity, progress); });
    result.responseExport = responseSpectrumTable(state);

    // The comparison window: "Calculate" and "Export".
    const ScalingInputs inputs =
        comparisonInputs(state, *beta, project.comparison.rule, leadingNumber(project.comparison.saScale),
                         project.comparison.tStart, project.comparison.tEnd);
    const ScalingResult scaled = inField("comparison", [&] { return comparisonStep(state, inputs, progress); });
    result.comparisonExport = comparisonTable(state, scaled.spectra, inputs.rule);
    result.scaleFactor = scaled.factor;
    result.spectra = scaled.spectra;
    // The summary: the first pass's search, with where its largest ratio lies.
    result.largestRatio = scaled.search.largestRatio;
    result.governingPeriod = scaled.search.governingIndex * state.specStep;
    result.searchStart = scaled.search.firstIndex * state.specStep;
    result.searchEnd = scaled.search.lastIndex * state.specStep;
    result.lowestRatio = lowestRatioText(scaled.lowest, state.specStep);
    return result;
}

}  // namespace quelvar
