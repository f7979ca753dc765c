#include "ui/DiagramExport.h"

#include "plot/PlotData.h"
#include "plot/PlotView.h"
#include "support/ScriptedPrompts.h"
#include "text/Numbers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QSlider>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace quelvar {
namespace {

using test::ScriptedPrompts;

// A velocity spectrum below 0.1 on a plot view, drawn with the readable y scale.
struct Diagram {
    Diagram() {
        plot = std::make_unique<PlotView>(PlotLayout::Spectrum, QStringLiteral("Label7"));
        const double labelHeight = QFontMetricsF(plot->PicySxale->font()).height() * twipsPerPixel;
        plot->setYLabelRule([labelHeight](const YAxisFrame& frame) {
            return readableSpectrumYAxis(frame.yMax, 1, tenthsYLabelStep(frame.yMax), frame.stripHeight,
                                         frame.plotHeight, labelHeight);
        });
        series.assign(176, 0.0);
        for (std::size_t i = 1; i < 175; ++i) series[i] = 0.06 * std::sin(0.02 * double(i)) + 0.001 * double(i % 7);
        plot->drawCurve(series, 0.02);
        plot->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(plot.get()));
    }
    QWidget& container() const { return *plot->picContainer; }
    std::string dataText() const {
        return plotDataText({indexedSeries("", "T (s)", "Sv", series, 0.02, lastComputedSlot(series.size(), 174))});
    }

    std::unique_ptr<PlotView> plot;
    std::vector<double> series;
};

std::vector<std::string> labelTexts(const std::vector<AxisMark>& marks) {
    std::vector<std::string> texts;
    for (const AxisMark& mark : marks) {
        if (!mark.text.empty()) texts.push_back(mark.text);
    }
    return texts;
}

TEST(DiagramExport, ReadableYScaleOnAPlotViewIgnoresTheZoom) {
    Diagram diagram;
    const std::vector<AxisMark> before = diagram.plot->yMarks();
    // The plain rule would print "0.0" alone for a peak of 0.066.
    EXPECT_GE(labelTexts(before).size(), 4u);
    EXPECT_LE(labelTexts(before).size(), 8u);
    EXPECT_EQ(labelTexts(before).front(), "0.00");
    diagram.plot->Slider1->setValue(7);
    ASSERT_EQ(diagram.plot->zoom(), 7);
    const std::vector<AxisMark> after = diagram.plot->yMarks();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].text, before[i].text);
        EXPECT_EQ(after[i].tickY1, before[i].tickY1);
        EXPECT_EQ(after[i].textTop, before[i].textTop);
    }
}

// The width and height attributes of an SVG file in pixels (written in mm at 96 per inch).
QSizeF svgSize(const QByteArray& bytes) {
    QXmlStreamReader reader(bytes);
    if (!reader.readNextStartElement() || reader.name() != QStringLiteral("svg")) return {};
    const auto pixels = [&](const char* name) {
        QString text = reader.attributes().value(QLatin1String(name)).toString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("mm"))) << text.toStdString();
        text.chop(2);
        return text.toDouble() / 25.4 * 96;
    };
    const QSizeF size(pixels("width"), pixels("height"));
    // The rest of the file parses too.
    while (!reader.atEnd()) reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return size;
}

// The pixel size of the first page of a PDF rendered by pdftoppm at 96 per inch.
QSize pdfPixels(const QString& path, const QTemporaryDir& folder) {
    const QString stem = folder.filePath(QStringLiteral("page"));
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                               QStringLiteral("-singlefile"), path, stem});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    return QImage(stem + QStringLiteral(".png")).size();
}

