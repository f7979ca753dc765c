#pragma once
// The processing steps of a record as one line of text, for the layers that keep them without
// reading them (the record window holds the steps of a record it shows processed): words
// "key=value" separated by blanks, "baseline=velocity-2 taper=0.05 lowCut=0.1 highCut=25 order=4
// causal=0", the numbers in roundTripText so that the steps read back exactly.

#include "processing/RecordProcessing.h"

#include <string>
#include <string_view>

namespace quelvar {

// The text of `steps`; a filter corner that is not set is left out.
std::string stepsText(const ProcessingSteps& steps);

// The steps of a text stepsText wrote. Throws quelvar::Error naming the word for a word that is
// not "key=value" of a known key, or a value that does not read as that key's; the steps are not
// checked against a record (checkProcessingSteps does that).
ProcessingSteps stepsFromText(std::string_view text);

}  // namespace quelvar
