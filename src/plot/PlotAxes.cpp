#include "plot/PlotAxes.h"

#include "text/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quelvar {

namespace {

// Loop ends are compared with this much slack, so that a range of a whole number of units
// (4 s of period, Ymax = 0.3) keeps its last mark although n x step or 10 x Ymax came out a
// hair below the whole number.
constexpr double slack = 1e-9;

// An axis never gets more marks than this; a range that long can only come from a mistyped step.
constexpr int maxMarks = 100000;

double upTo(double end) { return end + slack * std::max(1.0, std::abs(end)); }

}  // namespace

PlotGeometry plotGeometry(PlotLayout layout) {
    PlotGeometry g;
    if (layout == PlotLayout::Record) {
        g.yStrip = {165, 360, 300, 2640};
        g.surfaceLeft = -30;
        g.surfaceTop = 15;
        g.xStrip = {450, 3015, 9165, 285};
        g.readoutWidth = 2940;
    } else {
        g.yStrip = {150, 135, 300, 2865};
        g.surfaceLeft = -45;
        g.surfaceTop = 45;
        g.xStrip = {480, 3015, 9165, 285};
        g.readoutWidth = 2115;
    }
    return g;
}

double seriesPeak(const std::vector<double>& series) {
    double peak = 0;
    for (double v : series) {
        if (std::isfinite(v)) peak = std::max(peak, std::abs(v));
    }
    return peak;
}

ValueRange recordRange(double peakTarget, double peak) {
    const double r = std::isfinite(peakTarget) ? roundHalfEven(peakTarget, 8) : 0;
    if (r > 0 && std::isfinite(1.2 * r)) return {1.2 * r};
    return spectrumRange(peak);
}

ValueRange spectrumRange(double peak) {
    const double yMax = 1.2 * peak;
    if (!(yMax > 0) || !std::isfinite(yMax)) return {1};
    return {yMax};
}

int surfaceWidth(int zoom) { return zoom * plotBaseWidth; }

int scrollMaximum(int zoom) { return toInt32((surfaceWidth(zoom) - plotBaseWidth) / double(scrollUnit)); }

std::vector<AxisMark> xAxisMarks(const XAxisInput& input, const TextWidth& textWidth) {
    std::vector<AxisMark> marks;
    if (!(input.length >= 0) || !std::isfinite(input.length) || !(input.twipsPerUnit > 0) ||
        !std::isfinite(input.twipsPerUnit) || !(input.surfaceWidth > 0))
        return marks;
    double every = 1;
    if (input.thinned) {
        const double l = input.length * 800 / input.surfaceWidth;
        every = roundHalfEven(std::max(l, 1.0), 0);
    }
    const double o = double(scrollUnit) * input.scrollValue;
    const double last = upTo(input.length);
    double h = 0;  // half width of the latest label
    for (int t = 0; t <= last && t < maxMarks; ++t) {
        const double d = roundHalfEven(t * input.twipsPerUnit, 0);
        AxisMark mark;
        if (std::fmod(double(t), every) == 0) {
            mark.text = formatPattern(t, 0);
            h = roundHalfEven(textWidth(mark.text) / 2, 0);
            mark.textLeft = d - h - o;
            mark.textTop = 100;
            mark.penWidth = 2;
        }
        const double x = input.centredTicks ? d - o : d - h - o;
        mark.tickX1 = mark.tickX2 = x;
        mark.tickY1 = 0;
        mark.tickY2 = 100;
        marks.push_back(std::move(mark));
    }
    return marks;
}

std::vector<AxisMark> indexXAxis(PlotLayout layout, std::size_t n, double step, int zoom, int scrollValue,
                                 const TextWidth& textWidth) {
    if (n == 0 || !(step > 0)) return {};
    XAxisInput input;
    input.length = double(n) * step;
    input.surfaceWidth = surfaceWidth(zoom);
    input.twipsPerUnit = input.surfaceWidth / (double(n) * step);
    input.scrollValue = scrollValue;
    input.centredTicks = layout == PlotLayout::Spectrum;
    return xAxisMarks(input, textWidth);
}

namespace {

// floor(value) as a step of at least 1 (also for a value that is not a number).
int atLeastOne(double value) {
    const double g = std::floor(value);
    if (!(g >= 1)) return 1;
    return int(std::min(g, double(maxMarks)));
}

}  // namespace

int recordYLabelStep(double peakValue, double scalingFactor) { return atLeastOne(peakValue / (0.35 / scalingFactor)); }

int spectrumYLabelStep(double scaleA) { return atLeastOne(scaleA / 0.35); }

