#pragma once
// The report of a record scaling run ("Report…" of "Spec-Comparing", `quelvar scale --report`):
// the project's files and boxes, the scale factor and where it was found, the target and scaled
// spectra as a diagram and as a table at the grid's periods.

#include "project/ProjectFile.h"
#include "project/ScalingRun.h"
#include "ui/Report.h"

#include <filesystem>

namespace quelvar {

// The program's version as "1.0.0", for a report's first page.
QString reportVersion();

// The report of `run`, the result of `project`. `projectPath` is the saved project file (its name
// is the footer); empty for a project not saved.
Report scalingReport(const ProjectFile& project, const ScalingRunResult& run, const std::filesystem::path& projectPath);

// Writes the report of `run` to the PDF `pdf`, starting the offscreen platform when no application
// runs. Throws quelvar::Error when it cannot be written.
void writeScalingReport(const ProjectFile& project, const ScalingRunResult& run, const std::filesystem::path& projectPath,
                        const std::filesystem::path& pdf);

}  // namespace quelvar
