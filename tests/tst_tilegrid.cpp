#include "ui/TileGrid.h"

#include <QSignalSpy>
#include <QTest>

class tst_tilegrid : public QObject {
    Q_OBJECT
private slots:
    void aTapAnywhereOnATileReportsIt();
    void moreTilesThanFitScrollByRows();
};

namespace {

QList<Tile> tiles(int n)
{
    QList<Tile> list;
    for (int i = 0; i < n; ++i)
        list.append({QStringLiteral("Dish %1").arg(i), QStringLiteral("%1.00").arg(i), QStringLiteral("note")});
    return list;
}

} // namespace

void tst_tilegrid::aTapAnywhereOnATileReportsIt()
{
    TileGrid grid(4, 2, QSize(190, 65));
    grid.setTiles(tiles(6));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.currentIndex(), 0);
    QSignalSpy spy(&grid, &TileGrid::tileClicked);

    const QRect r = grid.tileRect(5);
    // Name (top left), note (bottom left), price (bottom right): all the same dish.
    for (const QPoint &p : {r.topLeft() + QPoint(5, 5), r.bottomLeft() + QPoint(5, -3), r.bottomRight() - QPoint(5, 3)})
        QTest::mouseClick(&grid, Qt::LeftButton, {}, p);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(2).at(0).toInt(), 5);
    QCOMPARE(grid.currentIndex(), 5);

    // An empty place in the last row is no tile.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.tileRect(3).center() + QPoint(0, 65));
    QCOMPARE(spy.count(), 3);
}

void tst_tilegrid::moreTilesThanFitScrollByRows()
{
    TileGrid grid(4, 1, QSize(190, 65));
    grid.setTiles(tiles(10));
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QVERIFY(grid.tileRect(4).isEmpty());
    grid.scrollToRow(1);
    QCOMPARE(grid.indexAt(grid.tileRect(4).center()), 4);
    grid.scrollToRow(9); // clamped to the last row
    QCOMPARE(grid.firstVisibleRow(), 2);

    // A finger drag scrolls and does not count as a tap.
    QSignalSpy spy(&grid, &TileGrid::tileClicked);
    const QPoint start = grid.tileRect(8).center();
    QTest::mousePress(&grid, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(0, 70)), QPointF(grid.mapToGlobal(start + QPoint(0, 70))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&grid, &move);
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, start + QPoint(0, 70));
    QCOMPARE(grid.firstVisibleRow(), 1);
    QCOMPARE(spy.count(), 0);

    grid.setTiles(tiles(2)); // a new model starts at the top
    QCOMPARE(grid.firstVisibleRow(), 0);
}

QTEST_MAIN(tst_tilegrid)
#include "tst_tilegrid.moc"
