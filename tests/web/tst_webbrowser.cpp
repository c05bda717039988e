// The browser front-end driven by a real headless Chromium (browser_test.py, Selenium) against the
// real prandix-web and a fresh database. This program prepares the database and the settings file,
// starts the server on a free loopback port and runs the script; the script calls this program
// back (--core) for what the ordering core says about a holder and day, and for the stored lines.
#include "context/AppError.h"
#include "context/Settings.h"
#include "data/OrderConnection.h"
#include "ordering/OrderingSession.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <memory>

namespace {

// Monday of the ordering week; closed up to Tuesday, so Wednesday is the first orderable day.
const QDate kMonday(2026, 3, 16);
// A line of the same month before the week: the month amount is more than the day's.
const QDate kEarlier(2026, 3, 10);
// Tags the seeded line in pozorder's remark column; storedLines and the reset command both keep
// only rows with remark<>'fixture', so the browser cases neither see nor delete the earlier-month
// line made in initTestCase.
const QString kFixture = QStringLiteral("fixture");

QString amount(double value)
{
    // Fixed two decimals, so every amount in the JSON is a string such as "6.50" for 6.5 or
    // "12.00" for 12.
    return QString::number(value, 'f', 2);
}

QString stateName(ordering::DayState s)
{
    // Gives the lowercase name written into the view's days array; the empty string after the
    // switch is reached only for a value outside the three listed states.
    switch (s) {
    case ordering::DayState::Open:
        return QStringLiteral("open");
    case ordering::DayState::Blocked:
        return QStringLiteral("blocked");
    case ordering::DayState::Weekend:
        return QStringLiteral("weekend");
    }
    return QString();
}

// What the ordering core shows holder USER on DAY (empty: the day it selects first).
QJsonObject coreView(OrderConnection &db, const Settings &settings, const QString &user, const QString &password,
                     const QString &day)
{
    // A login that matches no holder throws AppError, which core() prints on stderr and turns into
    // exit code 1.
    const std::optional<ordering::Holder> holder = ordering::holderByLogin(db, user, password);
    if (!holder)
        throw AppError(QStringLiteral("no holder %1").arg(user));
    ordering::Session core(db);
    core.begin(*holder, settings.siteCode);
    QJsonObject view;
    // Read right after begin and before any selectSlot, so "first" is the day the core selects on
    // its own.
    view.insert(QStringLiteral("first"), core.selectedDay().toString(Qt::ISODate));
    QJsonArray days;
    // Walks the first seven days, so days() must hold at least seven; a day matching DAY is
    // selected by its 1-based slot, e.g. the third day (i=2) becomes slot 3. An empty or unmatched
    // DAY leaves the first day selected.
    for (int i = 0; i < 7; ++i) {
        const ordering::Day &d = core.days().at(i);
        days.append(QJsonObject{{QStringLiteral("date"), d.date.toString(Qt::ISODate)},
                                {QStringLiteral("state"), stateName(d.state)}});
        if (d.date.toString(Qt::ISODate) == day)
            core.selectSlot(i + 1);
    }
    view.insert(QStringLiteral("days"), days);
    view.insert(QStringLiteral("language"), core.language());
    QJsonObject groups;
    // Read after the selection above, so each group's dishes belong to the chosen day; groups are
    // keyed by their number as a string, "1" up to kGroupCount.
    for (int g = 1; g <= ordering::kGroupCount; ++g) {
        QJsonArray dishes;
        for (const ordering::Dish &dish : core.offer(g))
            dishes.append(QJsonObject{{QStringLiteral("codart"), dish.codart}, {QStringLiteral("denu"), dish.denu},
                                      {QStringLiteral("pret"), amount(dish.pret)}});
        groups.insert(QString::number(g), dishes);
    }
    view.insert(QStringLiteral("offer"), groups);
    // Lines are loaded for the selected day before lines() and the day's amounts are read.
    core.readLines();
    QJsonArray lines;
    for (const ordering::Line &l : core.lines())
        lines.append(QJsonObject{{QStringLiteral("row"), l.rowId}, {QStringLiteral("denu"), l.denu},
                                 {QStringLiteral("cant"), l.cant}, {QStringLiteral("pret"), amount(l.pret)}});
    view.insert(QStringLiteral("lines"), lines);
    const ordering::Amounts a = core.dayAmounts();
    view.insert(QStringLiteral("total"), amount(a.total));
    view.insert(QStringLiteral("subsidy"), amount(a.subsidy));
    view.insert(QStringLiteral("topay"), amount(a.toPay));
    view.insert(QStringLiteral("month"), amount(core.readMonth()));
    return view;
}

// The lines the browser cases made (the fixture's are left out).
QJsonArray storedLines(OrderConnection &db)
{
    QJsonArray rows;
    // Columns are read by position in the SELECT order (0 row_id, 1 data, 2 ridadr, 3 codart, 4
    // cant, 5 remark, 6 sters), and rows come in row_id order.
    for (const QSqlRecord &r : db.select(QStringLiteral("SELECT row_id,data,ridadr,codart,cant,remark,sters FROM pozorder "
                                                        "WHERE remark<>:f ORDER BY row_id"),
                                         {{"f", kFixture}}))
        rows.append(QJsonObject{{QStringLiteral("row"), r.value(0).toInt()},
                                {QStringLiteral("data"), r.value(1).toDate().toString(Qt::ISODate)},
                                {QStringLiteral("ridadr"), r.value(2).toInt()},
                                {QStringLiteral("codart"), r.value(3).toString()},
                                {QStringLiteral("cant"), r.value(4).toDouble()},
                                {QStringLiteral("remark"), r.value(5).toString()},
                                {QStringLiteral("sters"), r.value(6).toString()}});
    return rows;
}

// The script's call back: --core CONFIG view USER PASSWORD [DAY] | stored | reset. Prints JSON.
int core(const QStringList &args)
{
    // JSON goes to stdout for the script, usage and errors to stderr; exit code 2 means bad
    // arguments, 1 an AppError, 0 success.
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() < 2) {
        err << "usage: --core CONFIG view USER PASSWORD [DAY] | stored | reset\n";
        return 2;
    }
    try {
        const Settings settings = Settings::load(args.at(0));
        OrderConnection db(QStringLiteral("browser.core"), settings.orderDb);
        const QString command = args.at(1);
        // view needs at least USER and PASSWORD; args.value(4) gives an empty string when DAY is
        // absent, keeping the first day. A view with fewer arguments falls through to "unknown
        // command".
        if (command == QLatin1String("view") && args.size() >= 4) {
            out << QJsonDocument(coreView(db, settings, args.at(2), args.at(3), args.value(4))).toJson(QJsonDocument::Compact);
        } else if (command == QLatin1String("stored")) {
            out << QJsonDocument(storedLines(db)).toJson(QJsonDocument::Compact);
        } else if (command == QLatin1String("reset")) {
            // Deletes every line except the fixture's, so the database returns to its seeded
            // lines; the empty object keeps the output valid JSON.
            db.exec(QStringLiteral("DELETE FROM pozorder WHERE remark<>:f"), {{"f", kFixture}});
            out << "{}";
        } else {
            err << "unknown command " << command << '\n';
            return 2;
        }
        out << '\n';
        return 0;
    } catch (const AppError &e) {
        err << e.text() << '\n';
        return 1;
    }
}

