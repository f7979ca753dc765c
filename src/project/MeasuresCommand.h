#pragma once
// `quelvar measures FILE... [options]`: the intensity measures of records from the command line
// without windows.

#include <ostream>
#include <string>
#include <vector>

namespace quelvar {

// The text of `quelvar measures --help`.
std::string measuresCommandHelp();

// Runs the command on `args`, the arguments after "measures": measures every component of each
// file (or the one of --component) and writes their table (measuresTable), one row per file and
// component, on `out` or into the file of --out, replaced only by a complete new one. Messages go
// to `err`. Returns 0 when the table was written, 1 for a file or record that cannot be used (the
// message names it), 2 for arguments that cannot be used (nothing is read then).
int runMeasuresCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quelvar
