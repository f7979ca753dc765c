#include "ui/Printing.h"

#include "base/Error.h"
#include "support/PdfSupport.h"
#include "support/RecordingPrinting.h"
#include "support/ScriptedPrompts.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace quelvar {
namespace {

using test::pdfLines;
using test::paintedA4;
using test::PdfLine;
using test::RecordingPrinting;
using test::renderedPdf;
using test::ScriptedPrompts;

constexpr QRgb red = 0xffff0000;
constexpr QRgb blue = 0xff0000ff;

// A solid image of one colour; its pixel size is not its printed size.
QImage solid(QSize size, QRgb colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The page of the T-effective window: its captured diagram (here solid red) at (20, 1500) twips at
// the buffer's size, and six lines in Tahoma 7 pt at x = 100 from y = 100 every 300 twips.
const QStringList sixLines = {"Final Results",        "Pushover Area :  1234.5", "Collision Area : 1234.5",
                              "K-Effective : 345.67", "Ti (Sec) :  0.5",         "T-Effective : 0.61"};
PrintPage diagramPage() {
    PrintPage page;
    page.images.push_back({solid({449, 336}, red), QRectF(20, 1500, 6735, 5040)});
    for (int i = 0; i < sixLines.size(); ++i)
        page.texts.push_back({sixLines[i], QPointF(100, 100 + 300 * i), QStringLiteral("Tahoma"), 7});
    return page;
}

// The bounding box of the pixels that are not white inside `area`.
QRect inkIn(const QImage& image, const QRect& area) {
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != 0xffffffff) ink |= QRect(x, y, 1, 1);
    return ink;
}

// The PDF shows the six lines in their order, each starting at x = 100 twips and with its top at
// its y, and the diagram image at (20, 1500) twips, counted from the paper's corner.
void expectDiagramPage(const QString& pdf, const QString& folder) {
    const std::vector<PdfLine> lines = pdfLines(pdf);
    ASSERT_EQ(lines.size(), size_t(sixLines.size())) << "the page holds the six lines and nothing else as text";
    for (int i = 0; i < sixLines.size(); ++i) {
        SCOPED_TRACE(sixLines[i].toStdString());
        EXPECT_EQ(lines[i].text.simplified(), sixLines[i].simplified());
        // pdftotext's word box runs from the font's ascent to its descent: its top is the line's top.
        EXPECT_NEAR(lines[i].words.front().box.left() * 20, 100, 25);
        EXPECT_NEAR(lines[i].words.front().box.top() * 20, 100 + 300 * i, 40);
        // 7 pt type: the box is about the font's line height.
        EXPECT_GT(lines[i].words.front().box.height(), 6.0);
        EXPECT_LT(lines[i].words.front().box.height(), 10.0);
    }

    const int dpi = 72;  // 20 twips to a pixel
    const QImage page = renderedPdf(pdf, dpi, folder);
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), a4WidthTwips / 20, 1);
    EXPECT_NEAR(page.height(), a4HeightTwips / 20, 1);
    const QRect image = inkIn(page, QRect(0, 1650 / 20, page.width(), page.height() / 2));
    EXPECT_NEAR(image.left() * 20, 20, 30);
    EXPECT_NEAR(image.right() * 20, 20 + 6735, 30);
    EXPECT_NEAR(image.bottom() * 20, 1500 + 5040, 30);
    const QColor centre = page.pixelColor(image.center());
    EXPECT_TRUE(centre.red() > 240 && centre.green() < 16 && centre.blue() < 16) << centre.name().toStdString();
}

