#include "context/AppError.h"
#include "data/OrderConnection.h"
#include "data/Schema.h"
#include "support/FaultProxy.h"
#include "support/PrivateServer.h"
#include "support/TestDb.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <thread>

class tst_connection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sessionModeAllowsTheStatementsWhateverTheServerDefault();
    void unreachableServerIsAnErrorWithTheDriverText();
    void hostListIsRead_data();
    void hostListIsRead();
    void aListOfServersFailsOverToTheOthers();
    void lostConnectionsAreOpenedAgain_data();
    void lostConnectionsAreOpenedAgain();
    void aChangeThatMayHaveArrivedIsNeverSentTwice();
    void idleConnectionIsCheckedBeforeAChange();
    void failedStatementKeepsTheConnectionUsable();
    void transactionKeepsAllOrNothing();
    void transactionEndsWithItsConnection_data();
    void transactionEndsWithItsConnection();
    void emptyTextIsNotNull();
    void scriptSplitting();
    void upgradeScriptBringsAnEarlierDatabaseUpToDate();
    void settlingEndsOnlyTheBrokenConnection_data();
    void settlingEndsOnlyTheBrokenConnection();

private:
    static qint64 connectionId(OrderConnection &c);
    static void killConnection(const TestDb &db, OrderConnection &c);
    // Where "localhost" leads: a link that a test points at its own server's socket.
    QTemporaryDir m_socketDir;
};

void tst_connection::initTestCase()
{
    // The client library reads this once, before its first connection.
    qputenv("MYSQL_UNIX_PORT", QFile::encodeName(m_socketDir.filePath(QStringLiteral("mysqld.sock"))));
}

qint64 tst_connection::connectionId(OrderConnection &c)
{
    return c.select(QStringLiteral("SELECT CONNECTION_ID()")).first().value(0).toLongLong();
}

void tst_connection::killConnection(const TestDb &db, OrderConnection &c)
{
    db.exec(QStringLiteral("KILL %1").arg(connectionId(c)));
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

void tst_connection::hostListIsRead_data()
{
    QTest::addColumn<QString>("hosts");
    QTest::addColumn<QString>("servers");
    QTest::newRow("one host, the section's port") << "db1" << "db1/3366";
    QTest::newRow("one host with its port") << "db1:3307" << "db1/3307";
    QTest::newRow("a list, spaces and ports mixed") << "db1, db2:3310 ;db3" << "db1/3366 db2/3310 db3/3366";
    QTest::newRow("the same server twice") << "db1,db1:3366" << "db1/3366";
    QTest::newRow("IPv6 with and without a port") << "[::1]:3308,fe80::1" << "::1/3308 fe80::1/3366";
    QTest::newRow("a port that is not one") << "db1:x,db2:70000" << "db1/0 db2/0";
    QTest::newRow("no host: the local socket") << "" << "/3366";
}

void tst_connection::hostListIsRead()
{
    QFETCH(QString, hosts);
    QFETCH(QString, servers);
    QStringList got;
    for (const OrderConnection::Server &s : OrderConnection::serversOf(hosts, 3366))
        got.append(QStringLiteral("%1/%2").arg(s.host).arg(s.port));
    QCOMPARE(got.join(QLatin1Char(' ')), servers);
}

// The first server that answers takes the connection; once it is lost, the others are tried
// first, round the list; a change found cut before it left goes once, to the next server.
void tst_connection::aListOfServersFailsOverToTheOthers()
{
    TestDb db(QStringLiteral("conn_list"));
    FaultProxy a(db.settings().port);
    FaultProxy b(db.settings().port);
    DbSettings s = db.settings();
    s.host = QStringLiteral("127.0.0.1:1,127.0.0.1:%1,127.0.0.1:%2").arg(a.port()).arg(b.port());
    OrderConnection c(QStringLiteral("list"), s);
    c.setIdleCheckMs(3600 * 1000);
    const QString insert = QStringLiteral("INSERT INTO pozorder (data,ridadr,denu,pret) VALUES ('2021-05-10',7,'x',1)");
    const QString count = QStringLiteral("SELECT COUNT(*) FROM pozorder WHERE ridadr=7");

    QCOMPARE(c.exec(insert), 1);
    QCOMPARE(a.accepted(), 1);
    QCOMPARE(b.accepted(), 0);
    QCOMPARE(c.server().port, a.port());
    // The lease of a job goes first to the server the job is on.
    QVERIFY2(c.settings().host.startsWith(QStringLiteral("127.0.0.1:%1,").arg(a.port())), qPrintable(c.settings().host));

    a.cutAll();
    QCOMPARE(c.select(count).first().value(0).toInt(), 1);
    QCOMPARE(b.accepted(), 1);
    QCOMPARE(a.accepted(), 1);

    // Lost on the last server: round the list (the dead one refuses, the first live one takes it).
    b.cutAll();
    QCOMPARE(c.select(count).first().value(0).toInt(), 1);
    QCOMPARE(a.accepted(), 2);

    a.armOn(FaultProxy::Fault::CutBefore, "INSERT INTO pozorder");
    QCOMPARE(c.exec(insert), 1);
    QVERIFY(a.fired());
    QCOMPARE(b.accepted(), 2);
    QCOMPARE(db.value(count).toInt(), 2);

    // A fresh connection goes to the first that answers again.
    OrderConnection fresh(QStringLiteral("fresh"), s);
    fresh.open();
    QCOMPARE(fresh.server().port, a.port());

    // None answers: the error of the last one, never a connection.
    s.host = QStringLiteral("127.0.0.1:1,127.0.0.1:2");
    OrderConnection none(QStringLiteral("none"), s);
    try {
        none.open();
        QFAIL("connected to nothing");
    } catch (const AppError &e) {
        QVERIFY2(e.text().contains(QLatin1String("connect"), Qt::CaseInsensitive), qPrintable(e.text()));
    }
    QVERIFY(!none.isOpen());
}

void tst_connection::lostConnectionsAreOpenedAgain_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("killed before a read") << QStringLiteral("kill-read");
    QTest::newRow("killed before a change") << QStringLiteral("kill-change");
    QTest::newRow("killed between the statements of a tap") << QStringLiteral("kill-between");
    QTest::newRow("closed by the server when idle") << QStringLiteral("idle");
    QTest::newRow("server stopped and started again") << QStringLiteral("restart");
}

