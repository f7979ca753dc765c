#pragma once
// Taking a diagram away: "Copy image", "Save image…" (PNG, SVG or PDF, at the size shown or at a
// chosen width) and "Copy data" (the shown series as tab-separated text), offered in the
// right-click menu of every diagram by one call.
//
// Typical use by a window with a plot view:
//     installDiagramMenu(plot->picContainer, prompts_, [this] {
//         return plotDataText({indexedSeries("", "T (s)", "Sa (g)", series, step, last)});
//     });

#include <QImage>
#include <QString>

#include <functional>
#include <string>

class QMenu;
class QWidget;

namespace quelvar {

class PlotView;
class Prompts;

// The "Copy data" text of a diagram (see plotDataText); empty when nothing is drawn.
using DiagramDataText = std::function<std::string()>;

enum class ImageFormat { Png, Svg, Pdf };

// The save dialog of an image: its preset name, and its filters, PNG first.
inline const QString imagePreset = QStringLiteral("*.png");
inline const QString imageFilters = QStringLiteral("PNG image (*.png);;SVG image (*.svg);;PDF document (*.pdf)");

// The largest width an image is saved at, in pixels.
inline constexpr int maximumImageWidth = 8000;

// The format that a file name asks for by its extension (any letter case); a name without ".png",
// ".svg" or ".pdf" at its end asks for PNG.
ImageFormat imageFormatOf(const QString& fileName);
// `fileName` with ".png" appended unless it ends in one of the three extensions.
QString withImageExtension(const QString& fileName);

// The size of the diagram drawn `width` pixels wide: its shown height scaled alike, at least 1.
QSize imageSize(const QWidget& diagram, int width);

// The diagram drawn into an image `width` pixels wide (the shown width when 0), white beneath,
// without the screen's crosshair and readout.
QImage diagramImage(QWidget& diagram, int width = 0);
// The diagram as the bytes of a PNG, SVG or PDF file `width` pixels wide (the shown width when 0).
// The diagram's widgets replay their drawing on the file's painter: SVG and PDF hold lines and
// texts, no pictures, and lines keep their pixel width at any size (see plot/PaintTarget.h); the
// screen's crosshair and readout are left out. A PDF page is the image's size at 96 pixels per
// inch. Throws quelvar::Error when the image cannot be made.
QByteArray diagramFile(QWidget& diagram, ImageFormat format, int width = 0);

// "Copy image": the diagram at the size shown on the clipboard.
void copyDiagramImage(QWidget& diagram);

// "Save image…": the file and its type through the save dialog (imagePreset, imageFilters), then
// the width through an input box whose default is the shown width (OK keeps the size shown), then
// the file written safely (beside the target, renamed over it). "Done" after a written file, the
// reason under "Error" when the width or the write fails, nothing on cancel. Returns whether a
// file was written.
bool saveDiagramImage(QWidget& diagram, Prompts& prompts);

// "Copy data": the text of `dataText` on the clipboard; a failure to build it is shown under
// "Error", an empty text leaves the clipboard as it was. Returns whether text was copied.
bool copyDiagramData(Prompts& prompts, const DiagramDataText& dataText);

// Adds "Copy image", "Save image…" and, when `dataText` is given, "Copy data" to `menu` (object
// names copyImage, saveImage, copyData), acting on `diagram`. `prompts` must outlive the menu.
void addDiagramActions(QMenu& menu, QWidget& diagram, Prompts& prompts, DiagramDataText dataText = {});

// Gives `diagram` (and the children that do not handle a right-click themselves) a right-click
// menu with the actions of addDiagramActions.
void installDiagramMenu(QWidget* diagram, Prompts& prompts, DiagramDataText dataText = {});

// Gives the plot view's container (strips, plot window and all) the menu of installDiagramMenu.
// `prompts` must outlive the view.
void enableDiagramMenu(PlotView& plot, Prompts& prompts, DiagramDataText dataText = {});

}  // namespace quelvar