int freePort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free loopback port; the probe closes at the end of the
    // function, and serverPort is 0 if listen failed.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class tst_webbrowser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void browser();

private:
    // Owns the test database; reset only after the server has stopped in cleanupTestCase.
    std::unique_ptr<TestDb> m_db;
    // Holds web.ini and the server's work directory for the whole run.
    QTemporaryDir m_dir;
    QString m_config;
    QProcess m_server;
    // One port shared by the config file, the readiness probe and the script's URL.
    int m_port = 0;
};

void tst_webbrowser::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_db = std::make_unique<TestDb>(QStringLiteral("webbrowser"));
    const TestDb &db = *m_db;
    // The open days offer a soup and two main dishes (Romanian names with their letters), the
    // standing offer a pork dish; the day menus of the blocked days have the same dishes.
    for (int d = 0; d < 5; ++d)
        db.exec(QStringLiteral("INSERT INTO pozoferta (data,grupa,codart,denu,denu2,pret) VALUES "
                               "('%1','F1','S1','Ciorbă de perişoare','Meatball soup',6.50),"
                               "('%1','F2','M1','Şniţel de pui','Chicken schnitzel',12.00),"
                               "('%1','F2','M2','Tocăniţă','Stew',8.00)")
                    .arg(kMonday.addDays(d).toString(Qt::ISODate)));
    // The POR dish is offered only on Monday's date.
    db.exec(QStringLiteral("INSERT INTO pozoferta (data,grupa,codart,denu,denu2,pret) VALUES "
                           "('2026-03-16','POR','P1','Ceafă la grătar','Grilled pork neck',20.00)"));
    // Today becomes Monday and the last cancellation day Tuesday, which is what closes both days.
    db.exec(QStringLiteral("UPDATE para SET dataazi='%1', datalastanulare='%2'")
                .arg(kMonday.toString(Qt::ISODate), kMonday.addDays(1).toString(Qt::ISODate)));
    // Ana chooses quantities and reads Romanian; John reads English and takes one of each dish.
    const int ana = db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("parola-ana"),
                                 QString(), QStringLiteral("cardmcant,limba"), QStringLiteral("'D','RO'"));
    db.addHolder(QStringLiteral("Smith John"), QStringLiteral("john"), QStringLiteral("parola-john"), QString(),
                 QStringLiteral("cardmcant,limba"), QStringLiteral("'N','EN'"));
    // A line on kEarlier, tagged with kFixture in remark so storedLines and reset pass over it.
    db.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret,cant,remark) VALUES "
                           "('%1',%2,'M9','Friptura',21.00,1,'%3')")
                .arg(kEarlier.toString(Qt::ISODate))
                .arg(ana)
                .arg(kFixture));

    // Chosen before the config is written so web/port and web/baseUrl name the same port.
    m_port = freePort();
    m_config = m_dir.filePath(QStringLiteral("web.ini"));
    {
        // Scoped so the settings are synced, checked and closed before the file's permissions
        // change and the server reads it.
        QSettings ini(m_config, QSettings::IniFormat);
        const DbSettings s = db.settings();
        ini.setValue(QStringLiteral("orderdb/host"), s.host);
        ini.setValue(QStringLiteral("orderdb/port"), s.port);
        ini.setValue(QStringLiteral("orderdb/database"), s.database);
        ini.setValue(QStringLiteral("orderdb/user"), s.user);
        ini.setValue(QStringLiteral("orderdb/password"), s.password);
        ini.setValue(QStringLiteral("site/code"), QStringLiteral("vesta1"));
        ini.setValue(QStringLiteral("paths/workdir"), m_dir.filePath(QStringLiteral("work")));
        ini.setValue(QStringLiteral("web/listen"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("web/port"), m_port);
        ini.setValue(QStringLiteral("web/baseUrl"), QStringLiteral("http://127.0.0.1:%1").arg(m_port));
        ini.sync();
        QCOMPARE(ini.status(), QSettings::NoError);
    }
    // Owner-only, since the file holds the database password.
    QFile::setPermissions(m_config, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    m_server.setProcessChannelMode(QProcess::ForwardedChannels);
    m_server.start(QStringLiteral(PRANDIX_WEB_EXE), {QStringLiteral("--config"), m_config});
    QVERIFY2(m_server.waitForStarted(10000), qPrintable(m_server.errorString()));
    // Up once it accepts a connection.
    const QDeadlineTimer deadline(30000);
    for (;;) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        if (probe.waitForConnected(500))
            break;
        QVERIFY2(m_server.state() == QProcess::Running, "prandix-web ended at its start");
        QVERIFY2(!deadline.hasExpired(), "prandix-web did not listen within 30 s");
        QTest::qWait(100);
    }
}

