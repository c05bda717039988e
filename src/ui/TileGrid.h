#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

class QScrollBar;

// One tile of a grid: a name (word-wrapped), an optional price (bottom right) and an optional
// small note (bottom left).
struct Tile {
    QString name;
    QString price;
    QString note;
};

// Look of a grid's tiles; fixed per grid.
struct TileStyle {
    QColor background = QColor(192, 192, 192);
    QColor tile = QColor(255, 255, 224);
    QColor current = QColor(255, 255, 160);
    QColor border = QColor(128, 128, 128);
    QColor name = Qt::black;
    QColor price = QColor(0, 0, 128);
    QColor note = QColor(128, 0, 128);
    QFont nameFont;
    QFont priceFont;
    QFont noteFont;
    Qt::Alignment nameAlignment = Qt::AlignLeft | Qt::AlignTop;
};

// A touch grid of equal tiles, COLUMNS by ROWS visible, fed with a list of tiles (its model).
// A tap anywhere on a tile makes it current and reports it; more tiles than fit scroll by rows,
// with the scroll bar or by dragging a finger.
class TileGrid : public QWidget {
    Q_OBJECT
public:
    TileGrid(int columns, int rows, const QSize &tileSize, QWidget *parent = nullptr);

    // Replaces the tiles; shows the first row; the first tile (if any) becomes current.
    void setTiles(const QList<Tile> &tiles);
    const QList<Tile> &tiles() const { return m_tiles; }
    int count() const { return int(m_tiles.size()); }

    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);

    void setTileStyle(const TileStyle &style);
    const TileStyle &tileStyle() const { return m_style; }

    int columns() const { return m_columns; }
    int visibleRows() const { return m_rows; }
    int firstVisibleRow() const { return m_firstRow; }
    void scrollToRow(int row);

    // Where tile INDEX is drawn now; empty when it is scrolled out of sight.
    QRect tileRect(int index) const;
    // The tile under POS, or -1.
    int indexAt(const QPoint &pos) const;

    QSize sizeHint() const override;

signals:
    // A tap on tile INDEX, which is current by then.
    void tileClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Draws one tile into a pixmap of its own size; kept in the pixmap cache by content.
    QPixmap tilePixmap(const Tile &tile, bool current, const QSize &size) const;
    int totalRows() const;
    void updateScrollBar();

    int m_columns;
    int m_rows;
    QSize m_tileSize;
    QList<Tile> m_tiles;
    int m_current = -1;
    int m_firstRow = 0;
    TileStyle m_style;
    QString m_styleKey;
    QScrollBar *m_bar;
    QPoint m_pressPos;
    int m_pressRow = 0;
    bool m_dragging = false;
};
