/*
 * Finds out which device a painter really draws on and adapts to it: pens widen with the device's
 * resolution, and a label paints itself only on the screen. The screen test and the pen scale both
 * rely on targetDevice(), so they agree during a replay.
 */
#include "plot/PaintTarget.h"

#include <QBackingStore>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace quelvar {

namespace {

// The device the painter's engine draws on: the target of a replay, where QPainter::device() still
// names the widget.
const QPaintDevice* targetDevice(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    return device ? device : painter.device();
}

}  // namespace

bool paintsOnScreen(const QPainter& painter, const QWidget& widget) {
    QBackingStore* store = widget.backingStore();
    const QPaintDevice* device = targetDevice(painter);
    return store && device && device == store->paintDevice();
}

bool paintsPixels(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster;
}

double lineScale(const QPainter& painter) {
    const QPaintDevice* device = targetDevice(painter);
    if (!device) return 1;
    const double dpi = device->logicalDpiX() > 0 ? device->logicalDpiX() : 96;
    // At 96 dpi and a pixel ratio of 1.5 the scale is 1.5; 72 dpi at ratio 1 gives 0.75, which is
    // raised to 1.
    return std::max(1.0, dpi / 96.0 * device->devicePixelRatioF());
}

QPen linePen(const QPainter& painter, const QColor& colour, double pixels, Qt::PenStyle style, Qt::PenCapStyle cap,
             Qt::PenJoinStyle join) {
    QPen pen(colour, pixels * lineScale(painter), style, cap, join);
    // A cosmetic pen ignores the painter's transform, so the width stays in device pixels.
    pen.setCosmetic(true);
    return pen;
}

ScreenOnlyLabel::ScreenOnlyLabel(QWidget* parent, std::optional<QColor> ground) : QLabel(parent), ground_(ground) {}

void ScreenOnlyLabel::paintEvent(QPaintEvent* event) {
    {
        // The inner block ends this painter before QLabel::paintEvent() opens its own on the same
        // widget.
        QPainter painter(this);
        if (!paintsOnScreen(painter, *this)) return;
        if (ground_) painter.fillRect(rect(), *ground_);
    }
    QLabel::paintEvent(event);
}

}  // namespace quelvar
