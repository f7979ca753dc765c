// The value axes of a diagram drawn to scale (linear or logarithmic) on any values: the scale, its
// decade labels and the marks of both strips.
// Input: flags (one byte: logarithmic, a decade below), the headroom, the decades, the zoom and the
// scroll value (one byte each, picked from lists or taken modulo), then the values as raw doubles.

#include "FuzzInput.h"

#include "plot/ValueAxes.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    using fuzz::require;
    if (size > 8 * 64 + 8) return 0;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    fuzz::ByteReader in(data, size);
    const std::uint8_t flags = in.byte();
    const double headroom = in.pick({1.0, 1.2, 1.5, 0.0, -1.0, 1e300, nan, inf});
    const int decades = in.pick({0, 1, 4, 5, 30, -2, 1000});
    const int zoom = 1 + in.byte() % 10;
    const int scroll = in.byte() % (scrollMaximum(zoom) + 1);
    std::vector<double> values;
    while (in.remaining() >= 8) values.push_back(in.rawDouble());

    const AxisScale scale = flags & 1 ? logarithmicAxis(values, headroom, decades, flags & 2)
                                      : linearAxis(values, std::isfinite(headroom) ? headroom : 1.2);
    require(std::isfinite(scale.low) && std::isfinite(scale.high), "the axis has finite ends");
    require(scale.high > scale.low, "the axis runs upwards");
    if (scale.logarithmic) require(scale.low > 0, "a logarithmic axis starts above 0");
    const double range = scale.userMax();
    require(range > 0, "the axis has a length");
    for (double v : values) {
        const double u = scale.user(v);
        if (std::isfinite(u) && v >= scale.low && v <= scale.high)
            require(u >= -1e-9 * range && u <= range * (1 + 1e-9), "a value of the axis stands on it");
    }

    const std::vector<ScaleLabel> labels = decadeLabels(scale);
    require(labels.size() <= 9 * 700, "the decades are bounded");
    for (std::size_t k = 1; k < labels.size(); ++k) require(labels[k].value > labels[k - 1].value, "labels rise");

    const XStripPlace place{9165, 9165, 0};
    const auto width = [](const std::string& text) { return 60.0 * double(text.size()); };
    for (const AxisMark& mark : valueXAxis(scale, zoom, scroll, width, place)) {
        require(std::isfinite(mark.tickX1) && mark.tickX1 >= -0.5 && mark.tickX1 <= 9165.5, "x ticks on the strip");
        require(mark.textLeft >= 0, "x labels start on the strip");
        if (!mark.text.empty()) require(width(mark.text) > 9165 || mark.textLeft + width(mark.text) <= 9165 + 1e-6,
                                        "x labels end on the strip");
    }
    for (const AxisMark& mark : valueYAxis(scale, 2565, 200, 540, 660))
        require(std::isfinite(mark.tickY1) && std::isfinite(mark.textTop), "y marks are placed");
    return 0;
}
