#pragma once
// `quelvar spectrum FILE_X [FILE_Y] [options]`: the response spectra of a record or of a pair of
// horizontal components, as the strong-motion databases publish them, from the command line
// without windows.

#include <ostream>
#include <string>
#include <vector>

namespace quelvar {

// The text of `quelvar spectrum --help`.
std::string spectrumCommandHelp();

// Runs the command on `args`, the arguments after "spectrum": reads the record(s), computes the
// spectra of the measures asked for (computePairSpectra) and writes their table
// (pairSpectraTable) on `out`, or into the file of --out, replaced only by a complete new one.
// Messages go to `err`. Returns 0 when the table was written, 1 for a file or record that cannot
// be used (the message names it and the line; a file of several components without --component
// lists them), 2 for arguments that cannot be used (nothing is read then).
int runSpectrumCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quelvar
