#include "context/AppError.h"
#include "data/JobLock.h"
#include "support/FaultProxy.h"
#include "support/TestDb.h"

#include <QElapsedTimer>
#include <QSysInfo>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

const QString kJob = QStringLiteral("etichete");

// Tries to take the job on DB as HOLDER every 100 ms until it is taken or LIMIT ms have passed;
// the lock taken (or null), and the ms it took in TOOK.
std::unique_ptr<JobLock> takeWithin(const DbSettings &db, const QString &holder, int leaseSeconds, qint64 limit,
                                    qint64 &took)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < limit) {
        auto lock = std::make_unique<JobLock>(db, kJob, holder, leaseSeconds);
        if (lock->taken()) {
            took = t.elapsed();
            return lock;
        }
        QThread::msleep(100);
    }
    return nullptr;
}

} // namespace

class tst_joblock : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void oneHolderAtATime();
    void holderThatStopsRenewingIsTakenOver_data();
    void holderThatStopsRenewingIsTakenOver();
    void holderThatRenewsIsNeverTakenOver();
    void serverAwayIsAnError();

private:
    std::unique_ptr<TestDb> m_db;
};

void tst_joblock::initTestCase()
{
    m_db = std::make_unique<TestDb>(QStringLiteral("joblock"));
}

void tst_joblock::init()
{
    m_db->exec(QStringLiteral("DELETE FROM joblock"));
}

// The second run is told who holds the job, on which machine and since when; the first one's
// end gives the job back at once, and other jobs are never in the way.
void tst_joblock::oneHolderAtATime()
{
    auto first = std::make_unique<JobLock>(m_db->settings(), kJob, QStringLiteral("mivdel"), 60);
    QVERIFY(first->taken());
    QVERIFY(first->held());
    {
        JobLock second(m_db->settings(), kJob, QStringLiteral("quesk"), 60);
        QVERIFY(!second.taken());
        QVERIFY(!second.held());
        QCOMPARE(second.other().holder, QStringLiteral("mivdel"));
        QCOMPARE(second.other().host, QSysInfo::machineHostName());
        const QDateTime since = m_db->value(QStringLiteral("SELECT started FROM joblock")).toDateTime();
        QCOMPARE(second.other().since, since);
        QCOMPARE(second.other().describe(), QStringLiteral("mivdel pe %1, din %2")
                                                .arg(QSysInfo::machineHostName(),
                                                     since.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))));
        JobLock otherJob(m_db->settings(), QStringLiteral("export_csv"), QStringLiteral("quesk"), 60);
        QVERIFY(otherJob.taken());
    }
    // The refused run took nothing over.
    QCOMPARE(m_db->value(QStringLiteral("SELECT holder FROM joblock WHERE name='etichete'")).toString(),
             QStringLiteral("mivdel"));
    first.reset();
    QCOMPARE(m_db->value(QStringLiteral("SELECT COUNT(*) FROM joblock")).toInt(), 0);
    JobLock third(m_db->settings(), kJob, QStringLiteral("quesk"), 60);
    QVERIFY(third.taken());
}

void tst_joblock::holderThatStopsRenewingIsTakenOver_data()
{
    QTest::addColumn<bool>("dropped");
    // Its network goes: every connection of the holder is cut and no new one gets through.
    QTest::newRow("dropped connection") << true;
    // A holder whose machine stopped long ago (power lost): only its row is left.
    QTest::newRow("row of a stopped holder") << false;
}

void tst_joblock::holderThatStopsRenewingIsTakenOver()
{
    QFETCH(bool, dropped);
    constexpr int kLease = 2;
    auto proxy = std::make_unique<FaultProxy>(m_db->settings().port);
    DbSettings viaProxy = m_db->settings();
    viaProxy.port = proxy->port();
    std::unique_ptr<JobLock> first;
    if (dropped) {
        first = std::make_unique<JobLock>(viaProxy, kJob, QStringLiteral("mivdel"), kLease);
        QVERIFY(first->taken());
        QVERIFY(!JobLock(m_db->settings(), kJob, QStringLiteral("quesk"), kLease).taken());
        proxy.reset();
    } else {
        m_db->exec(QStringLiteral("INSERT INTO joblock (name,holder,host,token,started,renewed) VALUES "
                                  "('etichete','mivdel','pc-1','t',NOW(3)-INTERVAL 1 HOUR,NOW(3)-INTERVAL 1 HOUR)"));
    }
    // Taken over no sooner than the lease allows after the last renewal, and not much later.
    qint64 took = -1;
    const auto second = takeWithin(m_db->settings(), QStringLiteral("quesk"), kLease, 30000, took);
    QVERIFY2(second, "never taken over");
    if (dropped) {
        QVERIFY2(took >= 1000, qPrintable(QString::number(took)));
        // The old holder knows it has lost the job: its next step stops.
        QVERIFY(!first->held());
        QVERIFY_THROWS_EXCEPTION(AppError, first->check(QStringLiteral("lost")));
        first.reset();
    } else {
        QVERIFY2(took < 1000, qPrintable(QString::number(took)));
    }
    // The new holder's row stays: a holder that lost the job never removes another's.
    QCOMPARE(m_db->value(QStringLiteral("SELECT holder FROM joblock")).toString(), QStringLiteral("quesk"));
    QVERIFY(second->held());
}

void tst_joblock::holderThatRenewsIsNeverTakenOver()
{
    constexpr int kLease = 1;
    JobLock first(m_db->settings(), kJob, QStringLiteral("mivdel"), kLease);
    QVERIFY(first.taken());
    // Four leases long, nobody gets it while the holder lives.
    qint64 took = -1;
    QVERIFY(!takeWithin(m_db->settings(), QStringLiteral("quesk"), kLease, 4000, took));
    QVERIFY(first.held());
    QCOMPARE(m_db->value(QStringLiteral("SELECT holder FROM joblock")).toString(), QStringLiteral("mivdel"));
}

void tst_joblock::serverAwayIsAnError()
{
    DbSettings nowhere = m_db->settings();
    auto proxy = std::make_unique<FaultProxy>(m_db->settings().port);
    nowhere.port = proxy->port();
    proxy.reset(); // a port nothing listens on
    QVERIFY_THROWS_EXCEPTION(AppError, JobLock(nowhere, kJob, QStringLiteral("mivdel"), 60));
    TestDb older(QStringLiteral("joblock_older"));
    older.exec(QStringLiteral("DROP TABLE joblock"));
    QVERIFY_THROWS_EXCEPTION(AppError, JobLock(older.settings(), kJob, QStringLiteral("mivdel"), 60));
}

QTEST_MAIN(tst_joblock)
#include "tst_joblock.moc"
