#include "mail/SmtpSender.h"
#include "cli/ListsCommand.h"
#include "data/JobLock.h"
#include "reports/Trapoarte.h"
#include "support/CommandRig.h"
#include "support/FaultProxy.h"
#include "support/ReportRecorders.h"
#include "support/ReportsFormRig.h"
#include "support/Scripted.h"
#include "support/SmtpTestServer.h"
#include "support/TestDb.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>

#include <atomic>
#include <optional>
#include <thread>

namespace {

const QDate kFrom(2026, 11, 30); // Monday
const QDate kTo(2026, 12, 4);    // Friday
const QDateTime kNow(QDate(2026, 12, 7), QTime(9, 0));
const QString kLines = QStringLiteral("hr_cinecandce.csv");
const QString kDays = QStringLiteral("hr_totalompezi.csv");
const QString kEmployees = QStringLiteral("hr_totalpeom.csv");

// A week of orders for the export:
// - Albu Ana (marca 101; her label number marka A7 is not the payroll number) has two lines on
//   01.12 (32.5: over the budget) and one on 02.12 (9.5), and a deleted line;
// - holder 12345 (a row_id past 9999), marca 10500, with a quote, a ";" and a comma-below Ș in the
//   name, orders half portions from the web shop: 0.5 x 12.99 = 6.495 and 0.5 x 21.65 = 10.825;
// - a line of holder 9999, who is not in cards, with a dish name the code page cannot hold;
// - Barbu Ion, whose card says "nu" (no subsidy: he pays the whole day), and Dinu Eva, whose card
//   says "Nu" (only "nu" and "NU" count: subsidised), one line each on 03.12;
// - Dinu Eva reads the menu in English and Albu Ana's schnitzel was entered under its English name:
//   the file names both dishes in Romanian (that day's offer row, else the article);
// - lines just outside the week.
void insertWeek(const TestDb &db)
{
    db.exec(QStringLiteral("INSERT INTO cards (row_id,nume,marca,marka,snume,spass) VALUES "
                           "(1,'Albu Ana','101','A7','ana','x'),"
                           "(12345,'Șerban \"Nelu\"; Ion','10500','','nelu','x')"));
    db.exec(QStringLiteral("INSERT INTO cards (row_id,nume,marca,snume,spass,subventie) VALUES "
                           "(5,'Barbu Ion','102','ion','x','nu'),(6,'Dinu Eva','104','eva','x','Nu')"));
    db.exec(QStringLiteral("UPDATE cards SET limba='EN' WHERE row_id=6"));
    db.exec(QStringLiteral("INSERT INTO art (codart,grupa,denu) VALUES ('MAIN1','F2','Snitel de pui')"));
    db.exec(QStringLiteral("INSERT INTO pozoferta (data,grupa,codart,denu,denu2) VALUES "
                           "('2026-12-03','F1','SUP1','Ciorba de burta','Tripe soup')"));
    db.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret,cant,sters) VALUES "
                           "('2026-12-01',1,'SUP1','Ciorba de burta',12.5,1,'N'),"
                           "('2026-12-01',1,'MAIN1','Chicken schnitzel',20,1,'N'),"
                           "('2026-12-01',1,'DES1','Papanasi',9.5,1,'D'),"
                           "('2026-12-02',1,'DES1','Papanasi',9.5,1,'N'),"
                           "('2026-12-03',12345,'SUP2','Ciorbă de perișoare',12.99,0.5,'N'),"
                           "('2026-12-04',12345,'MAIN2','Friptură de vită',21.65,0.5,'N'),"
                           "('2026-12-02',9999,'W1','Ramen 日本',9.5,1,'N'),"
                           "('2026-12-03',5,'MEN1','Meniu complet',22,1,'N'),"
                           "('2026-12-03',6,'SUP1','Tripe soup',12.5,1,'N'),"
                           "('2026-11-27',1,'SUP1','Ciorba de burta',12.5,1,'N'),"
                           "('2026-12-07',1,'SUP1','Ciorba de burta',12.5,1,'N')"));
}

