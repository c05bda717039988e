// The ordering core driven as a front-end drives it, without any widget or form.
#include "context/AppError.h"
#include "ordering/OrderingSession.h"
#include "support/FaultProxy.h"
#include "support/TestDb.h"

#include <QLocale>
#include <QSqlQuery>
#include <QTest>

using ordering::ChangeResult;
using ordering::DayState;
using Status = ChangeResult::Status;

namespace {

// A Monday. The seed makes it the week's start, so slot 1 is this date and its five weekdays carry
// the offers.
const QDate kMonday(2021, 5, 10);

// A week of offers, one holder, and the week closed up to Wednesday.
void seed(const TestDb &db)
{
    // Each weekday from May 10 to 14 gets one soup in group F1 and three mains in group F2.
    // Saturday and Sunday get no offer.
    for (int d = 0; d < 5; ++d) {
        db.exec(QStringLiteral("INSERT INTO pozoferta (data,grupa,codart,denu,denu2,pret) VALUES "
                               "('%1','F1','S1','Ciorba','Soup',6.50),"
                               "('%1','F2','M1','Snitel','Schnitzel',12.00),"
                               "('%1','F2','M2','Tocana','Stew',8.00),"
                               "('%1','F2','M3','Peste','Fish',15.00)")
                    .arg(kMonday.addDays(d).toString(Qt::ISODate)));
    }
    // A withdrawn main on Thursday, marked 'D'. The group-2 lists expected below leave it out.
    db.exec(QStringLiteral("INSERT INTO pozoferta (data,grupa,codart,denu,denu2,pret,sters) VALUES "
                           "('2021-05-13','F2','MX','Retras','Withdrawn',9.00,'D')"));
    // Group POR is seeded on Monday only, yet the offer test expects it for group 9 while Thursday
    // is selected.
    db.exec(QStringLiteral("INSERT INTO pozoferta (data,grupa,codart,denu,denu2,pret) VALUES "
                           "('2021-05-10','POR','P1','Ceafa','Pork neck',20.00)"));
    // Gives M1 (Snitel) the note that the offer test reads at index 1 of group 2.
    db.exec(QStringLiteral("INSERT INTO artceco (codart,ceco) VALUES ('M1','picant')"));
    // dataazi sets the week's start and datalastanulare the last closed day. Monday to Wednesday
    // are therefore blocked, and Thursday the 13th is the first day open to orders.
    db.exec(QStringLiteral("UPDATE para SET dataazi='2021-05-10', datalastanulare='2021-05-12'"));
}

// The core on its own connection to DB (or through PORT, a proxy's).
struct CoreRig {
    // Members are built in declaration order: the database, then the connection to it, then the
    // core holding a reference to that connection. Reordering them would hand the core a
    // connection that does not exist yet.
    TestDb db;
    std::unique_ptr<OrderConnection> connection;
    ordering::Session core;
    ordering::Holder holder;

    // With PORT zero the core talks to the test server directly; otherwise it goes through the
    // proxy on that port.
    explicit CoreRig(const QString &name, int port = 0)
        : db(name), connection(makeConnection(db, port)), core(*connection)
    {
        seed(db);
        // The last two arguments pair a column list with its values for the new holder. The tests
        // below expect this holder to read as English.
        const int id = db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("1"), QString(),
                                    QStringLiteral("cardmcant,limba"), QStringLiteral("'D','EN'"));
        // Logging in with the name and password just added must find the holder, and the
        // comparison checks that it is the same row.
        holder = *ordering::holderByLogin(*connection, QStringLiteral("ana"), QStringLiteral("1"));
        QCOMPARE(holder.id, id);
    }

    static std::unique_ptr<OrderConnection> makeConnection(const TestDb &db, int port)
    {
        DbSettings s = db.settings();
        // Through a proxy the timeout drops to one second, so a connection the proxy cuts fails
        // quickly instead of stalling the test.
        if (port) {
            s.port = port;
            s.timeoutSeconds = 1;
        }
        // The port is part of the connection name, so the direct connection is "core.0" and a
        // proxied one gets a different name.
        return std::make_unique<OrderConnection>(QStringLiteral("core.%1").arg(port), s);
    }

    // Returns the position of the dish whose name matches in the core's current language, or -1
    // when group G has none. English names match only while the language is English.
    int index(int g, const QString &name)
    {
        const QList<ordering::Dish> &offer = core.offer(g);
        for (int i = 0; i < offer.size(); ++i) {
            if (offer.at(i).denu == name)
                return i;
        }
        return -1;
    }

