#include "context/AppError.h"
#include "data/OrderConnection.h"
#include "data/Schema.h"
#include "support/TestDb.h"

#include <QTest>

class tst_connection : public QObject {
    Q_OBJECT
private slots:
    void sessionModeAllowsTheStatementsWhateverTheServerDefault();
    void unreachableServerIsAnErrorWithTheDriverText();
    void readsSurviveADroppedConnection();
    void changesAreNeverSentTwice();
    void idleConnectionIsCheckedBeforeAChange();
    void failedStatementKeepsTheConnectionUsable();
    void emptyTextIsNotNull();
    void scriptSplitting();

private:
    static void killConnection(const TestDb &db, OrderConnection &c);
};

void tst_connection::killConnection(const TestDb &db, OrderConnection &c)
{
    const qint64 id = c.select(QStringLiteral("SELECT CONNECTION_ID()")).first().value(0).toLongLong();
    db.exec(QStringLiteral("KILL %1").arg(id));
}

void tst_connection::sessionModeAllowsTheStatementsWhateverTheServerDefault()
{
    TestDb db(QStringLiteral("conn_mode"));
    const QString before = db.value(QStringLiteral("SELECT @@GLOBAL.sql_mode")).toString();
    db.exec(QStringLiteral("SET GLOBAL sql_mode='ONLY_FULL_GROUP_BY,ANSI_QUOTES,STRICT_TRANS_TABLES'"));
    OrderConnection c(QStringLiteral("mode"), db.settings());
    c.open();
    db.exec(QStringLiteral("SET GLOBAL sql_mode='%1'").arg(before));

    db.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,denu,pret) VALUES ('2021-05-10',1,'a',2),('2021-05-10',1,'b',3)"));
    // Double-quoted literal and a non-aggregated column in a grouped select.
    const Rows rows = c.select(QStringLiteral("SELECT denu,SUM(pret) AS s FROM pozorder WHERE sters=\"N\" GROUP BY data"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("s")).toDouble(), 5.0);
}

void tst_connection::unreachableServerIsAnErrorWithTheDriverText()
{
    DbSettings s = TestDb::server();
    s.port = 1; // nothing listens there
    OrderConnection c(QStringLiteral("nowhere"), s);
    try {
        c.open();
        QFAIL("connected to nothing");
    } catch (const AppError &e) {
        QVERIFY2(e.text().contains(QLatin1String("connect"), Qt::CaseInsensitive), qPrintable(e.text()));
        QVERIFY(!e.text().contains(s.password) || s.password.isEmpty());
    }
    QVERIFY(!c.isOpen());
}

void tst_connection::readsSurviveADroppedConnection()
{
    TestDb db(QStringLiteral("conn_read"));
    OrderConnection c(QStringLiteral("read"), db.settings());
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM para WHERE row_id=:r");
    QCOMPARE(c.select(sql, {{"r", 1}}).first().value(0).toInt(), 1);
    killConnection(db, c);
    QVERIFY(c.isOpen()); // the driver does not notice
    QCOMPARE(c.select(sql, {{"r", 1}}).first().value(0).toInt(), 1);
}

void tst_connection::changesAreNeverSentTwice()
{
    TestDb db(QStringLiteral("conn_write"));
    OrderConnection c(QStringLiteral("write"), db.settings());
    c.setIdleCheckMs(3600 * 1000);
    const QString insert = QStringLiteral("INSERT INTO pozorder (data,ridadr,denu,pret) VALUES (:d,7,'x',1)");
    QCOMPARE(c.exec(insert, {{"d", QDate(2021, 5, 10)}}), 1);
    killConnection(db, c);
    QVERIFY_THROWS_EXCEPTION(AppError, c.exec(insert, {{"d", QDate(2021, 5, 11)}}));
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM pozorder WHERE data='2021-05-11'")).toInt(), 0);
    // The next use opens the connection again.
    QCOMPARE(c.exec(insert, {{"d", QDate(2021, 5, 12)}}), 1);
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM pozorder")).toInt(), 2);
}

void tst_connection::idleConnectionIsCheckedBeforeAChange()
{
    TestDb db(QStringLiteral("conn_idle"));
    OrderConnection c(QStringLiteral("idle"), db.settings());
    c.setIdleCheckMs(0);
    c.open();
    killConnection(db, c);
    QTest::qWait(5);
    QCOMPARE(c.exec(QStringLiteral("UPDATE para SET dataazi=:d"), {{"d", QDate(2021, 5, 10)}}), 1);
    QCOMPARE(db.value(QStringLiteral("SELECT dataazi FROM para")).toDate(), QDate(2021, 5, 10));
    QVERIFY(c.lastInsertId() == 0);
    c.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr) VALUES ('2021-05-10',3)"));
    QCOMPARE(c.lastInsertId(), db.value(QStringLiteral("SELECT MAX(row_id) FROM pozorder")).toLongLong());
}

void tst_connection::failedStatementKeepsTheConnectionUsable()
{
    TestDb db(QStringLiteral("conn_fail"));
    OrderConnection c(QStringLiteral("fail"), db.settings());
    try {
        c.select(QStringLiteral("SELECT nosuchcolumn FROM cards"));
        QFAIL("no error");
    } catch (const AppError &e) {
        QVERIFY2(e.text().contains(QLatin1String("nosuchcolumn")), qPrintable(e.text()));
    }
    QVERIFY(c.isOpen());
    QCOMPARE(c.select(QStringLiteral("SELECT 1")).size(), 1);
}

void tst_connection::emptyTextIsNotNull()
{
    TestDb db(QStringLiteral("conn_empty"));
    OrderConnection c(QStringLiteral("empty"), db.settings());
    c.exec(QStringLiteral("INSERT INTO cards (nume,cod2) VALUES (:n,:c)"), {{"n", QString()}, {"c", QString()}});
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM cards WHERE nume='' AND cod2=''")).toInt(), 1);
}

void tst_connection::scriptSplitting()
{
    const QStringList list = schema::statements(QStringLiteral(
        "-- comment\nCREATE TABLE a (x INT,\n y INT);\n\nINSERT INTO a VALUES (1,2);\nSELECT ';' FROM a"));
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(0), QStringLiteral("CREATE TABLE a (x INT,\n y INT)"));
    QCOMPARE(list.at(2), QStringLiteral("SELECT ';' FROM a"));
}

QTEST_GUILESS_MAIN(tst_connection)
#include "tst_connection.moc"