TEST(PrintPage, PlacesScaleFromPageUnitsToTheDeviceResolution) {
    const struct {
        PageUnit unit;
        QRectF place;
        int dpi;
        QRect expected;  // device pixels
    } cases[] = {
        {PageUnit::Twips, QRectF(1440, 2880, 2880, 1440), 100, QRect(100, 200, 200, 100)},
        {PageUnit::Twips, QRectF(1440, 2880, 2880, 1440), 300, QRect(300, 600, 600, 300)},
        {PageUnit::PrinterDots, QRectF(600, 1200, 600, 300), 100, QRect(100, 200, 100, 50)},
        {PageUnit::PrinterDots, QRectF(20, 80, 4825, 4169), 600, QRect(20, 80, 4825, 4169)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        PrintPage page;
        page.unit = c.unit;
        page.images.push_back({solid({7, 3}, red), c.place});
        const QImage device = paintedA4(page, c.dpi);
        EXPECT_EQ(device.width(), qRound(a4WidthTwips * c.dpi / 1440));
        EXPECT_EQ(inkIn(device, device.rect()), c.expected) << "the whole image fills its place, nothing else";
        EXPECT_EQ(device.pixel(c.expected.center()), red);
    }
}

TEST(PrintPage, TextLinesStartAtTheirTopLeftInTheirPointSize) {
    const int dpi = 300;
    PrintPage page = diagramPage();
    page.images.clear();  // the last line overlaps the image
    const QImage device = paintedA4(page, dpi);
    const double pixelsPerTwip = dpi / 1440.0;
    const double em = 7.0 / 72 * dpi;  // 7 pt at 300 dpi: 29 pixels
    for (int i = 0; i < sixLines.size(); ++i) {
        SCOPED_TRACE(sixLines[i].toStdString());
        const int top = qRound((100 + 300 * i) * pixelsPerTwip);
        // The band of this line: from its top to the next line's top, left of the image's column.
        const QRect ink = inkIn(device, QRect(0, top, device.width(), qRound(300 * pixelsPerTwip) - 1));
        ASSERT_TRUE(ink.isValid());
        EXPECT_NEAR(ink.left(), 100 * pixelsPerTwip, 0.15 * em) << "the first letter starts at x = 100 twips";
        EXPECT_GE(ink.top(), top);
        EXPECT_LT(ink.top(), top + 0.4 * em) << "the line hangs from its top";
        EXPECT_GT(ink.height(), 0.5 * em) << "7 pt at the device's resolution, not at the screen's";
        EXPECT_LT(ink.height(), 1.2 * em);
    }
}

// A white widget of 400 x 300 pixels with a blue child at (100, 110), 50 x 50.
struct DrawingSource {
    QWidget widget;
    QWidget child{&widget};
    DrawingSource() {
        widget.setFixedSize(400, 300);
        widget.setAutoFillBackground(true);
        widget.setPalette(QPalette(Qt::white));
        child.setGeometry(100, 110, 50, 50);
        child.setAutoFillBackground(true);
        child.setPalette(QPalette(QColor(blue)));
    }
};

TEST(PrintPage, ADrawingReplaysItsRegionScaledIntoItsPlaceAtTheDeviceResolution) {
    DrawingSource source;
    const int dpi = 150;
    const double perTwip = dpi / 1440.0;
    const struct {
        const char* what;
        QRect region;
        QRectF place;  // twips
        PageFit fit;
        QRectF child;  // where the blue child lands, device pixels
    } cases[] = {
        // 15 twips to a source pixel: the natural size; the child at 1440 + 100 x 15 twips.
        {"whole, natural size", QRect(), QRectF(1440, 2880, 6000, 4500), PageFit::Place,
         QRectF((1440 + 1500) * perTwip, (2880 + 1650) * perTwip, 750 * perTwip, 750 * perTwip)},
        // A region: its top-left corner comes to the place's; twice the natural size.
        {"region, doubled", QRect(80, 100, 200, 100), QRectF(0, 0, 6000, 3000), PageFit::Place,
         QRectF(20 * 30 * perTwip, 10 * 30 * perTwip, 50 * 30 * perTwip, 50 * 30 * perTwip)},
        // Across the printable width (the image's width) from x = 1240 twips.
        {"printable width", QRect(), QRectF(1240, 0, 0, 0), PageFit::PrintableWidth,
         QRectF(1240 * perTwip + 100 * (a4WidthTwips - 1240) * perTwip / 400, 110 * (a4WidthTwips - 1240) * perTwip / 400,
                50 * (a4WidthTwips - 1240) * perTwip / 400, 50 * (a4WidthTwips - 1240) * perTwip / 400)},
        // A place reaching beyond the page's right edge shrinks into it, keeping its proportions.
        {"shrunk into the page", QRect(), QRectF(a4WidthTwips - 4000, 0, 8000, 6000), PageFit::Place,
         QRectF((a4WidthTwips - 4000 + 1000) * perTwip, 1100 * perTwip, 500 * perTwip, 500 * perTwip)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrintPage page;
        page.drawings.push_back(drawingOf(source.widget, c.region, c.place, c.fit));
        EXPECT_EQ(page.drawings[0].sourceSize, c.region.isEmpty() ? QSize(400, 300) : c.region.size());
        const QImage device = paintedA4(page, dpi);
        QRect ink;  // the blue pixels
        for (int y = 0; y < device.height(); ++y)
            for (int x = 0; x < device.width(); ++x)
                if (device.pixel(x, y) == blue) ink |= QRect(x, y, 1, 1);
        ASSERT_TRUE(ink.isValid());
        EXPECT_NEAR(ink.left(), c.child.left(), 1.5);
        EXPECT_NEAR(ink.top(), c.child.top(), 1.5);
        EXPECT_NEAR(ink.right() + 1, c.child.right(), 1.5);
        EXPECT_NEAR(ink.bottom() + 1, c.child.bottom(), 1.5);
    }

    // The white background covers the region and nothing beyond it.
    PrintPage page;
    page.drawings.push_back(drawingOf(source.widget, QRect(80, 100, 200, 100), QRectF(1440, 1440, 3000, 1500)));
    QImage device = paintedA4(page, dpi, Qt::black);
    device.invertPixels();  // the white drawing on a black page: its ink
    const QRect white = inkIn(device, device.rect());
    EXPECT_NEAR(white.left(), 1440 * perTwip, 1);
    EXPECT_NEAR(white.top(), 1440 * perTwip, 1);
    EXPECT_NEAR(white.right() + 1, 4440 * perTwip, 1);
    EXPECT_NEAR(white.bottom() + 1, 2940 * perTwip, 1);
}

// A widget that notes the paint engine of every paint.
class EngineNoting final : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<QPaintEngine::Type> engines;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        engines.push_back(painter.paintEngine()->type());
    }
};

