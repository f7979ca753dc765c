#include "plot/PolarDiagram.h"

#include "plot/PaintTarget.h"
#include "plot/PlotAxes.h"
#include "text/Numbers.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quelvar {

namespace {

constexpr double margin = 26;  // pixels around the outer ring, for the direction names and the title
const QColor groundColour(255, 255, 238);
const QColor ringColour(200, 200, 200);
const QColor curveColour(0, 0, 0);

QString number(double value) {
    // Four significant digits: the marks' labels, the ring labels take their step's decimals.
    return QString::fromStdString(significantText(value, 4));
}

}  // namespace

const QColor PolarDiagram::rotD50Colour(0, 90, 200);
const QColor PolarDiagram::rotD100Colour(200, 0, 0);

PolarDiagram::PolarDiagram(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("polarDiagram"));
    QFont small = font();
    small.setPixelSize(10);
    setFont(small);
}

void PolarDiagram::setPeaks(PolarPeaks peaks) {
    shown_ = std::move(peaks);
    notice_.clear();
    update();
}

void PolarDiagram::clear(const QString& notice) {
    shown_.reset();
    notice_ = notice;
    update();
}

QPointF PolarDiagram::centre() const { return {width() / 2.0, height() / 2.0 + 6}; }

double PolarDiagram::outerValue() const {
    if (!shown_) return 0;
    double largest = shown_->rotD100;
    for (double v : shown_->peaks)
        if (std::isfinite(v)) largest = std::max(largest, v);
    return largest > 0 ? largest * 1.1 : 1;
}

double PolarDiagram::radiusOf(double value) const {
    if (!shown_) return 0;
    const double outer = std::max(1.0, std::min(width(), height()) / 2.0 - margin);
    return value / outerValue() * outer;
}

void PolarDiagram::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), groundColour);
    const QFontMetricsF metrics(font());
    painter.setFont(font());
    if (!shown_) {
        painter.setPen(Qt::darkGray);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, notice_);
        return;
    }
    const PolarPeaks& p = *shown_;
    const QPointF c = centre();
    const double outer = radiusOf(outerValue());
    // x of the first component to the right, the second up: theta counter-clockwise on the screen.
    const auto point = [&](double degrees, double value) {
        const double a = degrees * std::numbers::pi / 180;
        const double r = radiusOf(value);
        return QPointF(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
    };

    // Rings at a 1-2-5 step of the values, with their values along the upper right diagonal.
    const double step = scaleStep(0, outerValue(), outer * twipsPerPixel, 1.6 * metrics.height() * twipsPerPixel);
    painter.setPen(linePen(painter, ringColour, 1));
    for (const ScaleLabel& label : scaleLabels(0, outerValue(), step)) {
        if (!(label.value > 0)) continue;
        const double r = radiusOf(label.value);
        painter.setPen(linePen(painter, ringColour, 1));
        painter.drawEllipse(c, r, r);
        painter.setPen(Qt::gray);
        painter.drawText(point(45, label.value) + QPointF(2, -2), QString::fromStdString(label.text));
    }
    painter.setPen(linePen(painter, ringColour, 1));
    painter.drawLine(QPointF(c.x() - outer, c.y()), QPointF(c.x() + outer, c.y()));
    painter.drawLine(QPointF(c.x(), c.y() - outer), QPointF(c.x(), c.y() + outer));
    painter.setPen(Qt::black);
    const QString x = QStringLiteral("X (0°)"), y = QStringLiteral("Y (90°)");
    painter.drawText(QPointF(c.x() + outer - metrics.horizontalAdvance(x), c.y() + metrics.ascent() + 2), x);
    painter.drawText(QPointF(c.x() + 3, c.y() - outer - 2), y);

    // D(theta) over the whole turn: theta and theta + 180 have the same peak.
    QPainterPath curve;
    const std::size_t n = p.peaks.size();
    for (std::size_t k = 0; k <= 2 * n && n > 0; ++k) {
        const double v = p.peaks[k % n];
        const QPointF at = point(double(k) * 180.0 / double(n), std::isfinite(v) ? v : 0);
        if (k == 0)
            curve.moveTo(at);
        else
            curve.lineTo(at);
    }
    painter.setPen(linePen(painter, curveColour, 1.5));
    painter.drawPath(curve);

    // RotD50: a dashed circle; RotD100: a dashed circle and its direction through the centre.
    painter.setPen(linePen(painter, rotD50Colour, 1.5, Qt::DashLine));
    painter.drawEllipse(c, radiusOf(p.rotD50), radiusOf(p.rotD50));
    painter.setPen(linePen(painter, rotD100Colour, 1.5, Qt::DashLine));
    painter.drawEllipse(c, radiusOf(p.rotD100), radiusOf(p.rotD100));
    painter.setPen(linePen(painter, rotD100Colour, 1.5));
    painter.drawLine(point(p.rotD100Angle, p.rotD100), point(p.rotD100Angle + 180, p.rotD100));
    painter.setBrush(rotD100Colour);
    painter.drawEllipse(point(p.rotD100Angle, p.rotD100), 3, 3);
    painter.setBrush(Qt::NoBrush);

    // The title and the marks' values.
    painter.setPen(Qt::black);
    painter.drawText(QPointF(4, metrics.ascent() + 2),
                     QStringLiteral("D(θ) at T = %1 s, %2").arg(number(p.period), p.quantity));
    const double line = metrics.height();
    const QString rotD50 = QStringLiteral("RotD50 %1").arg(number(p.rotD50));
    const QString rotD100 =
        QStringLiteral("RotD100 %1 at %2°").arg(number(p.rotD100), QString::fromStdString(shortestText(p.rotD100Angle)));
    painter.setPen(rotD50Colour);
    painter.drawText(QPointF(4, height() - line - 4 + metrics.ascent() - line), rotD50);
    painter.setPen(rotD100Colour);
    painter.drawText(QPointF(4, height() - line - 4 + metrics.ascent()), rotD100);
}

}  // namespace quelvar
