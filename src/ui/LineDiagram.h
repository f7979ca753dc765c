#pragma once
// A diagram of curves over two axes, each linear or logarithmic, for the windows whose diagrams
// are not a record over its index (PlotView): the curves with a legend, vertical marks with a
// label (a corner frequency, a duration's ends), the axes named with their units, 1-2-5 labels on
// a linear axis and decades on a logarithmic one. It paints with linePen (plot/PaintTarget.h), so
// that the diagram menu's images, SVG and PDF files replay the same drawing; "Copy data" takes
// dataSeries().

#include "plot/PlotData.h"

#include <QColor>
#include <QFrame>
#include <QRectF>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace quelvar {

struct DiagramCurve {
    QString name;  // in the legend; "" leaves it out
    QColor colour;
    std::vector<double> x, y;
    double width = 1;  // pixels
};

struct DiagramMark {
    double x = 0;  // where the vertical line stands, in x units
    QString label;
    QColor colour;
};

struct DiagramAxis {
    DiagramAxis(QString name = {}, bool logarithmic = false, std::optional<double> low = {},
                std::optional<double> high = {})
        : name(std::move(name)), logarithmic(logarithmic), low(low), high(high) {}
    QString name;  // quantity and unit, "t (s)"
    bool logarithmic = false;
    // The range shown; none: from the curves (a logarithmic axis over their positive values, a
    // linear one from 0 or symmetric about 0 when they change sign).
    std::optional<double> low, high;
};

class LineDiagram final : public QFrame {
public:
    explicit LineDiagram(QWidget* parent = nullptr);

    void setAxes(DiagramAxis x, DiagramAxis y);
    // The corner of the plot the legend stands in; the top right one unless set.
    void setLegendCorner(Qt::Corner corner) { legendCorner_ = corner; }
    // Draws `curves` and `marks`; nothing drawn (the axes' names alone) for none.
    void setCurves(std::vector<DiagramCurve> curves, std::vector<DiagramMark> marks = {});
    void clear();

    const std::vector<DiagramCurve>& curves() const { return curves_; }
    const std::vector<DiagramMark>& marks() const { return marks_; }
    // The ranges shown, after the curves set them: {low, high} of each axis.
    QRectF shownRange() const;
    // The curves as "Copy data" gives them, named after their legend names.
    std::vector<DataSeries> dataSeries() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Range {
        double low = 0, high = 1;
    };
    Range rangeOf(const DiagramAxis& axis, bool xAxis) const;

    DiagramAxis xAxis_, yAxis_;
    std::vector<DiagramCurve> curves_;
    std::vector<DiagramMark> marks_;
    Range x_, y_;
    Qt::Corner legendCorner_ = Qt::TopRightCorner;
};

}  // namespace quelvar
