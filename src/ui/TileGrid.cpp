/*
 * Draws a scrollable grid of tiles and turns taps, drags and wheel turns into a current tile and a
 * row offset. m_firstRow, the first visible row, is the state all parts share: scrollToRow clamps
 * it, updateScrollBar mirrors it on the bar, and tileRect, indexAt and paintEvent map between tile
 * indices and pixels through it. Each tile is drawn once into a pixmap and then reused from the
 * process-wide QPixmapCache, under a key built from the style, the tile's size, its current flag
 * and its texts.
 */
#include "ui/TileGrid.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

const int kGap = 2;
const int kBarWidth = 22;
// A finger that moves this far is scrolling, not tapping.
const int kDragThreshold = 12;
// Drawn tiles kept for reuse: one day's offer in every grid of a terminal fits many times.
const int kPixmapCacheKb = 48 * 1024;

// Folds every colour, font and the alignment of a style into one string, so tiles drawn with
// different styles never share a cache entry.
QString styleKey(const TileStyle &s)
{
    QStringList parts;
    for (const QColor &c : {s.background, s.tile, s.current, s.border, s.name, s.price, s.note})
        parts << c.name(QColor::HexArgb);
    for (const QFont &f : {s.nameFont, s.priceFont, s.noteFont})
        parts << f.key();
    parts << QString::number(int(s.nameAlignment));
    return parts.join(QLatin1Char('/'));
}

} // namespace

TileGrid::TileGrid(int columns, int rows, const QSize &tileSize, QWidget *parent)
    : QWidget(parent)
    , m_columns(std::max(1, columns))
    , m_rows(std::max(1, rows))
    , m_tileSize(tileSize)
    , m_bar(new QScrollBar(Qt::Vertical, this))
{
    m_style.nameFont = font();
    m_style.nameFont.setPixelSize(13);
    m_style.nameFont.setBold(true);
    m_style.priceFont = m_style.nameFont;
    m_style.noteFont = font();
    m_style.noteFont.setPixelSize(10);
    m_styleKey = styleKey(m_style);
    // Only raises the process-wide cache limit; a larger limit set elsewhere stays as it is.
    if (QPixmapCache::cacheLimit() < kPixmapCacheKb)
        QPixmapCache::setCacheLimit(kPixmapCacheKb);
    m_bar->setFocusPolicy(Qt::NoFocus);
    m_bar->hide();
    // Moves of the bar by the user come back here as the new first row.
    connect(m_bar, &QScrollBar::valueChanged, this, [this](int row) {
        m_firstRow = row;
        update();
    });
    // paintEvent fills the whole rect with the background first, so Qt need not clear the widget
    // beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(sizeHint());
}

QSize TileGrid::sizeHint() const
{
    return QSize(m_columns * m_tileSize.width() + kBarWidth, m_rows * m_tileSize.height());
}

void TileGrid::setTiles(const QList<Tile> &tiles)
{
    m_tiles = tiles;
    m_current = m_tiles.isEmpty() ? -1 : 0;
    m_firstRow = 0;
    updateScrollBar();
    update();
}

void TileGrid::setCurrentIndex(int index)
{
    // -1 leaves no tile current; any other index outside the list is ignored.
    if (index < -1 || index >= count())
        return;
    m_current = index;
    update();
}

void TileGrid::setTileStyle(const TileStyle &style)
{
    m_style = style;
    m_styleKey = styleKey(style);
    update();
}

int TileGrid::totalRows() const
{
    // Rounds up: 10 tiles in 4 columns take 3 rows.
    return (count() + m_columns - 1) / m_columns;
}

void TileGrid::updateScrollBar()
{
    // With 3 rows in total and 2 visible, the first row can be 0 or 1.
    const int maxFirst = std::max(0, totalRows() - m_rows);
    // Signals are blocked so setRange and setValue do not reach the valueChanged handler, which
    // would write the bar's value back into m_firstRow.
    m_bar->blockSignals(true);
    m_bar->setRange(0, maxFirst);
    m_bar->setPageStep(m_rows);
    m_bar->setValue(m_firstRow);
    m_bar->blockSignals(false);
    m_bar->setGeometry(width() - kBarWidth, 0, kBarWidth, height());
    // The bar shows only when some rows do not fit.
    m_bar->setVisible(maxFirst > 0);
}

void TileGrid::scrollToRow(int row)
{
    // Dragging or wheeling past either end stops at the first row, or where the last row sits at
    // the bottom.
    m_firstRow = std::clamp(row, 0, std::max(0, totalRows() - m_rows));
    updateScrollBar();
    update();
}

