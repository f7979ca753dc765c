#pragma once
// The one seam for every printed page. A window builds a PrintPage (drawings of its widgets,
// images and text lines at places on an A4 page) and hands it to Printing, which prints it on the
// program's current printer. The program uses QtPrinting; window tests install a recording
// implementation.
//
// Wiring a window (a printer list `xprinter` and a print button such as `Command6`):
//   - when the list is to be filled (the window shows, the window becomes active):
//     fillPrinterList(*xprinter, printing);
//   - on Print: takePrinterChoice(*xprinter, printing) (a window without a list skips it), then
//     record the region with drawingOf (at capturedPlace for a page laid out as the print capture),
//     build the PrintPage (the drawing at its place, the text lines with their font) and call
//     printing.print(page);
//   - print throws quelvar::Error with the reason (no printer installed, the printer failed, the
//     PDF file could not be written): show error.what() through Prompts under the window's error
//     title ("Error", error icon) and leave the window as it was. print returns false when the
//     user cancelled the PDF file dialog: say nothing then.
// The current printer belongs to the Printing object, which main() creates once and hands to every
// window, so a printer chosen in one window stays current for all of them.

#include <QImage>
#include <QPicture>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

class QComboBox;
class QPainter;
class QWidget;

namespace quelvar {

class Prompts;

// The entry after the installed printers that prints the page to a PDF file.
inline const QString pdfFilePrinter = QStringLiteral("PDF file…");

// Units of the places on a page, counted from the top-left corner of the printable area.
enum class PageUnit {
    Twips,        // 1/1440 inch
    PrinterDots,  // the printer pixel of the program's pages: 1/600 inch
};
inline constexpr double unitsPerInch(PageUnit unit) { return unit == PageUnit::Twips ? 1440.0 : 600.0; }

// An A4 page, portrait: 11906 × 16838 twips.
inline constexpr double a4WidthTwips = 210.0 / 25.4 * 1440.0;
inline constexpr double a4HeightTwips = 297.0 / 25.4 * 1440.0;

// The whole image painted into `place` (page units), scaled to it.
struct PageImage {
    QImage image;
    QRectF place;
};

// One line of text with its top-left corner at `topLeft` (page units). An empty font family is
// the printer's default font; a point size of 0 keeps that font's size.
struct PageText {
    QString text;
    QPointF topLeft;
    QString fontFamily;
    double pointSize = 0;
};

// How a drawing takes its size on the page.
enum class PageFit {
    Place,           // the place's width and height
    PrintableWidth,  // from the place's left edge to the printable area's right edge, the height
                     // in the drawing's own proportions (the place's width and height are unused)
};

// A widget's drawing recorded as vector paint commands and replayed by paintPage at the device's
// own resolution: lines, shapes and text stay lines, shapes and text on the page. The recorded
// region (sourceSize, in the widget's pixels from the region's top-left corner) is scaled into
// the place; a place that reaches beyond the printable area is shrunk, in proportion, into it, so
// nothing of the drawing is cut off. Widgets painting for a page see a painter whose engine is
// QPaintEngine::Picture (painter.device() is the widget itself while QWidget::render runs).
struct PageDrawing {
    QPicture picture;
    QSize sourceSize;
    QRectF place;
    PageFit fit = PageFit::Place;
};

// A page as a window describes it: images first, then the drawings, then the text lines over
// them, each in order.
struct PrintPage {
    PageUnit unit = PageUnit::Twips;
    std::vector<PageImage> images;
    std::vector<PageDrawing> drawings;
    std::vector<PageText> texts;
};

class Printing {
public:
    virtual ~Printing() = default;

    // The installed printers in the system's order, then pdfFilePrinter.
    QStringList printerNames() const;

    // The program's one current printer: a name of printerNames(), or "" when there is none (no
    // printer installed and "PDF file…" not chosen).
    QString currentPrinter() const { return current_; }
    void setCurrentPrinter(const QString& name) { current_ = name; }

    // Prints the page on the current printer. Returns false when the user cancelled the file
    // name of "PDF file…"; throws Error with the reason when there is no printer or printing failed.
    bool print(const PrintPage& page);

protected:
    virtual QStringList installedPrinters() const = 0;
    // Prints on `printer`: an installed printer's name or pdfFilePrinter.
    virtual bool printOn(const QString& printer, const PrintPage& page) = 0;

private:
    QString current_;
};

// Printing through Qt print support (CUPS on Linux). The current printer starts as the system's
// default printer (the first installed one when none is the default). "PDF file…" asks for a file
// name through `prompts` on every print.
class QtPrinting final : public Printing {
public:
    explicit QtPrinting(Prompts& prompts);

protected:
    QStringList installedPrinters() const override;
    bool printOn(const QString& printer, const PrintPage& page) override;

private:
    Prompts& prompts_;
};

// Paints the page on the painter's device (a printer, a PDF writer or an image), converting page
// units by the device's resolution; text sizes in points follow that resolution too. The device's
// whole area is the printable area.
void paintPage(QPainter& painter, const PrintPage& page);

// The drawing of `region` of `source` (widget pixels; its children included), recorded for a page
// at `place` (page units). An empty region is the whole widget.
PageDrawing drawingOf(QWidget& source, const QRect& region, const QRectF& place, PageFit fit = PageFit::Place);

// Where the print capture puts a region of a window on a page laid out for it, in twips: the
// capture copies the window's pixel (x, y) to pixel (x, y + 10) of an off-screen image painted
// from `imageTopLeft` at 15 twips to the pixel. (The capture also stretched its copy by 5 pixels
// in height; the drawing keeps its own proportions.)
QRectF capturedPlace(const QRect& region, QPointF imageTopLeft);

// Fills a printer list with printerNames() and selects the current printer; when the current
// printer is not in it (none installed or none chosen), nothing is selected.
void fillPrinterList(QComboBox& list, const Printing& printing);
// Print's choice: the selected entry of the list becomes the current printer; with no entry
// selected the current printer stays as it is.
void takePrinterChoice(const QComboBox& list, Printing& printing);

}  // namespace quelvar
