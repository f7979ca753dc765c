#include "pushover/PushoverDiagram.h"

#include "base/Twips.h"
#include "text/Numbers.h"
#include "ui/FormBuilder.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace quelvar {

namespace {

const QColor labelColour(0, 0, 128);     // &H00800000&, navy
const QColor curveColour(255, 0, 0);     // &H000000FF&
const QColor kiLineColour(255, 0, 255);  // &H00FF00FF&
const QColor bilinearColour(0, 128, 0);  // &H00008000&
const QColor markerFill(255, 255, 192);  // &H00C0FFFF&, light yellow

// Places inside Picture1, in twips.
constexpr TwipsRect yBarPlace{90, 180, 885, 4365};
constexpr TwipsRect xBarPlace{990, 4530, 5580, 315};
constexpr TwipsRect areaPlace{990, 195, 5580, 4335};
// Line1 runs along the bottom edge and Line2 along the left edge, fixed in twips.
constexpr int axisBottomTwips = 4320;
constexpr int axisLengthTwips = 6120;
constexpr int markerTwips = 90;
// The strips: ticks 100 twips long; x labels 90 twips below the strip's top, y labels ending
// 60 twips left of its right edge.
constexpr int tickTwips = 100;
constexpr int xLabelTopTwips = 90;
constexpr int yLabelRightTwips = 60;

// Pixel coordinates far outside the area are held within a range the painter draws safely.
double heldPixel(double v) { return std::clamp(v, -1e6, 1e6); }

double pixels(double twipsValue) { return twipsValue / twipsPerPixel; }

}  // namespace

// A strip or the plotting area: white, borderless, painted through a function.
class PushoverDiagram::Surface final : public QWidget {
public:
    Surface(const char* name, QWidget* parent, std::function<void(QPainter&)> paint)
        : QWidget(parent), paint_(std::move(paint)) {
        setObjectName(QString::fromLatin1(name));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        paint_(painter);
    }

private:
    std::function<void(QPainter&)> paint_;
};

PushoverDiagram::PushoverDiagram(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Picture1"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setLineWidth(1);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    // The strips print in Tahoma 6.75 pt: 9 pixels at 15 twips per pixel.
    QFont stripFont = font();
    stripFont.setPixelSize(9);

    const auto placed = [this](QWidget* widget, const TwipsRect& r) {
        place(widget, r);
        widget->move(widget->pos() + QPoint(frameWidth(), frameWidth()));
        return widget;
    };
    yBar = placed(new Surface("yBar", this, [this](QPainter& p) { paintYBar(p); }), yBarPlace);
    xBar = placed(new Surface("xBar", this, [this](QPainter& p) { paintXBar(p); }), xBarPlace);
    picDiagram = placed(new Surface("picDiagram", this, [this](QPainter& p) { paintArea(p); }), areaPlace);
    yBar->setFont(stripFont);
    xBar->setFont(stripFont);
}

QPointF PushoverDiagram::toPixel(QPointF data) const {
    return {heldPixel(data.x() / right_ * picDiagram->width()),
            heldPixel(picDiagram->height() * (1 - data.y() / top_))};
}

bool PushoverDiagram::draw(const PushoverCurve& curve, double maxDisplacement, double maxBaseForce) {
    const auto usable = [](double v) { return v > 0 && std::isfinite(v) && v < 1e300; };
    hasRange_ = usable(maxDisplacement) && usable(maxBaseForce);
    curve_.clear();
    xLabels_.clear();
    yLabels_.clear();
    xTicks_.clear();
    yTicks_.clear();
    curveImage_ = QImage();
    if (hasRange_) {
        right_ = 1.2 * maxDisplacement;
        top_ = 1.7 * maxBaseForce;
        curve_.reserve(curve.size());
        for (const PushoverPoint& point : curve) curve_.emplace_back(point.displacement, point.baseForce);

        // The curve is drawn once into an image; the lines and the marker move over it.
        curveImage_ = QImage(picDiagram->size(), QImage::Format_ARGB32_Premultiplied);
        curveImage_.fill(Qt::transparent);
        QPainter painter(&curveImage_);
        painter.setPen(QPen(curveColour, 0));
        for (std::size_t i = 1; i < curve_.size(); ++i) {
            const QPointF a = toPixel(curve_[i - 1]), b = toPixel(curve_[i]);
            if (std::isfinite(a.x() + a.y() + b.x() + b.y())) painter.drawLine(a, b);
        }
        layOutLabels(maxDisplacement, maxBaseForce);
    }
    picDiagram->update();
    xBar->update();
    yBar->update();
    return hasRange_;
}