    QString stored() const
    {
        // Reads through the admin connection rather than the core's, so it shows what the table
        // holds even while the core's connection is cut.
        QSqlQuery q(db.admin());
        // Gives one entry per line as date|code|quantity|remark|deleted, for example
        // "2021-05-13|M1|3.000|fara sare|N", joined with ';'. CONCAT_WS drops NULLs, so the "||"
        // expected for group 9 is an empty remark, not a NULL one.
        q.exec(QStringLiteral("SELECT CONCAT_WS('|',data,codart,cant,remark,sters) FROM pozorder ORDER BY row_id"));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        return rows.join(QLatin1Char(';'));
    }

    // Counts lines not marked deleted. A deleted line stays in the table with 'D', as the lines
    // test checks.
    int live() const { return db.value(QStringLiteral("SELECT COUNT(*) FROM pozorder WHERE sters='N'")).toInt(); }
};

// One letter per day of the shown week: o for open, x for blocked, and w for any other state,
// which the tests see on weekends, as in "xxxooww".
QString states(const ordering::Session &core)
{
    QString s;
    for (const ordering::Day &day : core.days())
        s += day.state == DayState::Open ? QLatin1Char('o') : day.state == DayState::Blocked ? QLatin1Char('x') : QLatin1Char('w');
    return s;
}

} // namespace

class tst_ordering : public QObject {
    Q_OBJECT
private slots:
    // Fixes the default locale so that locale-dependent text reads the same on any machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void weekDaysAndTheHoldersLanguage();
    void offerByGroupInEachLanguage_data();
    void offerByGroupInEachLanguage();
    void linesAmountsAndMonth_data();
    void linesAmountsAndMonth();
    void quantitiesAndRemarks_data();
    void quantitiesAndRemarks();
    void aDayClosedMeanwhileRefusesChanges();
    void aBrokenConnectionIsSettledOnce_data();
    void aBrokenConnectionIsSettledOnce();
};

void tst_ordering::weekDaysAndTheHoldersLanguage()
{
    CoreRig rig(QStringLiteral("ordering_week"));
    // An empty password and an empty card must each find no holder.
    QVERIFY(!ordering::holderByLogin(*rig.connection, QStringLiteral("ana"), QString()));
    QVERIFY(!ordering::holderByCard(*rig.connection, QString()));
    QCOMPARE(rig.holder.subsidyFlag, QStringLiteral("D"));

    // Starts from the seeded week of May 10 with Wednesday closed. The first open weekday,
    // Thursday (4), gets selected, and the language comes from the holder.
    rig.core.begin(rig.holder, QStringLiteral("vesta1"));
    QCOMPARE(rig.core.weekStart(), kMonday);
    QCOMPARE(states(rig.core), QStringLiteral("xxxooww"));
    QCOMPARE(rig.core.selectedDay(), QDate(2021, 5, 13));
    QCOMPARE(rig.core.firstOpenWeekday(), 4);
    QCOMPARE(rig.core.language(), QStringLiteral("EN"));

    // Selecting a slot takes its date as it is; it does not move the lock.
    rig.core.selectSlot(6);
    // Slot 6 is Saturday the 15th. Selecting it leaves the first open weekday at 4.
    QCOMPARE(rig.core.selectedDay(), QDate(2021, 5, 15));
    QVERIFY(rig.core.selectedDayIsWeekend());
    QCOMPARE(rig.core.firstOpenWeekday(), 4);

    // The administrator's navigation lifts the lock.
    rig.core.moveWeek(-7);
    // The week of May 3 lies wholly before the last closed day, yet every weekday shows open, and
    // the known closed day reads as the far-future date.
    QCOMPARE(rig.core.weekStart(), QDate(2021, 5, 3));
    QCOMPARE(states(rig.core), QStringLiteral("oooooww"));
    QCOMPARE(rig.core.knownClosedDay(), QDate(9999, 12, 31));

    // A front-end selects by date: a day of the week, or the first orderable day in the next week.
    rig.db.exec(QStringLiteral("UPDATE para SET datalastanulare='2021-05-14'"));
    rig.core.begin(rig.holder, QStringLiteral("vesta1"));
    QCOMPARE(rig.core.firstOpenDay(), QDate(2021, 5, 17));
    // The 11th is accepted although it is blocked, because it is in the shown week. The 18th is
    // refused, being in the next week but not its first orderable day. An invalid date is refused
    // too, and both refusals leave the selection on the 11th.
    QVERIFY(rig.core.selectDate(QDate(2021, 5, 11)));
    QVERIFY(!rig.core.selectDate(QDate(2021, 5, 18)));
    QVERIFY(!rig.core.selectDate(QDate()));
    QCOMPARE(rig.core.selectedDay(), QDate(2021, 5, 11));
    QVERIFY(rig.core.selectDate(QDate(2021, 5, 17)));
    QCOMPARE(rig.core.selectedDay(), QDate(2021, 5, 17));

    // Without a week start, begin throws an AppError whose text is weekNotSet().
    rig.db.exec(QStringLiteral("UPDATE para SET dataazi=NULL"));
    try {
        rig.core.begin(rig.holder, QStringLiteral("vesta1"));
        QFAIL("a week that is not set was accepted");
    } catch (const AppError &e) {
        QCOMPARE(e.text(), ordering::Session::weekNotSet());
    }
}

