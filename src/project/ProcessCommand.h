#pragma once
// `quelvar process FILE [options]`: one component of a record processed (baseline, taper,
// Butterworth filter, integration) from the command line without windows.

#include <ostream>
#include <string>
#include <vector>

namespace quelvar {

// The text of `quelvar process --help`.
std::string processCommandHelp();

// Runs the command on `args`, the arguments after "process": reads the record, processes it
// (processRecord) and writes the processed acceleration in g, one value per line under the line
// that says what was done (describeSteps), on `out` or into the file of --out; the velocity and
// displacement into the files of --velocity and --displacement. Each file is replaced only by a
// complete new one, and none is written when the record cannot be read or processed. Messages go to `err`. Returns 0 when
// everything was written, 1 for a file or record that cannot be used (or steps its time step
// refuses), 2 for arguments that cannot be used (nothing is read then).
int runProcessCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quelvar
