#include "app/Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quelvar {

namespace {

// A synthetic accelerogram: a decaying band of sines, drawn across `rect`.
QPainterPath tracePath(const QRectF& rect, double cycles) {
    QPainterPath path;
    const int samples = 1200;
    for (int i = 0; i <= samples; ++i) {
        const double u = static_cast<double>(i) / samples;
        const double envelope = u < 0.15 ? u / 0.15 : std::exp(-3.0 * (u - 0.15));
        const double wave = std::sin(2 * M_PI * cycles * u) * 0.6 + std::sin(2 * M_PI * cycles * 2.7 * u + 1) * 0.3 +
                            std::sin(2 * M_PI * cycles * 6.1 * u + 2) * 0.1;
        const QPointF point(rect.left() + u * rect.width(), rect.center().y() - envelope * wave * rect.height() / 2);
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return path;
}

}  // namespace

QPixmap mainBackground(const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(QColor(0x61, 0x61, 0x61));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF band(size.width() * 0.1, size.height() * 0.55, size.width() * 0.8, size.height() * 0.25);
    painter.setPen(QPen(QColor(0x70, 0x70, 0x70), 1.5));
    painter.drawPath(tracePath(band, 18));
    painter.setPen(QPen(QColor(0x6a, 0x6a, 0x6a), 1));
    painter.drawLine(QPointF(band.left(), band.center().y()), QPointF(band.right(), band.center().y()));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(24, size.height() / 12));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x6e, 0x6e, 0x6e));
    painter.drawText(QRectF(0, size.height() * 0.3, size.width(), size.height() * 0.2), Qt::AlignCenter,
                     QStringLiteral("Quelvar"));
    return pixmap;
}

QPixmap aboutPicture(const QSize& size) {
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(0x2f, 0x4a, 0x6d));
    gradient.setColorAt(1, QColor(0x12, 0x1c, 0x2b));
    painter.fillRect(pixmap.rect(), gradient);
    const QRectF band(size.width() * 0.05, size.height() * 0.45, size.width() * 0.9, size.height() * 0.3);
    painter.setPen(QPen(QColor(0xe0, 0x6c, 0x3c), 1.5));
    painter.drawPath(tracePath(band, 9));
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(std::max(16, size.height() / 7));
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, size.height() * 0.06, size.width(), size.height() * 0.3), Qt::AlignCenter,
                     QStringLiteral("Quelvar"));
    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(std::max(9, size.height() / 20));
    painter.setFont(subtitle);
    painter.setPen(QColor(0xc8, 0xd4, 0xe4));
    painter.drawText(QRectF(0, size.height() * 0.3, size.width(), size.height() * 0.12), Qt::AlignCenter,
                     QStringLiteral("Ground motion scaling and pushover analysis"));
    return pixmap;
}

QIcon programIcon() {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x2f, 0x4a, 0x6d));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    painter.setPen(QPen(QColor(0xe0, 0x6c, 0x3c), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tracePath(QRectF(8, 14, 48, 36), 4));
    return QIcon(pixmap);
}

}  // namespace quelvar
