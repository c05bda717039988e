#include "app/FormSet.h"
#include "app/TForm1.h"
#include "reports/Trapoarte.h"
#include "support/FaultProxy.h"
#include "support/FormRig.h"
#include "support/Scripted.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QDateEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QTcpServer>
#include <QSysInfo>
#include <QTest>

namespace {

const QDateTime kNow(QDate(2026, 12, 2), QTime(10, 0));
const QDate kDay(2026, 12, 3);

// A loopback port nobody listens on.
int closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// The first column of every row of SELECT.
QStringList column(const TestDb &db, const QString &select)
{
    QStringList out;
    QSqlQuery q(db.admin());
    if (!q.exec(select))
        qWarning("%s", qPrintable(select));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The restaurant's rows that no copy of the day may touch: its own line of the day and another day's copy.
const QStringList kRestaurantOwn{
    QStringLiteral("50|2026-12-03|R1|restaurant own|1.000|4.00|1|D|1|N"),
    QStringLiteral("11|2026-12-04|X|other day copy|1.000|6.00|2|N|3|N"),
};

} // namespace

// The reports form with the transfer offered, on a test order database and a test restaurant one.
struct TransferRig : FormRig<Trapoarte> {
    TransferRig(const TestDb &orders, const TestDb &restaurant, bool offered = true,
                const std::function<void(DbSettings &)> &adjust = {})
        : FormRig(kNow)
    {
        useDatabase(orders, [&](Settings &s) {
            s.restaurantDb = restaurant.settings();
            s.restaurantTransfer = offered;
            if (adjust)
                adjust(s.restaurantDb);
        });
        ctx.restaurantServer = settings.restaurantDb.host;
        ctx.operatorName = QStringLiteral("mivdel");
        make().show();
        form->dt2->setDate(kDay);
    }
    // Through the button, as the operator presses it.
    void transfer() { QTest::mouseClick(form->Button6, Qt::LeftButton); }
    QStringList warnings() const { return dialogs.texts(QStringLiteral("warning")); }
};

class tst_transfer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void copiesTheDaysActiveLinesAndReplacesTheEarlierCopy();
    void dayWithoutOrders();
    void restaurantNotReachable_data();
    void restaurantNotReachable();
    void failureInTheMiddleKeepsTheEarlierCopy();
    void offeredOnlyWhereTheSiteUsesIt_data();
    void offeredOnlyWhereTheSiteUsesIt();
    void loginFormClosesTheRestaurantConnection();
    void secondOperatorIsRefusedWhileACopyRuns();
    void untransactionalTableOrLostCommitAnswer_data();
    void untransactionalTableOrLostCommitAnswer();

private:
    // The restaurant's copy of the day in the order the checks compare it.
    QStringList restaurantDay(const QString &where) const;
    // Every row of a database's order lines, whole, by row_id.
    static QStringList allLines(const TestDb &db);

    std::unique_ptr<TestDb> m_orders;
    std::unique_ptr<TestDb> m_restaurant;
};

void tst_transfer::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_orders = std::make_unique<TestDb>(QStringLiteral("transfer"));
}

void tst_transfer::init()
{
    m_orders->exec(QStringLiteral("DELETE FROM pozorder"));
    m_restaurant = std::make_unique<TestDb>(QStringLiteral("tavernix"), QStringLiteral(PRANDIX_TAVERNIX_SCHEMA));
    // What the restaurant holds before: an earlier copy of the day, its own line of the day under
    // another id, and a copy of another day.
    m_restaurant->exec(QStringLiteral(
        "INSERT INTO pozorder (ridadr,data,codart,denu,cant,pret,gest,orderok,id,sters) VALUES "
        "(11,'2026-12-03','OLD','earlier copy',1,3,2,'N',3,'N'),"
        "(50,'2026-12-03','R1','restaurant own',1,4,1,'D',1,'N'),"
        "(11,'2026-12-04','X','other day copy',1,6,2,'N',3,'N')"));
}

void tst_transfer::cleanup()
{
    m_restaurant.reset();
}

QStringList tst_transfer::restaurantDay(const QString &where) const
{
    return column(*m_restaurant,
                  QStringLiteral("SELECT CONCAT_WS('|',ridadr,data,codart,denu,cant,pret,gest,orderok,id,sters) "
                                 "FROM pozorder WHERE %1 ORDER BY data,id,codart,row_id")
                      .arg(where));
}

QStringList tst_transfer::allLines(const TestDb &db)
{
    return column(db, QStringLiteral("SELECT CONCAT_WS('|',row_id,data,ridadr,codart,denu,cant,pret,gest,id,sters) "
                                     "FROM pozorder ORDER BY row_id"));
}