// The files of the week, in windows-1250 with the Romanian decimal comma.
const QByteArray kLinesBytes = "marca;nume;data;denumire;cantitate;pret;valoare;\r\n"
                               ";;02.12.2026;Ramen ??;1;9,5;9,5;\r\n"
                               "101;Albu Ana;01.12.2026;Ciorba de burta;1;12,5;12,5;\r\n"
                               "101;Albu Ana;01.12.2026;Snitel de pui;1;20;20;\r\n"
                               "101;Albu Ana;02.12.2026;Papanasi;1;9,5;9,5;\r\n"
                               "102;Barbu Ion;03.12.2026;Meniu complet;1;22;22;\r\n"
                               "104;Dinu Eva;03.12.2026;Ciorba de burta;1;12,5;12,5;\r\n"
                               "10500;\"\xaa" "erban \"\"Nelu\"\"; Ion\";03.12.2026;Ciorb\xe3 de peri\xba" "oare;0,5;12,99;6,495;\r\n"
                               "10500;\"\xaa" "erban \"\"Nelu\"\"; Ion\";04.12.2026;Friptur\xe3 de vit\xe3;0,5;21,65;10,825;\r\n";
const QByteArray kDaysBytes = "marca;nume;data;totalpezi;subventia;deplata;subminim;\r\n"
                              ";;02.12.2026;9,5;6,5;3;8;\r\n"
                              "101;Albu Ana;01.12.2026;32,5;14,5;18;0;\r\n"
                              "101;Albu Ana;02.12.2026;9,5;6,5;3;8;\r\n"
                              "102;Barbu Ion;03.12.2026;22;0;22;0;\r\n"
                              "104;Dinu Eva;03.12.2026;12,5;9,5;3;5;\r\n"
                              "10500;\"\xaa" "erban \"\"Nelu\"\"; Ion\";03.12.2026;6,495;3,5;2,995;11;\r\n"
                              "10500;\"\xaa" "erban \"\"Nelu\"\"; Ion\";04.12.2026;10,825;7,82;3,005;6,68;\r\n";
// Sums of the per-day rows as stored in cents: the half portions' days are held as 6.50 and 10.83
// (17.33, where the per-day file adds up to 17.32), their 2.995 and 3.005 to pay as 3.00 each.
const QByteArray kEmployeesBytes = "marca;nume;total;subventia;deplata;subminim;\r\n"
                                   ";;9,5;6,5;3;8;\r\n"
                                   "101;Albu Ana;42;21;21;8;\r\n"
                                   "102;Barbu Ion;22;0;22;0;\r\n"
                                   "104;Dinu Eva;12,5;9,5;3;5;\r\n"
                                   "10500;\"\xaa" "erban \"\"Nelu\"\"; Ion\";17,33;11,32;6;17,68;\r\n";

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "(missing)";
    return f.readAll();
}

// The reports form for the payroll export, the mail addresses set.
// PORT: the order database's, or a proxy's in front of it.
struct PayrollRig : ReportsFormRig {
    explicit PayrollRig(const TestDb &db, int port = 0)
        : ReportsFormRig(db, kNow, QStringLiteral("mivdel"), [port](Settings &s) {
            if (port)
                s.orderDb.port = port;
            s.mail.from = QStringLiteral("no-reply@canteen.test");
            s.mail.distributionList = QStringLiteral("orders@caterer.test");
            s.exportRecipients = QStringLiteral("hr@customer.test, pay@customer.test");
        })
    {
        form->show();
    }
    // "Export csv" through the button's signal, as the operator presses it.
    void exportCsv(const QDate &from, const QDate &to, bool mailIt)
    {
        form->DateTimePicker3->setDate(from);
        form->DateTimePicker4->setDate(to);
        form->CheckBox9->setChecked(mailIt);
        QTest::mouseClick(form->Button16, Qt::LeftButton);
    }
    QString done() const
    {
        return QStringLiteral("Gata ! (%1 +hr_totalompezi+hr_totalpeom) ").arg(QDir::toNativeSeparators(file(kLines)));
    }
};

// No export left its lease behind.
bool noLeaseLeft(const TestDb &db)
{
    return db.value(QStringLiteral("SELECT COUNT(*) FROM joblock")).toInt() == 0;
}

