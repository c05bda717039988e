/*
 * Checks the price correction on the reports form. Its button asks for an access code, and with
 * the right code the active corrections in the price database's correction table are written onto
 * that database's order lines. An information dialog then tells how many lines changed, or why the
 * run failed. The order database in m_orders lives for the whole test, while m_prices is rebuilt
 * before each test and dropped after it, so every test starts from the same lines and corrections.
 * A FaultProxy between the program and the server cuts the connection or holds a statement to
 * stage failures and a concurrent run. PriceRig queues the answer to the prompt and records every
 * dialog shown.
 */
#include "jobs/Jobs.h"
#include "jobs/transfer/PriceCorrection.h"
#include "reports/Trapoarte.h"
#include "support/FaultProxy.h"
#include "support/ReportsFormRig.h"
#include "support/Scripted.h"
#include "support/TestDb.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QTcpServer>
#include <QSysInfo>
#include <QTest>

#include <future>
#include <thread>

namespace {

// The fixed clock handed to the form, so a run does not depend on the real time.
const QDateTime kNow(QDate(2026, 12, 2), QTime(10, 0));

// The order lines' prices as "row_id=pret", by row_id.
QStringList prices(const TestDb &db)
{
    QStringList out;
    QSqlQuery q(db.admin());
    q.exec(QStringLiteral("SELECT CONCAT(row_id,'=',pret) FROM pozorder ORDER BY row_id"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Every row of the order database's order lines, whole.
QStringList orderLines(const TestDb &db)
{
    QStringList out;
    QSqlQuery q(db.admin());
    // CONCAT_WS skips NULL columns, so the text still compares equal line by line.
    q.exec(QStringLiteral("SELECT CONCAT_WS('|',row_id,data,ridadr,codart,denu,pret,cant,remark,gest,id,sters) "
                          "FROM pozorder ORDER BY row_id"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

// The reports form with the price correction offered, on a test price-correction database.
struct PriceRig : ReportsFormRig {
    // The lambda points the settings at the price test database and turns the offer on or off;
    // adjust may then change that connection, such as the host, the port or the password.
    PriceRig(const TestDb &orders, const TestDb &prices, bool offered = true,
             const std::function<void(DbSettings &)> &adjust = {})
        : ReportsFormRig(orders, kNow, QStringLiteral("mivdel"), [&](Settings &s) {
            s.priceDb = prices.settings();
            s.priceCorrection = offered;
            if (adjust)
                adjust(s.priceDb);
        })
    {
        // Shown so that the button's visibility reflects the offer: a widget of a hidden window is
        // never visible.
        form->show();
    }
    // Through the button, as the operator presses it, with CODE typed at the prompt.
    void correct(const std::optional<QString> &code)
    {
        // The prompt opened by the click takes this answer; an empty optional stands for a
        // cancelled prompt.
        dialogs.inputs.enqueue(code);
        form->Button17->click();
    }
    // Only information dialogs: the final "Gata" notice or the failure notice.
    QStringList notices() const { return dialogs.texts(QStringLiteral("information")); }
};

class tst_pricecorrection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void appliesTheActiveCorrections();
    void wrongAccessCodeDoesNothing_data();
    void wrongAccessCodeDoesNothing();
    void failureSaysWhy_data();
    void failureSaysWhy();
    void offeredOnlyWhereTheSiteUsesIt();
    void secondOperatorIsRefused();

private:
    std::unique_ptr<TestDb> m_orders;
    std::unique_ptr<TestDb> m_prices;
};

void tst_pricecorrection::initTestCase()
{
    m_orders = std::make_unique<TestDb>(QStringLiteral("pricecorr"));
    // Order lines of the program's own database under the row_ids the corrections name: they are
    // never the lines corrected.
    m_orders->exec(QStringLiteral("INSERT INTO pozorder (row_id,data,ridadr,codart,denu,pret) VALUES "
                                  "(1,'2021-04-15',11,'A1','Ciorba',10),(2,'2021-04-15',12,'B2','Snitel',12),"
                                  "(3,'2021-04-15',13,'C3','Salata',7)"));
}

void tst_pricecorrection::init()
{
    // A new price database for each test, with its own schema, so corrections applied by one test
    // never reach the next.
    m_prices = std::make_unique<TestDb>(QStringLiteral("prandix_vesta1"), QStringLiteral(PRANDIX_PRICE_SCHEMA));
    m_prices->exec(QStringLiteral("INSERT INTO pozorder (row_id,data,ridadr,codart,denu,pret) VALUES "
                                  "(1,'2021-04-15',11,'A1','Ciorba',10),(2,'2021-04-15',12,'B2','Snitel',12),"
                                  "(3,'2021-04-15',13,'C3','Salata',8)"));
    m_prices->exec(QStringLiteral("INSERT INTO zz_altpret230421 (row_id,opret,sters) VALUES "
                                  "(1,11.5,'N'),"  // corrected
                                  "(2,9,'D'),"     // withdrawn correction
                                  "(3,8,'N'),"     // already right
                                  "(999,5,'N')")); // no such order line
}

void tst_pricecorrection::cleanup()
{
    // Dropping it here is what lets init start the next test from the original prices.
    m_prices.reset();
}

void tst_pricecorrection::appliesTheActiveCorrections()
{
    const QStringList ownLines = orderLines(*m_orders);
    PriceRig rig(*m_orders, *m_prices);
    rig.correct(QStringLiteral("935"));
    QCOMPARE(rig.dialogs.shown.first().kind, QStringLiteral("input"));
    QCOMPARE(rig.notices(), QStringList{QStringLiteral("Gata !\nLinii de comanda modificate: 1")});
    const QStringList corrected{QStringLiteral("1=11.50"), QStringLiteral("2=12.00"), QStringLiteral("3=8.00")};
    QCOMPARE(prices(*m_prices), corrected);

    // Once more: the same prices, nothing left to change.
    rig.correct(QStringLiteral("935"));
    QCOMPARE(rig.notices().last(), QStringLiteral("Gata !\nLinii de comanda modificate: 0"));
    QCOMPARE(prices(*m_prices), corrected);
    // The program's own order lines under the same row_ids keep their prices: the correction works
    // only on the price database.
    QCOMPARE(orderLines(*m_orders), ownLines);
}

void tst_pricecorrection::wrongAccessCodeDoesNothing_data()
{
    QTest::addColumn<std::optional<QString>>("code");
    QTest::newRow("the other reports code") << std::optional<QString>(QStringLiteral("961"));
    // The code must match exactly: a trailing blank is refused.
    QTest::newRow("trailing blank") << std::optional<QString>(QStringLiteral("935 "));
    QTest::newRow("empty") << std::optional<QString>(QString());
    QTest::newRow("cancelled") << std::optional<QString>();
}

void tst_pricecorrection::wrongAccessCodeDoesNothing()
{
    QFETCH(std::optional<QString>, code);
    PriceRig rig(*m_orders, *m_prices);
    rig.correct(code);
    QCOMPARE(rig.dialogs.shown.size(), 1); // the prompt, nothing after it
    QCOMPARE(prices(*m_prices), (QStringList{QStringLiteral("1=10.00"), QStringLiteral("2=12.00"),
                                             QStringLiteral("3=8.00")}));
}

void tst_pricecorrection::failureSaysWhy_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("cause");
    // Each row names the problem staged below and a piece of text that the failure notice must
    // contain.
    QTest::newRow("server not reachable") << "port" << "connect";
    QTest::newRow("no correction table") << "table" << "zz_altpret230421";
    QTest::newRow("order line refuses the price") << "check" << "price_positive";
    // An empty host is refused with the name of the setting to fill in.
    QTest::newRow("no price-correction server set") << "host" << "[pricedb] host";
    // The connection breaks right after the last correction left: it may be saved (here it is); what
    // is left to correct is read back, and the operator learns that correcting again is safe.
    QTest::newRow("answer to the last correction lost")
        << "commit"
        << "Legatura s-a intrerupt chiar la salvarea unei corecturi: poate sa fi fost salvata sau nu. Linii "
           "modificate sigur: 1.\nMai sunt de corectat: 0 linii.\nCorectura se poate repeta fara grija";
}

void tst_pricecorrection::failureSaysWhy()
{
    QFETCH(QString, problem);
    QFETCH(QString, cause);
    // Set only for the unreachable port, then checked never to appear in the notice.
    const QString secret = QStringLiteral("price-secret-pw");
    FaultProxy proxy(TestDb::server().port);
    PriceRig rig(*m_orders, *m_prices, true, [&](DbSettings &db) {
        // Only the commit case routes the connection through the proxy, so its commands can be
        // counted and cut.
        if (problem == QLatin1String("commit"))
            db.port = proxy.port();
        if (problem == QLatin1String("port")) {
            db.password = secret;
            QTcpServer probe; // a loopback port nobody listens on once it closes
            probe.listen(QHostAddress::LocalHost);
            db.port = probe.serverPort();
        }
        if (problem == QLatin1String("host"))
            db.host.clear();
    });
    if (problem == QLatin1String("table")) {
        m_prices->exec(QStringLiteral("DROP TABLE zz_altpret230421"));
    } else if (problem == QLatin1String("commit")) {
        // The last correction changes a line; a run that goes through shows which command sends it
        // (the last execution; the second run is counted, the first of a process checks the client).
        m_prices->exec(QStringLiteral("INSERT INTO pozorder (row_id,data,ridadr,codart,denu,pret) VALUES "
                                      "(1000,'2021-04-15',14,'D4','Desert',6)"));
        m_prices->exec(QStringLiteral("INSERT INTO zz_altpret230421 (row_id,opret,sters) VALUES (1000,6.5,'N')"));
        rig.correct(QStringLiteral("935"));
        proxy.waitQuiet();
        proxy.count();
        rig.correct(QStringLiteral("935"));
        proxy.waitQuiet();
        // The position of the last statement execution among the commands of the counted run; the
        // armed run is cut right after the same command.
        const int last = int(proxy.commandTypes().lastIndexOf(23)); // COM_STMT_EXECUTE
        m_prices->exec(QStringLiteral("UPDATE pozorder SET pret=CASE row_id WHEN 1 THEN 10 WHEN 1000 THEN 6 ELSE pret END"));
        // Clears the dialogs so that the one notice checked below comes from the armed run.
        rig.dialogs.shown.clear();
        proxy.waitQuiet();
        // CutAfter drops the connection after command number last, once that command has gone
        // through.
        proxy.arm(FaultProxy::Fault::CutAfter, last);
    } else if (problem == QLatin1String("check")) {
        // The second line cannot take its price: the first stays corrected.
        m_prices->exec(QStringLiteral("INSERT INTO zz_altpret230421 (row_id,opret,sters) VALUES (2,-1,'N') "
                                      "ON DUPLICATE KEY UPDATE opret=-1,sters='N'"));
        m_prices->exec(QStringLiteral("ALTER TABLE pozorder ADD CONSTRAINT price_positive CHECK (pret >= 0)"));
    }
    rig.correct(QStringLiteral("935"));
    // One notice only, however the run failed.
    QCOMPARE(rig.notices().size(), 1);
    const QString shown = rig.notices().first();
    QVERIFY2(shown.startsWith(QLatin1String("NOT Gata !\n")), qPrintable(shown));
    QVERIFY2(shown.contains(cause, Qt::CaseInsensitive), qPrintable(shown));
    QVERIFY(!shown.contains(secret));
    if (problem == QLatin1String("check"))
        QCOMPARE(prices(*m_prices).first(), QStringLiteral("1=11.50"));
    if (problem == QLatin1String("host"))
        QCOMPARE(prices(*m_prices).first(), QStringLiteral("1=10.00"));
    if (problem == QLatin1String("commit")) {
        QVERIFY(proxy.fired());
        // The cut came after the last correction had been saved, so every line holds its corrected
        // price.
        QCOMPARE(prices(*m_prices), (QStringList{QStringLiteral("1=11.50"), QStringLiteral("2=12.00"),
                                                 QStringLiteral("3=8.00"), QStringLiteral("1000=6.50")}));
    }
}

void tst_pricecorrection::offeredOnlyWhereTheSiteUsesIt()
{
    // The offer is off unless a site turns it on.
    QCOMPARE(Settings::defaults().priceCorrection, false);
    {
        PriceRig rig(*m_orders, *m_prices, false);
        QVERIFY(!rig.form->Button17->isVisible());
        QVERIFY(!rig.form->Button17->isEnabled());
        // click() does nothing on a disabled button, so the queued code is never asked for.
        rig.correct(QStringLiteral("935"));
        QVERIFY(rig.dialogs.shown.isEmpty());
    }
    PriceRig rig(*m_orders, *m_prices, true);
    QVERIFY(rig.form->Button17->isVisible());
    QVERIFY(rig.form->Button17->isEnabled());
    // A real mouse click on the shown button, with no code queued.
    QTest::mouseClick(rig.form->Button17, Qt::LeftButton);
    QCOMPARE(rig.dialogs.shown.size(), 1); // the prompt, cancelled
}

// Another operator's correction (the same job under its lease, from another terminal) is under
// way: the form says who runs it and changes nothing; the prices are those of the one run.
void tst_pricecorrection::secondOperatorIsRefused()
{
    FaultProxy proxy(m_prices->settings().port);
    std::promise<void> holding;
    std::promise<void> go;
    // When the other thread's UPDATE reaches the proxy, the hook reports it and blocks until go,
    // so that run stays under way while it holds the job lock.
    proxy.armOn(FaultProxy::Fault::Hook, QByteArray("UPDATE pozorder SET pret"), [&] {
        holding.set_value();
        go.get_future().wait();
    });
    // Stays -1 unless the other thread takes the lock and finishes its run.
    int changed = -1;
    std::thread other([&] {
        DbSettings via = m_prices->settings();
        via.port = proxy.port();
        OrderConnection prices(QStringLiteral("other.prices"), via);
        const JobLock job(m_orders->settings(), jobs::priceCorrection, QStringLiteral("quesk"), 180);
        if (job.taken())
            changed = pricecorrection::apply(prices);
    });
    // Waits up to a minute for the other run to reach its UPDATE; the form is used only if it did.
    const bool held = holding.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    PriceRig rig(*m_orders, *m_prices);
    if (held)
        rig.correct(QStringLiteral("935"));
    // Released before any check, since a failing check returns at once and join would then wait
    // forever on the hook.
    go.set_value();
    other.join();
    QVERIFY(held);
    QCOMPARE(changed, 1);

    const QStringList warnings = rig.dialogs.texts(QStringLiteral("warning"));
    QCOMPARE(warnings.size(), 1);
    // The warning names the other operator and the host the lock was taken from.
    QVERIFY2(warnings.first().startsWith(QStringLiteral("Alt operator corecteaza acum preturile (quesk pe %1, din ")
                                             .arg(QSysInfo::machineHostName())),
             qPrintable(warnings.first()));
    QCOMPARE(rig.notices(), QStringList());
    QCOMPARE(prices(*m_prices), (QStringList{QStringLiteral("1=11.50"), QStringLiteral("2=12.00"), QStringLiteral("3=8.00")}));
    // Both runs leave no lock row behind.
    QCOMPARE(m_orders->value(QStringLiteral("SELECT COUNT(*) FROM joblock")).toInt(), 0);
}

QTEST_MAIN(tst_pricecorrection)
#include "tst_pricecorrection.moc"