void tst_transfer::copiesTheDaysActiveLinesAndReplacesTheEarlierCopy()
{
    m_orders->exec(QStringLiteral(
        "INSERT INTO pozorder (data,ridadr,codart,denu,pret,cant,gest,id,sters) VALUES "
        "('2026-12-03',11,'A1','Ciorba',7.5,1,2,0,'N'),"
        "('2026-12-03',12,'B2','Snitel',15.25,2,2,0,'N'),"
        "('2026-12-03',13,'W1','Pizza web',20,0.5,2,3,'N'),"  // from the web shop
        "('2026-12-03',11,'C3','Sters',99,1,2,0,'D'),"         // deleted by the holder
        "('2026-12-03',14,'W2','Inlocuit',50,1,2,6,'D'),"      // web line replaced by a later import
        "('2026-12-04',11,'A1','Alta zi',5,1,2,0,'N')"));
    const QStringList copy{
        QStringLiteral("11|2026-12-03|A1|Ciorba|1.000|7.50|2|N|3|N"),
        QStringLiteral("12|2026-12-03|B2|Snitel|2.000|15.25|2|N|3|N"),
        QStringLiteral("13|2026-12-03|W1|Pizza web|0.500|20.00|2|N|3|N"),
    };
    // The order database is only read.
    const QStringList orders = allLines(*m_orders);

    TransferRig rig(*m_orders, *m_restaurant);
    rig.transfer();
    QCOMPARE(rig.warnings(), QStringList{QStringLiteral("Sume egale? !! 48 => 48")});
    QCOMPARE(rig.clock.waits, QList<int>{1500});
    QCOMPARE(restaurantDay(QStringLiteral("data='2026-12-03' AND id=3 AND sters='N'")), copy);
    QCOMPARE(restaurantDay(QStringLiteral("codart='OLD'")),
             QStringList{QStringLiteral("11|2026-12-03|OLD|earlier copy|1.000|3.00|2|N|3|D")});
    QCOMPARE(restaurantDay(QStringLiteral("codart IN ('R1','X')")), kRestaurantOwn);
    QVERIFY(!rig.form->myd1().isOpen());
    QCOMPARE(allLines(*m_orders), orders);

    // Again, after a holder changed the order: the first copy is withdrawn in its turn.
    m_orders->exec(QStringLiteral("UPDATE pozorder SET sters='D' WHERE codart='B2'"));
    const QStringList changedOrders = allLines(*m_orders);
    rig.transfer();
    QCOMPARE(rig.warnings().last(), QStringLiteral("Sume egale? !! 17.5 => 17.5"));
    QCOMPARE(restaurantDay(QStringLiteral("data='2026-12-03' AND id=3 AND sters='N'")),
             (QStringList{copy.at(0), copy.at(2)}));
    QCOMPARE(m_restaurant->value(QStringLiteral("SELECT COUNT(*) FROM pozorder WHERE id=3 AND data='2026-12-03'")).toInt(),
             1 + 3 + 2);
    QCOMPARE(restaurantDay(QStringLiteral("codart IN ('R1','X')")), kRestaurantOwn);
    QCOMPARE(allLines(*m_orders), changedOrders);
}

void tst_transfer::dayWithoutOrders()
{
    // Only a deleted line that day: nothing to copy, nothing counted.
    m_orders->exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret,cant,gest,sters) VALUES "
                                  "('2026-12-03',11,'C3','Sters',9,1,2,'D')"));
    TransferRig rig(*m_orders, *m_restaurant);
    rig.transfer();
    QCOMPARE(rig.warnings(), QStringList{QStringLiteral("Sume egale? !! 0 => 0")});
    QVERIFY(restaurantDay(QStringLiteral("data='2026-12-03' AND id=3 AND sters='N'")).isEmpty());
    QCOMPARE(restaurantDay(QStringLiteral("codart IN ('R1','X')")), kRestaurantOwn);
}

void tst_transfer::restaurantNotReachable_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("cause");
    QTest::newRow("tunnel down") << "port" << "connect";
    QTest::newRow("login refused") << "password" << "denied";
    QTest::newRow("no restaurant server set") << "host" << "[restaurantdb] host";
}

void tst_transfer::restaurantNotReachable()
{
    QFETCH(QString, problem);
    QFETCH(QString, cause);
    m_orders->exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret,cant,gest) VALUES "
                                  "('2026-12-03',11,'A1','Ciorba',7.5,1,2)"));
    const QString secret = QStringLiteral("tunnel-secret-pw");
    const QStringList restaurant = allLines(*m_restaurant);
    TransferRig rig(*m_orders, *m_restaurant, true, [&](DbSettings &db) {
        db.password = secret;
        if (problem == QLatin1String("port"))
            db.port = closedPort();
        if (problem == QLatin1String("host"))
            db.host.clear();
    });

    rig.transfer();
    QCOMPARE(rig.warnings().size(), 1);
    const QString shown = rig.warnings().first();
    QVERIFY2(shown.startsWith(QLatin1String("Nu pot sa ma conectez prin tunel !!\n")), qPrintable(shown));
    QVERIFY2(shown.contains(cause, Qt::CaseInsensitive), qPrintable(shown));
    QVERIFY(!shown.contains(secret));
    QCOMPARE(rig.clock.waits, QList<int>{1500});
    QCOMPARE(allLines(*m_restaurant), restaurant);
}

