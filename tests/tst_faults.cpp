// Faults between the program and its servers, driven through the real forms: a connection broken at
// each statement of a tap by a proxy of ours, the server killed and started again before and during
// a tap, during the daily lists and during the payroll export, and a working folder that is full
// or read-only. Each case checks what the person is told and that nothing is lost or doubled.
#include "app/TForm1.h"
#include "card/Tzicard.h"
#include "data/HolderLookup.h"
#include "order/Torder.h"
#include "reports/Trapoarte.h"
#include "support/FaultProxy.h"
#include "support/PdfTools.h"
#include "support/PrivateServer.h"
#include "support/ReportRecorders.h"
#include "support/ReportsFormRig.h"
#include "support/Scripted.h"
#include "support/TestDb.h"
#include "ui/TileGrid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <thread>

namespace {

const QDate kDay(2026, 12, 2); // a Wednesday
const QString kNotSaved = QStringLiteral("Comanda NU a fost salvata.");
const QString kUnknown = QStringLiteral("Legatura cu serverul s-a intrerupt in timpul salvarii.");
// Read timeout of the taps that follow a server's crash and restart.
const int kRestartTimeoutSeconds = 20;
// Command types the proxy sees at the end of a job: a prepared statement let go, the quit.
const int kStmtClose = 25;
const int kQuit = 1;
const int kStmtPrepare = 22;
const int kStmtExecute = 23;
const int kStmtReset = 26;

// One holder, one day of offer and that day open.
void seed(const TestDb &db)
{
    db.exec(QStringLiteral("INSERT INTO cards (row_id,nume,marca,firma,snume,spass) VALUES (1,'Pop Ana','101','Vesta','ana','x')"));
    db.exec(QStringLiteral("INSERT INTO pozoferta (data,grupa,codart,denu,denu2,pret) VALUES "
                           "('2026-12-02','F2','M1','Snitel','Schnitzel',12.00)"));
    db.exec(QStringLiteral("UPDATE para SET dataazi='2026-11-30', datalastanulare='2026-12-01'"));
}

// The order form of holder 1, its connection through the proxy (a 1 s read timeout unless told).
struct TapRig {
    TestDb &db;
    FaultProxy proxy;
    LoginContext ctx;
    ScriptedDialogs dialogs;
    SystemClock clock;
    Settings settings;
    std::unique_ptr<Torder> form;

