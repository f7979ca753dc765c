#pragma once
// `quelvar scale PROJECT... [--out DIR]`: the record scaling workflow of saved projects, run from
// the command line without windows.

#include <ostream>
#include <string>
#include <vector>

namespace quelvar {

// The text of `quelvar scale --help`.
std::string scaleCommandHelp();

// Runs the command on `args`, the arguments after "scale". For each project, in the order given,
// writes `<project>-response.txt` (the response spectrum export) and `<project>-comparison.txt`
// (the comparison export), <project> being the project file's name without ".quelvar", into DIR
// or beside the project file, and prints its summary on `out`; a project that fails is reported
// on `err`, naming the field, and the others still run. Returns 0 when every project ran, 1 when
// one failed, 2 for arguments that cannot be used (nothing runs then).
int runScaleCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quelvar
