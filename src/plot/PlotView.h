#pragma once
// The diagram of the plot windows: a curve over an index axis with a y-label strip on its left
// and an x-label strip below, a zoom along the index axis with a scroll bar, and a crosshair with
// a text readout that follows the mouse.
//
// Typical use by a window:
//     plot = new PlotView(PlotLayout::Record, "Label8", this);
//     plot->move(twips(x), twips(y));
//     plot->setStepSource([this] { return localeNumber(xstep->text().toStdString()); });
//     plot->setRecordScale(std::max(tx, ty), v, s);
//     plot->drawCurve(state.accX1(), dt);
//     plot->setAxisNames("T (s)", "Sa (g)");
//     enableDiagramMenu(*plot, prompts, [this] { return plotDataText(...); });  // ui/DiagramExport.h
// Zoom and scroll are handled by the view itself; it redraws its curves at the new width and
// then emits zoomChanged, so a window that draws from fresh inputs can draw again there.

#include "plot/PlotAxes.h"
#include "plot/PlotData.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QPainter;
class QScrollBar;
class QSlider;

namespace quelvar {

// lastSlot of an indexed series that draws all of it.
inline constexpr std::size_t allSlots = std::numeric_limits<std::size_t>::max();

// What the mouse readout shows for the pointer at x (user coordinates of the surface).
struct Readout {
    std::optional<double> level;      // height of the horizontal crosshair; none hides it
    std::optional<std::string> text;  // readout label text; none leaves the label as it was
};

// The state an x-label rule draws from.
struct XAxisFrame {
    double xMax = 0;  // user coordinate of the surface's right edge (n for a series)
    double step = 0;  // units per index, as given to drawCurve (1 for drawCurves)
    int zoom = 1;
    int scrollValue = 0;
    TextWidth textWidth;  // printed width in the strip's font, twips
};

// The state a y-label rule draws from; all lengths in twips.
struct YAxisFrame {
    double yMax = 1;
    double stripWidth = 0;
    double stripHeight = 0;
    double plotHeight = 0;   // height of the plot surface
    double labelHeight = 0;  // height of a label text in the strip's font
};

// Rules a window may replace; an empty function restores the default of the layout.
using XLabelRule = std::function<std::vector<AxisMark>(const XAxisFrame&)>;
using YLabelRule = std::function<std::vector<AxisMark>(const YAxisFrame&)>;
// x is the pointer's user coordinate, value the element of the shown series at x (0 outside).
// An exception thrown here is ignored: the label and the horizontal crosshair stay as they were.
using ReadoutRule = std::function<Readout(double x, double value)>;
// The index step for the readout; none (a step box that is not a number) leaves the readout as it was.
using StepSource = std::function<std::optional<double>()>;

// A polyline in user coordinates, for diagrams whose x axis is not an element number.
struct PlotCurve {
    std::vector<double> x, y;  // the points (x[i], y[i]); the shorter length counts
    QColor colour{255, 0, 0};
    int width = 1;  // pixels
    Qt::PenStyle style = Qt::SolidLine;
    // An indexed series (x empty, see drawnCurves) is drawn over its slots 1 to lastSlot only.
    std::size_t lastSlot = allSlots;
};

// A thin vertical line across the plot surface at x (user coordinates), drawn under the curves;
// for marking a range of the x axis.
struct VerticalMarker {
    double x = 0;
    QColor colour{96, 96, 96};
    Qt::PenStyle style = Qt::DashLine;
};

// A marked point of a diagram (the performance point): a small circle at (x, y) in user
// coordinates with its label beside it, drawn with the curves.
struct PointMark {
    double x = 0, y = 0;
    QColor colour{0, 0, 0};
    QString label;
};

// One line of a diagram's legend: a short stroke in the series' colour and dash, and its name.
struct LegendEntry {
    QString name;
    QColor colour{255, 0, 0};
    Qt::PenStyle style = Qt::SolidLine;
    int width = 1;  // pixels
};

class PlotView final : public QWidget {
    Q_OBJECT
public:
    // The container with the strips, the plot window and the readout label, and below it the scroll
    // bar, the zoom caption and the slider. `readoutName` is the readout label's object name
    // ("Label8", "Label7"); an empty name makes no readout label.
    PlotView(PlotLayout layout, const QString& readoutName, QWidget* parent = nullptr);
    PlotView(PlotLayout layout, const QString& readoutName, const PlotGeometry& geometry, QWidget* parent = nullptr);