int tenthsYLabelStep(double yMax) {
    if (!(std::abs(yMax) < 2e9)) return std::numeric_limits<int>::max();
    return toInt32(yMax) + 1;
}

std::vector<AxisMark> recordYAxis(double yMax, int labelStep, double stripWidth, double stripHeight) {
    std::vector<AxisMark> marks;
    if (!(yMax > 0) || !std::isfinite(yMax)) return marks;
    const int g = std::max(labelStep, 1);
    // Strip user coordinates: 0..100 across, -2 Ymax (top) to +2 Ymax (bottom).
    const auto x = [&](double u) { return u / 100 * stripWidth; };
    const auto y = [&](double u) { return (u + 2 * yMax) / (4 * yMax) * stripHeight; };
    const double last = upTo(10 * yMax);
    int count = 0;
    for (double j = std::floor(-10 * yMax + slack); j <= last && count < maxMarks; j += g, ++count) {
        const double value = j / 10;
        AxisMark mark;
        mark.text = formatPattern(value, 1);
        mark.textLeft = 0;
        mark.textTop = y(-2 * value - 0.05);
        mark.tickX1 = x(80);
        mark.tickX2 = x(100);
        mark.tickY1 = mark.tickY2 = y(-2 * value);
        marks.push_back(std::move(mark));
    }
    return marks;
}

std::vector<AxisMark> spectrumYAxis(double yMax, int tickStep, int labelStep, double stripHeight, double plotHeight) {
    std::vector<AxisMark> marks;
    if (!(yMax > 0) || !std::isfinite(yMax)) return marks;
    const int ticks = std::max(tickStep, 1);
    const int labels = std::max(labelStep, 1);
    const double last = upTo(10 * yMax);
    for (int j = 0; j <= last && j / ticks < maxMarks; j += ticks) {
        const double value = j / 10.0;
        const double p = roundHalfEven(value * plotHeight / yMax, 0);
        AxisMark mark;
        if (j % labels == 0) {
            mark.text = formatPattern(value, 1);
            mark.textLeft = 0;
            mark.textTop = stripHeight - (120 + p);
        }
        mark.tickX1 = 200;
        mark.tickX2 = 300;
        mark.tickY1 = mark.tickY2 = stripHeight - p;
        marks.push_back(std::move(mark));
    }
    return marks;
}

std::vector<AxisMark> frequencyAxis(double n, double deltaOmega, double stripWidth, double stripHeight,
                                    const TextWidth& textWidth) {
    std::vector<AxisMark> marks;
    if (!(n > 0) || !(deltaOmega > 0) || !std::isfinite(n * deltaOmega)) return marks;
    const double s = n * deltaOmega;
    const double every = roundHalfEven(std::max(s * 800 / plotBaseWidth, 1.0), 0);
    const double twipsPerIndex = stripWidth / n;
    const auto y = [&](double u) { return (10 - u) / 10 * stripHeight; };
    // The ticks hang from the strip's top and the labels stand below them, so that no tick runs
    // through a label.
    const double tickLength = std::min(100.0, stripHeight);
    const double last = upTo(s);
    double h = 0;  // half width of the latest label, in index units
    for (int t = 0; t <= last && t < maxMarks; ++t) {
        const double c = roundHalfEven(t / deltaOmega, 0);
        AxisMark mark;
        if (std::fmod(double(t), every) == 0) {
            mark.text = formatPattern(t, 0);
            h = roundHalfEven(textWidth(mark.text) / 2 / twipsPerIndex, 0);
            mark.textLeft = (c - h) * twipsPerIndex;
            mark.textTop = tickLength;
            mark.penWidth = 2;
        }
        mark.tickX1 = mark.tickX2 = (c - h) * twipsPerIndex;
        mark.tickY1 = y(10);
        mark.tickY2 = tickLength;
        marks.push_back(std::move(mark));
    }
    return marks;
}

std::vector<AxisMark> amplitudeAxis(double yMax, double stripWidth, double stripHeight, double labelHeight) {
    std::vector<AxisMark> marks;
    if (!(yMax > 0) || !std::isfinite(yMax)) return marks;
    const auto x = [&](double u) { return u / 100 * stripWidth; };
    const auto y = [&](double u) { return (u + yMax) / yMax * stripHeight; };
    const double last = upTo(10 * yMax);
    double freeBelow = std::numeric_limits<double>::infinity();  // top of the latest printed label
    for (double j = std::floor(0.5 * yMax + slack); j <= last && int(marks.size()) < maxMarks; ++j) {
        const double v = j / 10;
        AxisMark mark;
        const double top = y(-v - 0.015);
        if (top + labelHeight <= freeBelow) {
            mark.text = formatPattern(v, 1);
            mark.textLeft = 0;
            mark.textTop = top;
            freeBelow = top;
        }
        mark.tickX1 = x(80);
        mark.tickX2 = x(100);
        mark.tickY1 = mark.tickY2 = y(-v);
        marks.push_back(std::move(mark));
    }
    return marks;
}