TEST(DiagramExport, SavesPngSvgAndPdfAtTheShownSizeOrAChosenWidth) {
    Diagram diagram;
    QTemporaryDir folder;
    ScriptedPrompts prompts;
    const QSize shown = diagram.container().size();
    ASSERT_GT(shown.width(), 100);
    const auto scaledHeight = [&](int width) {
        return int(std::lround(double(shown.height()) * width / shown.width()));
    };

    struct Case {
        const char* file;  // as typed in the dialog
        const char* written;
        ImageFormat format;
        int width;  // 0: OK on the shown width
    };
    const Case cases[] = {
        {"shown", "shown.png", ImageFormat::Png, 0},  // no extension: PNG
        {"wide.PNG", "wide.PNG", ImageFormat::Png, 1200}, {"shown.svg", "shown.svg", ImageFormat::Svg, 0},
        {"wide.svg", "wide.svg", ImageFormat::Svg, 1500}, {"shown.pdf", "shown.pdf", ImageFormat::Pdf, 0},
        {"wide.pdf", "wide.pdf", ImageFormat::Pdf, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        prompts.clearCalls();
        const int width = c.width == 0 ? shown.width() : c.width;
        prompts.texts = {folder.filePath(QString::fromLatin1(c.file)), QString::number(width)};
        EXPECT_TRUE(saveDiagramImage(diagram.container(), prompts));
        ASSERT_EQ(prompts.calls.size(), 3u);
        EXPECT_EQ(prompts.calls[0].filter, imageFilters);
        EXPECT_EQ(prompts.calls[0].text, "*.png");
        EXPECT_TRUE(prompts.calls[1].text.contains(QStringLiteral("as shown: %1").arg(shown.width())));
        EXPECT_EQ(prompts.lastMessage(), "Done");
        EXPECT_EQ(prompts.messages().back().title, "Information");

        const QString path = folder.filePath(QString::fromLatin1(c.written));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QSize expected(width, scaledHeight(width));
        if (c.format == ImageFormat::Png) {
            QImage image;
            ASSERT_TRUE(image.loadFromData(bytes, "PNG"));
            EXPECT_EQ(image.size(), expected);
            // The diagram is drawn, not a white page: the pale yellow plot window shows.
            EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2) & 0xffffff, qRgb(255, 255, 238) & 0xffffff);
        } else if (c.format == ImageFormat::Svg) {
            const QSizeF size = svgSize(bytes);
            EXPECT_NEAR(size.width(), expected.width(), 0.5);
            EXPECT_NEAR(size.height(), expected.height(), 0.5);
            EXPECT_TRUE(bytes.contains(QByteArray("viewBox=\"0 0 ") + QByteArray::number(expected.width()) + ' ' +
                                       QByteArray::number(expected.height()) + '"'));
            EXPECT_TRUE(bytes.contains("<text")) << "labels stay text";
            QSvgRenderer renderer(bytes);
            ASSERT_TRUE(renderer.isValid());
            EXPECT_EQ(renderer.viewBox(), QRect(QPoint(0, 0), expected));
        } else {
            EXPECT_TRUE(bytes.startsWith("%PDF"));
            const QSize pixels = pdfPixels(path, folder);
            EXPECT_NEAR(pixels.width(), expected.width(), 1);
            EXPECT_NEAR(pixels.height(), expected.height(), 1);
        }
    }
}