void tst_ordering::offerByGroupInEachLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("names");
    // Both languages list group 2 in the same order, so the order does not follow the names; the
    // prices here run 8.00, 12.00, 15.00.
    QTest::newRow("day menu, Romanian") << "RO" << 2 << "Tocana,Snitel,Peste";
    QTest::newRow("day menu, English") << "EN" << 2 << "Stew,Schnitzel,Fish";
    QTest::newRow("standing offer, English") << "EN" << 9 << "Pork neck";
    // A group with no dishes gives an empty list, which joins to "".
    QTest::newRow("no such group") << "RO" << 12 << "";
}

void tst_ordering::offerByGroupInEachLanguage()
{
    QFETCH(QString, language);
    QFETCH(int, group);
    QFETCH(QString, names);
    CoreRig rig(QStringLiteral("ordering_offer"));
    rig.core.begin(rig.holder, QStringLiteral("vesta1"));
    rig.core.setLanguage(language);
    QStringList got;
    for (const ordering::Dish &dish : rig.core.offer(group))
        got << dish.denu;
    QCOMPARE(got.join(QLatin1Char(',')), names);
    if (group == 2)
        QCOMPARE(rig.core.offer(2).at(1).note, QStringLiteral("picant"));
}

void tst_ordering::linesAmountsAndMonth_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<double>("subsidy");
    QTest::addColumn<double>("month");
    // The day: 6.50 + 12.00 + 15.00 = 33.50; another day of the month: 8.00.
    QTest::newRow("first site, capped at 14.50") << "vesta1" << 14.5 << (33.5 - 14.5) + 3.0;
    // The 3.0 in each month total is the 14th's 8.00 less its 5.00 subsidy, which is the total
    // less 3.00 and under either cap. The June line falls outside the month.
    QTest::newRow("other site, capped at 16") << "vesta2" << 16.0 << (33.5 - 16.0) + 3.0;
}

