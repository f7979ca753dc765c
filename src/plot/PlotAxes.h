#pragma once
// The computations behind a plot view that need no drawing: its geometry in twips, the value
// range, the zoomed width and scroll range, the positions of the axis labels and ticks, and the
// texts of the mouse readout and of the zoom caption.

#include "base/Twips.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quelvar {

// Record layout: signed values, y from -Ymax to +Ymax, zero line. Spectrum layout: y from 0 to Ymax.
enum class PlotLayout { Record, Spectrum };

inline constexpr int plotBaseWidth = 9165;  // twips: width of the plot surface at zoom 1
inline constexpr int scrollUnit = 100;      // twips the surface moves per scroll bar unit

// Where the parts of a plot view lie, in twips. The strips and the plot window are placed in the
// container, the surface in the plot window.
struct PlotGeometry {
    int containerWidth = 10215;
    int containerHeight = 3645;
    TwipsRect yStrip;                            // y-label strip
    TwipsRect plotWindow{480, 405, 9165, 2565};  // clips the plot surface
    int surfaceLeft = 0;                         // the surface's place before the first drawing
    int surfaceTop = 0;
    int surfaceHeight = 2565;
    TwipsRect xStrip;         // x-label strip
    int readoutWidth = 2115;  // readout label, 270 high, right-aligned with the plot window
};

// The record window's and the design spectrum window's geometry.
PlotGeometry plotGeometry(PlotLayout layout);

// M: the largest absolute value of the series; elements that are not finite are ignored.
double seriesPeak(const std::vector<double>& series);

// Value range of a drawing: y runs to yMax (from -yMax in the record layout); values are drawn as
// they are.
struct ValueRange {
    double yMax = 1;
};
// Record layout: R = peakTarget (the larger of TX and TY) rounded to 8 decimals, Ymax = 1.2 R, so
// that both components of an earthquake are drawn at their own values on one range. Without a
// usable R the series' own peak M sets it (Ymax = 1.2 M), and Ymax = 1 when M is 0 too.
ValueRange recordRange(double peakTarget, double peak);
// Spectrum layout: Ymax = 1.2 M; M = 0 gives Ymax = 1.
ValueRange spectrumRange(double peak);

// Width of the plot surface in twips at zoom z: z x 9165.
int surfaceWidth(int zoom);
// Scroll bar maximum at zoom z: (z x 9165 - 9165) / 100 rounded half to even (zoom 10: 825).
int scrollMaximum(int zoom);

// One tick of an axis strip, with its label when `text` is not empty. Positions are twips from the
// strip's top-left corner, x to the right and y downwards; the label's text box starts at
// (textLeft, textTop).
struct AxisMark {
    std::string text;
    double textLeft = 0;
    double textTop = 0;
    double tickX1 = 0, tickY1 = 0, tickX2 = 0, tickY2 = 0;
    int penWidth = 1;  // pixels
};

// Printed width of a text in twips.
using TextWidth = std::function<double(const std::string&)>;

// Ticks at every whole unit t = 0, 1, ... up to `length` on the x strip.
struct XAxisInput {
    double length = 0;                    // S: the axis length in units (seconds of time or of period)
    double twipsPerUnit = 0;              // d = t x twipsPerUnit, rounded half to even
    int scrollValue = 0;                  // o = 100 x scroll value
    bool centredTicks = false;            // tick at d - o (under the label's centre) instead of at its left edge
    bool thinned = true;                  // label only where t mod L = 0, L = S x 800 / surface width (at least 1)
    double surfaceWidth = plotBaseWidth;  // twips
};

// Every whole unit gets a tick from y = 0 to 100. A labelled unit gets its integer text with the
// left edge at d - h - o (h = half its printed width, rounded) and top at 100, and a tick two pixels
// wide; an unlabelled tick is one pixel wide and, when not centred, stands at d - h - o with the h
// of the latest label. At most 100000 units are marked.
std::vector<AxisMark> xAxisMarks(const XAxisInput& input, const TextWidth& textWidth);

// The x axis of a series with upper index n drawn at `step` units per index: S = n x step,
// d = t / step x z x 9165 / n; ticks centred in the spectrum layout. Empty when n = 0 or step <= 0.
std::vector<AxisMark> indexXAxis(PlotLayout layout, std::size_t n, double step, int zoom, int scrollValue,
                                 const TextWidth& textWidth);