    TapRig(TestDb &database, int serverPort, int timeoutSeconds = 1) : db(database), proxy(serverPort)
    {
        settings = db.programSettings();
        settings.orderDb.port = proxy.port();
        settings.orderDb.timeoutSeconds = timeoutSeconds;
        ctx.serverHost = settings.orderDb.host;
        ctx.databaseName = settings.orderDb.database;
        ctx.siteCode = QStringLiteral("vesta1");
        ctx.holderId = 1;
        ctx.holderName = QStringLiteral("Pop Ana");
        ctx.subsidyFlag = QStringLiteral("D");
        ctx.quantityChoice = QStringLiteral("N");
        form = std::make_unique<Torder>(ctx, settings, Platform{&dialogs, &clock});
        form->FormCreate();
        form->show();
        form->FormShow();
        form->FormActivate();
        form->selectDay(3);
    }
    void tap() { emit form->grids[2]->tileClicked(0); }
    // "Sterg" for the selected line (the last one, selected after every change).
    void deleteLine() { QTest::mouseClick(form->Button7, Qt::LeftButton); }
    int stored() const { return db.value(QStringLiteral("SELECT COUNT(*) FROM pozorder WHERE sters='N'")).toInt(); }
};

// A tap that met a fault (STEP +1: a dish added, -1: a line deleted): the change is stored once and
// shown, or not stored and the holder told to tap again (or, with the server away, told to look at
// the list); the list then shows the truth.
void checkTap(TapRig &rig, int before, const QString &where, bool serverAway = false, int step = 1)
{
    const int after = rig.stored();
    const QStringList errors = rig.dialogs.texts(QStringLiteral("error"));
    const QString seen = where + QStringLiteral(": stored %1 -> %2, boxes: ").arg(before).arg(after)
                         + errors.join(QStringLiteral(" | "));
    QVERIFY2(after == before || after == before + step, qPrintable(seen));
    if (after == before + step) {
        QVERIFY2(errors.isEmpty() || (serverAway && errors.first().startsWith(kUnknown)), qPrintable(seen));
    } else {
        QVERIFY2(errors.size() == 1, qPrintable(seen));
        QVERIFY2(errors.first().startsWith(kNotSaved) || (serverAway && errors.first().startsWith(kUnknown)),
                 qPrintable(seen));
        QVERIFY2(errors.first().contains(QLatin1String("Detaliu / detail: ")), qPrintable(seen));
    }
}

// The list shows what is stored, and the next tap is saved, within 5 s.
void checkRecovered(TapRig &rig, const QString &where)
{
    QTRY_COMPARE_WITH_TIMEOUT(rig.form->DBGrid1->rowCount(), rig.stored(), 5000);
    rig.dialogs.shown.clear();
    const int before = rig.stored();
    QElapsedTimer t;
    t.start();
    while (rig.stored() == before && t.elapsed() < 5000) {
        rig.dialogs.shown.clear();
        rig.tap();
        if (rig.stored() == before)
            QTest::qWait(200);
    }
    QVERIFY2(rig.stored() == before + 1, qPrintable(where + QStringLiteral(": the next tap was not saved within 5 s")));
    QVERIFY2(rig.dialogs.texts(QStringLiteral("error")).isEmpty(), qPrintable(where));
    QCOMPARE(rig.form->DBGrid1->rowCount(), rig.stored());
}

// How many commands a tap sends once its statements are prepared.
int commandsOfATap(TapRig &rig)
{
    rig.tap();
    rig.proxy.count();
    rig.tap();
    return rig.proxy.commands();
}

bool mountTmpfs(const QString &dir, const QString &options, QString &why)
{
    QProcess p;
    p.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), options,
                                      QStringLiteral("tmpfs"), dir});
    if (!p.waitForFinished(10000) || p.exitCode() != 0) {
        why = QStringLiteral("cannot mount a small tmpfs here (needs root): ") + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

void unmount(const QString &dir)
{
    QProcess::execute(QStringLiteral("umount"), {dir});
}

// Fills the file system of DIR to the last byte (dd stops at "No space left on device").
void fill(const QString &dir)
{
    QProcess::execute(QStringLiteral("dd"), {QStringLiteral("if=/dev/zero"),
                                             QStringLiteral("of=") + QDir(dir).filePath(QStringLiteral("filler")),
                                             QStringLiteral("bs=4k"), QStringLiteral("status=none")});
}

// Every file in DIR is whole: a PDF ends with its trailer, a CSV with its line end.
QString halfWritten(const QString &dir)
{
    QStringList bad;
    for (const QFileInfo &f : QDir(dir).entryInfoList(QDir::Files)) {
        if (f.fileName() == QLatin1String("filler"))
            continue;
        QFile file(f.filePath());
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        const bool whole = f.suffix() == QLatin1String("pdf") ? bytes.trimmed().endsWith("%%EOF")
                          : f.suffix() == QLatin1String("csv") ? bytes.endsWith("\r\n")
                                                                : false;
        if (!whole)
            bad << f.fileName();
    }
    return bad.join(QLatin1Char(' '));
}

// What each file in DIR says: a PDF's text, a CSV's bytes.
QMap<QString, QByteArray> contents(const QString &dir)
{
    QMap<QString, QByteArray> all;
    for (const QFileInfo &f : QDir(dir).entryInfoList(QDir::Files)) {
        if (f.suffix() == QLatin1String("pdf")) {
            all.insert(f.fileName(), pdftools::text(f.filePath()).toUtf8());
        } else {
            QFile file(f.filePath());
            file.open(QIODevice::ReadOnly);
            all.insert(f.fileName(), file.readAll());
        }
    }
    return all;
}

// The reports form with its connection through PORT, mail recorded, nothing mailed when a list fails.
struct ReportsRig : ReportsFormRig {
    ReportsRig(const TestDb &db, int port)
        : ReportsFormRig(db, QDateTime(QDate(2026, 12, 1), QTime(11, 0)), QStringLiteral("quesk"), [port](Settings &s) {
            s.orderDb.port = port;
            s.orderDb.timeoutSeconds = kRestartTimeoutSeconds;
            s.mail.from = QStringLiteral("no-reply@canteen.test");
            s.mail.distributionList = QStringLiteral("orders@caterer.test");
            s.exportRecipients = QStringLiteral("hr@customer.test");
            s.listsMailTheRest = false;
        })
    {
        QDir().mkpath(settings.workDir);
        form->show();
        form->dt1->setDate(kDay);
        form->DateTimePicker3->setDate(kDay.addDays(-2));
        form->DateTimePicker4->setDate(kDay.addDays(2));
        form->CheckBox9->setChecked(true);
    }
    QString dir() const { return settings.workDir; }
    bool done() const
    {
        const QStringList told = dialogs.texts(QStringLiteral("information"));
        return std::any_of(told.cbegin(), told.cend(),
                           [](const QString &t) { return t.startsWith(QLatin1String("Gata !")); });
    }
};

QString shownText(const ScriptedDialogs &dialogs)
{
    QStringList all;
    for (const ScriptedDialogs::Shown &s : dialogs.shown)
        all << s.kind + QStringLiteral(": ") + s.text;
    return all.join(QLatin1Char('\n'));
}

void addOrders(const TestDb &db)
{
    db.exec(QStringLiteral("INSERT INTO cards (row_id,nume,marca,firma,snume,spass) VALUES "
                           "(2,'Barbu Ion','102','Vesta','ion','x'),(3,'Coman Dan','103','Delmar','dan','x')"));
    db.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret,cant,sters) VALUES "
                           "('2026-12-02',1,'M1','Snitel',12,1,'N'),('2026-12-02',2,'M1','Snitel',12,2,'N'),"
                           "('2026-12-02',3,'S1','Ciorba',6.5,1,'N'),('2026-12-01',3,'S1','Ciorba',6.5,1,'N')"));
}

} // namespace