// However the connection went, the next statement runs once on a fresh connection: a change that
// never left is sent (exactly once), a read is repeated.
void tst_connection::lostConnectionsAreOpenedAgain()
{
    QFETCH(QString, fault);
    std::unique_ptr<TestDb> db;
    PrivateServer server;
    DbSettings settings;
    if (fault == QLatin1String("restart")) {
        QVERIFY2(server.start(), qPrintable(server.error()));
        settings = server.settings();
        OrderConnection setup(QStringLiteral("setup"), settings);
        setup.exec(QStringLiteral("CREATE TABLE pozorder (row_id INT AUTO_INCREMENT PRIMARY KEY, data DATE, ridadr INT, "
                                  "denu VARCHAR(80), pret DECIMAL(10,2), sters CHAR(1) NOT NULL DEFAULT 'N')"));
    } else {
        db = std::make_unique<TestDb>(QStringLiteral("conn_lost"));
        settings = db->settings();
    }
    OrderConnection c(QStringLiteral("lost"), settings);
    c.setIdleCheckMs(3600 * 1000); // no liveness check: the statement itself meets the dead connection
    const QString insert = QStringLiteral("INSERT INTO pozorder (data,ridadr,denu,pret) VALUES (:d,7,'x',1)");
    const QString count = QStringLiteral("SELECT COUNT(*) FROM pozorder WHERE ridadr=:r");
    QCOMPARE(c.exec(insert, {{"d", QDate(2021, 5, 10)}}), 1);
    QCOMPARE(c.select(count, {{"r", 7}}).first().value(0).toInt(), 1);
    const qint64 thread = connectionId(c);

    if (fault == QLatin1String("restart")) {
        server.stop();
        QVERIFY2(server.start(), qPrintable(server.error()));
    } else if (fault == QLatin1String("idle")) {
        c.exec(QStringLiteral("SET SESSION wait_timeout=1"));
        QTest::qWait(2500);
    } else {
        killConnection(*db, c);
    }
    if (db) {
        // The server has really let the connection go (ids start again after a restart: not comparable there).
        QTRY_COMPARE_WITH_TIMEOUT(db->value(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                                           "WHERE ID=%1").arg(thread)).toInt(),
                                  0, 10000);
    }
    QVERIFY(c.isOpen()); // the driver has not noticed

    if (fault == QLatin1String("kill-read")) {
        QCOMPARE(c.select(count, {{"r", 7}}).first().value(0).toInt(), 1);
    } else if (fault == QLatin1String("kill-between")) {
        // A tap: the line is in, then its refresh reads meet the killed connection.
        QCOMPARE(c.select(count, {{"r", 7}}).first().value(0).toInt(), 1);
        QCOMPARE(c.exec(insert, {{"d", QDate(2021, 5, 11)}}), 1);
        QCOMPARE(c.select(count, {{"r", 7}}).first().value(0).toInt(), 2);
    } else {
        QCOMPARE(c.exec(insert, {{"d", QDate(2021, 5, 11)}}), 1);
        QCOMPARE(c.select(count, {{"r", 7}}).first().value(0).toInt(), 2);
    }
    if (db)
        QVERIFY(connectionId(c) != thread);
}