// The command's settings file: the site, the mail, the payroll recipients and ENCODING.
QString writeSettings(CommandRig &cmd, const QString &encoding)
{
    cmd.set(QStringLiteral("site/code"), QStringLiteral("vesta2"));
    cmd.set(QStringLiteral("mail/from"), QStringLiteral("no-reply@canteen.test"));
    cmd.set(QStringLiteral("mail/distributionList"), QStringLiteral("orders@caterer.test"));
    cmd.set(QStringLiteral("export/recipients"), QStringLiteral("hr@customer.test"));
    cmd.set(QStringLiteral("export/encoding"), encoding);
    return cmd.ini();
}

// The headless export of the week with the settings file INI (any thread: it builds no widget).
CommandRun exportWeek(const QString &ini)
{
    return CommandRig::call([&](QTextStream &o, QTextStream &e) {
        RecordingMailSender sender;
        FixedClock clock(kNow);
        return runListsCommand({QStringLiteral("prandix-lists"), QStringLiteral("--config"), ini,
                                QStringLiteral("--payroll"), QStringLiteral("30.11.2026"), QStringLiteral("04.12.2026")},
                               o, e, clock, &sender);
    });
}

} // namespace

class tst_payroll : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void threeFilesToTheByte();
    void mailOfTheFiles();
    void periodWithoutLines_data();
    void periodWithoutLines();
    void exportRunningElsewhere();
    void connectionCutDuringTheDayRead();
    void incompleteFileIsAnErrorAndNothingIsMailed_data();
    void incompleteFileIsAnErrorAndNothingIsMailed();
    void command();
    void commandFollowsTheProcessLocale_data();
    void commandFollowsTheProcessLocale();
    void commandArguments_data();
    void commandArguments();
    void mailWithoutRecipientsIsRefused_data();
    void mailWithoutRecipientsIsRefused();

private:
    std::unique_ptr<TestDb> m_db;
};

void tst_payroll::initTestCase()
{
    // The site's regional settings: a decimal comma.
    QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
    m_db = std::make_unique<TestDb>(QStringLiteral("payroll"));
    insertWeek(*m_db);
}

void tst_payroll::threeFilesToTheByte()
{
    PayrollRig rig(*m_db);
    rig.exportCsv(kFrom, kTo, false);
    QCOMPARE(rig.dialogs.texts(QStringLiteral("error")), QStringList());
    QCOMPARE(bytesOf(rig.file(kLines)), kLinesBytes);
    QCOMPARE(bytesOf(rig.file(kDays)), kDaysBytes);
    QCOMPARE(bytesOf(rig.file(kEmployees)), kEmployeesBytes);
    // The dish name written with "?" is named before the closing message; nothing is mailed.
    QCOMPARE(rig.dialogs.shown.size(), 2);
    QCOMPARE(rig.dialogs.shown.at(0).kind, QStringLiteral("warning"));
    QVERIFY2(rig.dialogs.shown.at(0).text.contains(QStringLiteral("\nRamen 日本\n")), qPrintable(rig.dialogs.shown.at(0).text));
    QCOMPARE(rig.dialogs.texts(QStringLiteral("information")), QStringList{rig.done()});
    QVERIFY(rig.mail.sent.isEmpty());
    QVERIFY(!rig.form->Myc().isOpen());
    QVERIFY(noLeaseLeft(*m_db));
    // A month's statements may take longer than a terminal waits: the form's jobs have their own timeout.
    QCOMPARE(rig.form->Myc().settings().timeoutSeconds, 600);
    QCOMPARE(rig.settings.orderDb.timeoutSeconds, 30);
    // The work tables stay for a look afterwards; the per-day rows are held in cents.
    QCOMPARE(m_db->value(QStringLiteral("SELECT COUNT(*) FROM tmp_exportoz")).toInt(), 8);
    QCOMPARE(m_db->value(QStringLiteral("SELECT CONCAT(totpezi,'/',subventia,'/',deplata) FROM tmp_exportoz2 "
                                        "WHERE data='2026-12-03' AND ridadr=12345"))
                 .toString(),
             QStringLiteral("6.50/3.50/3.00"));
    // Every table the run wrote has a primary key, as a cluster needs.
    QCOMPARE(m_db->value(QStringLiteral("SELECT GROUP_CONCAT(t.TABLE_NAME) FROM information_schema.TABLES t "
                                        "WHERE t.TABLE_SCHEMA=DATABASE() AND NOT EXISTS (SELECT 1 FROM "
                                        "information_schema.TABLE_CONSTRAINTS k WHERE k.TABLE_SCHEMA=t.TABLE_SCHEMA "
                                        "AND k.TABLE_NAME=t.TABLE_NAME AND k.CONSTRAINT_TYPE='PRIMARY KEY')"))
                 .toString(),
             QString());
}

