#include "context/AppError.h"
#include "data/JobLock.h"
#include "data/OrderConnection.h"
#include "ordering/OrderingSession.h"
#include "support/FaultProxy.h"
#include "support/GaleraCluster.h"
#include "support/TestDb.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

using Status = ordering::ChangeResult::Status;

// The order database on a three-node Galera cluster of the test's own, started once for all cases.
class tst_cluster : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void tapOnEachNode();
    void nodeKilledAroundAChange_data();
    void nodeKilledAroundAChange();
    void leaseFromTwoNodesAtOnce();
    void tapSettledFromWhatTheClusterHolds_data();
    void tapSettledFromWhatTheClusterHolds();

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
    QSet<QString> nodes;
    for (int node = 0; node < 3; ++node) {
        DbSettings s = m_cluster->nodeSettings(node);
        s.database = m_db->settings().database;
        OrderConnection c(QStringLiteral("tap"), s);
        QCOMPARE(c.select(QStringLiteral("SELECT @@wsrep_sync_wait")).first().value(0).toInt(), 1);
        QVERIFY(!c.node().isEmpty());
        nodes.insert(c.node());
        QCOMPARE(c.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,denu,pret) VALUES ('2026-12-14',:r,'supa',7)"),
                        {{"r", 11}}),
                 1);
        ids.append(c.lastInsertId());
        QCOMPARE(lines((node + 1) % 3, 11), node + 1);
    }
    QCOMPARE(QSet<qint64>(ids.begin(), ids.end()).size(), 3);
    QCOMPARE(nodes.size(), 3);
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

void tst_cluster::tapSettledFromWhatTheClusterHolds_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<int>("status"); // what the holder is told
    QTest::addColumn<int>("kept");   // lines the tap left in the cluster
    QTest::newRow("node dead before the tap: sent once to another node") << "before" << int(Status::Saved) << 1;
    QTest::newRow("node dies while the tap waits there: gone with it") << "during" << int(Status::NotSaved) << 0;
    QTest::newRow("node dies after the commit, before the answer: kept") << "after" << int(Status::Saved) << 1;
    QTest::newRow("node alive and unreachable, the change commits late: neither said")
        << "moved" << int(Status::Unknown) << 1;
}

// A holder taps through the order core on node 2 (through a proxy there), which the list names
// first; the node dies or the proxy refuses it around the tap. The holder is told "saved" only of a
// line the cluster holds once, "not saved" only of one it never will, whatever ids the nodes gave.
void tst_cluster::tapSettledFromWhatTheClusterHolds()
{
    QFETCH(QString, when);
    QFETCH(int, status);
    QFETCH(int, kept);
    const int victim = 1;
    const QString database = m_db->settings().database;
    static bool seeded = false;
    if (!seeded) {
        m_db->exec(QStringLiteral("INSERT INTO pozoferta (data,grupa,codart,denu,denu2,pret) VALUES "
                                  "('2021-05-10','F2','M1','Ciorba','Soup',6.50),('2021-05-10','F2','M2','Sarmale','Cabbage rolls',14)"));
        m_db->exec(QStringLiteral("UPDATE para SET dataazi='2021-05-10', datalastanulare='2021-05-09'"));
        seeded = true;
    }
    const QString user = QStringLiteral("tap_") + when;
    m_db->addHolder(QStringLiteral("Pop ") + when, user, QStringLiteral("1"), QString(), QStringLiteral("cardmcant"),
                    QStringLiteral("'N'"));

    FaultProxy proxy(m_cluster->port(victim));
    DbSettings s = m_cluster->nodeSettings(victim);
    s.database = database;
    s.host = QStringLiteral("127.0.0.1:%1,127.0.0.1:%2,127.0.0.1:%3")
                 .arg(proxy.port())
                 .arg(m_cluster->port((victim + 1) % 3))
                 .arg(m_cluster->port((victim + 2) % 3));
    s.timeoutSeconds = 10;
    OrderConnection c(QStringLiteral("core"), s);
    c.setIdleCheckMs(3600 * 1000); // the tap itself meets the fault
    ordering::Session core(c);
    const std::optional<ordering::Holder> holder = ordering::holderByLogin(c, user, QStringLiteral("1"));
    QVERIFY(holder);
    core.begin(*holder, QStringLiteral("vesta1"));
    QCOMPARE(core.selectedDay(), QDate(2021, 5, 10));
    const QList<ordering::Dish> &offer = core.offer(2);
    QCOMPARE(offer.size(), 2);
    const int soup = offer.at(0).denu == QLatin1String("Ciorba") ? 0 : 1;
    // A line before, on the node: the tap's own is told apart from it by more than the next id.
    QCOMPARE(int(core.addDish(2, soup).status), int(Status::Saved));
    QCOMPARE(c.server().port, proxy.port());

    // A change of another client holding the day's parameters on the node: the tap waits there.
    std::atomic<int> blocking{0}; // 1 locked, 2 to let go
    std::thread blocker;
    const auto block = [&] {
        blocker = std::thread([&] {
            DbSettings own = m_cluster->nodeSettings(victim);
            own.database = database;
            OrderConnection b(QStringLiteral("blocker"), own);
            try {
                b.begin();
                b.select(QStringLiteral("SELECT * FROM para FOR UPDATE"));
                blocking = 1;
                while (blocking != 2)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                b.rollback();
            } catch (const AppError &) {
                blocking = 1;
            }
        });
        while (blocking == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    std::thread killer;
    const auto killAfterArrival = [&](int ms) {
        killer = std::thread([&, ms] {
            while (!proxy.fired())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            m_cluster->kill(victim);
        });
    };
    const QByteArray tap("Sarmale"); // only the tap's statement carries it
    if (when == QLatin1String("before")) {
        m_cluster->kill(victim);
    } else if (when == QLatin1String("during")) {
        block();
        proxy.armOn(FaultProxy::Fault::Hook, tap);
        killAfterArrival(700);
    } else if (when == QLatin1String("after")) {
        proxy.setStallMs(3000);
        proxy.armOn(FaultProxy::Fault::Stall, tap);
        killAfterArrival(700);
    } else {
        block();
        proxy.armOn(FaultProxy::Fault::CutAfter, tap, [&] { proxy.setRefusing(true); });
        killer = std::thread([&] {
            while (!proxy.fired())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(2000));
            blocking = 2;
        });
    }
    QElapsedTimer took;
    took.start();
    const ordering::ChangeResult r = core.addDish(2, 1 - soup);
    qInfo("%s: told %d after %lld ms: %s", qPrintable(when), int(r.status), took.elapsed(), qPrintable(r.message));
    if (killer.joinable())
        killer.join();
    blocking = 2;
    if (blocker.joinable())
        blocker.join();

    QCOMPARE(int(r.status), status);
    QVERIFY(c.server().port != proxy.port());
    if (r.status == Status::Unknown) {
        QVERIFY(r.refreshPending);
        QVERIFY(core.refresh());
    } else {
        QVERIFY(r.linesRead);
    }
    QCOMPARE(core.lines().size(), 1 + kept);
    for (int node = 0; node < 3; ++node)
        if (node != victim || when == QLatin1String("moved"))
            QCOMPARE(lines(node, holder->id), 1 + kept);

    if (when != QLatin1String("moved"))
        QVERIFY2(m_cluster->rejoin(victim), qPrintable(m_cluster->error()));
}

QTEST_GUILESS_MAIN(tst_cluster)
#include "tst_cluster.moc"
