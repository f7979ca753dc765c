#pragma once
// The record scaling workflow of a project without windows: the records read and built as the
// record window builds them, the design spectrum as "Standard" builds it, the response spectra
// and their export as the response spectrum window computes and writes them, and the scale
// factor and comparison export as the comparison window finds and writes them, in that order and
// through the same core procedures.

#include "base/ProgressSink.h"
#include "base/ProjectState.h"
#include "project/ProjectFile.h"
#include "records/QuakeSteps.h"  // handedOnTarget, the targets the spectrum windows are handed
#include "records/RecordFormats.h"
#include "scaling/ScalingWorkflow.h"

#include <string>

namespace quelvar {

struct ScalingRunResult {
    std::string responseExport;    // the response spectrum window's export, byte for byte
    std::string comparisonExport;  // the comparison window's export after "Calculate", byte for byte
    double scaleFactor = 1;        // the factor applied: the smallest two decimals not below the largest ratio
    double largestRatio = 1;       // the largest target / average ratio of the first pass, at least 1
    // The period (s) where that ratio was found; 0 when the average reaches the target over the
    // whole range (the factor is 1 then).
    double governingPeriod = 0;
    // The first and last period (s) of the grid that the search looked at.
    double searchStart = 0, searchEnd = 0;
    // The lowest ratio of the scaled average to the target over the range searched, as the
    // comparison window says it ("lowest 1.000 at 1.49 s").
    std::string lowestRatio;
    ProjectState state;  // the state as the comparison window leaves it
    ComparisonSpectra spectra;  // the combined, average and target spectra of the scaled records
    // What the files said about each record, earthquake by earthquake: X then Y.
    std::vector<RecordInfo> records;
};

// One record of a project as the record window reads it: a file in a recognised layout gives the
// component `ref.component` names (the only one of a file of one component), any other file is
// read one value per line with the peak search below dataFirstLine. `x` is the earthquake's X
// record when this is its Y record: the two must match in time step and points. Throws
// quelvar::Error naming `field` for a file that cannot be read or a component that is not in it.
RecordTable readProjectRecord(const ProjectFileRef& ref, double dataFirstLine, const RecordInfo* x, RecordInfo& info,
                              const std::string& field);

// The table of a record of a project with its processing steps applied over the earthquake's
// lines and time step, as "Apply" of the "Process…" window puts it in place; the table itself
// without steps. Throws quelvar::Error naming `field` ("earthquakes[1].x.processing") when the
// steps cannot run on the record.
RecordTable processedProjectRecord(RecordTable table, const RecordInfo& info, const ProjectEarthquake& quake,
                                   const std::optional<ProcessingSteps>& steps, const std::string& field);

// The record window's boxes of earthquake `quake` of a project, its records read from fileX and fileY.
QuakeInputs projectQuakeInputs(const ProjectEarthquake& quake, std::string fileX, std::string fileY);

// The inputs of "Standard" of a project; T start is the step, as its box always shows the text of Step.
DesignInputs projectDesignInputs(const ProjectDesign& design);

// Runs the whole workflow of `project` (read with readProjectFile or readProjectText; the record
// files are read from their resolved paths). Throws quelvar::Error with the reason, naming the
// field where a value of the project is the cause, when a step fails where a window would show
// a message; nothing is written.
ScalingRunResult runScaling(const ProjectFile& project, ProgressSink& progress);

}  // namespace quelvar