void tst_ordering::linesAmountsAndMonth()
{
    QFETCH(QString, site);
    QFETCH(double, subsidy);
    QFETCH(double, month);
    CoreRig rig(QStringLiteral("ordering_lines"));
    // Both the card and the holder copy read at construction are changed, since the copy would not
    // see the database update.
    rig.db.exec(QStringLiteral("UPDATE cards SET cardmcant='N'"));
    rig.holder.quantityChoice = QStringLiteral("N");
    // One line on Friday the 14th, in the same month, and one on June 1, in the next. Neither is
    // on the selected Thursday.
    rig.db.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret) VALUES "
                               "('2021-05-14',%1,'M2','Tocana',8),('2021-06-01',%1,'M2','Tocana',8)")
                    .arg(rig.holder.id));
    rig.core.begin(rig.holder, site);
    rig.core.readLines();
    QVERIFY(rig.core.lines().isEmpty());
    for (const auto &[g, name] : {std::pair{1, "Soup"}, {2, "Schnitzel"}, {2, "Fish"}, {2, "Stew"}}) {
        const ChangeResult r = rig.core.addDish(g, rig.index(g, QLatin1String(name)));
        QCOMPARE(int(r.status), int(Status::Saved));
        // Each saved change has re-read the day's lines and the month total, and leaves nothing to
        // refresh.
        QVERIFY(r.linesRead && r.monthRead && !r.refreshPending && r.message.isEmpty());
    }
    QCOMPARE(rig.core.lines().size(), 4);
    // Lines come back in the order they were added, so Stew is last.
    QCOMPARE(rig.core.lines().last().denu, QStringLiteral("Stew"));
    const ChangeResult gone = rig.core.deleteLine(rig.core.lines().last().rowId);
    QCOMPARE(int(gone.status), int(Status::Saved));
    QCOMPARE(rig.core.lines().size(), 3);
    // The deleted line stays in the table marked 'D', and exactly one such row exists.
    QCOMPARE(rig.stored().count(QLatin1String("|D")), 1);

    const ordering::Amounts a = rig.core.dayAmounts();
    // Soup 6.50 + Schnitzel 12.00 + Fish 15.00 = 33.50, which is over either cap, so the subsidy
    // is the cap.
    QCOMPARE(a.total, 33.5);
    QCOMPARE(a.subsidy, subsidy);
    QCOMPARE(a.toPay, 33.5 - subsidy);
    QCOMPARE(rig.core.monthToPay(), month);
    // An index past the end of the offer changes nothing and reports Nothing.
    QCOMPARE(int(rig.core.addDish(2, 99).status), int(Status::Nothing));

    // Ending the session clears the lines and the month total.
    rig.core.end();
    QVERIFY(rig.core.lines().isEmpty());
    QCOMPARE(rig.core.monthToPay(), 0.0);
}

void tst_ordering::quantitiesAndRemarks_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: refused as a wrong quantity
    // The quantity is stored with three decimals and the remark as typed; 'N' marks a live line.
    QTest::newRow("three, with a remark") << 2 << "3" << "2021-05-13|M1|3.000|fara sare|N";
    QTest::newRow("spaces around") << 2 << " 2 " << "2021-05-13|M1|2.000|fara sare|N";
    QTest::newRow("empty") << 2 << "" << "";
    QTest::newRow("zero") << 2 << "0" << "";
    QTest::newRow("negative") << 2 << "-2" << "";
    QTest::newRow("not a number") << 2 << "doua" << "";
    QTest::newRow("fraction") << 2 << "1.5" << "";
    // 10000000 is one more than the largest quantity a line holds, 9999999.
    QTest::newRow("beyond the column") << 2 << "10000000" << "";
    // Group 9 asks for no quantity, so the typed text is ignored, 1 is stored and the remark is
    // dropped.
    QTest::newRow("a group that asks for none") << 9 << "abc" << "2021-05-13|P1|1.000||N";
}

void tst_ordering::quantitiesAndRemarks()
{
    QFETCH(int, group);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    CoreRig rig(QStringLiteral("ordering_quantity"));
    rig.core.begin(rig.holder, QStringLiteral("vesta1"));
    rig.core.setLanguage(QStringLiteral("RO"));
    // Group 2 asks for a quantity; group 9 does not.
    QCOMPARE(rig.core.asksQuantity(group), group != 9);
    const int index = rig.index(group, group == 9 ? QStringLiteral("Ceafa") : QStringLiteral("Snitel"));
    const ChangeResult r = rig.core.addDish(group, index, typed, QStringLiteral("fara sare"));
    // A refused quantity writes no row, so the table stays empty.
    QCOMPARE(rig.stored(), stored);
    if (stored.isEmpty()) {
        QCOMPARE(int(r.status), int(Status::BadQuantity));
        // The message is Romanian because the language was set to RO above.
        QVERIFY(r.message.startsWith(QLatin1String("Cantitate gresita")));
    } else {
        QCOMPARE(int(r.status), int(Status::Saved));
    }
}