class tst_faults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void connectionBrokenAtEachStatementOfATap_data();
    void connectionBrokenAtEachStatementOfATap();
    void aChangeStillRunningOnTheServerIsEndedBeforeTheAnswer();
    void serverKilledBeforeATap();
    void serverKilledDuringATap();
    void serverAwayAtLoginAndAtTheCardReader();
    void serverKilledDuringTheListsAndTheExport_data();
    void serverKilledDuringTheListsAndTheExport();
    void workingFolderFullOrReadOnly_data();
    void workingFolderFullOrReadOnly();
};

void tst_faults::connectionBrokenAtEachStatementOfATap_data()
{
    QTest::addColumn<int>("faultNumber");
    QTest::addColumn<bool>("deleting");
    const QList<std::pair<const char *, FaultProxy::Fault>> faults{
        {"cut before the statement", FaultProxy::Fault::CutBefore},
        {"cut after the statement", FaultProxy::Fault::CutAfter},
        {"stalled past the read timeout", FaultProxy::Fault::Stall},
        {"reset after the statement", FaultProxy::Fault::Reset}};
    for (const auto &[name, fault] : faults) {
        QTest::addRow("%s, adding a dish", name) << int(fault) << false;
        QTest::addRow("%s, deleting a line", name) << int(fault) << true;
    }
}

