#pragma once
// Window tests of a diagram: a right click on a widget of the diagram, the texts of the menu that
// opens and, on request, one of its actions triggered; whether its y labels can be read; its
// "Copy data" text as a table.

#include "base/Twips.h"
#include "plot/PlotView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <cmath>
#include <limits>
#include <vector>

namespace quelvar::test {

// Acts on the diagram menu as it is shown: takes its texts, triggers the asked action and closes it.
// The menu is found by its name, so that a popup another test left open is not taken for it; it is
// taken at its show event, so that the test does not depend on the menu's own event loop.
class DiagramMenuCatcher final : public QObject {
public:
    explicit DiagramMenuCatcher(QString trigger) : trigger_(std::move(trigger)) { qApp->installEventFilter(this); }
    ~DiagramMenuCatcher() override { qApp->removeEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* menu = qobject_cast<QMenu*>(object);
        if (event->type() != QEvent::Show || !menu || menu->objectName() != QLatin1String("diagramMenu") || done_)
            return false;
        done_ = true;
        for (const QAction* action : menu->actions()) shown << action->text();
        if (!trigger_.isEmpty()) {
            if (auto* action = menu->findChild<QAction*>(trigger_)) action->trigger();
        }
        QTimer::singleShot(0, menu, &QMenu::close);  // once its event loop runs
        return false;
    }

private:
    QString trigger_;
    bool done_ = false;
};

// Right-clicks `widget` at `at` and returns the texts of the menu shown (empty when none opened).
// When `trigger` names an action (copyImage, saveImage, copyData) it is triggered before the menu
// closes.
inline QStringList rightClickMenu(QWidget* widget, const QString& trigger = {}, QPoint at = {20, 20}) {
    DiagramMenuCatcher catcher(trigger);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    return catcher.shown;
}

// What the screen shows of a shown `widget`, painted anew: the window's own pixels, crosshair and
// readout included (grab and render replay the widget as an image is saved, without them).
inline QImage screenImage(QWidget* widget) {
    widget->window()->repaint();
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    return widget->screen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Right-clicks `widget`, triggers "Copy data" and returns the clipboard's text.
inline QString copiedDiagramData(QWidget* widget) {
    QApplication::clipboard()->clear();
    rightClickMenu(widget, QStringLiteral("copyData"));
    return QApplication::clipboard()->text();
}

// Whether the y strip of `plot` prints at least three labels and no two of their text boxes (each
// a line of the strip's font high, from its top) overlap.
inline ::testing::AssertionResult readableYLabels(const PlotView& plot) {
    const double height = QFontMetricsF(plot.PicySxale->font()).height() * twipsPerPixel;
    std::vector<double> tops;
    QStringList texts;
    for (const AxisMark& mark : plot.yMarks()) {
        if (mark.text.empty()) continue;
        tops.push_back(mark.textTop);
        texts << QString::fromStdString(mark.text);
    }
    const std::string shown = texts.join(QLatin1Char(' ')).toStdString();
    if (tops.size() < 3) return ::testing::AssertionFailure() << "labels: " << shown;
    std::sort(tops.begin(), tops.end());
    for (std::size_t i = 1; i < tops.size(); ++i) {
        if (tops[i] - tops[i - 1] < height)
            return ::testing::AssertionFailure() << "labels " << tops[i] - tops[i - 1] << " twips apart: " << shown;
    }
    return ::testing::AssertionSuccess() << shown;
}

// The "Copy data" text as a table: the header's cells and the numbers of each line (NaN for a
// blank cell). A cell that is neither blank nor a number fails the test and reads as NaN.
struct DataTable {
    QStringList header;
    std::vector<std::vector<double>> rows;
};

inline DataTable parseDataText(const QString& text) {
    DataTable table;
    QStringList lines = text.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(!lines.isEmpty() && lines.back().isEmpty()) << "every line ends with CR LF";
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
    if (lines.isEmpty()) return table;
    table.header = lines.takeFirst().split(QLatin1Char('\t'));
    for (const QString& line : lines) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        EXPECT_EQ(cells.size(), table.header.size()) << line.toStdString();
        std::vector<double> row;
        for (const QString& cell : cells) {
            bool ok = cell.isEmpty();
            double value = std::numeric_limits<double>::quiet_NaN();
            if (!ok) value = cell.toDouble(&ok);
            EXPECT_TRUE(ok) << "not a number: " << cell.toStdString();
            row.push_back(value);
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace quelvar::test