void tst_ordering::aDayClosedMeanwhileRefusesChanges()
{
    CoreRig rig(QStringLiteral("ordering_closed"));
    // A live line for the holder on Thursday the 13th, the day that begin selects.
    rig.db.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret) VALUES ('2021-05-13',%1,'M2','Tocana',8)")
                    .arg(rig.holder.id));
    rig.core.begin(rig.holder, QStringLiteral("vesta1"));
    rig.core.readLines();
    const QString before = rig.stored();

    // Closes Thursday without the core's knowledge, after it has read the week with Thursday open.
    rig.db.exec(QStringLiteral("UPDATE para SET datalastanulare='2021-05-13'"));
    const ChangeResult added = rig.core.addDish(2, rig.index(2, QStringLiteral("Schnitzel")), QStringLiteral("1"));
    QCOMPARE(int(added.status), int(Status::Refused));
    QVERIFY(added.message.endsWith(QLatin1String("the order was NOT saved.")));
    // After the refusal, the week shows Thursday blocked as well.
    QCOMPARE(states(rig.core), QStringLiteral("xxxxoww"));
    const ChangeResult deleted = rig.core.deleteLine(rig.core.lines().first().rowId);
    QCOMPARE(int(deleted.status), int(Status::Refused));
    QVERIFY(deleted.message.endsWith(QLatin1String("the line was NOT deleted.")));
    // Neither refused change touched the table.
    QCOMPARE(rig.stored(), before);

    // Friday is still open.
    rig.core.selectSlot(5);
    QCOMPARE(int(rig.core.addDish(2, rig.index(2, QStringLiteral("Schnitzel")), QStringLiteral("1")).status),
             int(Status::Saved));
}

void tst_ordering::aBrokenConnectionIsSettledOnce_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("deleting");
    // Each fault is tried on an add and on a delete, giving six rows; the fault travels as an int.
    const QList<std::pair<const char *, FaultProxy::Fault>> faults{{"cut before", FaultProxy::Fault::CutBefore},
                                                                  {"cut after", FaultProxy::Fault::CutAfter},
                                                                  {"reset after", FaultProxy::Fault::Reset}};
    for (const auto &[name, fault] : faults) {
        QTest::newRow(qPrintable(QStringLiteral("add, %1").arg(QLatin1String(name)))) << int(fault) << false;
        QTest::newRow(qPrintable(QStringLiteral("delete, %1").arg(QLatin1String(name)))) << int(fault) << true;
    }
}

void tst_ordering::aBrokenConnectionIsSettledOnce()
{
    QFETCH(int, fault);
    QFETCH(bool, deleting);
    FaultProxy proxy(TestDb::server().port);
    // Only the core goes through the proxy. stored() and live() use the test database's own
    // connection.
    CoreRig rig(QStringLiteral("ordering_fault"), proxy.port());
    rig.core.begin(rig.holder, QStringLiteral("vesta1"));
    const int dish = rig.index(2, QStringLiteral("Schnitzel"));
    // A delete needs a line to delete, so one is added when the list is empty.
    const auto ready = [&] {
        if (deleting && rig.core.lines().isEmpty())
            rig.core.addDish(2, dish, QStringLiteral("1"));
    };
    const auto change = [&] {
        return deleting ? rig.core.deleteLine(rig.core.lines().first().rowId)
                        : rig.core.addDish(2, dish, QStringLiteral("1"));
    };
    // Every command of a change in turn meets the fault.
    ready();
    change();
    ready();
    proxy.count();
    change();
    const int commands = proxy.commands();
    QVERIFY2(commands >= 3, qPrintable(QString::number(commands)));
    for (int at = 0; at < commands; ++at) {
        const QString where = QStringLiteral("command %1 of %2").arg(at).arg(commands);
        ready();
        const int before = rig.live();
        // The fault is armed at each command position in turn and must actually fire there.
        proxy.arm(FaultProxy::Fault(fault), at);
        const ChangeResult r = change();
        QVERIFY2(proxy.fired(), qPrintable(where));
        const int after = rig.live();
        // Saved exactly when the table says so, never twice; when unknown, the lines read later tell.
        switch (r.status) {
        case Status::Saved:
            QVERIFY2(after == before + (deleting ? -1 : 1), qPrintable(where));
            break;
        case Status::NotSaved:
            QVERIFY2(after == before, qPrintable(where));
            // The holder is English: the text is English alone.
            QVERIFY2(r.message.startsWith(QLatin1String("The order was NOT saved.")), qPrintable(where));
            break;
        case Status::Unknown:
            QVERIFY2(r.refreshPending, qPrintable(where));
            break;
        default:
            QFAIL(qPrintable(where + QStringLiteral(": ") + r.message));
        }
        // After an unknown outcome, refresh must succeed. The core's lines must then equal the
        // live rows, all of which belong to this holder on the selected Thursday.
        if (r.refreshPending)
            QVERIFY2(rig.core.refresh(), qPrintable(where));
        QVERIFY2(rig.core.lines().size() == after, qPrintable(where));
    }
}

// Runs the slots under a core application with no GUI.
QTEST_GUILESS_MAIN(tst_ordering)
#include "tst_ordering.moc"
