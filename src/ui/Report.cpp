#include "ui/Report.h"

#include "base/Error.h"

#include <QDate>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quelvar {

namespace {

// Lays the report out on pages: measuring only (to count the pages) or painting.
class Pager {
public:
    Pager(QPagedPaintDevice& device, QPainter* painter, const Report& report, int pageCount)
        : device_(device), painter_(painter), report_(report), pageCount_(pageCount) {
        unit_ = device.logicalDpiY() / 72.0;
        width_ = device.width();
        bottom_ = device.height() - pt(28);  // the footer's band
        startPage();
    }

    double pt(double points) const { return points * unit_; }

    QFont font(double points, bool bold = false) const {
        QFont f;
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    }

    // A paragraph wrapped to the page's width.
    void paragraph(const QString& text, const QFont& f, double spaceAfter = 2) {
        const QRectF area(0, 0, width_, 1e9);
        QTextOption option(alignment());
        option.setWrapMode(QTextOption::WordWrap);
        option.setTextDirection(report_.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        const QFontMetricsF metrics(f, &device_);
        const QRectF bounds =
            metrics.boundingRect(area, int(alignment()) | Qt::TextWordWrap, text);
        room(bounds.height());
        if (painter_) {
            painter_->setFont(f);
            painter_->drawText(QRectF(0, y_, width_, bounds.height() + pt(2)), text, option);
        }
        y_ += bounds.height() + pt(spaceAfter);
    }

    void heading(const QString& text) {
        room(pt(40));  // a heading is not left alone at a page's foot
        y_ += pt(6);
        paragraph(text, font(12, true), 3);
    }

    void table(const ReportTable& table) {
        heading(table.caption);
        const int columns = int(table.headers.size());
        if (columns == 0) return;
        QFont f = font(8.5);
        QFont bold = font(8.5, true);
        // Each column as wide as its widest text; the font shrinks until the table fits the width.
        std::vector<double> widths;
        for (int pass = 0; pass < 6; ++pass) {
            const QFontMetricsF metrics(bold, &device_);
            widths.assign(std::size_t(columns), 0);
            for (int c = 0; c < columns; ++c) {
                widths[std::size_t(c)] = metrics.horizontalAdvance(table.headers[c]);
                for (const QStringList& row : table.rows)
                    if (c < row.size())
                        widths[std::size_t(c)] = std::max(widths[std::size_t(c)], metrics.horizontalAdvance(row[c]));
            }
            double total = 0;
            for (double& w : widths) total += (w += pt(8));
            if (total <= width_) break;
            f.setPointSizeF(f.pointSizeF() * 0.85);
            bold.setPointSizeF(bold.pointSizeF() * 0.85);
        }
        const double rowHeight = QFontMetricsF(bold, &device_).height() + pt(2);
        const auto drawRow = [&](const QStringList& cells, const QFont& rowFont, bool rule) {
            room(rowHeight);
            if (painter_) {
                painter_->setFont(rowFont);
                double x = report_.rightToLeft ? width_ : 0;
                for (int c = 0; c < columns; ++c) {
                    const double w = widths[std::size_t(c)];
                    if (report_.rightToLeft) x -= w;
                    const QString cell = c < cells.size() ? cells[c] : QString();
                    // Numbers to the right of their column, words from its start.
                    bool isNumber = false;
                    cell.toDouble(&isNumber);
                    const Qt::Alignment side = isNumber ? Qt::AlignRight : alignment();
                    painter_->drawText(QRectF(x + pt(4), y_, w - pt(8), rowHeight), side | Qt::AlignVCenter, cell);
                    if (!report_.rightToLeft) x += w;
                }
                if (rule) painter_->drawLine(QPointF(0, y_ + rowHeight), QPointF(width_, y_ + rowHeight));
            }
            y_ += rowHeight;
        };
        drawRow(table.headers, bold, true);
        for (const QStringList& row : table.rows) {
            if (y_ + rowHeight > bottom_) {
                newPage();
                drawRow(table.headers, bold, true);  // the header again on each page
            }
            drawRow(row, f, false);
        }
        y_ += pt(6);
    }

    void diagram(const ReportDiagram& diagram) {
        const double height = pt(300);
        room(height + pt(30));
        heading(diagram.caption);
        if (painter_) paintDiagram(diagram, QRectF(0, y_, width_, height));
        y_ += height + pt(8);
    }

    void finish() { footer(); }
    int pages() const { return page_; }

private:
    // Absolute: Qt mirrors a plain AlignRight in right-to-left text.
    Qt::Alignment alignment() const { return report_.rightToLeft ? Qt::AlignRight | Qt::AlignAbsolute : Qt::AlignLeft; }

    void room(double height) {
        if (y_ + height > bottom_ && y_ > 0) newPage();
    }
    void startPage() {
        ++page_;
        y_ = 0;
    }
    void newPage() {
        footer();
        if (painter_) device_.newPage();
        startPage();
    }
    void footer() {
        if (!painter_) return;
        painter_->setFont(font(8));
        painter_->setPen(Qt::black);
        const double top = device_.height() - pt(14);
        const QRectF band(0, top, width_, pt(14));
        painter_->drawLine(QPointF(0, top - pt(3)), QPointF(width_, top - pt(3)));
        painter_->drawText(band, Qt::AlignLeft | Qt::AlignVCenter, report_.footer);
        painter_->drawText(band, Qt::AlignRight | Qt::AlignVCenter,
                           QStringLiteral("Page %1 of %2").arg(page_).arg(pageCount_));
    }

    void paintDiagram(const ReportDiagram& d, const QRectF& box) {
        QPainter& p = *painter_;
        double x0 = INFINITY, x1 = -INFINITY, y0 = 0, y1 = -INFINITY;
        for (const ReportSeries& s : d.series) {
            for (double v : s.x) x0 = std::min(x0, v), x1 = std::max(x1, v);
            for (double v : s.y) y0 = std::min(y0, v), y1 = std::max(y1, v);
        }
        if (!(x1 > x0)) x0 = 0, x1 = 1;
        if (!(y1 > y0)) y1 = y0 + 1;
        const double xStep = niceStep((x1 - x0) / 8), yStep = niceStep((y1 - y0) / 6);
        x0 = std::floor(x0 / xStep) * xStep, x1 = std::ceil(x1 / xStep) * xStep;
        y0 = std::floor(y0 / yStep) * yStep, y1 = std::ceil(y1 / yStep) * yStep;
        const QRectF plot = box.adjusted(pt(46), pt(6), -pt(8), -pt(34));
        const auto at = [&](double x, double y) {
            return QPointF(plot.left() + (x - x0) / (x1 - x0) * plot.width(),
                           plot.bottom() - (y - y0) / (y1 - y0) * plot.height());
        };
        p.save();
        p.setFont(font(8));
        const QFontMetricsF metrics(p.font(), &device_);
        QPen grid(QColor(210, 210, 210));
        grid.setWidthF(pt(0.4));
        QPen axis(Qt::black);
        axis.setWidthF(pt(0.7));
        for (double x = x0; x <= x1 + xStep / 2; x += xStep) {
            p.setPen(grid);
            p.drawLine(at(x, y0), at(x, y1));
            p.setPen(Qt::black);
            const QPointF q = at(x, y0);
            p.drawText(QRectF(q.x() - pt(30), q.y() + pt(2), pt(60), pt(12)), Qt::AlignHCenter | Qt::AlignTop,
                       QString::number(x, 'g', 4));
        }
        for (double y = y0; y <= y1 + yStep / 2; y += yStep) {
            p.setPen(grid);
            p.drawLine(at(x0, y), at(x1, y));
            p.setPen(Qt::black);
            const QPointF q = at(x0, y);
            p.drawText(QRectF(q.x() - pt(44), q.y() - pt(6), pt(41), pt(12)), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(y, 'g', 4));
        }
        p.setPen(axis);
        p.drawRect(plot);
        p.drawText(QRectF(plot.left(), plot.bottom() + pt(16), plot.width(), pt(14)), Qt::AlignHCenter, d.xName);
        p.save();
        p.translate(box.left() + pt(2), plot.center().y());
        p.rotate(-90);
        p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), pt(12)), Qt::AlignHCenter | Qt::AlignTop, d.yName);
        p.restore();
        static const QColor colours[] = {Qt::red, Qt::blue, QColor(0, 140, 0), Qt::magenta, QColor(200, 120, 0),
                                         Qt::darkCyan, Qt::darkGray, QColor(120, 60, 160)};
        p.setClipRect(plot);
        for (std::size_t i = 0; i < d.series.size(); ++i) {
            const ReportSeries& s = d.series[i];
            QPainterPath path;
            for (std::size_t k = 0; k < std::min(s.x.size(), s.y.size()); ++k)
                k == 0 ? path.moveTo(at(s.x[k], s.y[k])) : path.lineTo(at(s.x[k], s.y[k]));
            QPen pen(colours[i % std::size(colours)]);
            pen.setWidthF(pt(i + 1 == d.series.size() ? 1.4 : 0.9));
            p.setPen(pen);
            p.drawPath(path);
        }
        p.setClipping(false);
        // The legend, in the plot's top-right corner.
        double legendWidth = 0;
        for (const ReportSeries& s : d.series) legendWidth = std::max(legendWidth, metrics.horizontalAdvance(s.name));
        const double line = metrics.height();
        const QRectF legend(plot.right() - legendWidth - pt(34), plot.top() + pt(4), legendWidth + pt(30),
                            line * double(d.series.size()) + pt(6));
        p.setPen(axis);
        p.setBrush(Qt::white);
        p.drawRect(legend);
        for (std::size_t i = 0; i < d.series.size(); ++i) {
            const double y = legend.top() + pt(3) + line * (double(i) + 0.5);
            QPen pen(colours[i % std::size(colours)]);
            pen.setWidthF(pt(1.2));
            p.setPen(pen);
            p.drawLine(QPointF(legend.left() + pt(4), y), QPointF(legend.left() + pt(22), y));
            p.setPen(Qt::black);
            p.drawText(QRectF(legend.left() + pt(26), y - line / 2, legendWidth + pt(4), line), Qt::AlignVCenter,
                       d.series[i].name);
        }
        p.restore();
    }

    static double niceStep(double raw) {
        if (!(raw > 0)) return 1;
        const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
        for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
            if (raw <= m * magnitude) return m * magnitude;
        return 10 * magnitude;
    }

    QPagedPaintDevice& device_;
    QPainter* painter_;
    const Report& report_;
    int pageCount_;
    double unit_ = 1, width_ = 0, bottom_ = 0, y_ = 0;
    int page_ = 0;
};

