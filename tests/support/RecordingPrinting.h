#pragma once
// Printing for window tests: it offers the printers it is given and records every page printed.

#include "ui/Printing.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quelvar::test {

struct PrintedPage {
    QString printer;  // the current printer when the page was printed
    PrintPage page;
};

class RecordingPrinting final : public Printing {
public:
    // `installed` are the printers offered before "PDF file…"; the current printer starts as
    // `current` (the system's default printer of the test).
    explicit RecordingPrinting(QStringList installed = {}, const QString& current = {});

    QStringList installed;
    // The pages printed, in order.
    std::vector<PrintedPage> pages;
    // When set, the next print fails with this reason (once) and records nothing.
    std::optional<QString> failure;
    // Whether printing to "PDF file…" behaves as a cancelled file dialog.
    bool cancelPdfFile = false;

protected:
    QStringList installedPrinters() const override { return installed; }
    bool printOn(const QString& printer, const PrintPage& page) override;
};

// A recorded page painted on an A4 sheet at `dpi` (the whole sheet printable), on `paper`.
QImage paintedA4(const PrintPage& page, int dpi, QColor paper = Qt::white);

}  // namespace quelvar::test
