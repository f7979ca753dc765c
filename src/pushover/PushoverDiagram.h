#pragma once
// The pushover diagram of the T-effective window: the white picture box `Picture1` holding the
// y-label strip `yBar`, the x-label strip `xBar` and the plotting area `picDiagram`. The area is
// given data coordinates (displacement 0 to 1.2 x the largest, force 0 to 1.7 x the largest) and
// shows the red curve, the axes Line1 and Line2, the magenta Ki line Line3, the green bilinear
// lines Line5 and Line6 and the target marker Shape1. It is painted with QPainter, not PlotView:
// its axes follow their own tick rules and it carries line objects that move one at a time.
// Where a tick rule would print fewer than three whole labels, or labels that run into each other,
// the strip takes a 1-2-5 scale instead. The area names its axes ("Displacement", "Base force": the
// unit is the pushover file's, which the program does not know) and, while more than the curve is
// shown, has a legend.

#include "plot/PlotData.h"
#include "pushover/Bilinear.h"

#include <QFrame>
#include <QImage>
#include <QPointF>
#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

namespace quelvar {

class PushoverDiagram final : public QFrame {
public:
    explicit PushoverDiagram(QWidget* parent);

    // A label printed on a strip: its text and where it stands, in the strip's pixels.
    struct Label {
        QString text;
        QRect rect;
    };
    // A line object of the plotting area, in data coordinates.
    struct Line {
        bool shown = false;
        QPointF from, to;
    };

    // Draws the curve with its labels from scratch. Returns false, with the diagram left clear,
    // when the curve has no coordinate range (a largest displacement or force of 0).
    bool draw(const PushoverCurve& curve, double maxDisplacement, double maxBaseForce);
    bool hasRange() const { return hasRange_; }

    // Line3 from the origin to `end`, or hidden.
    void showKiLine(QPointF end);
    void hideKiLine();
    // Line5 and Line6 as the bilinear lines say.
    void setBilinearLines(const BilinearLines& lines);
    // Shape1, centred on a data point; hidden and shown by the blinking timer.
    void placeMarker(QPointF centre);
    void setMarkerVisible(bool visible);
    bool markerVisible() const { return markerVisible_; }
    QPointF markerCentre() const { return markerCentre_; }

    Line line3() const { return line3_; }
    Line line5() const { return line5_; }
    Line line6() const { return line6_; }
    const std::vector<Label>& xLabels() const { return xLabels_; }
    const std::vector<Label>& yLabels() const { return yLabels_; }

    // The pixel of picDiagram where a data point lies.
    QPointF toPixel(QPointF data) const;

    // The axis names and the legend's names (top to bottom), with their boxes in picDiagram's
    // pixels; no legend (an empty list, a null box) while the curve is shown alone or not drawn.
    static const QString xAxisName;
    static const QString yAxisName;
    QStringList legendNames() const;
    QRect xNameRect() const;
    QRect yNameRect() const;
    QRect legendRect() const;

    // The shown data for "Copy data": the curve's points and, while shown, the three points of the
    // bilinear lines; empty before a drawing.
    std::vector<DataSeries> shownData() const;

    QWidget* yBar;        // y labels, drawn from its bottom-right corner
    QWidget* xBar;        // x labels
    QWidget* picDiagram;  // the plotting area

private:
    class Surface;
    void paintArea(QPainter& painter);
    void paintCurve(QPainter& painter) const;
    void paintXBar(QPainter& painter) const;
    void paintYBar(QPainter& painter) const;
    void layOutLabels(double maxDisplacement, double maxBaseForce);
    void layOutSteppedX();
    void layOutSteppedY();
    struct LegendLine {
        QString name;
        QColor colour;
        int width;
    };
    std::vector<LegendLine> legendLines() const;
    void paintNames(QPainter& painter) const;

    bool hasRange_ = false;
    double right_ = 1, top_ = 1;  // the data coordinates of the right and top edges
    QImage curveImage_;           // the curve as the screen shows it, so that moving a line repaints it cheaply
    std::vector<QPointF> curve_;
    Line line3_, line5_, line6_;
    QPointF markerCentre_;
    bool markerVisible_ = false;
    std::vector<Label> xLabels_, yLabels_;
    std::vector<int> xTicks_, yTicks_;  // tick positions: x pixels on xBar, y pixels on yBar
};

}  // namespace quelvar