int layOut(QPagedPaintDevice& device, QPainter* painter, const Report& r, int pageCount) {
    Pager pager(device, painter, r, pageCount);
    pager.paragraph(r.title, pager.font(16, true), 4);
    pager.paragraph(QStringLiteral("Date: %1    Quelvar %2").arg(r.date, r.version), pager.font(9), 6);
    if (!r.resultLines.isEmpty()) {
        pager.heading(QStringLiteral("Result"));
        for (const QString& line : r.resultLines) pager.paragraph(line, pager.font(10, true));
    }
    if (!r.files.empty()) {
        ReportTable files{QStringLiteral("Input files"),
                          {QStringLiteral("File"), QStringLiteral("Layout"), QStringLiteral("Size (bytes)"),
                           QStringLiteral("Checksum (FNV-1a 64)")},
                          {}};
        for (const ReportFile& f : r.files)
            files.rows.push_back({f.path, f.layout, QString::number(f.size), f.checksum});
        pager.table(files);
    }
    if (!r.boxes.empty()) {
        ReportTable boxes{QStringLiteral("Inputs"), {QStringLiteral("Window"), QStringLiteral("Box"), QStringLiteral("Value")}, {}};
        for (const ReportBox& b : r.boxes) boxes.rows.push_back({b.window, b.name, b.value});
        pager.table(boxes);
    }
    for (const ReportDiagram& d : r.diagrams) pager.diagram(d);
    for (const ReportTable& t : r.tables) pager.table(t);
    pager.finish();
    return pager.pages();
}