void tst_payroll::mailOfTheFiles()
{
    SmtpTestServer server;
    PayrollRig rig(*m_db);
    rig.settings.mail = server.settings();
    SmtpSender smtp(rig.settings.mail);
    rig.form->setMailSender(&smtp);
    rig.exportCsv(kFrom, kTo, true);
    QCOMPARE(rig.dialogs.texts(QStringLiteral("error")), QStringList());
    QCOMPARE(rig.dialogs.texts(QStringLiteral("information")),
             (QStringList{rig.done(), QStringLiteral("Gata ! trimis pe email, verificati ! ")}));
    const QList<QJsonObject> mails = server.received();
    QCOMPARE(mails.size(), 1);
    const QJsonObject mail = mails.first();
    QCOMPARE(mail[QStringLiteral("subject")].toString(),
             QStringLiteral("Situatie cantina VESTA 1= Brenivo 30.11.2026 - 04.12.2026"));
    // The personnel office's addresses only, not the report distribution list (the caterer's).
    QCOMPARE(mail[QStringLiteral("rcpt_tos")].toArray(),
             (QJsonArray{QStringLiteral("hr@customer.test"), QStringLiteral("pay@customer.test")}));
    const QJsonArray parts = mail[QStringLiteral("attachments")].toArray();
    QCOMPARE(parts.size(), 3);
    const QStringList names{kLines, kDays, kEmployees};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject part = parts[i].toObject();
        QCOMPARE(part[QStringLiteral("filename")].toString(), names[i]);
        QCOMPARE(part[QStringLiteral("content_type")].toString(), QStringLiteral("text/csv"));
        QCOMPARE(attachmentData(part), bytesOf(rig.file(names[i])));
    }
}

void tst_payroll::periodWithoutLines_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("a week without orders") << QDate(2026, 12, 8) << QDate(2026, 12, 11);
    QTest::newRow("first day after the last") << kTo << kFrom;
}

// Not an error: three files with their header lines, mailed when asked.
void tst_payroll::periodWithoutLines()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    PayrollRig rig(*m_db);
    rig.exportCsv(from, to, true);
    QCOMPARE(rig.dialogs.texts(QStringLiteral("error")), QStringList());
    QCOMPARE(bytesOf(rig.file(kLines)), QByteArray("marca;nume;data;denumire;cantitate;pret;valoare;\r\n"));
    QCOMPARE(bytesOf(rig.file(kDays)), QByteArray("marca;nume;data;totalpezi;subventia;deplata;subminim;\r\n"));
    QCOMPARE(bytesOf(rig.file(kEmployees)), QByteArray("marca;nume;total;subventia;deplata;subminim;\r\n"));
    QCOMPARE(rig.dialogs.texts(QStringLiteral("information")).size(), 2);
    QCOMPARE(rig.mail.sent.size(), 1);
    QCOMPARE(rig.mail.sent.first().subject,
             QStringLiteral("Situatie cantina VESTA 1= Brenivo %1 - %2")
                 .arg(from.toString(QStringLiteral("dd.MM.yyyy")), to.toString(QStringLiteral("dd.MM.yyyy"))));
    QCOMPARE(rig.mail.sent.first().to, (QStringList{"hr@customer.test", "pay@customer.test"}));
    QCOMPARE(rig.mail.sent.first().attachments.size(), 3);
}