    // Inputs of the next drawing. Record layout: peak target R (the larger of TX and TY, rounded
    // here to 8 decimals), and v ("Change Max Value To") and s (scaling factor) for the y-label step.
    void setRecordScale(double peakTarget, double peakValue, double scalingFactor);
    // Spectrum layout: scaleA for the y-label step.
    void setScaleA(double scaleA);

    void setXLabelRule(XLabelRule rule);
    void setYLabelRule(YLabelRule rule);
    // Default: recordReadout / spectrumReadout of (step x x, value), the step from the step source.
    void setReadoutRule(ReadoutRule rule);
    // Default: the step of the latest drawCurve.
    void setStepSource(StepSource source);
    // Off: mouse movement changes nothing (no crosshair, no readout, no pointerMoved).
    void setReadoutEnabled(bool enabled);

    // Draws `series` (indices 0 to n = size - 1; element 0 is not drawn but counts for the peak) over
    // x = 0..n in red, with the layout's value range, the zero line of the record layout and both
    // label strips. Keeps the zoom, sets the surface to its zoomed width and scrolls back to 0. `step`
    // is the units per index of the x labels (dt, or the period step).
    // `lastSlot` (see lastComputedSlot) ends the line there, so that empty slots at the end of a grid
    // do not show as a drop to 0; the range, the readout and the x axis still take the whole series.
    void drawCurve(const std::vector<double>& series, double step, std::size_t lastSlot = allSlots);
    // Adds another series in the coordinates of the current drawing; the range and the readout keep
    // following the series of drawCurve.
    void addCurve(const std::vector<double>& series, QColor colour, Qt::PenStyle style = Qt::SolidLine,
                  std::size_t lastSlot = allSlots, int width = 1);
    // Draws polylines over x = 0..xMax and the layout's y range for yMax, with the labels of the
    // current rules (x labels by default at every whole unit of x, thinned); the readout has no series.
    void drawCurves(double xMax, double yMax, std::vector<PlotCurve> curves);
    // Clears the plot surface and the x-label strip and forgets the curves, the series, the point
    // marks, the crosshair and the readout (back to its first text: "0 Sec" in the record layout).
    void clearSurface();
    // Horizontal lines across the surface at the given values, drawn like the crosshair so that they
    // combine with the background; for readouts that mark several series. Like the crosshair they are
    // shown on the screen only.
    void setLevelMarks(std::vector<std::pair<double, QColor>> marks);
    // Vertical lines one pixel wide across the surface, part of the drawing (saved images show them)
    // until they are set again or the surface is cleared; none drawn when empty.
    void setVerticalMarkers(std::vector<VerticalMarker> markers);
    const std::vector<VerticalMarker>& verticalMarkers() const { return verticalMarkers_; }
    // Points marked on the drawing, kept until set again or cleared (clearSurface forgets them).
    void setPointMarks(std::vector<PointMark> marks);
    const std::vector<PointMark>& pointMarks() const { return pointMarks_; }
    // The box of a point mark's label in surface pixels; null when it has no label or no drawing.
    QRectF pointLabelRect(const PointMark& mark) const;

    // The names of the axes with their units ("T (s)", "Sa (g)"), drawn small on the container
    // outside the plot window: the x name below the x labels, ending at the plot window's right
    // edge, the y name above the plot window's top left corner. An empty name is not drawn. The
    // record layout starts with "t (s)" and "a (g)", the spectrum layout with none.
    void setAxisNames(const QString& x, const QString& y);
    QString xAxisName() const { return xName_; }
    QString yAxisName() const { return yName_; }
    // The legend, drawn in the top right corner of the plot window (it stays there while the surface
    // scrolls, and until it is set again: clearSurface keeps it); none drawn when empty.
    void setLegend(std::vector<LegendEntry> entries);
    // The legend in the top left corner instead (for curves that rise to the right).
    void setLegendAtLeft(bool left);
    const std::vector<LegendEntry>& legend() const { return legend_; }
    // The box of the legend in plot window pixels and of each axis name in container pixels; null
    // when not drawn.
    QRect legendRect() const;
    QRect xNameRect() const;
    QRect yNameRect() const;

    // Whether the container has been given a right-click menu of its own (the diagram menu of
    // enableDiagramMenu in ui/DiagramExport.h).
    bool diagramMenuEnabled() const;

