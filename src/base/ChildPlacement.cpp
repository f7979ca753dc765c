#include "base/ChildPlacement.h"

#include "text/Numbers.h"

namespace quelvar {

ChildPosition childPosition(double mainWidth, double mainHeight, double childWidth, double childHeight) {
    // C++ integer division truncates toward zero, as the placement rule asks.
    return {toInt32(mainHeight - 1000 - childHeight) / 2, toInt32(mainWidth - 3800 - childWidth) / 2};
}

}  // namespace quelvar
