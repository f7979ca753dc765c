#include "base/ChildPlacement.h"

#include "base/Error.h"

#include <cmath>

namespace quelvar {

namespace {

// The operand of "\": rounded to a whole number, halves to even (the default rounding of
// nearbyint), and within the integer range.
std::int32_t wholeTwips(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        throw Error("A window size beyond the integer range of twips cannot be placed");
    return static_cast<std::int32_t>(rounded);
}

}  // namespace

ChildPosition childPosition(double mainWidth, double mainHeight, double childWidth, double childHeight) {
    // C++ integer division truncates toward zero, as the placement rule asks.
    return {wholeTwips(mainHeight - 1000 - childHeight) / 2, wholeTwips(mainWidth - 3800 - childWidth) / 2};
}

}  // namespace quelvar