// The form's export and the headless one compete: the command, started while the form's export
// fills the work tables, is refused with the operator's name and writes nothing; the form's
// files are whole.
void tst_payroll::exportRunningElsewhere()
{
    FaultProxy proxy(m_db->settings().port);
    PayrollRig rig(*m_db, proxy.port());
    CommandRig cmd(QStringLiteral(PRANDIX_LISTS_EXE), *m_db);
    const QString ini = writeSettings(cmd, QStringLiteral("windows-1250"));
    CommandRun other;
    proxy.armOn(FaultProxy::Fault::Hook, QByteArray("SUM(valoare) as totpezi"), [&] { other = exportWeek(ini); });
    rig.exportCsv(kFrom, kTo, false);

    QVERIFY(proxy.fired());
    QCOMPARE(other.code, 4);
    QVERIFY2(other.err.startsWith(QStringLiteral("Un alt export csv este in lucru (mivdel pe %1, din ")
                                      .arg(QSysInfo::machineHostName())),
             qPrintable(other.err));
    QVERIFY(other.err.endsWith(QStringLiteral("). Incercati din nou dupa ce se termina.\n")));
    QVERIFY(QDir(cmd.filePath(QStringLiteral("work"))).entryList(QDir::Files).isEmpty());
    QCOMPARE(rig.dialogs.texts(QStringLiteral("error")), QStringList());
    QCOMPARE(bytesOf(rig.file(kLines)), kLinesBytes);
    QCOMPARE(bytesOf(rig.file(kDays)), kDaysBytes);
    QCOMPARE(bytesOf(rig.file(kEmployees)), kEmployeesBytes);

    // Once it has ended the other export runs.
    const CommandRun after = exportWeek(ini);
    QVERIFY2(after.code == 0, qPrintable(after.err));
    QVERIFY(noLeaseLeft(*m_db));
}

// The export's connection breaks during the per-day read while another export waits for the
// tables: the first is never continued on a new connection (it fails and removes the file it
// had written), the second runs once the first let go, and its files are a solo run's.
void tst_payroll::connectionCutDuringTheDayRead()
{
    TestDb db(QStringLiteral("payroll_cut"));
    insertWeek(db);
    CommandRig solo(QStringLiteral(PRANDIX_LISTS_EXE), db);
    const CommandRun alone = exportWeek(writeSettings(solo, QStringLiteral("windows-1250")));
    QVERIFY2(alone.code == 0, qPrintable(alone.err));

    FaultProxy proxy(db.settings().port);
    PayrollRig rig(db, proxy.port());
    CommandRig waiting(QStringLiteral(PRANDIX_LISTS_EXE), db);
    const QString ini = writeSettings(waiting, QStringLiteral("windows-1250"));
    std::atomic<int> refused{0};
    CommandRun second;
    std::thread secondRun;
    proxy.armOn(FaultProxy::Fault::CutAfter, QByteArray("SUM(valoare) as totpezi"), [&] {
        secondRun = std::thread([&] {
            for (int tries = 0; tries < 600; ++tries) {
                second = exportWeek(ini);
                if (second.code != 4)
                    return;
                ++refused;
                QThread::msleep(50);
            }
        });
        // The connection breaks once the second export has found the tables taken.
        for (int i = 0; i < 600 && refused == 0; ++i)
            QThread::msleep(50);
    });
    rig.exportCsv(kFrom, kTo, false);
    if (secondRun.joinable())
        secondRun.join();

    QVERIFY(proxy.fired());
    QVERIFY(refused > 0);
    const QStringList errors = rig.dialogs.texts(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QStringLiteral("Exportul csv nu s-a terminat.\nhr_totalompezi.csv nu a putut fi "
                                                      "facut complet: Legatura cu baza de date s-a intrerupt")),
             qPrintable(errors.first()));
    QVERIFY2(errors.first().endsWith(QStringLiteral("\nS-au sters fisierele deja scrise de acest export: "
                                                    "hr_cinecandce.csv.\nNu s-au facut nici: hr_totalpeom.csv.")),
             qPrintable(errors.first()));
    QVERIFY(QDir(rig.settings.workDir).entryList(QDir::Files).isEmpty());
    QVERIFY2(second.code == 0, qPrintable(second.err));
    for (const QString &name : {kLines, kDays, kEmployees})
        QCOMPARE(bytesOf(waiting.filePath(QStringLiteral("work/") + name)), bytesOf(solo.filePath(QStringLiteral("work/") + name)));
    QVERIFY(noLeaseLeft(db));
}

