/*
 * Tests the lists command, mostly by running it as a separate program through CommandRig against a
 * shared test database that holds orders for kDay, with a local SmtpTestServer recording each mail
 * that arrives. Each of these tests writes a settings file with writeSettings and runs the program
 * with --config plus --date or --check. It then compares the exit code, the stdout and stderr
 * text, and the mails the server received. nextWorkingDayByDefault instead calls runListsCommand
 * in-process with a FixedClock and a RecordingMailSender, so that the default date can be pinned.
 * The exit codes checked are 0 for success, 1 for errors, bad arguments or findings, 2 for a day
 * without lists and 3 for a list that could not be written.
 */
#include "context/Settings.h"
#include "cli/ListsCommand.h"
#include "support/CommandRig.h"
#include "support/DailyListsFixture.h"
#include "support/PdfTools.h"
#include "support/ReportRecorders.h"
#include "support/Scripted.h"
#include "support/SmtpTestServer.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

// The day initTestCase fills with orders in m_db; the tests pass it as 02.12.2026 and use
// 03.12.2026 as a day with nothing in it.
const QDate kDay(2026, 12, 2);

// The command's settings file: the site, the mail account MAIL and whether the rest of the lists
// is mailed too.
QString writeSettings(CommandRig &cmd, const MailSettings &mail, bool mailTheRest = true)
{
    cmd.set(QStringLiteral("site/code"), QStringLiteral("vesta1"));
    cmd.setMail(mail);
    cmd.set(QStringLiteral("lists/mailTheRest"), mailTheRest);
    // The returned path is what the tests pass after --config.
    return cmd.ini();
}

// The program with ARGUMENTS, without a settings file of the test's.
CommandRun run(const QStringList &arguments)
{
    // Built without a test database, so it suits only runs that are expected to fail on their
    // arguments.
    return CommandRig(QStringLiteral(PRANDIX_LISTS_EXE)).run(arguments);
}

} // namespace

// Private slots run in declaration order, and initTestCase runs before all of them, which fills
// m_db for the tests that share it.
class tst_listscommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void writesAndMailsTheLists();
    void dayWithoutOrders();
    void mailRefused();
    void listThatCannotBeWritten_data();
    void listThatCannotBeWritten();
    void badArguments_data();
    void badArguments();
    void nextWorkingDayByDefault();
    void settingsCheck_data();
    void settingsCheck();

private:
    // Created once in initTestCase and kept until the test object is destroyed; badArguments and
    // nextWorkingDayByDefault do not use it.
    std::unique_ptr<TestDb> m_db;
};

void tst_listscommand::initTestCase()
{
    m_db = std::make_unique<TestDb>(QStringLiteral("listscmd"));
    insertListsDay(*m_db, kDay);
}

void tst_listscommand::writesAndMailsTheLists()
{
    SmtpTestServer server;
    CommandRig cmd(QStringLiteral(PRANDIX_LISTS_EXE), *m_db);
    const QString ini = writeSettings(cmd, server.settings());
    // The date is given as dd.MM.yyyy here, while dayWithoutOrders passes yyyy-MM-dd, so both
    // forms are expected to parse.
    const CommandRun r = cmd.run({QStringLiteral("--config"), ini, QStringLiteral("--date"), QStringLiteral("02.12.2026")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The expected output is built from this path, so the command's printed paths must match in
    // native separator form.
    const QString work = QDir::toNativeSeparators(cmd.filePath(QStringLiteral("work")));
    // Exact output: the header, one written line per list in the order total, total_pefirme,
    // cinece, then the subject, the recipients and one attached line per list in that same order.
    QCOMPARE(r.out, QStringLiteral("Lists for 02.12.2026\n"
                                   "written: %1/total.pdf\n"
                                   "written: %1/total_pefirme.pdf\n"
                                   "written: %1/cinece.pdf\n"
                                   "sent: Comenzi VESTA 1= Brenivo  ATENTIE 02.12.2026\n"
                                   "to: orders@caterer.test, chef@caterer.test,boss@customer.test\n"
                                   "attached: total.pdf\n"
                                   "attached: total_pefirme.pdf\n"
                                   "attached: cinece.pdf\n")
                        .arg(work));
    QCOMPARE(r.err, QString());
    const QList<QJsonObject> mails = server.received();
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails.first()[QStringLiteral("subject")].toString(),
             QStringLiteral("Comenzi VESTA 1= Brenivo  ATENTIE 02.12.2026"));
    QCOMPARE(mails.first()[QStringLiteral("attachments")].toArray().size(), 3);
    // Checks the PDF's text, not just its existence, for a name from the fixture's orders.
    QVERIFY(pdftools::text(cmd.filePath(QStringLiteral("work/cinece.pdf"))).contains(QLatin1String("Albu Ana")));
}

void tst_listscommand::dayWithoutOrders()
{
    SmtpTestServer server;
    CommandRig cmd(QStringLiteral(PRANDIX_LISTS_EXE), *m_db);
    const QString ini = writeSettings(cmd, server.settings());
    const CommandRun r = cmd.run({QStringLiteral("--config"), ini, QStringLiteral("--date"), QStringLiteral("2026-12-03")});
    // Status 2 means there were no lists for the day, and the message says no mail was sent.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.startsWith(QLatin1String("Nu s-a trimis niciun e-mail: nicio lista pentru data de 03.12.2026")),
             qPrintable(r.err));
    QVERIFY(server.received().isEmpty());
}

