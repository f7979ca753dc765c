#pragma once
// `quelvar scale PROJECT... [--out DIR] [--report FILE.pdf]`: the record scaling workflow of saved projects, run from
// the command line without windows.

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace quelvar {

struct ProjectFile;
struct ScalingRunResult;

// Writes the PDF report of a project's run (`quelvar scale --report`); the program passes the
// window kit's writer, as the core draws no pages. Throws with the reason when it cannot.
using ScaleReportWriter = std::function<void(const ProjectFile& project, const ScalingRunResult& run,
                                             const std::filesystem::path& projectPath, const std::filesystem::path& pdf)>;

// The text of `quelvar scale --help`.
std::string scaleCommandHelp();

// Runs the command on `args`, the arguments after "scale". For each project, in the order given,
// writes `<project>-response.txt` (the response spectrum export) and `<project>-comparison.txt`
// (the comparison export), <project> being the project file's name without ".quelvar", into DIR
// or beside the project file, and prints its summary on `out`; a project that fails is reported
// on `err`, naming the field, and the others still run. Returns 0 when every project ran, 1 when
// one failed, 2 for arguments that cannot be used (nothing runs then). `--report FILE.pdf` (one
// project only) also writes the run's report through `report`; a run that fails writes none.
int runScaleCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const ScaleReportWriter& report = {});

}  // namespace quelvar
