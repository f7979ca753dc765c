#include "pushover/PushoverDiagram.h"

#include "base/Twips.h"
#include "plot/PaintTarget.h"
#include "plot/PlotAxes.h"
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

// Labels of a stepped scale keep this many pixels from each other along the x strip, and the axis
// names and the legend this far from the area's edges.
constexpr int xLabelGap = 2;
constexpr int nameMargin = 3;
// A legend line: a stroke this many pixels long before its name.
constexpr int legendStroke = 18;

// Whether a strip shows its labels readably: at least three lie wholly inside `strip`, no two of
// those that show (even in part) meet once widened by `gap`, and no two ticks stand closer than
// minimumTickGap.
bool readableLabels(const std::vector<PushoverDiagram::Label>& labels, std::vector<int> ticks, const QRect& strip,
                    const QMargins& gap) {
    int whole = 0;
    std::vector<QRect> shown;
    for (const PushoverDiagram::Label& label : labels) {
        if (strip.contains(label.rect)) ++whole;
        if (strip.intersects(label.rect)) shown.push_back(label.rect);
    }
    if (whole < 3) return false;
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t k = i + 1; k < shown.size(); ++k)
            if (shown[i].marginsAdded(gap).intersects(shown[k])) return false;
    std::sort(ticks.begin(), ticks.end());
    for (std::size_t i = 1; i < ticks.size(); ++i)
        if (ticks[i] - ticks[i - 1] < minimumTickGap / twipsPerPixel) return false;
    return true;
}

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

        // The screen keeps the curve as drawn in an image; the lines and the marker move over it.
        curveImage_ = QImage(picDiagram->size(), QImage::Format_ARGB32_Premultiplied);
        curveImage_.fill(Qt::transparent);
        QPainter painter(&curveImage_);
        paintCurve(painter);
        painter.end();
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
    if (!readableLabels(xLabels_, xTicks_, xBar->rect(), QMargins(xLabelGap, 0, xLabelGap, 0))) layOutSteppedX();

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
    // The label of force 0 would hang below the strip. The ticks stand less than two labels apart
    // (at most 17 pixels: the step is a tenth of the largest force's leading digit, the area
    // spans 1.7 times the largest force), so it could not stand on the strip's bottom edge clear of
    // the next one either: it is left out, and the x scale's first label marks the origin.
    if (!yLabels_.empty() && yLabels_.front().rect.bottom() >= stripHeight) yLabels_.erase(yLabels_.begin());
    if (!readableLabels(yLabels_, yTicks_, yBar->rect(), QMargins())) layOutSteppedY();
}

void PushoverDiagram::layOutSteppedX() {
    xLabels_.clear();
    xTicks_.clear();
    const QFontMetrics metrics(xBar->font());
    const int width = xBar->width();
    // Labels are centred on their ticks and the end ones held inside the strip (in pixels here).
    const std::vector<ScaleLabel> labels = sideBySideScaleLabels(
        0, right_, width, [&](const std::string& text) { return double(metrics.horizontalAdvance(qtext(text))); },
        2 * xLabelGap, "0.000");
    for (const ScaleLabel& label : labels) {
        const int p = int(std::lround(pixels(label.value / right_ * areaPlace.width)));
        const QString text = qtext(label.text);
        const int w = metrics.horizontalAdvance(text);
        const int left = std::clamp(p - w / 2, 0, std::max(0, width - w));
        xTicks_.push_back(std::min(p, width - 1));
        xLabels_.push_back({text, QRect(left, int(pixels(xLabelTopTwips)), w, metrics.height())});
    }
}

