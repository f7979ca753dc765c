#pragma once
// The axes of a diagram drawn to the scale of its values, linear or logarithmic (a spectrum over
// its periods, log-log as the strong-motion databases draw them): where a value stands on the
// plot surface, and the ticks and labels of the x and y strips of a plot view.

#include "plot/PlotAxes.h"

#include <vector>

namespace quelvar {

// One axis: values from `low` to `high` over user coordinates 0 to userMax(). Linear: low is 0
// and the user coordinate is the value. Logarithmic: the user coordinate is log10(value / low),
// low and high whole powers of ten.
struct AxisScale {
    bool logarithmic = false;
    double low = 0, high = 1;

    // The user coordinate of `value`; NaN for a value a logarithmic axis cannot show (0 or below),
    // so that the curve breaks there.
    double user(double value) const;
    // The value at user coordinate `u`.
    double value(double u) const;
    double userMax() const;
};

// A linear axis from 0 to `headroom` times the largest finite value (the value itself where that
// headroom is not above 0 or would pass the doubles; 1 when no value is above 0).
AxisScale linearAxis(const std::vector<double>& values, double headroom = 1.2);
// A logarithmic axis to `headroom` times the largest finite value above 0, from the smallest such
// value (from the power of ten at or below it where `decadeBelow`), at most `decades` decades
// below the top (no limit for 0); 0.1 to 1 when no value is above 0, a decade around a lone value.
// Values below 1E-300 count as 0 here.
AxisScale logarithmicAxis(const std::vector<double>& values, double headroom, int decades, bool decadeBelow);

// The labelled values of a logarithmic axis: every power of ten within it, and 2 and 5 times each
// where the axis spans at most two decades (any where it spans less than one); decadeTicks gives
// the unlabelled ticks at 2 ... 9 times each power within it.
std::vector<ScaleLabel> decadeLabels(const AxisScale& scale);
std::vector<double> decadeTicks(const AxisScale& scale);

// Where an x strip lies, in twips: the plot window's width, the strip's width, and the surface's 0
// on the strip (the plot window's left less the strip's).
struct XStripPlace {
    double plotWindowWidth = plotBaseWidth;
    double stripWidth = plotBaseWidth;
    double shift = 0;
};

// The x strip of a plot view drawn with drawCurves over scale.userMax() at `zoom`, scrolled to
// `scrollValue`: linear, a 1-2-5 step over the part the plot window shows; logarithmic, the decade
// labels with a short tick at each minor value. Labels are centred on their ticks and held on the
// strip; a tick outside the strip is left out.
std::vector<AxisMark> valueXAxis(const AxisScale& scale, int zoom, int scrollValue, const TextWidth& textWidth,
                                 const XStripPlace& place);

// The y strip of a plot view whose strip spans the surface's height (`stripHeight` twips, the
// value at the bottom edge 0): a 1-2-5 step on a linear axis, the decade labels and minor ticks on
// a logarithmic one; ticks from tickX1 to tickX2, labels centred on their ticks from the strip's
// left edge, each `labelHeight` twips high.
std::vector<AxisMark> valueYAxis(const AxisScale& scale, double stripHeight, double labelHeight, double tickX1,
                                 double tickX2);

}  // namespace quelvar