void tst_listscommand::mailRefused()
{
    SmtpTestServer server;
    CommandRig cmd(QStringLiteral(PRANDIX_LISTS_EXE), *m_db);
    MailSettings mail = server.settings();
    // A wrong CA file makes certificate verification fail, so the mail step errors with libcurl's
    // code while the lists are already written.
    mail.caFile = SmtpTestServer::wrongCaFile();
    const QString ini = writeSettings(cmd, mail);
    const CommandRun r = cmd.run({QStringLiteral("--config"), ini, QStringLiteral("--date"), QStringLiteral("02.12.2026")});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.startsWith(QLatin1String("error: E-mailul nu a fost trimis (libcurl 60)")), qPrintable(r.err));
    QVERIFY(r.out.contains(QLatin1String("written: ")));
    QVERIFY(!r.out.contains(QLatin1String("sent: ")));
    // The error text must not carry the account's password.
    QVERIFY(!r.err.contains(mail.password));
    QVERIFY(server.received().isEmpty());
}

void tst_listscommand::listThatCannotBeWritten_data()
{
    QTest::addColumn<bool>("mailTheRest");
    QTest::newRow("the rest mailed") << true;
    QTest::newRow("nothing mailed") << false;
}

// A list that cannot be written is an error the scheduler shows (status 3), never a quiet success.
void tst_listscommand::listThatCannotBeWritten()
{
    QFETCH(bool, mailTheRest);
    SmtpTestServer server;
    CommandRig cmd(QStringLiteral(PRANDIX_LISTS_EXE), *m_db);
    const QString ini = writeSettings(cmd, server.settings(), mailTheRest);
    // With a directory at cinece.pdf's path, only that list fails to be written; total.pdf and
    // total_pefirme.pdf can still be written.
    QVERIFY(QDir().mkpath(cmd.filePath(QStringLiteral("work/cinece.pdf")))); // a folder in the file's place
    const CommandRun r = cmd.run({QStringLiteral("--config"), ini, QStringLiteral("--date"), QStringLiteral("02.12.2026")});
    QCOMPARE(r.code, 3);
    QVERIFY2(r.err.startsWith(QLatin1String("error: Liste care nu au putut fi facute (data de 02.12.2026):\n"
                                            "cinece.pdf: nu a putut fi scris: ")),
             qPrintable(r.err));
    QVERIFY(!r.out.contains(QLatin1String("cinece.pdf")));
    // With mailTheRest, the two written lists go out in one mail with two attachments; without it,
    // stderr ends by saying no mail was sent and the server gets nothing.
    if (mailTheRest) {
        QVERIFY(!r.err.contains(QLatin1String("Nu s-a trimis")));
        QVERIFY(r.out.contains(QLatin1String("attached: total.pdf\nattached: total_pefirme.pdf\n")));
        QCOMPARE(server.received().size(), 1);
        QCOMPARE(server.received().first()[QStringLiteral("attachments")].toArray().size(), 2);
    } else {
        QVERIFY(r.err.endsWith(QLatin1String("Nu s-a trimis niciun e-mail.\n")));
        QVERIFY(!r.out.contains(QLatin1String("sent: ")));
        QVERIFY(server.received().isEmpty());
    }
}

void tst_listscommand::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("not a date") << QStringList{QStringLiteral("--date"), QStringLiteral("31.02.2026")}
                                << "error: --date 31.02.2026: not a date";
    QTest::newRow("missing settings file") << QStringList{QStringLiteral("--config"), QStringLiteral("/nonexistent.ini")}
                                           << "error: Settings file not found: /nonexistent.ini";
    // This message has no "error:" prefix, unlike the other two rows.
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--send-now")} << "Unknown option 'send-now'.";
}

void tst_listscommand::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const CommandRun r = run(arguments);
    QCOMPARE(r.code, 1);
    // Only the start is compared, so the message may go on with more text.
    QVERIFY2(r.err.startsWith(error), qPrintable(r.err));
}