void PushoverDiagram::layOutSteppedY() {
    yLabels_.clear();
    yTicks_.clear();
    const QFontMetrics metrics(yBar->font());
    const int stripHeight = yBar->height(), h = metrics.height();
    // Centred on their ticks, ending left of them, the end labels held inside the strip.
    const int labelRight = yBar->width() - 1 - int(std::lround(pixels(tickTwips))) - xLabelGap;
    const double step = scaleStep(0, top_, pixels(areaPlace.height), 1.5 * h + 1);
    for (const ScaleLabel& label : scaleLabels(0, top_, step)) {
        const int q = stripHeight - int(std::lround(pixels(label.value / top_ * areaPlace.height)));
        const QString text = qtext(label.text);
        const int width = metrics.horizontalAdvance(text);
        const int top = std::clamp(q - h / 2, 0, stripHeight - h);
        yTicks_.push_back(q);
        yLabels_.push_back({text, QRect(labelRight - width, top, width, h)});
    }
}

// The curve as red segments one pixel wide, in curve order.
void PushoverDiagram::paintCurve(QPainter& painter) const {
    painter.setPen(linePen(painter, curveColour, 1));
    for (std::size_t i = 1; i < curve_.size(); ++i) {
        const QPointF a = toPixel(curve_[i - 1]), b = toPixel(curve_[i]);
        if (std::isfinite(a.x() + a.y() + b.x() + b.y())) painter.drawLine(a, b);
    }
}

void PushoverDiagram::paintXBar(QPainter& painter) const {
    painter.setPen(linePen(painter, labelColour, 1));
    const int tick = int(std::lround(pixels(tickTwips)));
    for (const int p : xTicks_)
        if (p >= 0 && p < xBar->width()) painter.drawLine(p, 0, p, tick);
    // A label that would be cut at the strip's end is left out, on the screen and in a file alike.
    for (const Label& label : xLabels_)
        if (xBar->rect().contains(label.rect)) painter.drawText(label.rect, Qt::AlignLeft | Qt::AlignTop, label.text);
}

void PushoverDiagram::paintYBar(QPainter& painter) const {
    painter.setPen(linePen(painter, labelColour, 1));
    const int right = yBar->width() - 1;
    const int tick = int(std::lround(pixels(tickTwips)));
    for (const int q : yTicks_) painter.drawLine(right - tick, q, right, q);
    for (const Label& label : yLabels_) painter.drawText(label.rect, Qt::AlignRight | Qt::AlignTop, label.text);
}

// The screen shows the kept image of the curve; an image, a file or a page that replays the diagram
// draws the curve itself, at its own resolution.
void PushoverDiagram::paintArea(QPainter& painter) {
    if (!paintsOnScreen(painter, *picDiagram)) {
        painter.setClipRect(picDiagram->rect(), Qt::IntersectClip);  // a vector replay does not clip by itself
        if (hasRange_) paintCurve(painter);
    } else if (!curveImage_.isNull()) {
        painter.drawImage(0, 0, curveImage_);
    }

    // The axes, fixed in twips.
    painter.setPen(linePen(painter, Qt::black, 1));
    const double bottom = pixels(axisBottomTwips), length = pixels(axisLengthTwips);
    painter.drawLine(QPointF(0, bottom), QPointF(length, bottom));
    painter.drawLine(QPointF(0, 0), QPointF(0, bottom));
    if (!hasRange_) return;

    const auto drawLine = [&](const Line& line, const QColor& colour) {
        if (!line.shown) return;
        const QPointF a = toPixel(line.from), b = toPixel(line.to);
        if (!std::isfinite(a.x() + a.y() + b.x() + b.y())) return;
        painter.setPen(linePen(painter, colour, 2));
        painter.drawLine(a, b);
    };
    drawLine(line3_, kiLineColour);
    drawLine(line5_, bilinearColour);
    drawLine(line6_, bilinearColour);

    if (markerVisible_) {
        const QPointF centre = toPixel(markerCentre_);
        if (std::isfinite(centre.x() + centre.y())) {
            const double radius = pixels(markerTwips) / 2;
            painter.setPen(linePen(painter, bilinearColour, 2));
            painter.setBrush(markerFill);
            painter.drawEllipse(centre, radius, radius);
        }
    }
    paintNames(painter);
}