void tst_webbrowser::cleanupTestCase()
{
    // Asks the server to end first, kills it after 10 s, then waits up to 3 s more.
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(10000)) {
            m_server.kill();
            m_server.waitForFinished(3000);
        }
    }
    m_db.reset();
}

void tst_webbrowser::browser()
{
    // The script learns the server's URL, the config path and this program's own path, which it
    // calls back with --core.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PRANDIX_WEB_URL"), QStringLiteral("http://127.0.0.1:%1").arg(m_port));
    env.insert(QStringLiteral("PRANDIX_WEB_CONFIG"), m_config);
    env.insert(QStringLiteral("PRANDIX_WEB_CORE"), QCoreApplication::applicationFilePath());
    QProcess script;
    script.setProcessEnvironment(env);
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PRANDIX_BROWSER_SCRIPT)});
    QVERIFY2(script.waitForStarted(10000), qPrintable(script.errorString()));
    // 240000 ms is the 4 minutes; the case passes only on a normal exit with code 0 and the server
    // still running.
    QVERIFY2(script.waitForFinished(240000), "the browser cases did not end within 4 minutes");
    QCOMPARE(script.exitStatus(), QProcess::NormalExit);
    QCOMPARE(script.exitCode(), 0);
    QVERIFY2(m_server.state() == QProcess::Running, "prandix-web ended during the browser cases");
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Call backs are answered before the browser check and without QTest, needing only the config
    // file.
    if (args.value(1) == QLatin1String("--core"))
        return core(args.mid(2));
    // Only a machine without the browser or its driver skips; the test command installs both.
    for (const char *program : {"/usr/bin/chromium", "/usr/bin/chromedriver"}) {
        if (!QFile::exists(QLatin1String(program))) {
            QTextStream(stdout) << "SKIP: " << program << " is missing\n";
            // 77 is the exit code that Automake-style test harnesses count as skipped.
            return 77;
        }
    }
    tst_webbrowser test;
    // The original arguments go to QTest, so its usual command-line options still apply.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webbrowser.moc"
