#pragma once
// A report for the design file: one PDF on A4 of a result, text selectable and diagrams drawn as
// lines and text (no pictures). A window or a command fills a Report from its data; writeReportPdf
// writes it with Qt's PDF writer, previewReport shows it in Qt's print preview dialog, from which
// it prints on any installed printer. Both lay the pages out by the same paintReport, so the PDF
// and the printed pages hold the same text.
//
// Without a display (the command line) call ensureReportGui first: it starts a QGuiApplication on
// the "offscreen" platform, which needs none.

#include <QString>
#include <QStringList>

#include <vector>

class QPagedPaintDevice;
class QPainter;
class QWidget;

namespace quelvar {

// An input file: its name, its layout ("PEER NGA", "one value per line"), size and checksum.
struct ReportFile {
    QString path, layout;
    qint64 size = 0;
    QString checksum;  // as the project keeps it (fnv1a64, 16 hexadecimal digits)
};

// A box that went into the result, named as its window names it, with the text it showed.
struct ReportBox {
    QString window, name, value;
};

struct ReportTable {
    QString caption;
    QStringList headers;
    std::vector<QStringList> rows;
};

// A line diagram: each series as a polyline, a legend and the names of the two axes.
struct ReportSeries {
    QString name;
    std::vector<double> x, y;
};
struct ReportDiagram {
    QString caption, xName, yName;
    std::vector<ReportSeries> series;
};

struct Report {
    QString title;
    QString date;     // as written on the first page (ISO 8601 date)
    QString version;  // the program's version
    QString footer;   // the project file's name; empty when none is saved
    bool rightToLeft = false;  // the texts' direction (the pushover windows' Persian texts)
    std::vector<ReportFile> files;
    std::vector<ReportBox> boxes;
    QStringList resultLines;  // the verdict or result lines, in order
    std::vector<ReportTable> tables;
    std::vector<ReportDiagram> diagrams;
};

// Today's date, for a report's first page.
QString reportDate();

// Starts a QGuiApplication on the offscreen platform when no application runs (fonts and the
// PDF writer need one). The application lives until the program ends.
void ensureReportGui();

// Lays out and paints the report on a paged device (a QPdfWriter or a QPrinter), page after page:
// the title, date and version, the files, the boxes, the result lines, the diagrams and the
// tables, a footer with the page number ("Page 2 of 5") and the project's name on every page.
// Returns the number of pages.
int paintReport(QPagedPaintDevice& device, QPainter& painter, const Report& report);

// Writes the report to `fileName` as a PDF on A4 (beside the target, renamed over it). Throws
// quelvar::Error with the reason when the file cannot be written.
void writeReportPdf(const Report& report, const QString& fileName);

// Qt's print preview dialog of the report; its print button prints on the chosen printer.
void previewReport(const Report& report, QWidget* parent);

}  // namespace quelvar