QRect TileGrid::tileRect(int index) const
{
    if (index < 0 || index >= count())
        return QRect();
    // Example: with 4 columns, 100×60 tiles and first row 1, index 9 is on visible row 1 in column
    // 1, at (100, 60), and is shrunk by 1 pixel on each side to (101, 61, 98, 58).
    const int row = index / m_columns - m_firstRow;
    if (row < 0 || row >= m_rows)
        return QRect();
    const int col = index % m_columns;
    return QRect(col * m_tileSize.width(), row * m_tileSize.height(), m_tileSize.width(), m_tileSize.height())
        .adjusted(kGap / 2, kGap / 2, -kGap / 2, -kGap / 2);
}

int TileGrid::indexAt(const QPoint &pos) const
{
    if (pos.x() < 0 || pos.y() < 0 || m_tileSize.width() <= 0 || m_tileSize.height() <= 0)
        return -1;
    const int col = pos.x() / m_tileSize.width();
    const int row = pos.y() / m_tileSize.height();
    if (col >= m_columns || row >= m_rows)
        return -1;
    // The inverse of tileRect: in the same grid, point (150, 70) gives column 1 and visible row 1,
    // so index (1 + 1) × 4 + 1 = 9. Points right of the last column, where the scroll bar sits,
    // give -1.
    const int index = (m_firstRow + row) * m_columns + col;
    return index < count() ? index : -1;
}

void TileGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_style.background);
    const int first = m_firstRow * m_columns;
    // Only the tiles of the visible rows are drawn; the last row may be partly empty.
    const int last = std::min(count(), first + m_rows * m_columns);
    for (int i = first; i < last; ++i) {
        const QRect r = tileRect(i);
        if (r.height() < 8 || r.width() < 8) {
            p.fillRect(r, i == m_current ? m_style.current : m_style.tile); // too small to carry text
            continue;
        }
        p.drawPixmap(r.topLeft(), tilePixmap(m_tiles.at(i), i == m_current, r.size()));
    }
}

QPixmap TileGrid::tilePixmap(const Tile &t, bool current, const QSize &size) const
{
    // The key holds everything that changes the drawing, so a renamed or repriced tile gets a new
    // pixmap instead of the old one.
    const QString key = QStringLiteral("tile|%1|%2|%3x%4|%5|%6|%7")
                            .arg(m_styleKey, current ? QStringLiteral("c") : QString())
                            .arg(size.width())
                            .arg(size.height())
                            .arg(t.name, t.price, t.note);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // Drawn at the screen's pixel ratio so text stays sharp on dense displays, while the size
    // stays in logical pixels.
    const qreal ratio = devicePixelRatioF();
    pixmap = QPixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(current ? m_style.current : m_style.tile);
    QPainter p(&pixmap);
    const QRect r(QPoint(0, 0), size);
    p.setPen(m_style.border);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const QRect inner = r.adjusted(4, 2, -4, -2);
    // The name's area gives up one note-font line only when a price or note is there, so wrapped
    // names do not run into them.
    const int bottomLine = t.price.isEmpty() && t.note.isEmpty() ? 0 : QFontMetrics(m_style.noteFont).height();
    p.setFont(m_style.nameFont);
    p.setPen(m_style.name);
    p.drawText(inner.adjusted(0, 0, 0, -bottomLine), int(m_style.nameAlignment) | Qt::TextWordWrap, t.name);
    if (!t.note.isEmpty()) {
        p.setFont(m_style.noteFont);
        p.setPen(m_style.note);
        p.drawText(inner, Qt::AlignLeft | Qt::AlignBottom, t.note);
    }
    if (!t.price.isEmpty()) {
        p.setFont(m_style.priceFont);
        p.setPen(m_style.price);
        p.drawText(inner, Qt::AlignRight | Qt::AlignBottom, t.price);
    }
    p.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// Records where the press started and which row was on top then; a drag scrolls relative to both.
void TileGrid::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->position().toPoint();
    m_pressRow = m_firstRow;
    m_dragging = false;
}

void TileGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const int dy = event->position().toPoint().y() - m_pressPos.y();
    // Moves under 12 pixels still count as a tap; once past that, the gesture stays a drag until
    // release.
    if (!m_dragging && std::abs(dy) < kDragThreshold)
        return;
    m_dragging = true;
    // Scrolls by whole tiles only, rounding toward zero: with 60-pixel tiles, a finger moved 130
    // pixels up scrolls 2 rows down.
    scrollToRow(m_pressRow - dy / std::max(1, m_tileSize.height()));
}

void TileGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // A release that ends a drag selects nothing.
    if (event->button() != Qt::LeftButton || m_dragging) {
        m_dragging = false;
        return;
    }
    const int index = indexAt(event->position().toPoint());
    if (index < 0)
        return;
    setCurrentIndex(index);
    emit tileClicked(index);
}

void TileGrid::wheelEvent(QWheelEvent *event)
{
    // One notch is 120 units, and turning the wheel up shows earlier rows. Deltas under one notch
    // give 0 steps and do nothing.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        scrollToRow(m_firstRow - steps);
}

void TileGrid::resizeEvent(QResizeEvent *)
{
    // Places the bar at the right edge of the new size.
    updateScrollBar();
}