void tst_payroll::incompleteFileIsAnErrorAndNothingIsMailed_data()
{
    QTest::addColumn<bool>("overflow");
    QTest::addColumn<QString>("failed");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("notMade");
    QTest::addColumn<QString>("removed");
    // A holder-day of 12,500.00, more than the work table's 9,999.99, stops the per-day loop.
    QTest::newRow("a loop fails") << true << kDays << "totpezi" << "\nNu s-au facut nici: hr_totalpeom.csv."
                                  << "hr_cinecandce.csv";
    // A folder in the place of the last file (as a file held open by a spreadsheet on Windows).
    QTest::newRow("the last file cannot be written") << false << kEmployees << "hr_totalpeom.csv nu poate fi creat" << ""
                                                     << "hr_cinecandce.csv, hr_totalompezi.csv";
}

// An error names the file, no "Gata !", no mail; no file of that export or of an earlier one
// is left: the files it had completed are removed again, and named.
void tst_payroll::incompleteFileIsAnErrorAndNothingIsMailed()
{
    QFETCH(bool, overflow);
    QFETCH(QString, failed);
    QFETCH(QString, cause);
    QFETCH(QString, notMade);
    QFETCH(QString, removed);
    TestDb db(QStringLiteral("payroll_fail"));
    insertWeek(db);
    if (overflow) {
        db.exec(QStringLiteral("INSERT INTO cards (row_id,nume,marca,snume,spass) VALUES (3,'Coman Dan','103','dan','x')"));
        db.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret,cant,sters) "
                               "VALUES ('2026-12-01',3,'SUP1','Ciorba de burta',12.5,1000,'N')"));
    }
    PayrollRig rig(db);
    QVERIFY(QDir().mkpath(rig.settings.workDir));
    for (const QString &name : {kDays, kEmployees}) {
        QFile old(rig.file(name));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an earlier export\r\n");
    }
    if (!overflow) {
        QVERIFY(QFile::remove(rig.file(kEmployees)));
        QVERIFY(QDir().mkpath(rig.file(kEmployees)));
    }
    rig.exportCsv(kFrom, kTo, true);
    const QStringList errors = rig.dialogs.texts(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(
                 QStringLiteral("Exportul csv nu s-a terminat.\n%1 nu a putut fi facut complet: ").arg(failed)),
             qPrintable(errors.first()));
    QVERIFY2(errors.first().contains(cause), qPrintable(errors.first()));
    QVERIFY2(errors.first().contains(QStringLiteral("\nS-au sters fisierele deja scrise de acest export: %1.").arg(removed)),
             qPrintable(errors.first()));
    QVERIFY2(errors.first().endsWith(notMade + QStringLiteral("\nNu s-a trimis niciun e-mail.")), qPrintable(errors.first()));
    QCOMPARE(rig.dialogs.texts(QStringLiteral("information")), QStringList());
    QVERIFY(rig.mail.sent.isEmpty());
    QCOMPARE(QDir(rig.settings.workDir).entryList(QDir::Files), QStringList());
    QVERIFY(noLeaseLeft(db));
}

