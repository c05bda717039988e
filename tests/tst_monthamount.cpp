// The month a holder sees on the order screen and the month the payroll export bills for that
// holder, from the same order lines.
#include "order/Torder.h"
#include "jobs/payroll/PayrollExport.h"
#include "support/Scripted.h"
#include "support/TestDb.h"

#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDate kMonday(2026, 12, 7); // the ordering week; its month is the month compared
const QString kMarca = QStringLiteral("4711");

// "day price quantity" per order line of the holder, e.g. "2026-12-01 12.00 1".
void insertLines(const TestDb &db, int holder, const QStringList &lines)
{
    for (const QString &line : lines) {
        const QStringList f = line.split(QLatin1Char(' '));
        db.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret,cant) VALUES ('%1',%2,'X','Fel',%3,%4)")
                    .arg(f.at(0))
                    .arg(holder)
                    .arg(f.at(1), f.at(2)));
    }
}

// The amount in cents of a text in the current locale's format ("1,234.50" or "1234.5").
qint64 cents(const QString &text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text, &ok);
    return ok ? qRound64(value * 100) : -1;
}

} // namespace

class tst_monthamount : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void screenAndPayrollBillTheSameMonth_data();
    void screenAndPayrollBillTheSameMonth();
};

void tst_monthamount::screenAndPayrollBillTheSameMonth_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("subventie");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<qint64>("screen");  // cents of the order screen's month
    QTest::addColumn<qint64>("payroll"); // cents of the payroll's deplata for the holder

    const QStringList whole{"2026-12-01 12.00 1", "2026-12-01 8.00 1", "2026-12-02 10.00 1", "2026-12-03 2.50 1",
                            "2026-12-04 6.15 2", "2026-12-09 6.50 2"};
    // 20.00, 10.00, 2.50, 12.30 and 13.00 a day: 5.50 + 3.00 + 2.50 + 3.00 + 3.00 at the first site.
    QTest::newRow("whole cents") << "vesta1" << "D" << whole << qint64(1700) << qint64(1700);
    QTest::newRow("whole cents, other site") << "vesta2" << "" << whole << qint64(1550) << qint64(1550);
    // 6.495 and 10.825 a day: the holder pays 3.00 of each on the screen and in the cents of the payroll.
    QTest::newRow("half portions") << "vesta1" << "D" << QStringList{"2026-12-02 12.99 0.5", "2026-12-03 21.65 0.5"}
                                   << qint64(600) << qint64(600);
    // Where the two differ by design: the payroll brings each day's subsidy to cents (an exact half to
    // the even cent) and holds each day's amount to pay in cents; the screen adds the days' amounts
    // as they come and rounds the month once. A day with a half cent may then differ by a cent.
    QTest::newRow("two days under the share, each held as 2.50")
        << "vesta1" << "D" << QStringList{"2026-12-02 4.99 0.5", "2026-12-03 4.99 0.5"} << qint64(499) << qint64(500);
    QTest::newRow("two days over the cap, each held as 5.50")
        << "vesta1" << "" << QStringList{"2026-12-02 40.01 0.5", "2026-12-03 40.01 0.5"} << qint64(1101) << qint64(1100);
    QTest::newRow("5.215 a day: subsidy in cents 2.22, 2.995 held as 2.99")
        << "vesta1" << "D" << QStringList{"2026-12-02 10.43 0.5"} << qint64(300) << qint64(299);
    QTest::newRow("5.285 a day: subsidy in cents 2.28, 3.005 held as 3.01")
        << "vesta2" << "D" << QStringList{"2026-12-02 10.57 0.5"} << qint64(300) << qint64(301);
}

void tst_monthamount::screenAndPayrollBillTheSameMonth()
{
    QFETCH(QString, site);
    QFETCH(QString, subventie);
    QFETCH(QStringList, lines);
    QFETCH(qint64, screen);
    QFETCH(qint64, payroll);
    TestDb db(QStringLiteral("monthamount"));
    const int holder = db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("1"), QString(),
                                    QStringLiteral("marca,subventie"), QStringLiteral("'%1','%2'").arg(kMarca, subventie));
    const int other = db.addHolder(QStringLiteral("Barbu Ion"), QStringLiteral("ion"), QStringLiteral("1"), QString(),
                                   QStringLiteral("marca,subventie"), QStringLiteral("'4712','D'"));
    insertLines(db, holder, lines);
    // Neither side counts a deleted line, another month or another holder.
    db.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret,cant,sters) VALUES "
                           "('2026-12-02',%1,'X','Sters',9.99,1,'D'),('2026-11-30',%1,'X','Noiembrie',9.99,1,'N'),"
                           "('2027-01-04',%1,'X','Ianuarie',9.99,1,'N'),('2026-12-02',%2,'X','Altul',9.99,1,'N')")
                .arg(holder)
                .arg(other));
    db.exec(QStringLiteral("UPDATE para SET dataazi='%1', datalastanulare='%2'")
                .arg(kMonday.toString(Qt::ISODate), kMonday.addDays(-1).toString(Qt::ISODate)));

    Settings settings = db.programSettings();
    QTemporaryDir work;
    settings.workDir = work.path();

    LoginContext ctx;
    ctx.serverHost = settings.orderDb.host;
    ctx.databaseName = settings.orderDb.database;
    ctx.siteCode = site;
    ctx.holderId = holder;
    ctx.holderName = QStringLiteral("Pop Ana");
    ctx.subsidyFlag = QStringLiteral("D");
    ctx.quantityChoice = QStringLiteral("N");
    ScriptedDialogs dialogs;
    SystemClock clock;
    Torder form(ctx, settings, Platform{&dialogs, &clock});
    form.FormCreate();
    form.FormShow();
    form.FormActivate();
    QCOMPARE(form.Label6->text(), QStringLiteral("07.12.2026"));
    QCOMPARE(dialogs.shown.size(), 0);
    const QString shown = form.Label22->text();

    OrderConnection db2(QStringLiteral("monthamount.payroll"), settings.orderDb);
    PayrollExport exporter(db2, settings, site);
    exporter.write(QDate(2026, 12, 1), QDate(2026, 12, 31));
    QFile employees(exporter.path(PayrollExport::File::Employees));
    QVERIFY(employees.open(QIODevice::ReadOnly));
    QString billed;
    for (const QByteArray &line : employees.readAll().split('\n')) {
        if (line.startsWith(kMarca.toLatin1() + ';'))
            billed = QString::fromLatin1(line).split(QLatin1Char(';')).value(4);
    }
    QVERIFY2(!billed.isEmpty(), "the holder is not in the payroll");

    const QString both = QStringLiteral("screen %1, payroll %2").arg(shown, billed);
    QVERIFY2(cents(shown) == screen, qPrintable(both));
    QVERIFY2(cents(billed) == payroll, qPrintable(both));
}

QTEST_MAIN(tst_monthamount)
#include "tst_monthamount.moc"
