#pragma once
// Window geometry is given in twips (1/1440 inch); the screen counts 15 twips to a pixel.

#include <cmath>

namespace quelvar {

constexpr int twipsPerPixel = 15;

// Pixels for a length in twips, rounded to the nearest pixel.
inline int twips(double n) { return static_cast<int>(std::lround(n / twipsPerPixel)); }

}  // namespace quelvar
