#pragma once
// The text table that the response spectrum window exports: the six record series and the six
// response spectra side by side.

#include "base/ProjectState.h"

#include <string>
#include <string_view>

namespace quelvar {

// Header line of the table (208 characters, without its line end).
extern const std::string_view responseSpectrumHeader;

// The whole export text: the header, then for r = 1 to M (M = the largest lastLineOf over
// earthquakes 1 to quakeCount, 0 when there is none) accX1[r], accY1[r], accX2[r], accY2[r],
// accX3[r], accY3[r], respX1[r] ... respY3[r], each "0.00000000" and joined by four spaces; an
// index beyond an array's end gives 0. Every line ends with CR LF.
std::string responseSpectrumTable(const ProjectState& state);

}  // namespace quelvar