void tst_faults::connectionBrokenAtEachStatementOfATap()
{
    QFETCH(int, faultNumber);
    QFETCH(bool, deleting);
    const auto fault = FaultProxy::Fault(faultNumber);
    TestDb db(QStringLiteral("faults_tap"));
    seed(db);
    TapRig rig(db, TestDb::server().port);
    rig.proxy.setStallMs(2500);
    int commands = commandsOfATap(rig);
    if (deleting) {
        rig.deleteLine();
        rig.proxy.count();
        rig.deleteLine();
        commands = rig.proxy.commands();
        QCOMPARE(rig.stored(), 0);
    }
    QVERIFY2(commands >= 4, qPrintable(QString::number(commands)));
    for (int at = 0; at < commands; ++at) {
        const QString where = QStringLiteral("%1 at command %2 of %3").arg(QLatin1String(QTest::currentDataTag())).arg(at).arg(commands);
        if (deleting && rig.stored() == 0)
            rig.tap();
        rig.dialogs.shown.clear();
        const int before = rig.stored();
        rig.proxy.arm(fault, at);
        if (deleting)
            rig.deleteLine();
        else
            rig.tap();
        QVERIFY2(rig.proxy.fired(), qPrintable(where));
        checkTap(rig, before, where, false, deleting ? -1 : 1);
        checkRecovered(rig, where);
    }
}

// The tap's INSERT waits on the server (another session holds the rows) for longer than the read
// timeout: the holder must not be told "not saved" while the INSERT may still go through later, so
// the waiting statement is ended on the server before the lines are read to decide.
void tst_faults::aChangeStillRunningOnTheServerIsEndedBeforeTheAnswer()
{
    TestDb db(QStringLiteral("faults_waiting"));
    seed(db);
    TapRig rig(db, TestDb::server().port);
    rig.tap();
    QCOMPARE(rig.stored(), 1);

    QSqlDatabase blocker = QSqlDatabase::cloneDatabase(db.admin(), QStringLiteral("faults.blocker"));
    QVERIFY(blocker.open());
    {
        QSqlQuery hold(blocker);
        QVERIFY(hold.exec(QStringLiteral("BEGIN")));
        QVERIFY(hold.exec(QStringLiteral("SELECT * FROM pozorder FOR UPDATE")));
        rig.dialogs.shown.clear();
        rig.tap();
        const QStringList errors = rig.dialogs.texts(QStringLiteral("error"));
        QVERIFY2(errors.size() == 1 && errors.first().startsWith(kNotSaved), qPrintable(shownText(rig.dialogs)));
        QVERIFY(hold.exec(QStringLiteral("COMMIT")));
    }
    blocker.close();
    QTest::qWait(1000);
    QCOMPARE(rig.stored(), 1); // the INSERT that waited never came through
    checkRecovered(rig, QStringLiteral("rows free again"));
}

void tst_faults::serverKilledBeforeATap()
{
    PrivateServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    TestDb db(QStringLiteral("faults_before"), server.settings());
    seed(db);
    // A server just started after a crash may answer its first statements slowly.
    TapRig rig(db, server.port(), kRestartTimeoutSeconds);
    rig.tap();
    QCOMPARE(rig.stored(), 1);

    // Killed and back before the tap: the tap is saved as usual.
    server.crash();
    QVERIFY2(server.start(), qPrintable(server.error()));
    db.reconnect();
    rig.dialogs.shown.clear();
    rig.tap();
    QCOMPARE(rig.stored(), 2);
    QVERIFY(rig.dialogs.shown.isEmpty());
    QCOMPARE(rig.form->DBGrid1->rowCount(), 2);

    // Killed and still away: not saved, tap again; saved once the server is back.
    server.crash();
    rig.dialogs.shown.clear();
    rig.tap();
    const QStringList errors = rig.dialogs.texts(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(kNotSaved), qPrintable(errors.first()));
    QVERIFY2(!errors.first().startsWith(QLatin1String("QMYSQL")), qPrintable(errors.first()));
    QVERIFY2(server.start(), qPrintable(server.error()));
    db.reconnect();
    QCOMPARE(rig.stored(), 2);
    checkRecovered(rig, QStringLiteral("server back"));
}