TEST(DiagramExport, ACancelOrABadWidthChangesNothingAndAFailedWriteSaysWhy) {
    Diagram diagram;
    QTemporaryDir folder;
    ScriptedPrompts prompts;
    const QString path = folder.filePath(QStringLiteral("kept.png"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    const auto oldContent = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    struct Case {
        const char* name;
        QStringList answers;
        QString message;  // "" : none shown
    };
    const QString badWidth = QStringLiteral("The width must be a whole number of pixels from 1 to 8000.");
    const Case cases[] = {
        {"dialog cancelled", {QString()}, {}},
        {"preset unchanged", {QStringLiteral("*.png")}, {}},
        {"width cancelled", {path, ScriptedPrompts::cancel}, {}},
        {"width not a number", {path, QStringLiteral("wide")}, badWidth},
        {"width not whole", {path, QStringLiteral("640.5")}, badWidth},
        {"width 0", {path, QStringLiteral("0")}, badWidth},
        {"width too large", {path, QStringLiteral("8001")}, badWidth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clearCalls();
        prompts.texts = {c.answers.begin(), c.answers.end()};
        EXPECT_FALSE(saveDiagramImage(diagram.container(), prompts));
        EXPECT_TRUE(prompts.texts.empty());
        EXPECT_EQ(prompts.lastMessage(), c.message);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(prompts.messages().back().title, "Error");
        }
        EXPECT_EQ(oldContent(), "old");
    }

    prompts.clearCalls();
    prompts.texts = {folder.filePath(QStringLiteral("missing/diagram.pdf")), QStringLiteral("600")};
    EXPECT_FALSE(saveDiagramImage(diagram.container(), prompts));
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].title, "Error");
    EXPECT_EQ(prompts.messages()[0].icon, Icon::Error);
    EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("missing"))) << "names the file";
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.png")})
        << "no temporary file left behind";
}

TEST(DiagramExport, CopiesTheImageAndTheDataFromTheRightClickMenu) {
    Diagram diagram;
    ScriptedPrompts prompts;
    QMenu menu;
    addDiagramActions(menu, diagram.container(), prompts, [&] { return diagram.dataText(); });
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(menu.actions()[0]->text(), "Copy image");
    EXPECT_EQ(menu.actions()[1]->text(), QStringLiteral("Save image…"));
    EXPECT_EQ(menu.actions()[2]->text(), "Copy data");

    QApplication::clipboard()->clear();
    menu.findChild<QAction*>(QStringLiteral("copyImage"))->trigger();
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), diagram.container().size());
    EXPECT_EQ(copied.pixel(copied.width() / 2, copied.height() / 2) & 0xffffff, qRgb(255, 255, 238) & 0xffffff);

    menu.findChild<QAction*>(QStringLiteral("copyData"))->trigger();
    const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 176) << "a header, the 174 computed periods, and the end after the last CR LF";
    EXPECT_EQ(lines[0], "T (s)\tSv");
    EXPECT_EQ(lines.back(), "");
    for (int i = 1; i <= 174; ++i) {
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        ASSERT_EQ(cells.size(), 2) << lines[i].toStdString();
        EXPECT_EQ(strictNumber(cells[0].toStdString()), shortestTextValue(0.02 * i));
        EXPECT_EQ(strictNumber(cells[1].toStdString()), shortestTextValue(diagram.series[std::size_t(i)]));
    }
    EXPECT_TRUE(prompts.calls.empty());

    // A failing data provider says why and leaves the clipboard as it was.
    QMenu failing;
    addDiagramActions(failing, diagram.container(), prompts,
                      []() -> std::string { throw std::runtime_error("no spectrum computed"); });
    failing.findChild<QAction*>(QStringLiteral("copyData"))->trigger();
    EXPECT_EQ(prompts.lastMessage(), "no spectrum computed");
    EXPECT_EQ(QApplication::clipboard()->text().left(10), "T (s)\tSv\r\n");

    QMenu imageOnly;
    addDiagramActions(imageOnly, diagram.container(), prompts);
    EXPECT_EQ(imageOnly.actions().size(), 2) << "no data: no Copy data";
}

TEST(DiagramExport, ARightClickOnThePlotSurfaceOpensTheMenu) {
    Diagram diagram;
    ScriptedPrompts prompts;
    installDiagramMenu(&diagram.container(), prompts, [&] { return diagram.dataText(); });
    QStringList shown;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions()) shown << action->text();
            menu->close();
        }
    });
    QWidget* surface = diagram.plot->picNemodar;
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), surface->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(surface, &event);
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("Copy image"), QStringLiteral("Save image…"), QStringLiteral("Copy data")}));
}

}  // namespace
}  // namespace quelvar
