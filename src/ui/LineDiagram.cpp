#include "ui/LineDiagram.h"

#include "plot/PaintTarget.h"
#include "plot/PlotAxes.h"
#include "text/Numbers.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quelvar {

namespace {

constexpr int marginLeft = 58, marginRight = 12, marginTop = 20, marginBottom = 34;

bool usable(double v, bool logarithmic) { return std::isfinite(v) && (!logarithmic || v > 0); }

}  // namespace

LineDiagram::LineDiagram(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Box);
    setAutoFillBackground(false);
    QFont small = font();
    small.setPixelSize(10);
    setFont(small);
}

void LineDiagram::setAxes(DiagramAxis x, DiagramAxis y) {
    xAxis_ = std::move(x);
    yAxis_ = std::move(y);
    x_ = rangeOf(xAxis_, true);
    y_ = rangeOf(yAxis_, false);
    update();
}

void LineDiagram::setCurves(std::vector<DiagramCurve> curves, std::vector<DiagramMark> marks) {
    curves_ = std::move(curves);
    marks_ = std::move(marks);
    x_ = rangeOf(xAxis_, true);
    y_ = rangeOf(yAxis_, false);
    update();
}

void LineDiagram::clear() { setCurves({}, {}); }

QRectF LineDiagram::shownRange() const { return QRectF(QPointF(x_.low, y_.low), QPointF(x_.high, y_.high)); }

std::vector<DataSeries> LineDiagram::dataSeries() const {
    std::vector<DataSeries> series;
    for (const DiagramCurve& c : curves_)
        series.push_back({c.name.toStdString(), xAxis_.name.toStdString(), yAxis_.name.toStdString(), c.x, c.y});
    return series;
}

