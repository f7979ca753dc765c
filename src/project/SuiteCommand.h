#pragma once
// `quelvar suite PROJECT... [--out DIR]`: the record suites of saved projects, run from the
// command line without windows, with the exports the "Record Suite" window writes.

#include "base/ProgressSink.h"
#include "base/WorkerPool.h"
#include "project/ProjectFile.h"
#include "scaling/RecordSuite.h"

#include <ostream>
#include <string>
#include <vector>

namespace quelvar {

// The suite's pairs as the project holds them, not loaded: the resolved files, what the user said
// about each (the component of a file of several included), used or not.
std::vector<SuitePair> projectSuitePairs(const ProjectSuite& suite);

// The suite's settings with a file target's points read from its file (readFileSpectrum; its
// `outside` as the project holds it). Throws quelvar::Error naming "suite.target.file" for a file
// that cannot be read.
SuiteSettings projectSuiteSettings(const ProjectSuite& suite);

// A project's suite run as the window runs it: every pair loaded (loadSuitePair), runSuite, and
// the two exports.
struct ProjectSuiteRun {
    std::vector<SuitePair> pairs;  // loaded
    SuiteResult result;
    std::string table;         // suiteTable
    std::string spectraTable;  // suiteSpectraTable
};

// Throws quelvar::Error for a project without a suite section, and naming the pair
// ("suite.pairs[2]: ...") for a record that cannot be loaded or the section ("suite: ...") for
// settings the run refuses.
ProjectSuiteRun runProjectSuite(const ProjectFile& project, ProgressSink& progress, WorkerPool& pool);

// The text of `quelvar suite --help`.
std::string suiteCommandHelp();

// Runs the command on `args`, the arguments after "suite". For each project, in the order given,
// writes `<project>-suite.txt` (the pair table) and `<project>-suite-spectra.txt` (the spectra),
// <project> being the project file's name without ".quelvar", into DIR or beside the project
// file, and prints its verdict on `out`; a project that fails is reported on `err`, naming the
// field, and the others still run. Returns 0 when every project ran, 1 when one failed, 2 for
// arguments that cannot be used (nothing runs then).
int runSuiteCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quelvar
