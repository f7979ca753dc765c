#pragma once
// Where a child window of the record scaling workflow is placed in the main window.

#include <cstdint>

namespace quelvar {

struct ChildPosition {
    std::int32_t top = 0;   // twips
    std::int32_t left = 0;  // twips
};

// Centres a child in the main window, sizes in twips: top = (main height - 1000 - child height) \ 2,
// left = (main width - 3800 - child width) \ 2, where "\" first rounds its operand to a whole number
// (halves to even) and then truncates the quotient toward zero. Negative positions stay negative.
ChildPosition childPosition(double mainWidth, double mainHeight, double childWidth, double childHeight);

}  // namespace quelvar