// Label step G in tenths, at least 1. Record layout: floor(v / (0.35 / s)), v = "Change Max Value
// To", s = scaling factor. Spectrum layout: floor(A / 0.35), A = scaleA.
int recordYLabelStep(double peakValue, double scalingFactor);
int spectrumYLabelStep(double scaleA);
// Label step G in tenths of the response spectrum diagrams, which tick every tenth: Ymax rounded
// half to even, plus 1; a Ymax beyond the integer range gives the largest int (0 alone labelled).
int tenthsYLabelStep(double yMax);

// Record layout y labels, placed in strip coordinates that run 0..100 across and -2 Ymax (top) to
// +2 Ymax (bottom): for j = floor(-10 Ymax) in steps of G while j <= 10 Ymax, the text j / 10
// ("0.0") with its left edge at 0 and top at -2 j / 10 - 0.05, and a tick from 80 to 100 at
// -2 j / 10. The marks are returned in twips of a strip of the given size.
std::vector<AxisMark> recordYAxis(double yMax, int labelStep, double stripWidth, double stripHeight);

// Spectrum layout y labels, placed in twips upwards from the strip's bottom: for j = 0 in steps of
// `tickStep` while j <= 10 Ymax, p = j / 10 x plotHeight / Ymax rounded half to even, a tick from
// 200 to 300 at height p and, where j is a multiple of `labelStep`, the text j / 10 ("0.0") with its
// left edge at 0 and top at height 120 + p. The plain spectrum layout has tickStep = labelStep = G;
// a diagram with a tick at every tenth passes tickStep 1. The marks are returned in twips from the
// strip's top-left corner.
std::vector<AxisMark> spectrumYAxis(double yMax, int tickStep, int labelStep, double stripHeight, double plotHeight);

// The x labels of the Fourier amplitude plot, placed in index units of a strip `stripWidth` x
// `stripHeight` twips that runs from 0 to n across and from 10 (top) to 0 (bottom). S = n x dw
// (rad/s); L = S x 800 / 9165, at least 1, rounded; every whole t up to S has a tick at c - h
// (c = t / dw rounded, h = half the width of the latest label in index units, rounded) from the
// strip's top down 100 twips; where t mod L = 0 the label t stands below it with its left edge
// there, and the tick is two pixels wide. Empty when n or dw is not a positive number or S is not finite; at most 100000 marks.
std::vector<AxisMark> frequencyAxis(double n, double deltaOmega, double stripWidth, double stripHeight,
                                    const TextWidth& textWidth);

// The y labels of the Fourier amplitude plot: the strip runs from 0 to 100 across and from -Ymax
// (top) to 0 (bottom). For j = floor(Ymax / 2) up to 10 Ymax the text j / 10 ("0.0") has its left
// edge at 0 and its top at -j / 10 - 0.015, with a tick from 80 to 100 at -j / 10. Where a label
// `labelHeight` twips high would print over the one below it only the tick is drawn, so that the
// strip stays readable for a large amplitude. The marks are in twips of a strip of the given size.
std::vector<AxisMark> amplitudeAxis(double yMax, double stripWidth, double stripHeight, double labelHeight);

// A readable y scale. A y-label rule is kept where it prints at least three labels whose text
// boxes (each `labelHeight` twips high, from its textTop down) do not overlap and no two of its
// ticks stand closer than minimumTickGap; otherwise the labels take a 1-2-5 step (..., 0.01, 0.02,
// 0.05, 0.1, 0.2, 0.5, 1, 2, 5, ...) that gives four to eight labels over the shown range, with the
// decimals the step needs, a tick at each label and the label centred on its tick.
inline constexpr double minimumTickGap = 60;  // twips: four pixels; closer ticks run together

// Where a y strip shows its values: `low` stands at strip height bottomY and `high` at topY (twips
// from the strip's top, topY < bottomY); ticks run across from tickX1 to tickX2, labels start at
// textLeft. wholeTwips rounds a tick's height above bottomY half to even, as the spectrum layout does.
struct YAxisSpan {
    double low = 0, high = 1;
    double bottomY = 0, topY = 0;
    double tickX1 = 0, tickX2 = 0;
    double textLeft = 0;
    bool wholeTwips = false;
};