YAxisSpan spectrumYSpan(double yMax, double stripHeight, double plotHeight) {
    YAxisSpan span;
    span.low = 0;
    span.high = yMax;
    span.bottomY = stripHeight;
    span.topY = stripHeight - plotHeight;
    span.tickX1 = 200;
    span.tickX2 = 300;
    span.wholeTwips = true;
    return span;
}

YAxisSpan recordYSpan(double yMax, double stripWidth, double stripHeight) {
    YAxisSpan span;
    span.low = -yMax;
    span.high = yMax;
    span.bottomY = stripHeight;
    span.topY = 0;
    span.tickX1 = 0.8 * stripWidth;
    span.tickX2 = stripWidth;
    return span;
}

YAxisSpan amplitudeYSpan(double yMax, double stripWidth, double stripHeight) {
    YAxisSpan span = recordYSpan(yMax, stripWidth, stripHeight);
    span.low = 0;
    return span;
}

namespace {

// A span whose range and heights can place a label.
bool usableSpan(const YAxisSpan& span) {
    return std::isfinite(span.low) && std::isfinite(span.high) && span.high > span.low &&
           std::isfinite(span.high - span.low) && std::isfinite(span.bottomY) && std::isfinite(span.topY) &&
           span.bottomY > span.topY;
}

// The first and last multiple j of `step` with low <= j x step <= high (with the loop slack).
std::pair<double, double> multiplesIn(double low, double high, double step) {
    const double first = std::ceil(low / step - slack);
    const double last = std::floor(high / step + slack);
    return {first, last};
}

// The decimals that write every multiple of `step` exactly: the fewest d with step x 10^d whole.
int decimalsOf(double step) {
    double scaled = step;
    for (int d = 0; d <= 15; ++d, scaled *= 10) {
        const double whole = std::round(scaled);
        if (whole >= 1 && std::abs(scaled - whole) <= 1e-9 * scaled) return d;
    }
    return 16;
}

}  // namespace

bool readableYMarks(const std::vector<AxisMark>& marks, const YAxisSpan& span, double labelHeight) {
    std::vector<double> tops, ticks;
    std::size_t shown = 0;
    for (const AxisMark& mark : marks) {
        if (!mark.text.empty()) {
            tops.push_back(mark.textTop);
            if (mark.tickY1 >= span.topY - 1 && mark.tickY1 <= span.bottomY + 1) ++shown;
        }
        ticks.push_back(mark.tickY1);
    }
    if (shown < 3) return false;
    std::sort(tops.begin(), tops.end());
    for (std::size_t i = 1; i < tops.size(); ++i) {
        if (!(tops[i] - tops[i - 1] >= labelHeight - slack)) return false;
    }
    std::sort(ticks.begin(), ticks.end());
    ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        if (!(ticks[i] - ticks[i - 1] >= minimumTickGap)) return false;
    }
    return true;
}

double scaleStep(double low, double high, double length, double labelHeight) {
    const double range = high - low;
    if (!std::isfinite(low) || !std::isfinite(high) || !(range > 0) || !std::isfinite(range) || !(length > 0) ||
        !std::isfinite(length))
        return 0;
    // Labels of 15 digits cannot tell apart the values of a range narrower than this, and the steps
    // of a range near the smallest doubles lose their digits.
    if (range < 1e-12 * std::max(std::abs(low), std::abs(high)) || range < 1e-290) return 0;
    const auto distance = [](double count) { return count < 4 ? 4 - count : count > 8 ? count - 8 : 0; };
    double best = 0, bestDistance = std::numeric_limits<double>::infinity();
    // From a step giving a hundred labels or more upwards, until at most one label is left.
    for (int e = int(std::floor(std::log10(range))) - 2; e < 400; ++e) {
        for (const double m : {1.0, 2.0, 5.0}) {
            const double step = m * std::pow(10.0, e);
            if (!(step > 0) || !std::isfinite(step)) continue;
            const auto [first, last] = multiplesIn(low, high, step);
            const double count = std::max(0.0, last - first + 1);
            const bool apart = count <= 1 || step / range * length >= labelHeight - slack;
            if (apart && distance(count) < bestDistance) {
                best = step;
                bestDistance = distance(count);
            }
            if (count <= 1) return best == 0 ? step : best;
        }
    }
    return best;
}