void setUpA4(QPagedPaintDevice& device) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 16, 18, 14),
                                     QPageLayout::Millimeter));
}

}  // namespace

QString reportDate() { return QDate::currentDate().toString(Qt::ISODate); }

void ensureReportGui() {
    if (QGuiApplication::instance()) return;
    // Kept for the program's life: QGuiApplication holds on to argc and argv.
    static int argc = 3;
    static char name[] = "quelvar", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
}

int paintReport(QPagedPaintDevice& device, QPainter& painter, const Report& report) {
    const int pages = layOut(device, nullptr, report, 0);
    return layOut(device, &painter, report, pages);
}

void writeReportPdf(const Report& report, const QString& fileName) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Error("The report \"" + fileName.toStdString() + "\" cannot be written (" + file.errorString().toStdString() + ")");
    {
        QPdfWriter writer(&file);
        setUpA4(writer);
        writer.setResolution(600);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Quelvar ") + report.version);
        QPainter painter;
        if (!painter.begin(&writer)) throw Error("The report \"" + fileName.toStdString() + "\" cannot be drawn");
        paintReport(writer, painter, report);
        painter.end();
    }
    if (!file.commit())
        throw Error("The report \"" + fileName.toStdString() + "\" cannot be written (" + file.errorString().toStdString() + ")");
}

void previewReport(const Report& report, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    setUpA4(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Report"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&report](QPrinter* target) {
        QPainter painter(target);
        paintReport(*target, painter, report);
    });
    dialog.exec();
}

}  // namespace quelvar
