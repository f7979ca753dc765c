#pragma once
// The processing steps over the lines of a record as the record window holds it (its table, in
// the unit its file names), for the "Process…" window, the opening of a project and the run
// without windows alike.

#include "processing/RecordProcessing.h"
#include "records/RecordFile.h"

#include <string>
#include <vector>

namespace quelvar {

struct ProcessedLines {
    ProcessedRecord record;       // in g, cm/s and cm
    std::vector<double> samples;  // the processed acceleration of the lines, in the record's unit
};

// The samples of lines `lines` of `file`, a record in the canonical unit `unit` (knownUnit), taken
// to g (gPerUnit), processed with `steps` at time step dt (s), and the processed acceleration taken
// back to the record's unit. Throws quelvar::Error for lines that do not lie within the record and
// for what processRecord refuses.
ProcessedLines processLines(const RecordTable& file, const LineRange& lines, double dt, const std::string& unit,
                            const ProcessingSteps& steps);

}  // namespace quelvar
