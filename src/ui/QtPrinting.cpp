#include "ui/Printing.h"

#include "base/Error.h"
#include "ui/Prompts.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace quelvar {

namespace {

std::string quoted(const QString& text) { return "\"" + text.toStdString() + "\""; }

// A4 portrait; places count from the printable area's corner, so the margins asked for are none
// and Qt keeps the printer's least margins.
void setUpA4(QPrinter& printer) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setDocName(QStringLiteral("Quelvar"));
}

// One document of one page; `where` names the printer or the file in a failure.
void printDocument(QPrinter& printer, const PrintPage& page, const std::string& where) {
    QPainter painter;
    if (!painter.begin(&printer)) throw Error("Printing on " + where + " failed: the page could not be started.");
    paintPage(painter, page);
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw Error("Printing on " + where + " failed: the page could not be sent.");
}

}  // namespace

QtPrinting::QtPrinting(Prompts& prompts) : prompts_(prompts) {
    QString name = QPrinterInfo::defaultPrinterName();
    if (name.isEmpty()) {
        const QStringList installed = installedPrinters();
        if (!installed.isEmpty()) name = installed.front();
    }
    setCurrentPrinter(name);
}

QStringList QtPrinting::installedPrinters() const { return QPrinterInfo::availablePrinterNames(); }

bool QtPrinting::printOn(const QString& printer, const PrintPage& page) {
    if (printer != pdfFilePrinter) {
        if (!installedPrinters().contains(printer))
            throw Error("The printer " + quoted(printer) + " is not available (any more).");
        QPrinter device(QPrinterInfo::printerInfo(printer), QPrinter::HighResolution);
        if (!device.isValid()) throw Error("The printer " + quoted(printer) + " cannot be used.");
        setUpA4(device);
        printDocument(device, page, "the printer " + quoted(printer));
        return true;
    }

    QString name =
        prompts_.saveFile(QStringLiteral("*.pdf"), QStringLiteral("*.pdf"), QStringLiteral("Print to PDF file"));
    if (name.isEmpty() || name == QStringLiteral("*.pdf")) return false;
    if (!name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) name += QStringLiteral(".pdf");

    // Written beside the target and renamed over it, so a failed print leaves an old file whole.
    const QFileInfo target(name);
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.quelvar-print-XXXXXX.pdf"));
    if (!temporary.open()) throw Error("Cannot write " + quoted(name) + ": " + temporary.errorString().toStdString());
    temporary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    temporary.close();

    QPrinter device(QPrinter::HighResolution);
    device.setOutputFileName(temporary.fileName());
    device.setOutputFormat(QPrinter::PdfFormat);
    setUpA4(device);
    printDocument(device, page, quoted(name));

    std::error_code failure;
    std::filesystem::rename(QFile::encodeName(temporary.fileName()).toStdString(),
                            QFile::encodeName(target.absoluteFilePath()).toStdString(), failure);
    if (failure) throw Error("Cannot write " + quoted(name) + ": " + failure.message());
    temporary.setAutoRemove(false);
    return true;
}

}  // namespace quelvar
