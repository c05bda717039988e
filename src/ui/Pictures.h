#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace pictures {

// A drawn logo: TEXT on a rounded plate, for the places where the program shows its pictures.
QPixmap logo(const QString &text, const QSize &size, const QColor &plate, const QColor &ink);

} // namespace pictures
