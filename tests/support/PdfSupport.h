#pragma once
// Reading back a printed PDF with the poppler utilities (Debian poppler-utils): its words with
// their places, its images, its first page rendered.

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace quelvar::test {

// The standard output of a poppler utility; fails the test when it is missing or fails.
QString runPoppler(const QString& program, const QStringList& arguments);

// A word of a PDF's first page with its box in points (1/72 inch, from the paper's top-left
// corner; pdftotext's box runs from the font's ascent to its descent).
struct PdfWord {
    QString text;
    QRectF box;
};
// A line as pdftotext reads it: its words joined by blanks, and its words.
struct PdfLine {
    QString text;
    std::vector<PdfWord> words;
};
std::vector<PdfLine> pdfLines(const QString& pdf);
// Every word of the first page, in reading order.
std::vector<PdfWord> pdfWords(const QString& pdf);

// The size in pixels of every image the PDF holds, as pdfimages -list counts them (soft masks left out).
std::vector<QSize> pdfImages(const QString& pdf);

// The first page of a PDF rendered at `dpi`, written into `folder` on the way.
QImage renderedPdf(const QString& pdf, int dpi, const QString& folder);

}  // namespace quelvar::test
