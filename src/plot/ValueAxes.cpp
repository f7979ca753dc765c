#include "plot/ValueAxes.h"

#include "text/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quelvar {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr int largestExponent = 300;  // powers of ten beyond this are not drawn

// The largest and the smallest finite value of at least `least`; none (0) when there is none.
std::pair<double, double> positiveRange(const std::vector<double>& values, double least) {
    double smallest = 0, largest = 0;
    for (double v : values) {
        if (!std::isfinite(v) || !(v >= least)) continue;
        if (smallest == 0 || v < smallest) smallest = v;
        largest = std::max(largest, v);
    }
    return {smallest, largest};
}

double power(int exponent) { return std::pow(10.0, exponent); }

}  // namespace

double AxisScale::user(double v) const {
    if (!std::isfinite(v)) return nan;
    if (!logarithmic) return v - low;
    if (!(v > 0) || !(low > 0)) return nan;
    return std::log10(v) - std::log10(low);
}

double AxisScale::value(double u) const { return logarithmic ? std::pow(10.0, std::log10(low) + u) : low + u; }

double AxisScale::userMax() const { return logarithmic ? std::log10(high) - std::log10(low) : high - low; }

AxisScale linearAxis(const std::vector<double>& values, double headroom) {
    double largest = 0;
    for (double v : values)
        if (std::isfinite(v)) largest = std::max(largest, v);
    AxisScale scale;
    const double top = largest * (headroom > 0 && std::isfinite(headroom) ? headroom : 1);
    scale.high = top > 0 && std::isfinite(top) ? top : largest > 0 ? largest : 1;
    return scale;
}

AxisScale logarithmicAxis(const std::vector<double>& values, double headroom, int decades, bool decadeBelow) {
    // Values below 1E-300 are drawn as 0 would be: their powers of ten are not labelled.
    auto [smallest, largest] = positiveRange(values, power(-largestExponent));
    AxisScale scale;
    scale.logarithmic = true;
    scale.low = 0.1;
    scale.high = 1;
    if (!(largest > 0)) return scale;
    double top = largest * (headroom > 0 && std::isfinite(headroom) ? headroom : 1);
    if (!std::isfinite(top)) top = largest;
    double bottom = smallest;
    if (decadeBelow) bottom = power(std::clamp(int(std::floor(std::log10(smallest) + 1e-12)), -largestExponent, largestExponent));
    if (decades > 0) bottom = std::max(bottom, top / power(decades));
    // A lone value, or values too close for a length of axis: a decade around them.
    if (!(std::log10(top) - std::log10(bottom) > 1e-3)) {
        scale.high = std::isfinite(top * std::sqrt(10.0)) ? top * std::sqrt(10.0) : top;
        bottom = scale.high / 10;
    } else {
        scale.high = top;
    }
    scale.low = bottom;
    return scale;
}

namespace {

// The powers of ten from the one at or below `low` to the one at or above `high`.
std::pair<int, int> exponents(const AxisScale& scale) {
    return {int(std::floor(std::log10(scale.low) + 1e-9)), int(std::ceil(std::log10(scale.high) - 1e-9))};
}

bool within(const AxisScale& scale, double v) {
    return std::isfinite(v) && v >= scale.low * (1 - 1e-9) && v <= scale.high * (1 + 1e-9);
}

bool usableLog(const AxisScale& scale) {
    return scale.logarithmic && scale.low > 0 && scale.high > scale.low && std::isfinite(scale.high);
}

}  // namespace

std::vector<ScaleLabel> decadeLabels(const AxisScale& scale) {
    std::vector<ScaleLabel> labels;
    if (!usableLog(scale)) return labels;
    const auto [bottom, top] = exponents(scale);
    const double span = scale.userMax();
    const std::vector<int> mantissas = span < 1 ? std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}
                                       : span <= 2 ? std::vector<int>{1, 2, 5}
                                                   : std::vector<int>{1};
    for (int e = bottom; e <= top; ++e) {
        for (int m : mantissas) {
            const double v = m * power(e);
            if (within(scale, v)) labels.push_back({v, shortestText(v)});
        }
    }
    return labels;
}