TEST(PrintPage, AWidgetPaintingForAPageCanTellItIsNotTheScreen) {
    QWidget window;
    window.resize(200, 100);
    auto* diagram = new EngineNoting(&window);
    diagram->setGeometry(10, 10, 100, 50);
    window.show();
    diagram->grab();
    ASSERT_FALSE(diagram->engines.empty());
    EXPECT_EQ(diagram->engines.back(), QPaintEngine::Raster);
    drawingOf(window, QRect(), QRectF(0, 0, 3000, 1500));
    EXPECT_EQ(diagram->engines.back(), QPaintEngine::Picture);
}

TEST(PrintPage, TheCapturedPlaceOfARegionIsWhereThePrintCaptureShowedIt) {
    // The capture copies pixel (x, y) to (x, y + 10) of an image painted at 15 twips to the pixel.
    EXPECT_EQ(capturedPlace(QRect(0, 0, 450, 337), {20, 1500}), QRectF(20, 1650, 6750, 5055));
    EXPECT_EQ(capturedPlace(QRect(13, 8, 680, 354), {20, 1400}), QRectF(215, 1670, 10200, 5310));
}

TEST(PrinterList, ShowsTheOneCurrentPrinterAndTakesTheChoiceOnPrint) {
    RecordingPrinting printing({"Office", "Plotter"}, "Office");
    QComboBox first, second;
    fillPrinterList(first, printing);
    fillPrinterList(second, printing);
    EXPECT_EQ(first.count(), 3);
    EXPECT_EQ(first.itemText(2), pdfFilePrinter) << "offered after the installed printers";
    EXPECT_EQ(first.currentText(), "Office");

    first.setCurrentIndex(1);
    EXPECT_EQ(printing.currentPrinter(), "Office") << "choosing alone changes nothing";
    takePrinterChoice(first, printing);
    EXPECT_TRUE(printing.print(diagramPage()));
    ASSERT_EQ(printing.pages.size(), 1u);
    EXPECT_EQ(printing.pages[0].printer, "Plotter");
    fillPrinterList(second, printing);
    EXPECT_EQ(second.currentText(), "Plotter") << "the other window's list shows it after its refill";

    // A current printer that has gone from the system: nothing selected, the choice kept.
    printing.installed = {"Office"};
    fillPrinterList(second, printing);
    EXPECT_EQ(second.currentIndex(), -1);
    takePrinterChoice(second, printing);
    EXPECT_EQ(printing.currentPrinter(), "Plotter");
}