void tst_listscommand::nextWorkingDayByDefault()
{
    // Run on a Friday, the command mails Monday's lists.
    TestDb db(QStringLiteral("listscmd_default"));
    // 07.12.2026 is the Monday after Friday 04.12.2026, so orders exist only for the day the
    // default should pick.
    insertListsDay(db, QDate(2026, 12, 7));
    CommandRig cmd(QStringLiteral(PRANDIX_LISTS_EXE), db);
    // No server settings: the RecordingMailSender takes the mail in place of SMTP.
    MailSettings mail;
    mail.from = QStringLiteral("no-reply@canteen.test");
    mail.distributionList = QStringLiteral("orders@caterer.test");
    const QString ini = writeSettings(cmd, mail);
    RecordingMailSender sender;
    FixedClock friday(QDateTime(QDate(2026, 12, 4), QTime(16, 0)));
    QString out;
    QString err;
    QTextStream o(&out);
    QTextStream e(&err);
    // The first argument stands in for the program name, as in argv.
    const int code = runListsCommand({QStringLiteral("prandix-lists"), QStringLiteral("--config"), ini}, o, e, friday,
                                     &sender);
    QVERIFY2(code == 0, qPrintable(err));
    QVERIFY(out.startsWith(QLatin1String("Lists for 07.12.2026\n")));
    QCOMPARE(sender.sent.size(), 1);
    QCOMPARE(sender.sent.first().subject, QStringLiteral("Comenzi VESTA 1= Brenivo  ATENTIE 07.12.2026"));
}

void tst_listscommand::settingsCheck_data()
{
    // KEY set to VALUE (an invalid value removes it) in a file that is otherwise fit to run with.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("finding"); // empty: all is well

    QTest::newRow("all set") << QString() << QVariant() << QString();
    // Each secret gives two rows, one with the key removed and one with its demo value; the
    // expected text starts with Settings::keyName of the key.
    for (const Settings::Secret &s : Settings::secrets()) {
        const QString key = QLatin1String(s.key);
        QTest::addRow("%s not set", s.key) << key << QVariant() << Settings::keyName(key) + QStringLiteral(" is not set");
        QTest::addRow("%s as the demo's", s.key) << key << QVariant(QLatin1String(s.demoValue))
                                                 << Settings::keyName(key) + QStringLiteral(" still has the demo's");
    }
    // The test server's account has a password: the connection is refused too (a second finding).
    QTest::newRow("order database password") << "orderdb/password" << QVariant() << "[orderdb] password is not set";
    QTest::newRow("mail password") << "mail/password" << QVariant() << "[mail] password is not set";
    // Only the prefix is checked because the server's port changes from run to run.
    QTest::newRow("mail login refused") << "mail/password" << QVariant(QStringLiteral("wrong-secret"))
                                        << "[mail] the server 127.0.0.1:";
    // Port 1 is used as a port where nothing is expected to listen; %1 becomes the test database's
    // name.
    QTest::newRow("unreachable order database") << "orderdb/port" << QVariant(1)
                                                << "[orderdb] the order database %1 on 127.0.0.1:1 cannot be reached";
    // FILE is replaced by the settings file's own path, so the working folder would sit under a
    // regular file.
    QTest::newRow("working folder under a file") << "paths/workdir" << QVariant(QStringLiteral("FILE/work"))
                                                 << "[paths] workdir ";
}

void tst_listscommand::settingsCheck()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, finding);

    SmtpTestServer server;
    CommandRig cmd(QStringLiteral(PRANDIX_LISTS_EXE), *m_db);
    const QString ini = writeSettings(cmd, server.settings());
    {
        QSettings edit(ini, QSettings::IniFormat);
        // Gives the access keys site-specific values so the all-set row is fit to run; the row's
        // own key is applied afterwards and overrides one of these where it matches.
        const QStringList keys{"access/reportsPassword1", "access/reportsPassword2", "access/personnelPassword",
                               "access/terminalUser", "access/operatorCode", "access/reportsCode1",
                               "access/reportsCode2"};
        for (const QString &k : keys)
            edit.setValue(k, QStringLiteral("site-own-%1").arg(k.section(QLatin1Char('/'), 1)));
        if (!key.isEmpty()) {
            if (!value.isValid())
                edit.remove(key);
            else
                edit.setValue(key, value.toString().replace(QLatin1String("FILE"), ini));
        }
    }
    const CommandRun r = cmd.run({QStringLiteral("--check"), QStringLiteral("--config"), ini});
    // Findings are reported on stdout with exit code 1; stderr stays empty in every row.
    QCOMPARE(r.err, QString());
    if (finding.isEmpty()) {
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.endsWith(QLatin1String("all is well\n")), qPrintable(r.out));
        QVERIFY(server.received().isEmpty()); // the mail check logs in and sends nothing
        return;
    }
    QCOMPARE(r.code, 1);
    const QString expected = finding.contains(QLatin1String("%1")) ? finding.arg(m_db->settings().database) : finding;
    QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The settings file, a line per finding, the count.
    QVERIFY2(lines.size() >= 3, qPrintable(r.out));
    QVERIFY2(lines.at(1).startsWith(expected), qPrintable(r.out));
    // For orderdb/password, count is 2, so four lines are expected, the last being "2 findings";
    // every other row gives three lines ending in "1 finding".
    const int count = key == QLatin1String("orderdb/password") ? 2 : 1;
    QCOMPARE(lines.size(), count + 2);
    QCOMPARE(lines.last(), count == 1 ? QStringLiteral("1 finding") : QStringLiteral("%1 findings").arg(count));
    if (count == 2)
        QVERIFY2(lines.at(2).startsWith(QLatin1String("[orderdb] the order database")), qPrintable(r.out));
}

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(tst_listscommand)
#include "tst_listscommand.moc"