std::vector<double> decadeTicks(const AxisScale& scale) {
    std::vector<double> ticks;
    if (!usableLog(scale)) return ticks;
    const auto [bottom, top] = exponents(scale);
    const std::vector<ScaleLabel> labels = decadeLabels(scale);
    for (int e = bottom; e <= top; ++e) {
        for (int m = 2; m <= 9; ++m) {
            const double v = m * power(e);
            const bool labelled =
                std::any_of(labels.begin(), labels.end(), [v](const ScaleLabel& l) { return l.value == v; });
            if (within(scale, v) && !labelled) ticks.push_back(v);
        }
    }
    return ticks;
}

std::vector<AxisMark> valueXAxis(const AxisScale& scale, int zoom, int scrollValue, const TextWidth& textWidth,
                                 const XStripPlace& place) {
    std::vector<AxisMark> marks;
    const double range = scale.userMax();
    if (!(range > 0) || !std::isfinite(range)) return marks;
    const double width = surfaceWidth(zoom);
    const double o = double(scrollUnit) * scrollValue;
    const auto at = [&](double value) { return place.shift + scale.user(value) / range * width - o; };
    const auto onStrip = [&](double x) { return std::isfinite(x) && x >= -0.5 && x <= place.stripWidth + 0.5; };
    const auto labelled = [&](double value, std::string text) {
        AxisMark mark;
        mark.text = std::move(text);
        const double w = textWidth(mark.text);
        mark.tickX1 = mark.tickX2 = at(value);
        mark.tickY1 = 0;
        mark.tickY2 = 100;
        mark.penWidth = 2;
        mark.textLeft = std::clamp(mark.tickX1 - w / 2, 0.0, std::max(0.0, place.stripWidth - w));
        mark.textTop = 100;
        return mark;
    };

    if (scale.logarithmic) {
        for (ScaleLabel& label : decadeLabels(scale)) {
            AxisMark mark = labelled(label.value, std::move(label.text));
            if (onStrip(mark.tickX1)) marks.push_back(std::move(mark));
        }
        for (double value : decadeTicks(scale)) {
            AxisMark mark;
            mark.tickX1 = mark.tickX2 = at(value);
            mark.tickY1 = 0;
            mark.tickY2 = 60;
            if (onStrip(mark.tickX1)) marks.push_back(std::move(mark));
        }
        return marks;
    }
    // The part of the axis the plot window shows.
    const double low = scale.value(o / width * range);
    const double high = scale.value(std::min(range, (o + place.plotWindowWidth) / width * range));
    const double length = (high - low) / range * width;
    for (ScaleLabel& label :
         sideBySideScaleLabels(low, high, length, textWidth, 60, formatPattern(scale.high, 2))) {
        AxisMark mark = labelled(label.value, std::move(label.text));
        if (onStrip(mark.tickX1)) marks.push_back(std::move(mark));
    }
    return marks;
}

std::vector<AxisMark> valueYAxis(const AxisScale& scale, double stripHeight, double labelHeight, double tickX1,
                                 double tickX2) {
    std::vector<AxisMark> marks;
    const double range = scale.userMax();
    if (!(range > 0) || !std::isfinite(range) || !(stripHeight > 0)) return marks;
    const auto at = [&](double value) { return stripHeight - scale.user(value) / range * stripHeight; };
    const auto add = [&](double value, std::string text, double x1) {
        AxisMark mark;
        mark.tickY1 = mark.tickY2 = at(value);
        if (!std::isfinite(mark.tickY1)) return;
        mark.tickX1 = x1;
        mark.tickX2 = tickX2;
        mark.text = std::move(text);
        mark.textLeft = 0;
        mark.textTop = mark.tickY1 - labelHeight / 2;
        marks.push_back(std::move(mark));
    };
    if (scale.logarithmic) {
        for (ScaleLabel& label : decadeLabels(scale)) add(label.value, std::move(label.text), tickX1);
        for (double value : decadeTicks(scale)) add(value, {}, (tickX1 + tickX2) / 2);
        return marks;
    }
    const double step = scaleStep(scale.low, scale.high, stripHeight, labelHeight);
    for (ScaleLabel& label : scaleLabels(scale.low, scale.high, step)) add(label.value, std::move(label.text), tickX1);
    return marks;
}

}  // namespace quelvar