LineDiagram::Range LineDiagram::rangeOf(const DiagramAxis& axis, bool xAxis) const {
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const DiagramCurve& c : curves_) {
        for (double v : xAxis ? c.x : c.y) {
            if (!usable(v, axis.logarithmic)) continue;
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    if (axis.logarithmic) {
        if (!(low <= high)) low = 0.1, high = 10;
        low = std::pow(10.0, std::floor(std::log10(axis.low.value_or(low))));
        high = std::pow(10.0, std::ceil(std::log10(axis.high.value_or(high))));
        if (!(high > low)) high = low * 10;
        return {low, high};
    }
    if (!(low <= high)) low = 0, high = 1;
    if (!xAxis) {
        // Values with room above them: symmetric about 0 where they change sign, else from 0.
        const double peak = std::max(std::abs(low), std::abs(high));
        if (low < 0 && high > 0) {
            low = -1.1 * peak;
            high = 1.1 * peak;
        } else if (low >= 0) {
            low = 0;
            high = 1.1 * high;
        } else {
            high = 0;
            low = 1.1 * low;
        }
    }
    if (axis.low) low = *axis.low;
    if (axis.high) high = *axis.high;
    if (!(high > low)) high = low + 1;
    return {low, high};
}

void LineDiagram::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(contentsRect(), Qt::white);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const QRectF plot(marginLeft, marginTop, std::max(10, width() - marginLeft - marginRight),
                      std::max(10, height() - marginTop - marginBottom));

    const auto mapAxis = [](double v, const Range& r, bool logarithmic, double from, double length) {
        const double share = logarithmic ? (std::log10(v) - std::log10(r.low)) / (std::log10(r.high) - std::log10(r.low))
                                         : (v - r.low) / (r.high - r.low);
        return from + share * length;
    };
    const auto px = [&](double v) { return mapAxis(v, x_, xAxis_.logarithmic, plot.left(), plot.width()); };
    const auto py = [&](double v) { return mapAxis(v, y_, yAxis_.logarithmic, plot.bottom(), -plot.height()); };

    // Ticks, labels and grid lines of each axis.
    const QColor gridColour(225, 225, 225);
    const auto ticks = [&](const DiagramAxis& axis, const Range& r, bool xAxis) {
        struct Tick {
            double value;
            QString label;
        };
        std::vector<Tick> marks;
        if (axis.logarithmic) {
            const int first = int(std::ceil(std::log10(r.low) - 1e-9)), last = int(std::floor(std::log10(r.high) + 1e-9));
            for (int k = first - 1; k <= last; ++k) {
                for (int m = 1; m <= 9; ++m) {
                    const double v = m * std::pow(10.0, k);
                    if (v < r.low * (1 - 1e-9) || v > r.high * (1 + 1e-9)) continue;
                    marks.push_back({v, m == 1 ? QString::fromStdString(shortestText(v)) : QString()});
                }
            }
        } else {
            const double length = xAxis ? plot.width() : plot.height();
            std::vector<ScaleLabel> labels;
            if (xAxis) {
                labels = sideBySideScaleLabels(
                    r.low, r.high, length,
                    [&metrics](const std::string& text) { return double(metrics.horizontalAdvance(QString::fromStdString(text))); },
                    8, shortestText(r.high));
            } else {
                labels = scaleLabels(r.low, r.high, scaleStep(r.low, r.high, length, 1.2 * metrics.height()));
            }
            for (const ScaleLabel& l : labels) marks.push_back({l.value, QString::fromStdString(l.text)});
        }
        for (const Tick& t : marks) {
            const bool major = !t.label.isEmpty();
            if (xAxis) {
                const double x = px(t.value);
                painter.setPen(linePen(painter, gridColour, 1));
                painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
                painter.setPen(linePen(painter, Qt::black, 1));
                painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + (major ? 5 : 3)));
                if (major) {
                    const double w = metrics.horizontalAdvance(t.label);
                    const double left = std::clamp(x - w / 2, 0.0, double(width()) - w);
                    painter.drawText(QPointF(left, plot.bottom() + 6 + metrics.ascent()), t.label);
                }
            } else {
                const double y = py(t.value);
                painter.setPen(linePen(painter, gridColour, 1));
                painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
                painter.setPen(linePen(painter, Qt::black, 1));
                painter.drawLine(QPointF(plot.left() - (major ? 5 : 3), y), QPointF(plot.left(), y));
                if (major) {
                    const double w = metrics.horizontalAdvance(t.label);
                    painter.drawText(QPointF(plot.left() - 7 - w, y + metrics.ascent() / 2.0 - 1), t.label);
                }
            }
        }
    };
    ticks(xAxis_, x_, true);
    ticks(yAxis_, y_, false);
    if (!yAxis_.logarithmic && y_.low < 0 && y_.high > 0) {
        painter.setPen(linePen(painter, QColor(150, 150, 150), 1));
        painter.drawLine(QPointF(plot.left(), py(0)), QPointF(plot.right(), py(0)));
    }

    // The axes' names: y above its labels, x under the right end of its labels.
    painter.setPen(linePen(painter, Qt::black, 1));
    painter.drawText(QPointF(4, metrics.ascent() + 3), yAxis_.name);
    painter.drawText(QPointF(plot.right() - metrics.horizontalAdvance(xAxis_.name), height() - 4), xAxis_.name);

    // The curves, clipped to the plot; where a curve has many more points than pixels, each pixel
    // column draws the lowest and highest of its points, so peaks stay as they are.
    painter.save();
    painter.setClipRect(plot.adjusted(-1, -1, 1, 1));
    painter.setRenderHint(QPainter::Antialiasing, paintsPixels(painter));
    for (const DiagramCurve& c : curves_) {
        painter.setPen(linePen(painter, c.colour, c.width));
        const std::size_t n = std::min(c.x.size(), c.y.size());
        const bool decimate = double(n) > 4 * plot.width();
        QPolygonF line;
        const auto flush = [&] {
            if (line.size() > 1) painter.drawPolyline(line);
            line.clear();
        };
        int column = std::numeric_limits<int>::min();
        double low = 0, high = 0;
        const auto emitColumn = [&] {
            if (column == std::numeric_limits<int>::min()) return;
            line << QPointF(column, low) << QPointF(column, high);
        };
        for (std::size_t i = 0; i < n; ++i) {
            if (!usable(c.x[i], xAxis_.logarithmic) || !usable(c.y[i], yAxis_.logarithmic)) {
                emitColumn();
                column = std::numeric_limits<int>::min();
                flush();
                continue;
            }
            // Far outside the plot a point only gives the line's direction; clamped, it stays a pixel.
            const double x = std::clamp(px(c.x[i]), -1e6, 1e6), y = std::clamp(py(c.y[i]), -1e6, 1e6);
            if (!decimate) {
                line << QPointF(x, y);
                continue;
            }
            const int at = int(std::floor(x));
            if (at != column) {
                emitColumn();
                column = at;
                low = high = y;
            } else {
                low = std::min(low, y);
                high = std::max(high, y);
            }
        }
        emitColumn();
        flush();
    }
    painter.restore();

    // The marks: dashed vertical lines, their labels at the top of the plot.
    for (std::size_t k = 0; k < marks_.size(); ++k) {
        const DiagramMark& m = marks_[k];
        if (!usable(m.x, xAxis_.logarithmic) || m.x < x_.low || m.x > x_.high) continue;
        const double x = px(m.x);
        painter.setPen(linePen(painter, m.colour, 1, Qt::DashLine, Qt::FlatCap));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(linePen(painter, m.colour, 1));
        const double w = metrics.horizontalAdvance(m.label);
        const double left = x + 3 + w > plot.right() ? x - 3 - w : x + 3;
        painter.drawText(QPointF(left, plot.top() + metrics.ascent() + 2 + double(k % 2) * metrics.height()), m.label);
    }

    // The frame of the plot and the legend in its top right corner.
    painter.setPen(linePen(painter, Qt::black, 1));
    painter.drawRect(plot);
    std::vector<const DiagramCurve*> named;
    for (const DiagramCurve& c : curves_)
        if (!c.name.isEmpty()) named.push_back(&c);
    if (!named.empty()) {
        int widest = 0;
        for (const DiagramCurve* c : named) widest = std::max(widest, metrics.horizontalAdvance(c->name));
        const double rowHeight = metrics.height();
        const double boxHeight = rowHeight * double(named.size()) + 4;
        const bool bottom = legendCorner_ == Qt::BottomLeftCorner || legendCorner_ == Qt::BottomRightCorner;
        const bool left = legendCorner_ == Qt::TopLeftCorner || legendCorner_ == Qt::BottomLeftCorner;
        const QRectF box(left ? plot.left() + 3 : plot.right() - widest - 34,
                         bottom ? plot.bottom() - 3 - boxHeight : plot.top() + 3, widest + 30, boxHeight);
        painter.fillRect(box, QColor(255, 255, 255, 230));
        painter.drawRect(box);
        for (std::size_t k = 0; k < named.size(); ++k) {
            const double y = box.top() + 2 + rowHeight * double(k) + rowHeight / 2;
            painter.setPen(linePen(painter, named[k]->colour, 2));
            painter.drawLine(QPointF(box.left() + 4, y), QPointF(box.left() + 20, y));
            painter.setPen(linePen(painter, Qt::black, 1));
            painter.drawText(QPointF(box.left() + 24, y + metrics.ascent() / 2.0 - 1), named[k]->name);
        }
    }
}

}  // namespace quelvar
