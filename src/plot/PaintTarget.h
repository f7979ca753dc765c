#pragma once
// Where a widget's painting goes: the screen (the window's backing store) or an image, an SVG or
// PDF file or a printer page that QWidget::render or grab replays the widget onto. A diagram draws
// the same content on each; only the screen gets the mouse crosshair and the readout, and lines
// keep their width in pixels of the screen (1/96 inch on a page) however the replay is scaled.

#include <QColor>
#include <QLabel>
#include <QPen>

#include <optional>

class QPainter;
class QWidget;

namespace quelvar {

// Whether `painter`, begun on `widget` in its paint event, paints on the screen.
bool paintsOnScreen(const QPainter& painter, const QWidget& widget);

// Whether `painter` draws into pixels (the screen, an image), as opposed to a vector file or a page.
bool paintsPixels(const QPainter& painter);

// Device pixels per pixel of a line `painter` draws, at 96 pixels per inch of its device: 1 for
// the screen and an image, the device pixel ratio on a high-density screen, 6.25 on a 600 dpi page.
double lineScale(const QPainter& painter);

// A cosmetic pen `pixels` wide at lineScale: its width does not grow with the painter's scale, so
// that an image saved at four times the width shown keeps its one-pixel curves one pixel wide.
QPen linePen(const QPainter& painter, const QColor& colour, double pixels, Qt::PenStyle style = Qt::SolidLine,
             Qt::PenCapStyle cap = Qt::SquareCap, Qt::PenJoinStyle join = Qt::BevelJoin);

// A label of the screen only (a readout): an image, a file or a page that replays its parent leaves
// it out, ground and frame too. It paints its ground itself, in `ground` where one is given.
class ScreenOnlyLabel final : public QLabel {
public:
    explicit ScreenOnlyLabel(QWidget* parent, std::optional<QColor> ground = std::nullopt);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> ground_;
};

}  // namespace quelvar
