#pragma once
// Where the target displacement window reads D, F, dyT and Kis at every Calculate: the
// T-effective window while it is open.

#include "pushover/TargetDisplacement.h"

namespace quelvar {

class TEffectiveSource {
public:
    virtual ~TEffectiveSource() = default;
    // D and F of the latest search and the texts of txtXC2 and txtKi, as they stand now.
    virtual TEffectiveValues tEffectiveValues() const = 0;
};

}  // namespace quelvar
