#include "ui/Printing.h"

#include "base/Error.h"

#include <QComboBox>
#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace quelvar {

namespace {

// The capture counts 15 twips to a screen pixel.
constexpr int twipsPerPixel = 15;

}  // namespace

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

QImage capturePrintImage(QWidget& source, QSize sourceTwips, QSize bufferTwips) {
    QImage buffer(bufferTwips / twipsPerPixel, QImage::Format_RGB32);
    buffer.fill(Qt::white);
    const int w = sourceTwips.width() / twipsPerPixel;
    const int h = sourceTwips.height() / twipsPerPixel;
    if (w <= 0 || h <= 5 || buffer.isNull()) return buffer;

    QImage shown = source.grab().toImage();
    const double ratio = shown.devicePixelRatio();
    shown.setDevicePixelRatio(1);  // copied in device pixels, scaled to screen pixels
    const QRectF from(20 * ratio, 10 * ratio, w * ratio, (h - 5) * ratio);
    QPainter painter(&buffer);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Pixels of the rectangle that lie outside the rendered widget stay white.
    QImage region(from.size().toSize(), QImage::Format_RGB32);
    region.fill(Qt::white);
    {
        QPainter copy(&region);
        copy.drawImage(QPointF(-from.x(), -from.y()), shown);
    }
    painter.drawImage(QRectF(20, 20, w, h), region);
    return buffer;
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
