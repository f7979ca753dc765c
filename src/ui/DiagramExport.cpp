#include "ui/DiagramExport.h"

#include "base/Error.h"
#include "plot/PlotView.h"
#include "text/Numbers.h"
#include "ui/ExportFlow.h"
#include "ui/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMenu>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QWidget>

#include <cmath>
#include <exception>
#include <optional>

namespace quelvar {

namespace {

constexpr int fileResolution = 96;            // pixels per inch of an SVG or PDF
constexpr double maximumPixels = 64.0 * 1e6;  // an image beyond this would exhaust memory
const QString saveTitle = QStringLiteral("Save image");

bool endsWith(const QString& name, const char* extension) {
    return name.endsWith(QLatin1String(extension), Qt::CaseInsensitive);
}

// Draws the diagram and its children, scaled to `size`, on a painter that has begun.
void renderScaled(QWidget& diagram, QPainter& painter, const QSize& size) {
    painter.scale(double(size.width()) / diagram.width(), double(size.height()) / diagram.height());
    diagram.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

QSize checkedSize(const QWidget& diagram, int width) {
    if (diagram.width() <= 0 || diagram.height() <= 0) throw Error("The diagram has no size to draw.");
    const QSize size = imageSize(diagram, width > 0 ? width : diagram.width());
    if (double(size.width()) * size.height() > maximumPixels)
        throw Error("An image of " + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                    " pixels is too large.");
    return size;
}

// The width typed: a whole number of pixels from 1 to maximumImageWidth.
std::optional<int> imageWidth(const QString& text) {
    const std::optional<double> value = strictNumber(text.toStdString());
    if (!value || *value != std::floor(*value) || *value < 1 || *value > maximumImageWidth) return std::nullopt;
    return int(*value);
}

// A dialog answer that chose no file: empty, or the preset unchanged.
bool noImageChosen(const QString& answer) {
    return answer.isEmpty() || answer == imagePreset || answer.endsWith(QLatin1Char('/') + imagePreset);
}

}  // namespace

ImageFormat imageFormatOf(const QString& fileName) {
    if (endsWith(fileName, ".svg")) return ImageFormat::Svg;
    if (endsWith(fileName, ".pdf")) return ImageFormat::Pdf;
    return ImageFormat::Png;
}

QString withImageExtension(const QString& fileName) {
    for (const char* extension : {".png", ".svg", ".pdf"}) {
        if (endsWith(fileName, extension)) return fileName;
    }
    return fileName + QStringLiteral(".png");
}

QSize imageSize(const QWidget& diagram, int width) {
    const int shown = std::max(diagram.width(), 1);
    const int height = int(std::lround(double(diagram.height()) * width / shown));
    return {std::max(width, 1), std::max(height, 1)};
}

QImage diagramImage(QWidget& diagram, int width) {
    const QSize size = checkedSize(diagram, width);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) throw Error("There is not enough memory for the image.");
    image.fill(Qt::white);
    QPainter painter(&image);
    renderScaled(diagram, painter, size);
    return image;
}

QByteArray diagramFile(QWidget& diagram, ImageFormat format, int width) {
    const QSize size = checkedSize(diagram, width);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == ImageFormat::Png) {
        if (!diagramImage(diagram, size.width()).save(&buffer, "PNG")) throw Error("The PNG image could not be made.");
    } else if (format == ImageFormat::Svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setResolution(fileResolution);
        generator.setTitle(diagram.window()->windowTitle());
        QPainter painter;
        if (!painter.begin(&generator)) throw Error("The SVG image could not be made.");
        renderScaled(diagram, painter, size);
        painter.end();
    } else {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Quelvar"));
        writer.setTitle(diagram.window()->windowTitle());
        writer.setResolution(fileResolution);
        const QSizeF points = QSizeF(size) * 72.0 / fileResolution;
        writer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer)) throw Error("The PDF document could not be made.");
        renderScaled(diagram, painter, size);
        painter.end();
    }
    return bytes;
}

void copyDiagramImage(QWidget& diagram) { QApplication::clipboard()->setImage(diagramImage(diagram)); }

bool saveDiagramImage(QWidget& diagram, Prompts& prompts) {
    const QString answer = prompts.saveFile(imagePreset, imageFilters, saveTitle);
    if (noImageChosen(answer)) return false;
    const QString path = withImageExtension(answer);
    const QString shown = QString::number(diagram.width());
    const std::optional<QString> typed =
        prompts.input(QStringLiteral("Width of the image in pixels (as shown: %1):").arg(shown), saveTitle, shown);
    if (!typed) return false;
    const std::optional<int> width = imageWidth(*typed);
    if (!width) {
        prompts.message(
            QStringLiteral("The width must be a whole number of pixels from 1 to %1.").arg(maximumImageWidth),
            QStringLiteral("Error"), Buttons::Ok, Icon::Error);
        return false;
    }
    return writeExportFile(prompts, path.toStdString(), [&] {
        const QByteArray bytes = diagramFile(diagram, imageFormatOf(path), *width);
        return std::string(bytes.constData(), std::size_t(bytes.size()));
    });
}

bool copyDiagramData(Prompts& prompts, const DiagramDataText& dataText) {
    std::string text;
    try {
        text = dataText();
    } catch (const std::exception& e) {
        prompts.message(QString::fromStdString(e.what()), QStringLiteral("Error"), Buttons::Ok, Icon::Error);
        return false;
    }
    if (text.empty()) return false;
    QApplication::clipboard()->setText(QString::fromStdString(text));
    return true;
}

void addDiagramActions(QMenu& menu, QWidget& diagram, Prompts& prompts, DiagramDataText dataText) {
    QWidget* target = &diagram;
    QAction* copyImage = menu.addAction(QStringLiteral("Copy image"));
    copyImage->setObjectName(QStringLiteral("copyImage"));
    QObject::connect(copyImage, &QAction::triggered, target, [target, &prompts] {
        try {
            copyDiagramImage(*target);
        } catch (const std::exception& e) {
            prompts.message(QString::fromStdString(e.what()), QStringLiteral("Error"), Buttons::Ok, Icon::Error);
        }
    });
    QAction* saveImage = menu.addAction(QStringLiteral("Save image…"));
    saveImage->setObjectName(QStringLiteral("saveImage"));
    QObject::connect(saveImage, &QAction::triggered, target,
                     [target, &prompts] { saveDiagramImage(*target, prompts); });
    if (dataText) {
        QAction* copyData = menu.addAction(QStringLiteral("Copy data"));
        copyData->setObjectName(QStringLiteral("copyData"));
        QObject::connect(copyData, &QAction::triggered, target,
                         [&prompts, text = std::move(dataText)] { copyDiagramData(prompts, text); });
    }
}

void installDiagramMenu(QWidget* diagram, Prompts& prompts, DiagramDataText dataText) {
    diagram->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(diagram, &QWidget::customContextMenuRequested, diagram,
                     [diagram, &prompts, dataText = std::move(dataText)](const QPoint& position) {
                         QMenu menu(diagram);
                         menu.setObjectName(QStringLiteral("diagramMenu"));
                         addDiagramActions(menu, *diagram, prompts, dataText);
                         menu.exec(diagram->mapToGlobal(position));
                     });
}

void enableDiagramMenu(PlotView& plot, Prompts& prompts, DiagramDataText dataText) {
    installDiagramMenu(plot.picContainer, prompts, std::move(dataText));
}

}  // namespace quelvar