void tst_connection::transactionKeepsAllOrNothing()
{
    TestDb db(QStringLiteral("conn_tx"));
    OrderConnection c(QStringLiteral("tx"), db.settings());
    const QDate day(2021, 5, 10);
    const QString insert = QStringLiteral("INSERT INTO pozorder (data,ridadr,denu,pret) VALUES (:d,:r,'x',1)");
    const auto lines = [&] { return db.value(QStringLiteral("SELECT COUNT(*) FROM pozorder")).toInt(); };
    const auto failing = [&](const std::function<void()> &work) {
        try {
            c.transaction(work);
            QFAIL("no error");
        } catch (const AppError &) {
        }
    };

    c.transaction([&] {
        c.exec(insert, {{"d", day}, {"r", 1}});
        c.exec(insert, {{"d", day}, {"r", 2}});
    });
    QCOMPARE(lines(), 2);

    failing([&] {
        c.exec(insert, {{"d", day}, {"r", 3}});
        c.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,denu,pret) VALUES (:d,4,NULL,1)"), {{"d", day}});
    });
    QCOMPARE(lines(), 2);

    // Broken in the middle: what follows is not sent over a fresh connection on its own.
    failing([&] {
        c.exec(insert, {{"d", day}, {"r", 5}});
        killConnection(db, c);
        c.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,denu,pret) VALUES (:d,6,'y',1)"), {{"d", day}});
    });
    QCOMPARE(lines(), 2);

    // The next work gets a fresh connection.
    c.exec(insert, {{"d", day}, {"r", 7}});
    QCOMPARE(lines(), 3);
}

void tst_connection::aChangeThatMayHaveArrivedIsNeverSentTwice()
{
    TestDb db(QStringLiteral("conn_write"));
    DbSettings s = db.settings();
    s.timeoutSeconds = 1;
    OrderConnection c(QStringLiteral("write"), s);
    // The server works on it for 2 s; the client gives up waiting after 1 s, with the change sent.
    const QString slowInsert = QStringLiteral(
        "INSERT INTO pozorder (data,ridadr,denu,pret) SELECT :d,7,'x',1 FROM DUAL WHERE SLEEP(2)=0");
    try {
        c.exec(slowInsert, {{"d", QDate(2021, 5, 10)}});
        QFAIL("no error");
    } catch (const AppError &e) {
        QVERIFY2(e.text().contains(QLatin1String("verificati daca s-a salvat")), qPrintable(e.text()));
        QVERIFY2(e.text().contains(QLatin1String("check whether it was saved")), qPrintable(e.text()));
    }
    QTest::qWait(2500);
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM pozorder")).toInt(), 1);
    // A read that outlasts the timeout fails too instead of hanging, and the connection recovers.
    QVERIFY_THROWS_EXCEPTION(AppError, c.select(QStringLiteral("SELECT SLEEP(3)")));
    QCOMPARE(c.select(QStringLiteral("SELECT COUNT(*) FROM pozorder")).first().value(0).toInt(), 1);
}