    // The series of the latest drawCurve as it is shown, for "Copy data": x = i x step and y = the
    // element for i = 1 to its last slot. No points when nothing was drawn by drawCurve.
    DataSeries shownSeries(std::string name, std::string xName, std::string yName) const;

    // The element of the shown series at x (rounded half to even), 0 outside.
    double valueAt(double x) const;

    // Controls, named as their objects. The label strips reach a little beyond the rectangles of the
    // geometry (transparent there), so that labels placed across a strip's edge are shown whole.
    QWidget* picContainer;
    QWidget* PicySxale;
    QWidget* picNemodar1;  // plot window: clips the surface
    QWidget* picNemodar;   // plot surface: receives mouse movement
    QWidget* PicxSxale;
    QWidget* plotOverlay;  // over the plot window: the axis names and the legend
    QLabel* readoutLabel;  // nullptr when made without a name
    QSlider* Slider1;      // zoom 1 to 10
    QLabel* Label6;        // zoom caption
    QScrollBar* HScroll1;

    // State of the drawing.
    PlotLayout layout() const { return layout_; }
    const PlotGeometry& layoutGeometry() const { return geometry_; }
    const std::vector<double>& series() const { return series_; }
    double step() const { return step_; }
    double xMax() const { return xMax_; }
    double yMax() const { return range_.yMax; }
    int zoom() const;
    int scrollValue() const;
    const std::vector<AxisMark>& xMarks() const { return xMarks_; }
    const std::vector<AxisMark>& yMarks() const { return yMarks_; }
    QString readoutText() const;
    // Crosshair end points in user coordinates; null before the first mouse movement (Line3 also
    // while hidden).
    QLineF line2() const { return line2_; }
    QLineF line3() const { return line3_; }
    // The drawn surface as the screen shows it without crosshair: background, curves, zero line,
    // point marks (the same drawing that images, SVG and PDF files and pages replay as vector).
    const QImage& surfaceImage() const { return image_; }
    // The curves of the drawing, in the order drawn; an indexed series (drawCurve, addCurve) has
    // empty x and its elements as y, unscaled.
    std::vector<PlotCurve> drawnCurves() const;

signals:
    // After the view redrew itself at a new zoom.
    void zoomChanged(int zoom);
    // After the crosshair and the readout followed the pointer to x.
    void pointerMoved(double x);

private:
    struct Curve {
        std::vector<double> x, y;  // x empty: indexed series, drawn from element 1
        QColor colour;
        int width = 1;
        Qt::PenStyle style = Qt::SolidLine;
        std::size_t lastSlot = allSlots;
    };

    void layOut(const QString& readoutName);
    void zoomTo(int zoom);
    void scrollTo(int value);
    void redraw();
    void renderSurface();
    void paintDrawing(QPainter& painter) const;
    void drawPolyline(QPainter& painter, const Curve& curve) const;
    void drawPointMarks(QPainter& painter) const;
    void updateXLabels();
    void updateYLabels();
    void followPointer(double pixelX);
    void setReadoutText(const std::string& text);
    void paintSurface(QPainter& painter, const QRect& area) const;
    void paintOverlay(QPainter& painter) const;
    void paintNames(QPainter& painter) const;
    double labelHeight() const;
    double yTop() const;
    double yBottom() const;
    QSizeF surfacePixels() const;
    QPointF toPixel(double x, double y) const;

    PlotLayout layout_;
    PlotGeometry geometry_;
    std::vector<Curve> curves_;
    std::vector<double> series_;
    bool drawn_ = false;       // something was drawn since the view was made or cleared
    bool fromSeries_ = false;  // the drawing came from drawCurve (the range follows the series)
    double step_ = 0;
    double xMax_ = 0;
    ValueRange range_;
    double peakTarget_ = 0, peakValue_ = 0, scalingFactor_ = 1, scaleA_ = 0;
    XLabelRule xLabelRule_;
    YLabelRule yLabelRule_;
    ReadoutRule readoutRule_;
    StepSource stepSource_;
    bool readoutEnabled_ = true;
    std::vector<AxisMark> xMarks_, yMarks_;
    std::vector<std::pair<double, QColor>> levelMarks_;
    std::vector<VerticalMarker> verticalMarkers_;
    std::vector<PointMark> pointMarks_;
    QLineF line2_, line3_;
    std::string readoutText_;
    QImage image_;
    QString xName_, yName_;
    std::vector<LegendEntry> legend_;
    bool legendAtLeft_ = false;
};

}  // namespace quelvar