void tst_transfer::failureInTheMiddleKeepsTheEarlierCopy()
{
    // The restaurant refuses the second line; the first one has been written by then.
    m_restaurant->exec(QStringLiteral("ALTER TABLE pozorder ADD CONSTRAINT restaurant_price_limit CHECK (pret < 100)"));
    m_orders->exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret,cant,gest) VALUES "
                                  "('2026-12-03',11,'A1','Ciorba',7.5,1,2),"
                                  "('2026-12-03',12,'P9','Platou',150,1,2),"
                                  "('2026-12-03',13,'B2','Snitel',15,1,2)"));
    TransferRig rig(*m_orders, *m_restaurant);
    rig.transfer();
    QCOMPARE(rig.warnings().size(), 1);
    QVERIFY2(rig.warnings().first().startsWith(QLatin1String("Erroare ! Ceva nu a mers ok !!\n")),
             qPrintable(rig.warnings().first()));
    QVERIFY(rig.warnings().first().contains(QLatin1String("restaurant_price_limit")));
    // The earlier copy is still the live one, with nothing of the new copy beside it.
    QCOMPARE(restaurantDay(QStringLiteral("data='2026-12-03' AND id=3")),
             QStringList{QStringLiteral("11|2026-12-03|OLD|earlier copy|1.000|3.00|2|N|3|N")});
    QVERIFY(rig.form->myd1().isOpen());

    // Mended, the same form copies the day; closing the form then closes the restaurant connection.
    m_restaurant->exec(QStringLiteral("ALTER TABLE pozorder DROP CONSTRAINT restaurant_price_limit"));
    rig.transfer();
    QCOMPARE(rig.warnings().last(), QStringLiteral("Sume egale? !! 172.5 => 172.5"));
    rig.form->myd1().open();
    rig.form->Button3Click();
    QVERIFY(!rig.form->myd1().isOpen());
}

void tst_transfer::offeredOnlyWhereTheSiteUsesIt_data()
{
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<bool>("runs");
    QTest::newRow("standard configuration") << false << "mivdel" << false;
    QTest::newRow("site uses it") << true << "mivdel" << true;
    QTest::newRow("site uses it, caterer's operator") << true << "quesk" << false;
}

void tst_transfer::offeredOnlyWhereTheSiteUsesIt()
{
    QFETCH(bool, offered);
    QFETCH(QString, operatorName);
    QFETCH(bool, runs);
    QCOMPARE(Settings::defaults().restaurantTransfer, false);
    const QStringList restaurant = allLines(*m_restaurant);
    TransferRig rig(*m_orders, *m_restaurant, offered);
    rig.ctx.operatorName = operatorName;
    rig.form->FormActivate();
    rig.form->dt2->setDate(kDay);
    QCOMPARE(rig.form->Button6->isVisible(), true);
    QCOMPARE(rig.form->Button6->isEnabled(), runs);
    rig.transfer();
    QCOMPARE(rig.warnings().size(), runs ? 1 : 0);
    QCOMPARE(restaurantDay(QStringLiteral("codart='OLD' AND sters='D'")).size(), runs ? 1 : 0);
    if (!runs)
        QCOMPARE(allLines(*m_restaurant), restaurant);
}

void tst_transfer::loginFormClosesTheRestaurantConnection()
{
    Settings s = m_orders->programSettings();
    s.restaurantDb = m_restaurant->settings();
    ScriptedDialogs dialogs;
    FixedClock clock(kNow);
    FormSet forms(s, Platform{&dialogs, &clock});
    QVERIFY(forms.create());
    // The restaurant server comes from the settings.
    QCOMPARE(forms.context().restaurantServer, s.restaurantDb.host);
    forms.rapoarte()->myd1().open();
    forms.Form1()->show();
    forms.Form1()->close();
    QVERIFY(!forms.rapoarte()->myd1().isOpen());
    QVERIFY(!forms.Form1()->Myc().isOpen());
}