// A connection idle past the limit is read from before a change goes out, so that the change does
// not meet a connection the server dropped meanwhile.
void tst_connection::idleConnectionIsCheckedBeforeAChange()
{
    TestDb db(QStringLiteral("conn_idle"));
    FaultProxy proxy(db.settings().port);
    DbSettings settings = db.settings();
    settings.port = proxy.port();
    OrderConnection c(QStringLiteral("idle"), settings);
    const QString update = QStringLiteral("UPDATE para SET dataazi=:d");
    const QString liveness = QStringLiteral("SELECT 1");
    c.setIdleCheckMs(3600 * 1000);
    // Both statements prepared, so that each later use sends the same commands.
    c.exec(update, {{"d", QDate(2021, 5, 9)}});
    c.select(liveness);
    const auto commandsOf = [&](const std::function<void()> &work) {
        proxy.count();
        work();
        return proxy.commandTypes();
    };
    const QList<int> read = commandsOf([&] { c.select(liveness); });
    const QList<int> change = commandsOf([&] { c.exec(update, {{"d", QDate(2021, 5, 9)}}); });
    QVERIFY(!read.isEmpty() && !change.isEmpty());

    c.setIdleCheckMs(0);
    QTest::qWait(5);
    const QList<int> checked = commandsOf([&] { c.exec(update, {{"d", QDate(2021, 5, 9)}}); });
    QCOMPARE(checked, read + change);

    // Dropped while idle: the check finds it, and the change goes once over a fresh connection.
    killConnection(db, c);
    QTest::qWait(5);
    QCOMPARE(c.exec(update, {{"d", QDate(2021, 5, 10)}}), 1);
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

void tst_connection::transactionEndsWithItsConnection_data()
{
    QTest::addColumn<QString>("killed");
    QTest::newRow("before a change") << QStringLiteral("change");
    QTest::newRow("before a read") << QStringLiteral("read");
    QTest::newRow("before it began") << QStringLiteral("begin");
}

// A connection that drops inside a transaction takes the transaction's work with it: the next
// statement must fail, not run alone on a fresh connection as if the rest were still there.
void tst_connection::transactionEndsWithItsConnection()
{
    QFETCH(QString, killed);
    TestDb db(QStringLiteral("conn_tx"));
    OrderConnection c(QStringLiteral("tx"), db.settings());
    c.setIdleCheckMs(3600 * 1000);
    const QString insert = QStringLiteral("INSERT INTO pozorder (data,ridadr) VALUES ('2021-05-10',:r)");
    const QString count = QStringLiteral("SELECT COUNT(*) FROM pozorder");
    c.open();
    if (killed == QLatin1String("begin")) {
        // Nothing belongs to the transaction yet: it starts on a fresh connection and holds.
        killConnection(db, c);
        c.setIdleCheckMs(0);
        Transaction tx(c);
        c.exec(insert, {{"r", 1}});
        tx.commit();
        QCOMPARE(db.value(count).toInt(), 1);
        return;
    }
    try {
        Transaction tx(c);
        c.exec(insert, {{"r", 1}});
        killConnection(db, c);
        if (killed == QLatin1String("change"))
            c.exec(insert, {{"r", 2}});
        else
            c.select(count);
        tx.commit();
        QFAIL("no error");
    } catch (const AppError &e) {
        QVERIFY2(e.text().contains(QLatin1String("nu s-a salvat nimic")), qPrintable(e.text()));
    }
    QVERIFY(!c.inTransaction());
    QCOMPARE(db.value(count).toInt(), 0);
    // Outside a transaction the connection is opened again as always.
    QCOMPARE(c.exec(insert, {{"r", 3}}), 1);
    QCOMPARE(db.value(count).toInt(), 1);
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

void tst_connection::upgradeScriptBringsAnEarlierDatabaseUpToDate()
{
    TestDb db(QStringLiteral("conn_upgrade"));
    // A database made with the earlier schema: padded comparisons.
    db.exec(QStringLiteral("ALTER TABLE cards MODIFY codcard VARCHAR(64) COLLATE utf8mb4_bin NULL, "
                           "MODIFY spass VARCHAR(64) COLLATE utf8mb4_bin NULL"));
    // ... and label tables without the line's remark.
    db.exec(QStringLiteral("ALTER TABLE zz2re4 DROP COLUMN remark, MODIFY denu VARCHAR(200) NOT NULL DEFAULT ''"));
    db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("pw"), QString(),
                 QStringLiteral("codcard"), QStringLiteral("'C1'"));
    const QString padded = QStringLiteral("SELECT COUNT(*) FROM cards WHERE codcard='C1 ' OR spass='pw '");
    QCOMPARE(db.value(padded).toInt(), 1);
    // Work tables without a key, one with rows.
    db.exec(QStringLiteral("ALTER TABLE zz2re2 DROP COLUMN row_id"));
    db.exec(QStringLiteral("ALTER TABLE zz2eg DROP COLUMN row_id"));
    db.exec(QStringLiteral("INSERT INTO zz2eg (ridadr,nume) VALUES (4,'a'),(5,'b')"));
    db.exec(QStringLiteral("CREATE TABLE tmp_exportoz SELECT 1 AS ridadr"));
    const QString keyless = QStringLiteral(
        "SELECT COUNT(*) FROM information_schema.TABLES t WHERE t.TABLE_SCHEMA=DATABASE() AND NOT EXISTS "
        "(SELECT 1 FROM information_schema.TABLE_CONSTRAINTS k WHERE k.TABLE_SCHEMA=t.TABLE_SCHEMA "
        "AND k.TABLE_NAME=t.TABLE_NAME AND k.CONSTRAINT_TYPE='PRIMARY KEY')");
    QCOMPARE(db.value(keyless).toInt(), 3);
    QString upgrade = QStringLiteral(PRANDIX_SCHEMA_FILE);
    upgrade.replace(QStringLiteral("schema.sql"), QStringLiteral("upgrade.sql"));
    for (int run = 0; run < 2; ++run) { // safe to run again
        QSqlDatabase admin = db.admin();
        schema::applyFile(admin, upgrade);
    }
    QCOMPARE(db.value(padded).toInt(), 0);
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM cards WHERE codcard='C1' AND spass='pw'")).toInt(), 1);
    QCOMPARE(db.value(keyless).toInt(), 0);
    QCOMPARE(db.value(QStringLiteral("SELECT GROUP_CONCAT(ridadr,nume ORDER BY row_id) FROM zz2eg")).toString(),
             QStringLiteral("4a,5b"));
    db.exec(QStringLiteral("INSERT INTO zz2re4 (denu,remark) VALUES (CONCAT('2 x ',REPEAT('a',200)),'fara sare')"));
}

void tst_connection::settlingEndsOnlyTheBrokenConnection_data()
{
    QTest::addColumn<bool>("restart");
    QTest::newRow("server restarted, another client got the old thread id") << true;
    QTest::newRow("old thread still running the change") << false;
}

// Over the local socket every client's address is "localhost", and thread ids start again after a
// restart: a change cut off there must never end another client's connection that got the old id,
// while the broken connection's own thread, still running, is ended before anything is read again.
void tst_connection::settlingEndsOnlyTheBrokenConnection()
{
    QFETCH(bool, restart);
    PrivateServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    const QString link = m_socketDir.filePath(QStringLiteral("mysqld.sock"));
    QFile::remove(link);
    QVERIFY(QFile::link(server.socket(), link));
    DbSettings s;
    s.host = QStringLiteral("localhost");
    s.user = QStringLiteral("root");
    s.database = QStringLiteral("db");
    s.timeoutSeconds = restart ? 30 : 1;

    // Other clients on the socket, each with its own connection.
    int opened = 0;
    const auto client = [&] {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("other%1").arg(opened++));
        db.setHostName(s.host);
        db.setUserName(s.user);
        db.setDatabaseName(s.database);
        if (!db.open())
            qWarning("%s", qPrintable(db.lastError().text()));
        return db;
    };
    const auto idOf = [](QSqlDatabase &db) {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("SELECT CONNECTION_ID()")) && q.next() ? q.value(0).toLongLong() : 0;
    };
    QList<QSqlDatabase> others;
    const auto cleanup = qScopeGuard([&] {
        const int n = opened;
        others.clear();
        for (int i = 0; i < n; ++i)
            QSqlDatabase::removeDatabase(QStringLiteral("other%1").arg(i));
    });
    // Thread ids used before the program connects, so that the ones after a restart can reach its id.
    for (int i = 0; i < 30; ++i)
        client().close();

    OrderConnection c(QStringLiteral("settle"), s);
    c.exec(QStringLiteral("CREATE TABLE t (x INT)"));
    const qint64 oldId = c.select(QStringLiteral("SELECT CONNECTION_ID()")).first().value(0).toLongLong();
    const QString slowInsert = QStringLiteral("INSERT INTO t SELECT 1 FROM DUAL WHERE SLEEP(%1)=0").arg(restart ? 10 : 3);
    std::thread crash;
    if (restart) {
        const qint64 pid = server.pid();
        crash = std::thread([pid] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            ::kill(pid_t(pid), SIGKILL);
        });
    }
    QVERIFY_THROWS_EXCEPTION(ChangeUncertain, c.exec(slowInsert));
    if (restart) {
        crash.join();
        QVERIFY2(server.start(), qPrintable(server.error()));
        // New clients until one is given the broken connection's thread id.
        while (opened < 200) {
            others.append(client());
            const qint64 id = idOf(others.last());
            if (id >= oldId)
                break;
        }
        QCOMPARE(idOf(others.last()), oldId);
    }

    QCOMPARE(c.select(QStringLiteral("SELECT COUNT(*) FROM t")).first().value(0).toInt(), 0);
    for (QSqlDatabase &other : others)
        QVERIFY2(idOf(other) != 0, qPrintable(other.lastError().text()));
    if (!restart) {
        // Ended, not merely waited for: the change never comes through.
        QTest::qWait(3000);
        QCOMPARE(c.select(QStringLiteral("SELECT COUNT(*) FROM t")).first().value(0).toInt(), 0);
    }
}

QTEST_GUILESS_MAIN(tst_connection)
#include "tst_connection.moc"
