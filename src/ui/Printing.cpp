#include "ui/Printing.h"

#include "base/Error.h"
#include "base/Twips.h"

#include <QComboBox>
#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>

namespace quelvar {

QStringList Printing::printerNames() const { return installedPrinters() << pdfFilePrinter; }

bool Printing::print(const PrintPage& page) {
    if (current_.isEmpty()) {
        if (installedPrinters().isEmpty())
            throw Error("No printer is installed. To print the page to a PDF file, choose \"" +
                        pdfFilePrinter.toStdString() + "\" in a printer list.");
        throw Error("No printer is chosen. Choose a printer in a printer list.");
    }
    return printOn(current_, page);
}

namespace {

// The device rectangle of a drawing: its place in device pixels, or from its left edge to the
// printable area's right edge; shrunk in proportion where it reaches beyond the printable area.
QRectF drawingRect(const PageDrawing& drawing, const QPaintDevice& device, double sx, double sy) {
    const QSizeF source(drawing.sourceSize);
    QRectF r(drawing.place.x() * sx, drawing.place.y() * sy, drawing.place.width() * sx, drawing.place.height() * sy);
    if (drawing.fit == PageFit::PrintableWidth) {
        r.setWidth(device.width() - r.left());
        // Square source pixels: the same length across and down, at the device's resolutions.
        r.setHeight(r.width() * source.height() / source.width() * sy / sx);
    }
    if (!(r.width() > 0 && r.height() > 0)) return {};
    const double room = std::min((device.width() - r.left()) / r.width(), (device.height() - r.top()) / r.height());
    if (room < 1) r.setSize(r.size() * std::max(room, 0.0));
    return r;
}

void paintDrawing(QPainter& painter, const PageDrawing& drawing, double sx, double sy) {
    const QSizeF source(drawing.sourceSize);
    if (source.isEmpty()) return;
    const QPaintDevice& device = *painter.device();
    const QRectF r = drawingRect(drawing, device, sx, sy);
    if (r.isEmpty()) return;
    painter.save();
    painter.translate(r.topLeft());
    // A picture's replay scales its commands itself from its own resolution to the device's;
    // the scale here takes the rest, from the source's pixels into the rectangle.
    const double replayX = double(device.logicalDpiX()) / drawing.picture.logicalDpiX();
    const double replayY = double(device.logicalDpiY()) / drawing.picture.logicalDpiY();
    painter.scale(r.width() / source.width() / replayX, r.height() / source.height() / replayY);
    painter.setClipRect(QRectF(0, 0, source.width() * replayX, source.height() * replayY));
    painter.drawPicture(QPointF(0, 0), drawing.picture);
    painter.restore();
}

}  // namespace

void paintPage(QPainter& painter, const PrintPage& page) {
    const QPaintDevice& device = *painter.device();
    const double sx = device.logicalDpiX() / unitsPerInch(page.unit);
    const double sy = device.logicalDpiY() / unitsPerInch(page.unit);
    const auto onDevice = [&](const QRectF& r) {
        return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
    };

    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const PageImage& item : page.images) painter.drawImage(onDevice(item.place), item.image);
    for (const PageDrawing& item : page.drawings) paintDrawing(painter, item, sx, sy);

    const QFont defaultFont = painter.font();
    painter.setPen(Qt::black);
    for (const PageText& item : page.texts) {
        QFont font = defaultFont;
        if (!item.fontFamily.isEmpty()) font = QFont(item.fontFamily);
        if (item.pointSize > 0)
            font.setPointSizeF(item.pointSize);
        else if (!item.fontFamily.isEmpty())
            font.setPointSizeF(defaultFont.pointSizeF());
        // No ligatures where the script does not need them: "ff" stays two letters, also for a
        // reader of the PDF's text.
        font.setStyleStrategy(QFont::PreferNoShaping);
        painter.setFont(font);
        // Top-left placement: the rectangle's top is the line's top, nothing is clipped.
        const QPointF at(item.topLeft.x() * sx, item.topLeft.y() * sy);
        painter.drawText(QRectF(at, QSizeF(0, 0)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine,
                         item.text);
    }
    painter.restore();
}

namespace {

// Records `widget` at its offset in the picture, then its shown children in their stacking order,
// each clipped to its own rectangle within its parent's, as on the screen: a strip that paints its
// labels beyond its edge shows none of them beyond it on the page. Each widget is rendered into a
// picture of its own at its own origin and clipped there: a picture does not keep the clip that
// render gives a widget, and one set on the painter of a widget rendered away from the origin is
// put back at a shifted place after the widget's first clipped text.
void recordWidget(QPainter& painter, QWidget& widget, QPoint offset, const QRect& clip, bool root) {
    const QRect shown = clip & QRect(offset, widget.size());
    if (shown.isEmpty()) return;
    QPicture own;
    {
        QPainter ownPainter(&own);
        ownPainter.setClipRect(shown.translated(-offset));
        widget.render(&ownPainter, QPoint(0, 0), QRegion(),
                      root ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
    }
    painter.save();
    painter.translate(offset);
    painter.drawPicture(QPointF(0, 0), own);
    painter.restore();
    for (QObject* object : widget.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || !child->isVisibleTo(&widget)) continue;
        recordWidget(painter, *child, offset + child->pos(), shown, false);
    }
}

}  // namespace

PageDrawing drawingOf(QWidget& source, const QRect& region, const QRectF& place, PageFit fit) {
    const QRect from = region.isEmpty() ? source.rect() : region;
    PageDrawing drawing;
    drawing.sourceSize = from.size();
    drawing.place = place;
    drawing.fit = fit;
    // Rendered onto a picture, not grabbed from the screen: the widgets paint their vector
    // drawing, and the region's top-left corner comes to the picture's origin.
    QPainter painter(&drawing.picture);
    recordWidget(painter, source, -from.topLeft(), QRect(QPoint(0, 0), from.size()), true);
    painter.end();
    drawing.picture.setBoundingRect(QRect(QPoint(0, 0), from.size()));
    return drawing;
}

QRectF capturedPlace(const QRect& region, QPointF imageTopLeft) {
    return {imageTopLeft.x() + region.x() * twipsPerPixel, imageTopLeft.y() + (region.y() + 10) * twipsPerPixel,
            double(region.width() * twipsPerPixel), double(region.height() * twipsPerPixel)};
}

void fillPrinterList(QComboBox& list, const Printing& printing) {
    list.clear();
    list.addItems(printing.printerNames());
    list.setCurrentIndex(list.findText(printing.currentPrinter(), Qt::MatchExactly));
}

void takePrinterChoice(const QComboBox& list, Printing& printing) {
    if (list.currentIndex() >= 0) printing.setCurrentPrinter(list.currentText());
}

}  // namespace quelvar
