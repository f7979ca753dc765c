#pragma once
// Window geometry is given in twips (1/1440 inch); the screen counts 15 twips to a pixel.

#include <cmath>

namespace quelvar {

constexpr int twipsPerPixel = 15;

// A place in twips: left, top, width, height.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Pixels for a length in twips, rounded to the nearest pixel.
inline int twips(double n) { return static_cast<int>(std::lround(n / twipsPerPixel)); }

}  // namespace quelvar