TEST(PrinterList, WithNoPrinterInstalledPrintSaysSoUntilPdfFileIsChosen) {
    RecordingPrinting printing;
    QComboBox list;
    fillPrinterList(list, printing);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.currentIndex(), -1) << "\"PDF file…\" is not chosen for the user";
    takePrinterChoice(list, printing);
    try {
        printing.print(diagramPage());
        ADD_FAILURE() << "printing without a printer must say so";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "No printer is installed. To print the page to a PDF file, choose \"PDF file…\" in a printer list.");
    }
    EXPECT_TRUE(printing.pages.empty());

    list.setCurrentIndex(0);
    takePrinterChoice(list, printing);
    EXPECT_TRUE(printing.print(diagramPage()));
    ASSERT_EQ(printing.pages.size(), 1u);
    EXPECT_EQ(printing.pages[0].printer, pdfFilePrinter);
}

TEST(QtPrinting, WithoutPrintersTheCurrentPrinterIsNoneAndPrintSaysSo) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this system has printers installed";
    ScriptedPrompts prompts;
    QtPrinting printing(prompts);
    EXPECT_EQ(printing.printerNames(), QStringList{pdfFilePrinter});
    EXPECT_EQ(printing.currentPrinter(), "");
    EXPECT_THROW(printing.print(diagramPage()), Error);
    EXPECT_TRUE(prompts.calls.empty()) << "no file is asked for";

    printing.setCurrentPrinter("Gone");
    try {
        printing.print(diagramPage());
        ADD_FAILURE() << "a printer that is not installed must fail";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("\"Gone\" is not available"), std::string::npos) << error.what();
    }
}

TEST(QtPrinting, PdfFileWritesThePageAsAsksForTheNameEachTime) {
    QTemporaryDir folder;
    ScriptedPrompts prompts;
    QtPrinting printing(prompts);
    printing.setCurrentPrinter(pdfFilePrinter);

    prompts.texts = {folder.filePath("page")};
    ASSERT_TRUE(printing.print(diagramPage()));
    ASSERT_EQ(prompts.calls.size(), 1u);
    EXPECT_EQ(prompts.calls[0].kind, test::PromptCall::Kind::SaveFile);
    EXPECT_EQ(prompts.calls[0].filter, "*.pdf");
    const QString pdf = folder.filePath("page.pdf");
    ASSERT_TRUE(QFile::exists(pdf)) << "the extension is added";
    expectDiagramPage(pdf, folder.path());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"page.pdf", "rendered.png"}))
        << "no temporary file is left";

    // Cancelled: nothing written, nothing said. A failed write keeps the old file whole.
    for (const QString& cancel : {QString(), QStringLiteral("*.pdf")}) {
        prompts.texts = {cancel};
        EXPECT_FALSE(printing.print(diagramPage()));
    }
    QFile old(folder.filePath("old.PDF"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("kept");
    old.close();
    prompts.texts = {folder.filePath("missing/folder/page.pdf")};
    try {
        printing.print(diagramPage());
        ADD_FAILURE() << "a file that cannot be written must fail";
    } catch (const Error& error) {
        EXPECT_NE(std::string(error.what()).find("missing/folder/page.pdf"), std::string::npos) << error.what();
    }
    EXPECT_EQ(prompts.calls.size(), 4u) << "the name is asked for on every print";
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "kept");
}