void PushoverDiagram::layOutLabels(double maxDisplacement, double maxBaseForce) {
    const double areaWidth = areaPlace.width, areaHeight = areaPlace.height;
    const QFontMetrics xMetrics(xBar->font()), yMetrics(yBar->font());
    for (const double x : xTicks(maxDisplacement)) {
        const int p = int(std::lround(pixels(x / right_ * areaWidth)));
        const QString text = qtext(formatPattern(x, 3));
        xTicks_.push_back(p);
        xLabels_.push_back(
            {text, QRect(p, int(pixels(xLabelTopTwips)), xMetrics.horizontalAdvance(text), xMetrics.height())});
    }
    // y grows upward from the strip's bottom edge; a label hangs below its tick.
    const int stripHeight = yBar->height(), stripWidth = yBar->width();
    const int labelRight = stripWidth - int(std::lround(pixels(yLabelRightTwips)));
    for (const double y : yTicks(maxBaseForce)) {
        const int q = stripHeight - int(std::lround(pixels(y / top_ * areaHeight)));
        const QString text = qtext(formatPattern(y, 0));
        const int width = yMetrics.horizontalAdvance(text);
        yTicks_.push_back(q);
        yLabels_.push_back({text, QRect(labelRight - width, q, width, yMetrics.height())});
    }
}

void PushoverDiagram::paintXBar(QPainter& painter) const {
    painter.setPen(QPen(labelColour, 0));
    const int tick = int(std::lround(pixels(tickTwips)));
    for (const int p : xTicks_) painter.drawLine(p, 0, p, tick);
    for (const Label& label : xLabels_) painter.drawText(label.rect, Qt::AlignLeft | Qt::AlignTop, label.text);
}

void PushoverDiagram::paintYBar(QPainter& painter) const {
    painter.setPen(QPen(labelColour, 0));
    const int right = yBar->width() - 1;
    const int tick = int(std::lround(pixels(tickTwips)));
    for (const int q : yTicks_) painter.drawLine(right - tick, q, right, q);
    for (const Label& label : yLabels_) painter.drawText(label.rect, Qt::AlignRight | Qt::AlignTop, label.text);
}

void PushoverDiagram::paintArea(QPainter& painter) {
    if (!curveImage_.isNull()) painter.drawImage(0, 0, curveImage_);

    // The axes, fixed in twips.
    painter.setPen(QPen(Qt::black, 0));
    const double bottom = pixels(axisBottomTwips), length = pixels(axisLengthTwips);
    painter.drawLine(QPointF(0, bottom), QPointF(length, bottom));
    painter.drawLine(QPointF(0, 0), QPointF(0, bottom));
    if (!hasRange_) return;

    const auto drawLine = [&](const Line& line, const QColor& colour) {
        if (!line.shown) return;
        const QPointF a = toPixel(line.from), b = toPixel(line.to);
        if (!std::isfinite(a.x() + a.y() + b.x() + b.y())) return;
        painter.setPen(QPen(colour, 2));
        painter.drawLine(a, b);
    };
    drawLine(line3_, kiLineColour);
    drawLine(line5_, bilinearColour);
    drawLine(line6_, bilinearColour);

    if (markerVisible_) {
        const QPointF centre = toPixel(markerCentre_);
        if (!std::isfinite(centre.x() + centre.y())) return;
        const double radius = pixels(markerTwips) / 2;
        painter.setPen(QPen(bilinearColour, 2));
        painter.setBrush(markerFill);
        painter.drawEllipse(centre, radius, radius);
    }
}

void PushoverDiagram::showKiLine(QPointF end) {
    line3_ = {true, QPointF(0, 0), end};
    picDiagram->update();
}

void PushoverDiagram::hideKiLine() {
    line3_.shown = false;
    picDiagram->update();
}

void PushoverDiagram::setBilinearLines(const BilinearLines& lines) {
    const Line first{lines.shown, QPointF(0, 0), QPointF(lines.yieldX, lines.yieldY)};
    const Line second{lines.shown, QPointF(lines.yieldX, lines.yieldY), QPointF(lines.targetX, lines.targetY)};
    const auto same = [](const Line& a, const Line& b) {
        return a.shown == b.shown && a.from == b.from && a.to == b.to;
    };
    if (same(first, line5_) && same(second, line6_)) return;
    line5_ = first;
    line6_ = second;
    picDiagram->update();
}

void PushoverDiagram::placeMarker(QPointF centre) {
    markerCentre_ = centre;
    picDiagram->update();
}

void PushoverDiagram::setMarkerVisible(bool visible) {
    if (visible == markerVisible_) return;
    markerVisible_ = visible;
    picDiagram->update();
}

}  // namespace quelvar
