#pragma once
// The text table of a pair's spectra, as `quelvar spectrum` prints it and the "Pair Spectra"
// window exports it.

#include "spectra/PairSpectra.h"

#include <string>

namespace quelvar {

// A header line naming each column with its unit ("T(s)", then one column per measure, e.g.
// "rotd50 psa(g)", with "rotd100 angle(deg)" after RotD100 and "gmroti50 angle(deg)" after
// GMRotI50), then one row per period; numbers in the shortest text that reads back to the same
// double (roundTripText: shortestText's 15 digits do not always), columns separated by one tab,
// lines ended by CR LF as every text file the program writes. Throws quelvar::Error for spectra
// whose columns do not hold one value per period, or that lack an angle of a measure they list.
std::string pairSpectraTable(const PairSpectra& spectra, PairQuantity quantity);

}  // namespace quelvar