// The spans of the three y rules above, in their own coordinates: the spectrum layout (0 at the
// strip's bottom, Ymax plotHeight above it, ticks 200..300), the record layout (-Ymax at the bottom,
// +Ymax at the top, ticks 80..100 of 100 across) and the Fourier amplitude axis (0 at the bottom,
// Ymax at the top, ticks 80..100 of 100 across).
YAxisSpan spectrumYSpan(double yMax, double stripHeight, double plotHeight);
YAxisSpan recordYSpan(double yMax, double stripWidth, double stripHeight);
YAxisSpan amplitudeYSpan(double yMax, double stripWidth, double stripHeight);

// Whether `marks` print at least three labels at heights inside the span, no two label text boxes
// overlap and no two ticks stand closer than minimumTickGap.
bool readableYMarks(const std::vector<AxisMark>& marks, const YAxisSpan& span, double labelHeight);

// A label of a stepped scale: its value and its text.
struct ScaleLabel {
    double value = 0;
    std::string text;
};

// The 1-2-5 step for the range low..high shown over `length` twips: the smallest step whose labels
// (the multiples of the step in the range) stand at least labelHeight apart and number four to
// eight. Where no step gives four to eight (a symmetric range can give 3 or 9), the count nearest
// to that, the larger count on a tie; where labels of every such step would overlap, the smallest
// step whose labels do not. 0 for an empty or non-finite range or length, and for a range too
// narrow for labels of 15 digits (below 1E-12 of its largest magnitude, or below 1E-290).
double scaleStep(double low, double high, double length, double labelHeight);
// The multiples of `step` from low to high, written with the decimals the step needs ("0" for a
// step of 1 or more, "0.00" for 0.05; a step below 1E-08 writes the shortest text). At most 1000;
// none where the multiples lie beyond 1E+15 steps from 0 (a range far narrower than its distance
// from 0).
std::vector<ScaleLabel> scaleLabels(double low, double high, double step);
// The stepped labels of an axis whose labels stand side by side (an x axis), centred on their
// ticks with the end ones held on the strip: each label takes the room of one and a half of the
// widest plus `gap`, so the step (scaleStep with that room) and the labels' widths (their
// decimals follow the step) settle each other in a few rounds, starting from the width of
// `sampleText`. Lengths in any one unit; `textWidth` in the same.
std::vector<ScaleLabel> sideBySideScaleLabels(double low, double high, double length, const TextWidth& textWidth,
                                              double gap, const std::string& sampleText);

// `marks` where readableYMarks holds; otherwise the stepped labels of the span's range, each with a
// tick at its height and the text centred on it. `marks` also stay where the span has no range or
// the step no labels.
std::vector<AxisMark> readableYAxis(std::vector<AxisMark> marks, const YAxisSpan& span, double labelHeight);

// The rules above made readable: spectrumYAxis, recordYAxis and amplitudeAxis with their arguments,
// passed through readableYAxis over their span.
std::vector<AxisMark> readableSpectrumYAxis(double yMax, int tickStep, int labelStep, double stripHeight,
                                            double plotHeight, double labelHeight);
std::vector<AxisMark> readableRecordYAxis(double yMax, int labelStep, double stripWidth, double stripHeight,
                                          double labelHeight);
std::vector<AxisMark> readableAmplitudeAxis(double yMax, double stripWidth, double stripHeight, double labelHeight);

// Element read at index coordinate x: x rounded half to even (10.5 reads 10, 11.5 reads 12);
// throws quelvar::Error beyond the 32-bit range.
std::int64_t readoutIndex(double x);
// The element at readoutIndex(x), or 0 when that lies outside the series.
double seriesValueAt(const std::vector<double>& series, double x);

// "t: " + position ("0.00") + " , Accel: " + value ("0.00") + two spaces.
std::string recordReadout(double position, double value);
// "T(Period): " + position ("0.00") + ", B.A: " + value ("0.00") + two spaces.
std::string spectrumReadout(double position, double value);

// The zoom caption before the slider moved, and after it moved to `zoom` ("X Axis Scale :3X").
inline const char* const initialZoomCaption = "X Axis Scale : 1X";
std::string zoomCaption(int zoom);

}  // namespace quelvar
