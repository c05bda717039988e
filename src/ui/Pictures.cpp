/*
 * Draws text logos into pixmaps: a rounded plate outlined in the ink colour, with the text centred
 * on it in bold.
 */
#include "ui/Pictures.h"

#include <QFont>
#include <QPainter>

namespace pictures {

QPixmap logo(const QString &text, const QSize &size, const QColor &plate, const QColor &ink)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(plate);
    p.setPen(QPen(ink, 3));
    // The 2-pixel inset keeps the 3-pixel pen inside the pixmap; the corners outside the rounding
    // stay transparent.
    p.drawRoundedRect(QRectF(pixmap.rect()).adjusted(2, 2, -2, -2), 14, 14);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // Text height follows the pixmap: 90 pixels high gives a 30-pixel font.
    f.setPixelSize(size.height() / 3);
    p.setFont(f);
    p.setPen(ink);
    p.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return pixmap;
}

} // namespace pictures
