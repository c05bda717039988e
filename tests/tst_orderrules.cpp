/*
 * Checks the ordering rules on their own, with no database. It covers which of a week's seven
 * slots are open and which day gets selected, the daily subsidy by site, the month's amount to
 * pay, parsing a typed quantity, and formatting amounts and dates. Most tests are data-driven,
 * with each row fed to a single call and its result compared. initTestCase sets US English as the
 * default locale. The separator test switches to Romanian and sets English back before it checks
 * dates.
 */
#include "ordering/OrderRules.h"

#include <QLocale>
#include <QTest>

using order::planWeek;

class tst_orderrules : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void week_data();
    void week();
    void subsidy_data();
    void subsidy();
    void month();
    void quantity_data();
    void quantity();
    void amountsUseTheLocaleSeparators();
};

void tst_orderrules::week_data()
{
    QTest::addColumn<QDate>("weekStart");
    QTest::addColumn<QDate>("lastClosed");
    QTest::addColumn<QDate>("selected");
    QTest::addColumn<QString>("enabled"); // slots 1..7, 1 = open

    const QDate mon(2021, 5, 10);
    // Closed through Wednesday, Thursday gets selected and slots 4 to 7 are open; weekend slots
    // count as open in the plan.
    QTest::newRow("closed up to Wednesday") << mon << QDate(2021, 5, 12) << QDate(2021, 5, 13) << "0001111";
    QTest::newRow("closed day before the week") << mon << QDate(2021, 5, 3) << mon << "1111111";
    // An invalid date means nothing is closed.
    QTest::newRow("nothing closed") << mon << QDate() << mon << "1111111";
    QTest::newRow("closed on the week's Monday") << mon << mon << QDate(2021, 5, 11) << "0111111";
    QTest::newRow("closed Thursday: Friday, slots 1-4 closed") << mon << QDate(2021, 5, 13) << QDate(2021, 5, 14) << "0000111";
    // With Friday or Saturday as the last closed day, the selection skips the weekend to Monday
    // the 17th, outside the week, and every slot stays open.
    QTest::newRow("closed Friday: Saturday skips to Monday") << mon << QDate(2021, 5, 14) << QDate(2021, 5, 17) << "1111111";
    QTest::newRow("closed Saturday: Sunday skips to Monday") << mon << QDate(2021, 5, 15) << QDate(2021, 5, 17) << "1111111";
    // A week may start on a Sunday; the selection then lands on Monday the 10th.
    QTest::newRow("week starting on a Sunday") << QDate(2021, 5, 9) << QDate(2021, 5, 1) << QDate(2021, 5, 10) << "1111111";
    QTest::newRow("admin navigation lifts the lock") << QDate(2021, 5, 3) << order::navigationLockDay()
                                                     << QDate(2021, 5, 3) << "1111111";
    // Here the selection leaves the week for Monday 2017-01-02 while all slots stay open.
    QTest::newRow("navigation onto the lock day") << QDate(2016, 12, 26) << order::navigationLockDay()
                                                  << QDate(2017, 1, 2) << "1111111";
}

void tst_orderrules::week()
{
    QFETCH(QDate, weekStart);
    QFETCH(QDate, lastClosed);
    QFETCH(QDate, selected);
    QFETCH(QString, enabled);
    const order::WeekPlan plan = planWeek(weekStart, lastClosed);
    QCOMPARE(plan.selectedDay, selected);
    // selectedWeekday is the ISO weekday of the selected date, 1 for Monday through 7 for Sunday.
    QCOMPARE(plan.selectedWeekday, selected.dayOfWeek());
    QCOMPARE(plan.weekDates[0], weekStart);
    // weekDates holds seven consecutive days starting at weekStart.
    QCOMPARE(plan.weekDates[6], weekStart.addDays(6));
    QString open;
    for (bool b : plan.slotEnabled)
        open += b ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(open, enabled);
}

void tst_orderrules::subsidy_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("site");
    QTest::addColumn<double>("subsidy");
    // The subsidy is the total less 3.00, capped at 14.50 for "vesta1" and 16.00 for any other
    // site, and never below zero. So 20 gives 17, which is capped; 10 gives 7; and 17.40 gives
    // 14.40.
    QTest::newRow("20 at vesta1: capped 14.5") << 20.0 << "vesta1" << 14.5;
    QTest::newRow("20 elsewhere: capped 16") << 20.0 << "vesta2" << 16.0;
    QTest::newRow("10: 7 at vesta1") << 10.0 << "vesta1" << 7.0;
    QTest::newRow("10: 7 elsewhere") << 10.0 << "other" << 7.0;
    QTest::newRow("exactly 3") << 3.0 << "vesta1" << 0.0;
    QTest::newRow("2.50 never below 0") << 2.5 << "vesta1" << 0.0;
    QTest::newRow("nothing ordered") << 0.0 << "vesta1" << 0.0;
    QTest::newRow("just under the cap") << 17.4 << "vesta1" << 14.4;
    // The site code is compared case-sensitively, so "Vesta1" gets the other sites' cap.
    QTest::newRow("site code is exact") << 20.0 << "Vesta1" << 16.0;
}

void tst_orderrules::subsidy()
{
    QFETCH(double, total);
    QFETCH(QString, site);
    QFETCH(double, subsidy);
    QCOMPARE(order::daySubsidy(total, site), subsidy);
}

void tst_orderrules::month()
{
    // Each day is subsidised on its own. At vesta1 the days of 20, 10 and 2.50 pay 5.50 + 3.00 +
    // 2.50 = 11.00; elsewhere they pay 4.00 + 3.00 + 2.50 = 9.50.
    QCOMPARE(order::monthToPay({20.0, 10.0, 2.5}, QStringLiteral("vesta1")), 11.0);
    QCOMPARE(order::monthToPay({20.0, 10.0, 2.5}, QStringLiteral("vesta2")), 9.5);
    QCOMPARE(order::monthToPay({}, QStringLiteral("vesta1")), 0.0);
}

void tst_orderrules::quantity_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("quantity"); // 0: refused
    QTest::newRow("2") << "2" << 2;
    QTest::newRow("blanks around") << " 3 " << 3;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative") << "-1" << 0;
    QTest::newRow("fraction") << "1.5" << 0;
    QTest::newRow("letters") << "doi" << 0;
    QTest::newRow("too large") << "99999999999" << 0;
    // Seven nines is the largest quantity accepted.
    QTest::newRow("largest the line holds") << "9999999" << 9999999;
    QTest::newRow("more than the line holds") << "10000000" << 0;
}

void tst_orderrules::quantity()
{
    QFETCH(QString, text);
    QFETCH(int, quantity);
    // A refused text comes back empty and reads as 0. No accepted quantity can be 0, since zero is
    // refused.
    QCOMPARE(order::parseQuantity(text).value_or(0), quantity);
}

void tst_orderrules::amountsUseTheLocaleSeparators()
{
    // Two decimals with thousands grouping, using the default locale's separators.
    QCOMPARE(order::formatAmount(1234.5), QStringLiteral("1,234.50"));
    QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
    QCOMPARE(order::formatAmount(1234.5), QStringLiteral("1.234,50"));
    QCOMPARE(order::formatAmount(0), QStringLiteral("0,00"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Dates are written and read as day.month.year with dots, here under the English locale.
    QCOMPARE(order::dateText(QDate(2021, 5, 3)), QStringLiteral("03.05.2021"));
    QCOMPARE(order::parseDateText(QStringLiteral("17.05.2021")), QDate(2021, 5, 17));
}

QTEST_GUILESS_MAIN(tst_orderrules)
#include "tst_orderrules.moc"