const QString PushoverDiagram::xAxisName = QStringLiteral("Displacement");
const QString PushoverDiagram::yAxisName = QStringLiteral("Base force");

std::vector<PushoverDiagram::LegendLine> PushoverDiagram::legendLines() const {
    std::vector<LegendLine> lines;
    if (!hasRange_) return lines;
    lines.push_back({QStringLiteral("Pushover curve"), curveColour, 1});
    if (line3_.shown) lines.push_back({QStringLiteral("Ki line"), kiLineColour, 2});
    if (line5_.shown || line6_.shown) lines.push_back({QStringLiteral("Bilinear"), bilinearColour, 2});
    if (lines.size() < 2) lines.clear();  // the curve alone needs no legend
    return lines;
}

QStringList PushoverDiagram::legendNames() const {
    QStringList names;
    for (const LegendLine& line : legendLines()) names << line.name;
    return names;
}

// The names print in the strips' font, the x name at the area's bottom right above the x axis, the
// y name at its top left beside the y axis, the legend in its top right corner.
QRect PushoverDiagram::xNameRect() const {
    if (!hasRange_) return {};
    const QFontMetrics metrics(xBar->font());
    const QSize size(metrics.horizontalAdvance(xAxisName), metrics.height());
    const int bottom = int(pixels(axisBottomTwips)) - nameMargin;
    return {QPoint(picDiagram->width() - nameMargin - size.width(), bottom - size.height()), size};
}

QRect PushoverDiagram::yNameRect() const {
    if (!hasRange_) return {};
    const QFontMetrics metrics(yBar->font());
    return {nameMargin + 1, nameMargin, metrics.horizontalAdvance(yAxisName), metrics.height()};
}

QRect PushoverDiagram::legendRect() const {
    const std::vector<LegendLine> lines = legendLines();
    if (lines.empty()) return {};
    const QFontMetrics metrics(xBar->font());
    int widest = 0;
    for (const LegendLine& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line.name));
    const QSize size(legendStroke + widest + 12, int(lines.size()) * (metrics.height() + 2) + 4);
    return {QPoint(picDiagram->width() - nameMargin - size.width(), nameMargin), size};
}

void PushoverDiagram::paintNames(QPainter& painter) const {
    if (!hasRange_) return;
    painter.setFont(xBar->font());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(labelColour);
    painter.drawText(xNameRect(), Qt::AlignLeft | Qt::AlignTop, xAxisName);
    painter.drawText(yNameRect(), Qt::AlignLeft | Qt::AlignTop, yAxisName);

    const std::vector<LegendLine> lines = legendLines();
    if (lines.empty()) return;
    const QRect box = legendRect();
    painter.setPen(linePen(painter, Qt::darkGray, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    const int rowHeight = QFontMetrics(xBar->font()).height() + 2;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const int top = box.top() + 2 + int(k) * rowHeight;
        const int middle = top + rowHeight / 2;
        painter.setPen(linePen(painter, lines[k].colour, lines[k].width));
        painter.drawLine(box.left() + 4, middle, box.left() + 4 + legendStroke, middle);
        painter.setPen(Qt::black);
        painter.drawText(QRect(box.left() + legendStroke + 8, top, box.width() - legendStroke - 8, rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, lines[k].name);
    }
}

std::vector<DataSeries> PushoverDiagram::shownData() const {
    std::vector<DataSeries> data;
    if (!hasRange_) return data;
    const std::string x = xAxisName.toStdString(), y = yAxisName.toStdString();
    DataSeries curve{"Pushover curve", x, y, {}, {}};
    for (const QPointF& point : curve_) {
        curve.x.push_back(point.x());
        curve.y.push_back(point.y());
    }
    data.push_back(std::move(curve));
    if (line5_.shown && line6_.shown) {
        data.push_back({"Bilinear",
                        x,
                        y,
                        {line5_.from.x(), line5_.to.x(), line6_.to.x()},
                        {line5_.from.y(), line5_.to.y(), line6_.to.y()}});
    }
    return data;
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