// The PDF that arrives in `output` after `before` was listed: waits for it and for its size to
// settle (cups-pdf renames its finished file into place); empty when none arrives.
QString arrivedPdf(const QString& output, const QStringList& before) {
    QString arrived;
    QElapsedTimer waited;
    waited.start();
    while (arrived.isEmpty() && waited.elapsed() < 90000) {
        QTest::qWait(200);
        for (const QString& name : QDir(output).entryList({"*.pdf"}, QDir::Files))
            if (!before.contains(name)) arrived = QDir(output).filePath(name);
    }
    if (!arrived.isEmpty())
        for (qint64 size = -1; size != QFileInfo(arrived).size(); QTest::qWait(300)) size = QFileInfo(arrived).size();
    return arrived;
}

// A page printed on a real CUPS queue: tests/print/run_cups_test.sh starts a CUPS server with the
// cups-pdf virtual printer and names the queue and its output folder.
TEST(CupsPrinting, APagePrintedOnTheQueueArrivesAsThePage) {
    const QString queue = qEnvironmentVariable("QUELVAR_CUPS_PRINTER");
    const QString output = qEnvironmentVariable("QUELVAR_CUPS_OUTPUT");
    if (queue.isEmpty() || output.isEmpty())
        GTEST_SKIP() << "no CUPS queue named for the test (tests/print/run_cups_test.sh names one)";
    ScriptedPrompts prompts;
    QtPrinting printing(prompts);
    ASSERT_TRUE(printing.printerNames().contains(queue)) << printing.printerNames().join(", ").toStdString();
    EXPECT_EQ(printing.currentPrinter(), queue) << "the system's default printer is current at start";
    QStringList before = QDir(output).entryList({"*.pdf"}, QDir::Files);

    printing.setCurrentPrinter(queue);
    ASSERT_TRUE(printing.print(diagramPage()));
    EXPECT_TRUE(prompts.calls.empty());
    const QString arrived = arrivedPdf(output, before);
    ASSERT_FALSE(arrived.isEmpty()) << "no PDF arrived in " << output.toStdString();
    QTemporaryDir folder;
    // The cups-pdf queue's printable area is the whole sheet: places count from the paper's corner.
    expectDiagramPage(arrived, folder.path());

    // A widget's drawing reaches the printer as text and lines, not as a picture of the screen.
    QWidget source;
    source.setFixedSize(300, 60);
    source.setAutoFillBackground(true);
    source.setPalette(QPalette(Qt::white));
    QLabel label(QStringLiteral("Calculate Target Displacement"), &source);
    label.setGeometry(10, 10, 280, 30);
    source.show();
    PrintPage page;
    page.drawings.push_back(drawingOf(source, QRect(), QRectF(1440, 1440, 9000, 1800)));
    before = QDir(output).entryList({"*.pdf"}, QDir::Files);
    ASSERT_TRUE(printing.print(page));
    const QString drawn = arrivedPdf(output, before);
    ASSERT_FALSE(drawn.isEmpty()) << "no PDF arrived in " << output.toStdString();
    const std::vector<PdfLine> lines = pdfLines(drawn);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Calculate Target Displacement");
    // At 30 twips to the widget's pixel: the label's first word from 1440 + 10 x 30 twips.
    EXPECT_NEAR(lines[0].words.front().box.left() * 20, 1440 + 300, 60);
    EXPECT_TRUE(test::pdfImages(drawn).empty());
}

}  // namespace
}  // namespace quelvar