void tst_payroll::command()
{
    CommandRig cmd(QStringLiteral(PRANDIX_LISTS_EXE), *m_db);
    const QString ini = writeSettings(cmd, QStringLiteral("utf-8"));
    RecordingMailSender sender;
    FixedClock clock(kNow);
    QString out;
    QString err;
    QTextStream o(&out);
    QTextStream e(&err);
    const int code = runListsCommand({QStringLiteral("prandix-lists"), QStringLiteral("--config"), ini,
                                      QStringLiteral("--payroll"), QStringLiteral("30.11.2026"),
                                      QStringLiteral("2026-12-04"), QStringLiteral("--mail")},
                                     o, e, clock, &sender);
    QVERIFY2(code == 0, qPrintable(err));
    QCOMPARE(err, QString());
    const QString work = QDir::toNativeSeparators(cmd.filePath(QStringLiteral("work")));
    QCOMPARE(out, QStringLiteral("Payroll export 30.11.2026 - 04.12.2026\n"
                                 "written: %1/hr_cinecandce.csv (8 order lines)\n"
                                 "written: %1/hr_totalompezi.csv (7 holder-days)\n"
                                 "written: %1/hr_totalpeom.csv (5 holders)\n"
                                 "sent: Situatie cantina  VESTA 2= Talmo 30.11.2026 - 04.12.2026\n"
                                 "to: hr@customer.test\n"
                                 "attached: hr_cinecandce.csv\n"
                                 "attached: hr_totalompezi.csv\n"
                                 "attached: hr_totalpeom.csv\n")
                      .arg(work));
    // The site's encoding keeps every letter; the other site's cap of 16 applies.
    const QByteArray days = bytesOf(cmd.filePath(QStringLiteral("work/hr_totalompezi.csv")));
    QVERIFY2(days.contains(QStringLiteral("10500;\"Șerban \"\"Nelu\"\"; Ion\";04.12.2026;10,825;7,82;3,005;8,18;\r\n").toUtf8()),
             days.constData());
    QVERIFY(days.contains("101;Albu Ana;01.12.2026;32,5;16;16,5;0;\r\n"));
    QVERIFY(days.contains("102;Barbu Ion;03.12.2026;22;0;22;0;\r\n"));
    QVERIFY(days.contains("104;Dinu Eva;03.12.2026;12,5;9,5;3;6,5;\r\n"));
    QVERIFY(bytesOf(cmd.filePath(QStringLiteral("work/hr_cinecandce.csv"))).contains(QStringLiteral("Ramen 日本").toUtf8()));
    QCOMPARE(sender.sent.size(), 1);
    QCOMPARE(sender.sent.first().attachments.size(), 3);
}

void tst_payroll::commandFollowsTheProcessLocale_data()
{
    QTest::addColumn<QString>("numeric");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("LC_NUMERIC Romanian") << "ro_RO.UTF-8" << QByteArray("101;Albu Ana;02.12.2026;9,5;6,5;3;9,5;\r\n");
    QTest::newRow("LC_NUMERIC English") << "en_US.UTF-8" << QByteArray("101;Albu Ana;02.12.2026;9.5;6.5;3;9.5;\r\n");
}

// The decimal separator comes from the process's locale (LC_ALL, LC_NUMERIC, LANG); dates stay dd.mm.yyyy.
void tst_payroll::commandFollowsTheProcessLocale()
{
    QFETCH(QString, numeric);
    QFETCH(QByteArray, line);
    CommandRig cmd(QStringLiteral(PRANDIX_LISTS_EXE), *m_db);
    cmd.environment.remove(QStringLiteral("LC_ALL"));
    cmd.environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    cmd.environment.insert(QStringLiteral("LC_TIME"), QStringLiteral("en_US.UTF-8"));
    cmd.environment.insert(QStringLiteral("LC_NUMERIC"), numeric);
    const CommandRun r = cmd.run({QStringLiteral("--config"), writeSettings(cmd, QStringLiteral("utf-8")),
                                  QStringLiteral("--payroll"), QStringLiteral("30.11.2026"), QStringLiteral("04.12.2026")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(bytesOf(cmd.filePath(QStringLiteral("work/hr_totalompezi.csv"))).contains(line),
             bytesOf(cmd.filePath(QStringLiteral("work/hr_totalompezi.csv"))).constData());
}

void tst_payroll::commandArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");
    QTest::newRow("last day missing") << QStringList{"--payroll", "30.11.2026"} << 1
                                      << "--payroll needs the first and the last day";
    QTest::newRow("not a date") << QStringList{"--payroll", "31.11.2026", "04.12.2026"} << 1
                                << "error: --payroll 31.11.2026: not a date";
    QTest::newRow("one argument too many") << QStringList{"--payroll", "30.11.2026", "04.12.2026", "05.12.2026"} << 1
                                           << "unexpected argument: 05.12.2026";
    QTest::newRow("unknown encoding") << QStringList{"--payroll", "30.11.2026", "04.12.2026", "ENCODING=latin-99"} << 1
                                      << "error: Codificarea \"latin-99\"";
    QTest::newRow("export running") << QStringList{"--payroll", "30.11.2026", "04.12.2026", "LOCKED"} << 4
                                    << "Un alt export csv este in lucru";
}

void tst_payroll::commandArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, err);
    QString encoding = QStringLiteral("windows-1250");
    if (arguments.last().startsWith(QLatin1String("ENCODING=")))
        encoding = arguments.takeLast().mid(9);
    // Another export holds the tables (a run of the form, as far as the command can tell).
    std::optional<JobLock> other;
    if (arguments.last() == QLatin1String("LOCKED")) {
        arguments.removeLast();
        other.emplace(m_db->settings(), QStringLiteral("export_csv"), QStringLiteral("mivdel"), 180);
        QVERIFY(other->taken());
    }
    CommandRig cmd(QStringLiteral(PRANDIX_LISTS_EXE), *m_db);
    RecordingMailSender sender;
    FixedClock clock(kNow);
    QString out;
    QString error;
    QTextStream o(&out);
    QTextStream e(&error);
    const int rc = runListsCommand(QStringList{QStringLiteral("prandix-lists"), QStringLiteral("--config"),
                                               writeSettings(cmd, encoding)}
                                       + arguments,
                                   o, e, clock, &sender);
    other.reset();
    QCOMPARE(rc, code);
    QVERIFY2(error.startsWith(err), qPrintable(error));
    QVERIFY(sender.sent.isEmpty());
    QVERIFY(!QFile::exists(cmd.filePath(QStringLiteral("work/hr_totalpeom.csv"))));
}