// Two operators start the copy of the same day: the second, started while the first waits for the
// tunnel, is told who is copying and touches nothing; the restaurant holds one copy of the day.
void tst_transfer::secondOperatorIsRefusedWhileACopyRuns()
{
    m_orders->exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret,cant,gest,id,sters) VALUES "
                                  "('2026-12-03',11,'A1','Ciorba',7.5,1,2,0,'N'),"
                                  "('2026-12-03',12,'B2','Snitel',15.25,2,2,0,'N')"));
    TransferRig first(*m_orders, *m_restaurant);
    std::unique_ptr<TransferRig> second;
    first.clock.duringNextWait = [&] {
        second = std::make_unique<TransferRig>(*m_orders, *m_restaurant);
        second->ctx.operatorName = QStringLiteral("quesk");
        second->transfer();
    };
    first.transfer();

    QVERIFY(second);
    const QStringList refused = second->warnings();
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.first().startsWith(
                 QStringLiteral("Alt operator copiaza acum comenzile in baza restaurantului (mivdel pe %1, din ")
                     .arg(QSysInfo::machineHostName())),
             qPrintable(refused.first()));
    QVERIFY(second->clock.waits.isEmpty());
    QCOMPARE(first.warnings(), QStringList{QStringLiteral("Sume egale? !! 38 => 38")});
    QCOMPARE(restaurantDay(QStringLiteral("data='2026-12-03' AND id=3 AND sters='N'")),
             (QStringList{QStringLiteral("11|2026-12-03|A1|Ciorba|1.000|7.50|2|N|3|N"),
                          QStringLiteral("12|2026-12-03|B2|Snitel|2.000|15.25|2|N|3|N")}));
    QCOMPARE(m_orders->value(QStringLiteral("SELECT COUNT(*) FROM joblock")).toInt(), 0);
}

void tst_transfer::untransactionalTableOrLostCommitAnswer_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("said");
    // Refused before the earlier copy is withdrawn: a failure halfway could not be undone there.
    QTest::newRow("table without transactions")
        << "myisam"
        << "Erroare ! Ceva nu a mers ok !!\nTabela pozorder a restaurantului nu poate anula o schimbare";
    // The connection breaks right after the COMMIT left: the copy may be saved (here it is), the
    // totals are read back, and the operator learns that copying again is safe.
    QTest::newRow("answer to the commit lost")
        << "commit"
        << "Legatura cu restaurantul s-a intrerupt chiar la salvarea copiei: ziua poate sa fi fost copiata sau nu.\n"
           "Sume egale? !! 7.5 => 7.5\nTransferul se poate repeta fara grija: inlocuieste copia de dinainte a zilei.\n";
}

void tst_transfer::untransactionalTableOrLostCommitAnswer()
{
    QFETCH(QString, fault);
    QFETCH(QString, said);
    m_orders->exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret,cant,gest) VALUES "
                                  "('2026-12-03',11,'A1','Ciorba',7.5,1,2)"));
    const QString all = QStringLiteral("TRUE");
    FaultProxy proxy(TestDb::server().port);
    TransferRig rig(*m_orders, *m_restaurant, true, [&](DbSettings &db) { db.port = proxy.port(); });
    if (fault == QLatin1String("myisam")) {
        m_restaurant->exec(QStringLiteral("ALTER TABLE pozorder ENGINE=MyISAM"));
        const QStringList before = restaurantDay(all);
        rig.transfer();
        QCOMPARE(rig.warnings().size(), 1);
        QVERIFY2(rig.warnings().first().startsWith(said), qPrintable(rig.warnings().first()));
        QCOMPARE(restaurantDay(all), before);
        return;
    }
    // A run that goes through shows which command is the COMMIT (the last one sent as text); the
    // second is counted, as the first of a process checks the client library once.
    rig.transfer();
    proxy.waitQuiet();
    proxy.count();
    rig.dialogs.shown.clear();
    rig.transfer();
    proxy.waitQuiet();
    const int commit = int(proxy.commandTypes().lastIndexOf(3));
    const QStringList copied = restaurantDay(QStringLiteral("sters='N'"));
    QCOMPARE(rig.warnings(), QStringList{QStringLiteral("Sume egale? !! 7.5 => 7.5")});
    const int rows = restaurantDay(all).size();

    rig.dialogs.shown.clear();
    proxy.waitQuiet();
    proxy.arm(FaultProxy::Fault::CutAfter, commit);
    rig.transfer();
    QVERIFY(proxy.fired());
    QCOMPARE(rig.warnings().size(), 1);
    QVERIFY2(rig.warnings().first().startsWith(said), qPrintable(rig.warnings().first()));
    QCOMPARE(restaurantDay(QStringLiteral("sters='N'")), copied);
    QCOMPARE(restaurantDay(all).size(), rows + 1);
    QVERIFY(!rig.form->myd1().isOpen());
}

QTEST_MAIN(tst_transfer)
#include "tst_transfer.moc"
