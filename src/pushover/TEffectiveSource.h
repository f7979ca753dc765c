#pragma once
// What the T-effective window and the target displacement window pass each other: the values
// the target displacement window reads at every Calculate, and the texts the T-effective window
// hands to it.

#include "pushover/TargetDisplacement.h"

#include <optional>
#include <string>

namespace quelvar {

// What "Calculate Target Displacement" hands to the target displacement window: the texts its
// boxes receive. A value without text leaves that box's text as it is.
struct TargetHandOver {
    std::string te;                              // its Te box (Text7): txtTEF unchanged
    std::optional<std::string> dy;               // its dy box (Text16): X Yeld rounded to 2 decimals
    std::optional<std::string> alpha;            // its alpha-e box (Text15): alfa1 rounded to 2 decimals
    std::optional<std::string> vy;               // its Vy box (Text17): Y Yeld rounded to 2 decimals
    std::optional<std::string> maxDisplacement;  // its largest displacement box (Text18), rounded to 2 decimals
};

// Where the target displacement window reads D, F, dyT and Kis at every Calculate: the
// T-effective window while it is open.
class TEffectiveSource {
public:
    virtual ~TEffectiveSource() = default;
    // D and F of the latest search and the texts of txtXC2 and txtKi, as they stand now.
    virtual TEffectiveValues tEffectiveValues() const = 0;
};

}  // namespace quelvar