void tst_payroll::mailWithoutRecipientsIsRefused_data()
{
    QTest::addColumn<bool>("form");
    QTest::newRow("reports form") << true;
    QTest::newRow("command") << false;
}

// No payroll addresses set: the files are written, nothing is mailed (not even to the distribution
// list), and the refusal names the setting.
void tst_payroll::mailWithoutRecipientsIsRefused()
{
    QFETCH(bool, form);
    QString refusal;
    QStringList written;
    RecordingMailSender *mailed = nullptr;
    PayrollRig rig(*m_db);
    RecordingMailSender sender;
    CommandRig cmd(QStringLiteral(PRANDIX_LISTS_EXE), *m_db);
    if (form) {
        rig.settings.exportRecipients.clear();
        rig.exportCsv(kFrom, kTo, true);
        QCOMPARE(rig.dialogs.texts(QStringLiteral("information")), QStringList{rig.done()});
        const QStringList errors = rig.dialogs.texts(QStringLiteral("error"));
        QCOMPARE(errors.size(), 1);
        refusal = errors.first();
        mailed = &rig.mail;
        for (const QString &name : {kLines, kDays, kEmployees})
            written << rig.file(name);
    } else {
        const QString ini = writeSettings(cmd, QStringLiteral("utf-8"));
        cmd.set(QStringLiteral("export/recipients"), QVariant());
        FixedClock clock(kNow);
        QString out;
        QTextStream o(&out);
        QTextStream e(&refusal);
        const int rc = runListsCommand({QStringLiteral("prandix-lists"), QStringLiteral("--config"), ini,
                                        QStringLiteral("--payroll"), QStringLiteral("30.11.2026"),
                                        QStringLiteral("04.12.2026"), QStringLiteral("--mail")},
                                       o, e, clock, &sender);
        QCOMPARE(rc, 1);
        QVERIFY2(!out.contains(QLatin1String("sent:")), qPrintable(out));
        mailed = &sender;
        for (const QString &name : {kLines, kDays, kEmployees})
            written << cmd.filePath(QStringLiteral("work/") + name);
    }
    QVERIFY2(refusal.contains(QLatin1String("[export] recipients")), qPrintable(refusal));
    QVERIFY2(refusal.contains(QLatin1String("Nu s-a trimis niciun e-mail")), qPrintable(refusal));
    QVERIFY(mailed->sent.isEmpty());
    for (const QString &path : written)
        QVERIFY2(bytesOf(path).count("\r\n") > 1, qPrintable(path));
}

QTEST_MAIN(tst_payroll)
#include "tst_payroll.moc"