void tst_faults::serverKilledDuringATap()
{
    PrivateServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    TestDb db(QStringLiteral("faults_during"), server.settings());
    seed(db);
    TapRig rig(db, server.port(), kRestartTimeoutSeconds);
    const int commands = commandsOfATap(rig);
    for (int at = 0; at < commands; ++at) {
        const QString where = QStringLiteral("killed at command %1 of %2").arg(at).arg(commands);
        rig.dialogs.shown.clear();
        const int before = rig.stored();
        const qint64 pid = server.pid();
        rig.proxy.arm(FaultProxy::Fault::Hook, at, [pid] {
            ::kill(pid_t(pid), SIGKILL);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        rig.tap();
        QVERIFY2(rig.proxy.fired(), qPrintable(where));
        QVERIFY2(server.start(), qPrintable(server.error()));
        db.reconnect();
        checkTap(rig, before, where, true);
        checkRecovered(rig, where);
    }
}

// Holders who log in or present their card while the server is away are told so in Romanian and
// English, with the driver's text only as the detail; once it is back the same step works.
void tst_faults::serverAwayAtLoginAndAtTheCardReader()
{
    PrivateServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    TestDb db(QStringLiteral("faults_away"), server.settings());
    seed(db);
    db.exec(QStringLiteral("UPDATE cards SET codcard='4711', spass='1' WHERE row_id=1"));
    Settings settings = db.programSettings();
    settings.orderDb.timeoutSeconds = 2;
    LoginContext ctx;
    ctx.serverHost = settings.orderDb.host;
    ctx.databaseName = settings.orderDb.database;
    ScriptedDialogs dialogs;
    SystemClock clock;
    QStringList opened;

    TForm1 login(ctx, settings, Platform{&dialogs, &clock});
    LoginRoutes routes;
    routes.showOrder = [&] { opened << QStringLiteral("order:%1").arg(ctx.holderId); };
    login.setRoutes(routes);
    login.FormCreate();
    OrderConnection kioskDb(QStringLiteral("faults.kiosk"), settings.orderDb);
    Tzicard kiosk(ctx, settings, Platform{&dialogs, &clock});
    kiosk.FormCreate();
    KioskRoutes kioskRoutes;
    kioskRoutes.lookup = [&](const QString &code) { return holders::byCard(kioskDb, code); };
    kioskRoutes.showOrder = [&] { opened << QStringLiteral("order:%1").arg(ctx.holderId); };
    kiosk.setRoutes(kioskRoutes);

    const QList<std::pair<QString, std::function<void()>>> steps{
        {QStringLiteral("login"),
         [&] {
             login.Edit1->setText(QStringLiteral("ana"));
             login.Edit2->setText(QStringLiteral("1"));
             QTest::mouseClick(login.Button1, Qt::LeftButton);
         }},
        {QStringLiteral("card"),
         [&] {
             kiosk.Edit1->setFocus();
             QTest::keyClicks(kiosk.Edit1, QStringLiteral("4711"));
             QTest::keyClick(kiosk.Edit1, Qt::Key_Return);
         }},
    };
    for (const auto &[what, step] : steps) {
        server.crash();
        dialogs.shown.clear();
        opened.clear();
        step();
        const QStringList errors = dialogs.texts(QStringLiteral("error"));
        QVERIFY2(errors.size() == 1, qPrintable(what + QLatin1Char(':') + shownText(dialogs)));
        QVERIFY2(errors.first().startsWith(QLatin1String("Legatura cu serverul nu functioneaza acum")), qPrintable(errors.first()));
        QVERIFY2(errors.first().contains(QLatin1String("The server cannot be reached right now")), qPrintable(errors.first()));
        QVERIFY2(errors.first().contains(QLatin1String("Detaliu / detail: ")), qPrintable(errors.first()));
        QVERIFY(opened.isEmpty());

        QVERIFY2(server.start(), qPrintable(server.error()));
        dialogs.shown.clear();
        step();
        QVERIFY2(dialogs.texts(QStringLiteral("error")).isEmpty(), qPrintable(what + QLatin1Char(':') + shownText(dialogs)));
        QCOMPARE(opened, QStringList{QStringLiteral("order:1")});
    }
}

void tst_faults::serverKilledDuringTheListsAndTheExport_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<int>("share");      // where the kill falls, in % of the job's commands up to its last statement
    QTest::addColumn<bool>("completes"); // the kill comes after the last statement that matters
    for (const char *job : {"lists", "export"}) {
        for (int share : {10, 50, 90})
            QTest::addRow("%s, at %d%%", job, share) << QString::fromLatin1(job) << share << false;
    }
    // The export gives its lock back last: its files are complete by then, and the server lets the
    // lock go with the session it ends.
    QTest::newRow("export, while it gives its lock back") << QStringLiteral("export") << -1 << true;
}

void tst_faults::serverKilledDuringTheListsAndTheExport()
{
    QFETCH(QString, job);
    QFETCH(int, share);
    QFETCH(bool, completes);
    PrivateServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    TestDb db(QStringLiteral("faults_jobs"), server.settings());
    seed(db);
    addOrders(db);
    FaultProxy proxy(server.port());
    ReportsRig rig(db, proxy.port());
    QPushButton *button = job == QLatin1String("lists") ? rig.form->Button10 : rig.form->Button16;
    const QStringList files = job == QLatin1String("lists")
                                  ? QStringList{QStringLiteral("total.pdf"), QStringLiteral("total_pefirme.pdf"), QStringLiteral("cinece.pdf")}
                                  : QStringList{QStringLiteral("hr_cinecandce.csv"), QStringLiteral("hr_totalompezi.csv"),
                                                QStringLiteral("hr_totalpeom.csv")};

    // The job's statements, then its prepared statements let go and the quits: nothing there can
    // fail it. The lease's own connection ends beside the job's, so the order of those last
    // commands varies from run to run; the statements before them do not.
    const auto statementsOf = [](const QList<int> &all) {
        int n = int(all.size());
        while (n > 0 && (all.at(n - 1) == kStmtClose || all.at(n - 1) == kQuit))
            --n;
        return n;
    };
    // A first run makes the work tables; every later run sends the same statements (the second and
    // third show it), so the killed run's are known before it starts.
    QList<int> types;
    for (int run = 0; run < 3; ++run) {
        rig.dialogs.shown.clear();
        proxy.count();
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY2(rig.done(), qPrintable(shownText(rig.dialogs)));
        // The last commands (statements let go, the quit) reach the proxy after the click returns.
        QTRY_VERIFY_WITH_TIMEOUT(!proxy.commandTypes().isEmpty() && proxy.commandTypes().last() == kQuit, 10000);
        proxy.waitQuiet();
        const QList<int> now = proxy.commandTypes();
        if (run == 2)
            QCOMPARE(now.mid(0, statementsOf(now)), types.mid(0, statementsOf(types)));
        types = now;
    }
    const int statements = statementsOf(types);
    QVERIFY2(statements > 3 && statements < types.size(), qPrintable(QString::number(statements)));
    // The lock is given back by the last statement prepared, once the files are complete.
    const int unlock = int(types.lastIndexOf(kStmtPrepare, statements - 1));
    if (completes)
        QCOMPARE(types.mid(unlock, statements - unlock), (QList<int>{kStmtPrepare, kStmtReset, kStmtExecute}));
    const int at = completes ? unlock : statements * share / 100;

    // A changed order line tells this run's files from the earlier run's.
    const QMap<QString, QByteArray> earlier = contents(rig.dir());
    QStringList all = files;
    all.sort();
    QCOMPARE(earlier.keys(), all);
    db.exec(QStringLiteral("UPDATE pozorder SET denu='Snitel mare', pret=13 WHERE ridadr=2 AND data='2026-12-02'"));

    const qint64 pid = server.pid();
    rig.dialogs.shown.clear();
    rig.mail.sent.clear();
    proxy.arm(FaultProxy::Fault::Hook, at, [pid] {
        ::kill(pid_t(pid), SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(proxy.fired());
    const QString seen = QStringLiteral("killed at command %1 of %2: ").arg(at).arg(types.size()) + shownText(rig.dialogs);
    if (completes) {
        QVERIFY2(rig.done(), qPrintable(seen));
        QVERIFY2(rig.dialogs.texts(QStringLiteral("error")).isEmpty(), qPrintable(seen));
        QCOMPARE(rig.mail.sent.size(), 1);
    } else {
        QVERIFY2(!rig.done(), qPrintable(seen));
        QVERIFY2(rig.dialogs.texts(QStringLiteral("error")).size() == 1, qPrintable(seen));
        QVERIFY(rig.mail.sent.isEmpty());
    }
    QCOMPARE(halfWritten(rig.dir()), QString());
    const QMap<QString, QByteArray> left = contents(rig.dir());
    rig.mail.sent.clear();

    // Back: the same button works without restarting anything.
    QVERIFY2(server.start(), qPrintable(server.error()));
    rig.dialogs.shown.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY2(rig.done(), qPrintable(rig.dialogs.texts(QStringLiteral("error")).join(QLatin1Char('\n'))));
    QCOMPARE(rig.mail.sent.size(), 1);
    for (const QString &f : files)
        QVERIFY2(QFile::exists(QDir(rig.dir()).filePath(f)), qPrintable(f));
    QCOMPARE(halfWritten(rig.dir()), QString());
    const QMap<QString, QByteArray> current = contents(rig.dir());
    for (const QString &f : files)
        QVERIFY2(current.value(f) != earlier.value(f), qPrintable(f + QStringLiteral(": the changed line does not show")));

    // What the killed run left: each file whole and this run's, or the earlier run's as it was. The
    // export never leaves an earlier file beside one of its own: all earlier (it stopped before it
    // began) or none.
    if (completes) {
        QCOMPARE(left, current);
    } else if (left != earlier) {
        for (auto it = left.cbegin(); it != left.cend(); ++it) {
            const bool fromThisRun = it.value() == current.value(it.key());
            const bool earlierKept = job == QLatin1String("lists") && it.value() == earlier.value(it.key());
            QVERIFY2(fromThisRun || earlierKept, qPrintable(it.key()));
        }
    }
}

void tst_faults::workingFolderFullOrReadOnly_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<bool>("full");
    for (const char *job : {"lists", "export"}) {
        QTest::addRow("%s, folder full", job) << QString::fromLatin1(job) << true;
        QTest::addRow("%s, folder read-only", job) << QString::fromLatin1(job) << false;
    }
}

void tst_faults::workingFolderFullOrReadOnly()
{
    QFETCH(QString, job);
    QFETCH(bool, full);
    TestDb db(QStringLiteral("faults_folder"));
    seed(db);
    addOrders(db);
    ReportsRig rig(db, db.settings().port);
    QString why;
    if (!mountTmpfs(rig.dir(), full ? QStringLiteral("size=256k") : QStringLiteral("ro,size=256k"), why))
        QSKIP(qPrintable(why));
    const auto unmountLater = qScopeGuard([&] { unmount(rig.dir()); });
    if (full)
        fill(rig.dir());
    QPushButton *button = job == QLatin1String("lists") ? rig.form->Button10 : rig.form->Button16;

    QTest::mouseClick(button, Qt::LeftButton);
    const QStringList errors = rig.dialogs.texts(QStringLiteral("error"));
    QVERIFY2(errors.size() == 1, qPrintable(shownText(rig.dialogs) + halfWritten(rig.dir())));
    const QString cause = full ? QStringLiteral("No space left on device") : QStringLiteral("Read-only file system");
    QVERIFY2(errors.first().contains(cause), qPrintable(errors.first()));
    QVERIFY(!rig.done());
    QVERIFY(rig.mail.sent.isEmpty());
    QCOMPARE(halfWritten(rig.dir()), QString());

    // Room again: the same button works.
    if (full)
        QFile::remove(QDir(rig.dir()).filePath(QStringLiteral("filler")));
    else
        QCOMPARE(QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,rw"), rig.dir()}), 0);
    rig.dialogs.shown.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY2(rig.done(), qPrintable(rig.dialogs.texts(QStringLiteral("error")).join(QLatin1Char('\n'))));
    QCOMPARE(rig.mail.sent.size(), 1);
    QCOMPARE(halfWritten(rig.dir()), QString());
}

QTEST_MAIN(tst_faults)
#include "tst_faults.moc"
