#pragma once
// `quelvar select PROJECT FOLDER [--count N] [--per-event K] [--factor MIN:MAX]
// [--duration MIN:MAX] [--out DIR]`: the best pairs of a folder of records for the target, rule
// and measure of a project's suite, without windows.

#include "base/ProgressSink.h"
#include "base/WorkerPool.h"
#include "project/ProjectFile.h"
#include "scaling/SuiteSelection.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quelvar {

// The project with its suite's pairs replaced by the marked candidates, in rank order, their file
// references made as they stand now (makeFileRef), all used; the rest of the project as it was.
// Throws quelvar::Error for a project without a suite section, or a file that cannot be read.
ProjectFile projectWithSelection(const ProjectFile& project, const SuiteSelection& selection);

// The text of `quelvar select --help`.
std::string selectCommandHelp();

// Runs the command on `args`, the arguments after "select": the selection over FOLDER for the
// suite of PROJECT (settings as projectSuiteSettings gives them), then writes
// `<project>-candidates.txt` (selectionTable) and `<project>-selected.quelvar` (the project with
// the chosen suite) into DIR or beside the project file, and prints the chosen pairs on `out`.
// Never writes over the project it read. Returns 0 when the selection ran, 1 when it failed
// (reported on `err`), 2 for arguments that cannot be used.
int runSelectCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     const std::optional<std::filesystem::path>& cacheFolder = selectionCacheFolder());

}  // namespace quelvar
