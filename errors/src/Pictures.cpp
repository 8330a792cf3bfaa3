#include "Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace errors {

QPixmap backgroundPicture(QSize size)
{
    QPixmap picture(size);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    // The band ends left of the icon and the message (which start at x 159).
    const QRectF band(0, 0, 140, size.height());
    QLinearGradient shade(band.topLeft(), band.bottomRight());
    shade.setColorAt(0.0, QColor(0x0A, 0x24, 0x6A));
    shade.setColorAt(1.0, QColor(0x3A, 0x6E, 0xA5));
    p.fillRect(band, shade);
    // A soft edge between band and body.
    QLinearGradient edge(band.topRight(), band.topRight() + QPointF(12, 0));
    edge.setColorAt(0.0, QColor(0x3A, 0x6E, 0xA5, 90));
    edge.setColorAt(1.0, QColor(0xFF, 0xFF, 0xFF, 0));
    p.fillRect(QRectF(band.right(), 0, 12, size.height()), edge);

    // A rule above the button row (the button sits at y 169).
    p.setPen(QPen(QColor(0xD4, 0xD0, 0xC8), 1));
    p.drawLine(QPointF(159, 162.5), QPointF(size.width() - 15, 162.5));

    p.setPen(QPen(QColor(0x0A, 0x24, 0x6A), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    return picture;
}

QPixmap iconPicture(QSize size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    const double d = std::min(size.width(), size.height()) - 6.0;
    const QRectF disc((size.width() - d) / 2.0, (size.height() - d) / 2.0, d, d);
    // Shadow, then the sign.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawEllipse(disc.translated(2, 2));
    QRadialGradient fill(disc.center() - QPointF(d / 5, d / 5), d * 0.75);
    fill.setColorAt(0.0, QColor(0xF0, 0x50, 0x40));
    fill.setColorAt(1.0, QColor(0xA0, 0x10, 0x10));
    p.setBrush(fill);
    p.setPen(QPen(QColor(0x80, 0x10, 0x10), 1));
    p.drawEllipse(disc);

    // The exclamation mark: a tapered bar and a dot.
    const QPointF c = disc.center();
    const double w = d * 0.16;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPolygonF bar;
    bar << QPointF(c.x() - w / 2, disc.top() + d * 0.18) << QPointF(c.x() + w / 2, disc.top() + d * 0.18)
        << QPointF(c.x() + w / 3, disc.top() + d * 0.62) << QPointF(c.x() - w / 3, disc.top() + d * 0.62);
    p.drawPolygon(bar);
    p.drawEllipse(QPointF(c.x(), disc.top() + d * 0.77), w * 0.55, w * 0.55);
    return picture;
}

} // namespace errors
