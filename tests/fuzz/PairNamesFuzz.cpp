// The names of the pair spectra's measures, quantities and refinements on any text: a name is
// read in any letter case and gives back its own name; every other text gives none.
// Input: the whole input is the text, also cut at each comma as a measure list is.

#include "FuzzInput.h"

#include "spectra/PairSpectra.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace quelvar {
namespace {

using fuzz::require;

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

void checkName(std::string_view text) {
    const std::string lower = lowerCase(text);
    if (const auto measure = pairMeasureFromName(text)) {
        require(pairMeasureName(*measure) == lower, "a measure read gives back the text in lower case");
        require(pairMeasureFromName(pairMeasureName(*measure)) == measure, "a measure's name reads back");
    }
    if (const auto quantity = pairQuantityFromName(text)) {
        require(pairQuantityName(*quantity) == lower, "a quantity read gives back the text in lower case");
        require(!pairQuantityUnit(*quantity).empty(), "every quantity has a unit");
    }
    if (const auto refine = shortPeriodsFromName(text))
        require(shortPeriodsName(*refine) == lower, "a refinement read gives back the text in lower case");
    for (const char* name : {"x", "y", "srss", "larger", "geomean", "rotd00", "rotd50", "rotd100", "gmrotd50",
                             "gmroti50"})
        if (lower == name) require(pairMeasureFromName(text).has_value(), "every measure's name is read");
}

}  // namespace
}  // namespace quelvar

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    quelvar::checkName(text);
    for (std::size_t begin = 0; begin <= text.size();) {
        const std::size_t comma = std::min(text.find(',', begin), text.size());
        quelvar::checkName(text.substr(begin, comma - begin));
        begin = comma + 1;
    }
    return 0;
}
