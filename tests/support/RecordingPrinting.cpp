#include "support/RecordingPrinting.h"

#include "base/Error.h"

#include <QPainter>

namespace quelvar::test {

RecordingPrinting::RecordingPrinting(QStringList installedNames, const QString& current)
    : installed(std::move(installedNames)) {
    setCurrentPrinter(current);
}

bool RecordingPrinting::printOn(const QString& printer, const PrintPage& page) {
    if (failure) {
        const QString reason = *failure;
        failure.reset();
        throw Error(reason.toStdString());
    }
    if (printer == pdfFilePrinter && cancelPdfFile) return false;
    pages.push_back({printer, page});
    return true;
}

QImage paintedA4(const PrintPage& page, int dpi, QColor paper) {
    const double perTwip = dpi / 1440.0;
    QImage image(qRound(a4WidthTwips * perTwip), qRound(a4HeightTwips * perTwip), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(paper);
    QPainter painter(&image);
    paintPage(painter, page);
    return image;
}

}  // namespace quelvar::test