std::vector<ScaleLabel> scaleLabels(double low, double high, double step) {
    std::vector<ScaleLabel> labels;
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(low) || !std::isfinite(high)) return labels;
    const auto [first, last] = multiplesIn(low, high, step);
    // Multiples beyond 2^53 cannot be counted one by one (a narrow range far from 0).
    if (!(last - first < 1000) || !(std::abs(first) < 1e15) || !(std::abs(last) < 1e15)) return labels;
    const int decimals = decimalsOf(step);
    const double scale = std::pow(10.0, decimals);
    const double units = std::round(step * scale);  // the step in units of the last decimal
    for (double j = first; j <= last; ++j) {
        // j x units / 10^d keeps 0.3 from coming out as 0.30000000000000004.
        const double value = decimals <= 15 ? j * units / scale : j * step;
        ScaleLabel label;
        label.value = value == 0 ? 0 : value;  // no "-0"
        label.text = decimals <= 8 ? formatPattern(label.value, decimals) : shortestText(label.value);
        labels.push_back(std::move(label));
    }
    return labels;
}

std::vector<ScaleLabel> sideBySideScaleLabels(double low, double high, double length, const TextWidth& textWidth,
                                              double gap, const std::string& sampleText) {
    const auto room = [gap](double widest) { return 1.5 * widest + gap; };
    double needed = room(textWidth(sampleText));
    std::vector<ScaleLabel> labels;
    for (int round = 0; round < 4; ++round) {
        labels = scaleLabels(low, high, scaleStep(low, high, length, needed));
        double widest = 0;
        for (const ScaleLabel& label : labels) widest = std::max(widest, textWidth(label.text));
        if (room(widest) <= needed) break;
        needed = room(widest);
    }
    return labels;
}

std::vector<AxisMark> readableYAxis(std::vector<AxisMark> marks, const YAxisSpan& span, double labelHeight) {
    if (!usableSpan(span) || readableYMarks(marks, span, labelHeight)) return marks;
    const double length = span.bottomY - span.topY;
    const double step = scaleStep(span.low, span.high, length, labelHeight);
    if (!(step > 0)) return marks;
    std::vector<ScaleLabel> labels = scaleLabels(span.low, span.high, step);
    if (labels.empty()) return marks;
    std::vector<AxisMark> stepped;
    for (ScaleLabel& label : labels) {
        double above = (label.value - span.low) / (span.high - span.low) * length;
        if (span.wholeTwips) above = roundHalfEven(above, 0);
        AxisMark mark;
        mark.text = std::move(label.text);
        mark.tickX1 = span.tickX1;
        mark.tickX2 = span.tickX2;
        mark.tickY1 = mark.tickY2 = span.bottomY - above;
        mark.textLeft = span.textLeft;
        mark.textTop = mark.tickY1 - labelHeight / 2;
        stepped.push_back(std::move(mark));
    }
    return stepped;
}

std::vector<AxisMark> readableSpectrumYAxis(double yMax, int tickStep, int labelStep, double stripHeight,
                                            double plotHeight, double labelHeight) {
    return readableYAxis(spectrumYAxis(yMax, tickStep, labelStep, stripHeight, plotHeight),
                         spectrumYSpan(yMax, stripHeight, plotHeight), labelHeight);
}

std::vector<AxisMark> readableRecordYAxis(double yMax, int labelStep, double stripWidth, double stripHeight,
                                          double labelHeight) {
    return readableYAxis(recordYAxis(yMax, labelStep, stripWidth, stripHeight),
                         recordYSpan(yMax, stripWidth, stripHeight), labelHeight);
}

std::vector<AxisMark> readableAmplitudeAxis(double yMax, double stripWidth, double stripHeight, double labelHeight) {
    return readableYAxis(amplitudeAxis(yMax, stripWidth, stripHeight, labelHeight),
                         amplitudeYSpan(yMax, stripWidth, stripHeight), labelHeight);
}

std::int64_t readoutIndex(double x) { return toInt32(x); }

double seriesValueAt(const std::vector<double>& series, double x) {
    if (!(std::abs(x) < 2e9)) return 0;
    const std::int64_t i = readoutIndex(x);
    if (i < 0 || i >= std::int64_t(series.size())) return 0;
    return series[std::size_t(i)];
}

std::string recordReadout(double position, double value) {
    return "t: " + formatPattern(position, 2) + " , Accel: " + formatPattern(value, 2) + "  ";
}

std::string spectrumReadout(double position, double value) {
    return "T(Period): " + formatPattern(position, 2) + ", B.A: " + formatPattern(value, 2) + "  ";
}

std::string zoomCaption(int zoom) { return "X Axis Scale :" + formatPattern(zoom, 0) + "X"; }

}  // namespace quelvar
