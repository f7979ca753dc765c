#include "support/RecordingPrinting.h"

#include "base/Error.h"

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

}  // namespace quelvar::test
