#include "context/AppError.h"
#include "data/JobLock.h"
#include "data/OrderConnection.h"
#include "support/GaleraCluster.h"
#include "support/TestDb.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTest>

#include <memory>
#include <thread>

// The order database on a three-node Galera cluster of the test's own, started once for all cases.
class tst_cluster : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void tapOnEachNode();
    void nodeKilledAroundAChange_data();
    void nodeKilledAroundAChange();
    void leaseFromTwoNodesAtOnce();

private:
    int lines(int node, int holder);
    std::unique_ptr<GaleraCluster> m_cluster;
    std::unique_ptr<TestDb> m_db;
};

void tst_cluster::initTestCase()
{
    const QString lacking = GaleraCluster::missing();
    if (!lacking.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no Galera cluster on this machine, missing: ") + lacking));
    m_cluster = std::make_unique<GaleraCluster>(3);
    QElapsedTimer started;
    started.start();
    QVERIFY2(m_cluster->start(), qPrintable(m_cluster->error()));
    qInfo("three nodes synced in %lld ms", started.elapsed());
    DbSettings server = m_cluster->nodeSettings(0);
    server.database.clear();
    try {
        m_db = std::make_unique<TestDb>(QStringLiteral("cluster"), server);
    } catch (const AppError &e) {
        QFAIL(qPrintable(e.text()));
    }
}

// Order lines of HOLDER as node NODE sees them, read causally.
int tst_cluster::lines(int node, int holder)
{
    DbSettings s = m_cluster->nodeSettings(node);
    s.database = m_db->settings().database;
    OrderConnection c(QStringLiteral("reader"), s);
    return c.select(QStringLiteral("SELECT COUNT(*) FROM pozorder WHERE ridadr=:r"), {{"r", holder}}).first().value(0).toInt();
}

// A change on any node is seen at once by a read on any other (causal reads), under its own id.
void tst_cluster::tapOnEachNode()
{
    QList<qint64> ids;
    for (int node = 0; node < 3; ++node) {
        DbSettings s = m_cluster->nodeSettings(node);
        s.database = m_db->settings().database;
        OrderConnection c(QStringLiteral("tap"), s);
        QCOMPARE(c.select(QStringLiteral("SELECT @@wsrep_sync_wait")).first().value(0).toInt(), 1);
        QCOMPARE(c.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,denu,pret) VALUES ('2026-12-14',:r,'supa',7)"),
                        {{"r", 11}}),
                 1);
        ids.append(c.lastInsertId());
        QCOMPARE(lines((node + 1) % 3, 11), node + 1);
    }
    QCOMPARE(QSet<qint64>(ids.begin(), ids.end()).size(), 3);
}

void tst_cluster::nodeKilledAroundAChange_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<int>("kept"); // lines the cluster holds afterwards
    QTest::newRow("before the change: sent once to another node") << "before" << 1;
    QTest::newRow("during the change: gone with its node") << "during" << 0;
    QTest::newRow("after the change: kept by the others") << "after" << 1;
}

// The connection is on node 2 (the list starts there). Whatever the moment the node dies, the line is
// stored once or not at all, the next read on the same connection (now on another node) says which,
// and the node catches up when it comes back and serves again.
void tst_cluster::nodeKilledAroundAChange()
{
    QFETCH(QString, when);
    QFETCH(int, kept);
    const int holder = when == QLatin1String("before") ? 21 : when == QLatin1String("during") ? 22 : 23;
    const int victim = 1;
    DbSettings s = m_cluster->listSettings(victim);
    s.database = m_db->settings().database;
    OrderConnection c(QStringLiteral("list"), s);
    c.setIdleCheckMs(3600 * 1000); // the change itself meets the dead node
    c.open();
    QCOMPARE(c.server().port, m_cluster->port(victim));
    const QString insert = QStringLiteral("INSERT INTO pozorder (data,ridadr,denu,pret) VALUES ('2026-12-14',:r,'supa',7)");

    if (when == QLatin1String("before")) {
        m_cluster->kill(victim);
        QCOMPARE(c.exec(insert, {{"r", holder}}), 1);
    } else if (when == QLatin1String("during")) {
        std::thread killer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            m_cluster->kill(victim);
        });
        const QString slow = QStringLiteral("INSERT INTO pozorder (data,ridadr,denu,pret) SELECT '2026-12-14',:r,'supa',7 "
                                            "FROM DUAL WHERE SLEEP(4)=0");
        QVERIFY_THROWS_EXCEPTION(ChangeUncertain, c.exec(slow, {{"r", holder}}));
        killer.join();
    } else {
        QCOMPARE(c.exec(insert, {{"r", holder}}), 1);
        m_cluster->kill(victim);
    }
    // Settled from what the cluster holds, on whichever node answers.
    QCOMPARE(c.select(QStringLiteral("SELECT COUNT(*) FROM pozorder WHERE ridadr=:r"), {{"r", holder}}).first().value(0).toInt(),
             kept);
    QVERIFY(c.server().port != m_cluster->port(victim));
    for (int node = 0; node < 3; ++node)
        if (node != victim)
            QCOMPARE(lines(node, holder), kept);

    QElapsedTimer back;
    back.start();
    QVERIFY2(m_cluster->rejoin(victim), qPrintable(m_cluster->error()));
    qInfo("node back and synced in %lld ms", back.elapsed());
    QCOMPARE(lines(victim, holder), kept);
    // It serves again: a change there is seen everywhere.
    DbSettings own = m_cluster->nodeSettings(victim);
    own.database = m_db->settings().database;
    OrderConnection again(QStringLiteral("again"), own);
    QCOMPARE(again.exec(insert, {{"r", holder}}), 1);
    QCOMPARE(lines((victim + 1) % 3, holder), kept + 1);
}

// Two runs taking one job's lease at the same moment on two nodes: exactly one gets it.
void tst_cluster::leaseFromTwoNodesAtOnce()
{
    for (int round = 0; round < 5; ++round) {
        const QString job = QStringLiteral("job%1").arg(round);
        std::unique_ptr<JobLock> locks[2];
        QString errors[2];
        std::thread runs[2];
        for (int i = 0; i < 2; ++i) {
            runs[i] = std::thread([&, i] {
                DbSettings s = m_cluster->nodeSettings(i);
                s.database = m_db->settings().database;
                try {
                    locks[i] = std::make_unique<JobLock>(s, job, QStringLiteral("op%1").arg(i), 60);
                } catch (const AppError &e) {
                    errors[i] = e.text();
                }
            });
        }
        for (auto &run : runs)
            run.join();
        QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + errors[1]));
        QCOMPARE(int(locks[0]->taken()) + int(locks[1]->taken()), 1);
        const int winner = locks[0]->taken() ? 0 : 1;
        QCOMPARE(m_db->value(QStringLiteral("SELECT holder FROM joblock WHERE name='%1'").arg(job)).toString(),
                 QStringLiteral("op%1").arg(winner));
    }
}

QTEST_GUILESS_MAIN(tst_cluster)
#include "tst_cluster.moc"
