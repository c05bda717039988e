/*
 * Tests the form that mails a holder's monthly order statement as a PDF, from opening it to the
 * mail server. StatementRig builds the form on a test database with scripted dialogs, a fixed
 * clock, recorded PDF output and a recording mail sender, and ok() types month, year and address
 * and presses OK. initTestCase seeds one database that every test shares, with order lines for two
 * holders, including lines that must stay out of the statement. The checks cover the PDF's text,
 * the mail's recipients and attachment, the address rules, failures that keep the form open, and
 * the order form's button that opens this form. The holder's address in the login context is
 * changed only when the statement goes out or once the month has been read.
 */
#include "app/FormSet.h"
#include "context/AppError.h"
#include "data/OrderConnection.h"
#include "jobs/statement/AccountStatement.h"
#include "mail/SmtpSender.h"
#include "statement/Tzi_email.h"
#include "order/Torder.h"
#include "support/FormRig.h"
#include "support/PdfTools.h"
#include "support/ReportRecorders.h"
#include "support/Scripted.h"
#include "support/SmtpTestServer.h"
#include "support/TestDb.h"
#include "ui/TouchKeyboard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLocale>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Fixed moment of the scripted clock. The form opens on its month and year, and the statement
// footer prints it to the second, so several expected strings depend on it.
const QDateTime kNow(QDate(2026, 5, 4), QTime(12, 30, 5));
// Address that ok() types by default. A sent mail lists it after the service mailbox.
const QString kTyped = QStringLiteral("ana.pop@mail.test");
// Service mailbox put into the settings. Every statement mail has it as its first recipient.
const QString kService = QStringLiteral("service@canteen.test");

// The statement form on the test database, with boxes, clock, PDF output and mail scripted.
struct StatementRig : FormRig<Tzi_email> {
    // Order connection owned by the rig. The form gets only a raw pointer to it through
    // setConnection.
    std::unique_ptr<OrderConnection> myc;

    // Settings are adjusted first, then the login context is set to the holder. Only after that
    // does make() build the form, which opens on the context's address.
    StatementRig(const TestDb &db, int holder, const QString &name) : FormRig(kNow)
    {
        useDatabase(db, [](Settings &s) {
            s.mail.from = QStringLiteral("no-reply@canteen.test");
            s.mail.serviceMailbox = kService;
        });
        // A fresh login context, filled below with the holder whose statement is made.
        ctx = LoginContext();
        ctx.holderId = holder;
        ctx.holderName = name;
        // Stored address: the form shows it in Edit2 when it opens, and it must stay unchanged
        // whenever nothing is sent.
        ctx.holderEmail = QStringLiteral("ana@home.test");
        myc = std::make_unique<OrderConnection>(QStringLiteral("test.Myc"), settings.orderDb);
        make().setConnection(myc.get());
        form->show();
    }
    // Where the form writes the statement. Tests read it back and compare it with the mail
    // attachment.
    QString file() const { return QDir(settings.workDir).filePath(QStringLiteral("account.pdf")); }
    // OK as the holder presses it, with MONTH, YEAR and ADDRESS typed.
    void ok(const QString &month, const QString &year = QStringLiteral("2026"), const QString &address = kTyped)
    {
        // Edit1 is the month, Edit3 the year, Edit2 the address. The click runs the whole path
        // before returning, so checks can follow at once.
        form->Edit1->setText(month);
        form->Edit3->setText(year);
        form->Edit2->setText(address);
        form->Button1->click();
    }
};

// Whole file content. Yields an empty array when the file cannot be opened, since readAll on an
// unopened QFile returns nothing.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The lines of a PDF's text, blanks squeezed.
QString lines(const QString &path)
{
    QStringList out;
    // simplified() collapses the runs of blanks that the PDF's column layout leaves, so the lines
    // can be compared as plain text.
    for (const QString &l : pdftools::text(path).split(QLatin1Char('\n'))) {
        const QString s = l.simplified();
        if (!s.isEmpty())
            out.append(s);
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace

// QtTest runs the private slots in declaration order, each _data slot feeding rows to the test of
// the same name.
class tst_statement : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void formOpensOnThisMonthAndTheHoldersAddress();
    void statementOfTheMonth_data();
    void statementOfTheMonth();
    void statementReachesTheMailServer();
    void onlyOneAddressIsAccepted_data();
    void onlyOneAddressIsAccepted();
    void monthWithoutOrdersSaysSo();
    void monthOrYearNotANumber_data();
    void monthOrYearNotANumber();
    void failuresLeaveTheFormOpen();
    void orderFormOffersTheStatementWhereTheSettingsSay_data();
    void orderFormOffersTheStatementWhereTheSettingsSay();

private:
    // One database for the whole run, created in initTestCase. Tests that need other data make
    // their own.
    std::unique_ptr<TestDb> m_db;
    // Row ids returned by addHolder. The seeded order lines reference them through ridadr.
    int m_ana = 0;
    int m_stefan = 0;
};

void tst_statement::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // amounts with a decimal point
    m_db = std::make_unique<TestDb>(QStringLiteral("statement"));
    m_ana = m_db->addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("1"));
    m_stefan = m_db->addHolder(QStringLiteral("Dumitrescu Ștefan"), QStringLiteral("stefan"), QStringLiteral("1"));
    // April 2026 out of date order, with lines that must stay out of it.
    m_db->exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret,cant,remark,sters) VALUES "
                              "('2026-04-30',%1,'D1','Papanasi',9.5,1,'','N'),"
                              "('2026-04-02',%1,'S1','Ciorba de burta',12.5,2,'fara smantana','N'),"
                              "('2026-04-21',%1,'A1','Apa plata',4.25,3,'','N'),"
                              "('2026-04-08',%1,'M2','Tocana',8,1,'','D'),"        // deleted
                              "('2026-04-15',%1,'M1','Snitel de pui',20,1,'','N'),"
                              "('2026-03-31',%1,'M3','Peste',15,1,'','N'),"        // the month before
                              "('2026-05-01',%1,'M3','Peste',15,1,'','N'),"        // the month after
                              "('2025-04-10',%1,'M3','Peste',15,1,'','N'),"        // April a year before
                              "('2026-04-02',%2,'M1','Snitel de pui',20,1,'','N')") // another holder
                   .arg(m_ana)
                   .arg(m_stefan));
}

void tst_statement::formOpensOnThisMonthAndTheHoldersAddress()
{
    StatementRig rig(*m_db, m_ana, QStringLiteral("Pop Ana"));
    Tzi_email &f = *rig.form;
    QCOMPARE(f.size(), QSize(800, 456));
    // Month taken from the clock and shown with two digits; the year from the same clock.
    QCOMPARE(f.Edit1->text(), QStringLiteral("05"));
    QCOMPARE(f.Edit3->text(), QStringLiteral("2026"));
    QCOMPARE(f.Edit2->text(), QStringLiteral("ana@home.test"));
    QVERIFY(f.ProgressBar1->isHidden());
    // The progress bar sits exactly over the address field and stays hidden until a statement is
    // sent.
    QCOMPARE(f.ProgressBar1->geometry(), f.Edit2->geometry());
    QVERIFY(!f.Timer1->isActive());

    // The on-screen keys type into the address field, which has the focus.
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(QApplication::focusWidget(), f.Edit2);
    f.Edit2->end(false);
    for (const QString &key : {QStringLiteral("<-"), QStringLiteral("<-"), QStringLiteral("<-"), QStringLiteral("<-"),
                               QStringLiteral("r"), QStringLiteral("o")})
        f.TouchKeyboard1->key(key)->click();
    QCOMPARE(f.Edit2->text(), QStringLiteral("ana@home.ro"));

    // Renunt: nothing stored, written or sent.
    f.Button2->click();
    // The cancel button closes the form without storing the edited address.
    QVERIFY(!f.isVisible());
    QCOMPARE(rig.ctx.holderEmail, QStringLiteral("ana@home.test"));
    QVERIFY(rig.output.shown.isEmpty());
    QVERIFY(rig.mail.sent.isEmpty());
}

void tst_statement::statementOfTheMonth_data()
{
    QTest::addColumn<QString>("month");
    // "4" and "04" must give the same statement, so the month field accepts a leading zero.
    QTest::newRow("4") << QStringLiteral("4");
    QTest::newRow("04") << QStringLiteral("04");
}

void tst_statement::statementOfTheMonth()
{
    QFETCH(QString, month);
    StatementRig rig(*m_db, m_ana, QStringLiteral("Pop Ana"));
    // A stale file is written first to prove that a new statement replaces it rather than being
    // kept beside it.
    QVERIFY(QDir().mkpath(rig.settings.workDir));
    QFile old(rig.file());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an earlier statement");
    old.close();

    rig.ok(month);

    QCOMPARE(rig.dialogs.shown.size(), 0);
    // Lines come out sorted by date though inserted out of order. The deleted line, the other
    // months and years, and the other holder's line are left out. Total: 12.5×2=25, 20×1=20,
    // 4.25×3=12.75, 9.5×1=9.5, giving 67.25.
    QCOMPARE(lines(rig.file()), (QStringList{
                                     QStringLiteral("Raport comenzi 'online' : Pop Ana"),
                                     QStringLiteral("Data Denumire Pret Cantitate Valoare Note"),
                                     QStringLiteral("02.04.2026 Ciorba de burta 12.5 2 25 fara smantana"),
                                     QStringLiteral("15.04.2026 Snitel de pui 20 1 20"),
                                     QStringLiteral("21.04.2026 Apa plata 4.25 3 12.75"),
                                     QStringLiteral("30.04.2026 Papanasi 9.5 1 9.5"),
                                     // the gross sum: the employer's subsidy is not taken off
                                     QStringLiteral("04.05.2026 12:30:05 Total brutto suma = 67.25"),
                                     QStringLiteral("1"),
                                 }).join(QLatin1Char('\n')));
    // Only the first 24 characters of the page-size field are compared.
    QCOMPARE(pdftools::info(rig.file(), QStringLiteral("Page size")).left(24), QStringLiteral("612 x 792 pts (letter)"));

    QCOMPARE(rig.mail.sent.size(), 1);
    const MailMessage &m = rig.mail.sent.first();
    QCOMPARE(m.subject, QStringLiteral("Cont cantina KELMAR. ATENTIE - nefinal ! Pop Ana"));
    QCOMPARE(m.body, m.subject);
    QCOMPARE(m.fromAddress, QStringLiteral("no-reply@canteen.test"));
    // Service mailbox first, then the typed address.
    QCOMPARE(m.to, (QStringList{kService, kTyped}));
    QCOMPARE(m.attachments.size(), 1);
    QCOMPARE(m.attachments.first().fileName, QStringLiteral("account.pdf"));
    QCOMPARE(m.attachments.first().contentType, QStringLiteral("application/pdf"));
    // The attachment carries exactly the bytes left on disk.
    QCOMPARE(m.attachments.first().data, bytesOf(rig.file()));

    QCOMPARE(rig.ctx.holderEmail, kTyped); // kept for the rest of the run
    QVERIFY(!rig.form->isVisible());
    QCOMPARE(rig.form->result(), int(QDialog::Accepted));
    // After a sent statement the form is hidden with Accepted, while the progress bar stays shown
    // and the timer keeps running.
    QVERIFY(!rig.form->ProgressBar1->isHidden());
    QVERIFY(rig.form->Timer1->isActive());
}

void tst_statement::statementReachesTheMailServer()
{
    // The real SMTP path: an SmtpSender pointed at a local test server replaces the recording
    // sender.
    SmtpTestServer server;
    StatementRig rig(*m_db, m_stefan, QStringLiteral("Dumitrescu Ștefan"));
    // server.settings() replaces the whole mail block, so the service mailbox is saved here and
    // put back. Without that, the first recipient would be missing.
    const QString service = rig.settings.mail.serviceMailbox;
    rig.settings.mail = server.settings();
    rig.settings.mail.serviceMailbox = service;
    SmtpSender smtp(rig.settings.mail);
    rig.form->setMailSender(&smtp);
    rig.ok(QStringLiteral("4"), QStringLiteral("2026"), QStringLiteral("stefan@home.test"));

    QCOMPARE(rig.dialogs.texts(QStringLiteral("error")), QStringList());
    const QList<QJsonObject> mails = server.received();
    QCOMPARE(mails.size(), 1);
    const QJsonObject &m = mails.first();
    QCOMPARE(m[QStringLiteral("subject")].toString(),
             QStringLiteral("Cont cantina KELMAR. ATENTIE - nefinal ! Dumitrescu Ștefan"));
    // Recipients as the server received them in the envelope.
    QCOMPARE(m[QStringLiteral("rcpt_tos")].toArray().toVariantList(),
             (QVariantList{kService, QStringLiteral("stefan@home.test")}));
    const QJsonArray parts = m[QStringLiteral("attachments")].toArray();
    QCOMPARE(parts.size(), 1);
    QCOMPARE(parts[0].toObject()[QStringLiteral("filename")].toString(), QStringLiteral("account.pdf"));
    QCOMPARE(parts[0].toObject()[QStringLiteral("content_type")].toString(), QStringLiteral("application/pdf"));
    QCOMPARE(attachmentData(parts[0].toObject()), bytesOf(rig.file()));
    // The second holder's only line sits right before the footer, so none of the first holder's
    // lines enter his statement.
    QVERIFY(lines(rig.file()).contains(QLatin1String("02.04.2026 Snitel de pui 20 1 20\n04.05.2026")));
}

void tst_statement::onlyOneAddressIsAccepted_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("recipient"); // empty: refused
    QTest::newRow("plain") << QStringLiteral("ana@home.test") << QStringLiteral("ana@home.test");
    QTest::newRow("dots, plus, hyphen") << QStringLiteral("a.b+c@x-y.ro") << QStringLiteral("a.b+c@x-y.ro");
    // Blanks around the address are trimmed before it is checked and stored.
    QTest::newRow("blanks around") << QStringLiteral("  ana@home.test ") << QStringLiteral("ana@home.test");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("no @") << QStringLiteral("ana.home.test") << QString();
    QTest::newRow("no local part") << QStringLiteral("@home.test") << QString();
    QTest::newRow("no domain") << QStringLiteral("ana@") << QString();
    QTest::newRow("two @") << QStringLiteral("ana@x@home.test") << QString();
    QTest::newRow("blank inside") << QStringLiteral("ana pop@home.test") << QString();
    QTest::newRow("two addresses") << QStringLiteral("ana@home.test,boss@firm.test") << QString();
    // Embedded CR LF, a bare line feed and a tab inside the field are refused like any other
    // malformed input.
    QTest::newRow("header line") << QStringLiteral("ana@home.test\r\nBcc:boss@firm.test") << QString();
    QTest::newRow("line break") << QStringLiteral("ana@home.test\nboss@firm.test") << QString();
    QTest::newRow("tab") << QStringLiteral("ana@home.test\tx") << QString();
}

void tst_statement::onlyOneAddressIsAccepted()
{
    QFETCH(QString, typed);
    QFETCH(QString, recipient);
    StatementRig rig(*m_db, m_ana, QStringLiteral("Pop Ana"));
    rig.ok(QStringLiteral("4"), QStringLiteral("2026"), typed);
    // Accepted rows: one mail to the trimmed address, which is then kept in the context.
    if (!recipient.isEmpty()) {
        QCOMPARE(rig.mail.sent.size(), 1);
        QCOMPARE(rig.mail.sent.first().to, (QStringList{kService, recipient}));
        QCOMPARE(rig.ctx.holderEmail, recipient);
        return;
    }
    // Every refused row shows the same single warning, and nothing is written or sent.
    QCOMPARE(rig.dialogs.texts(QStringLiteral("warning")),
             QStringList{QStringLiteral("Scrieti o singura adresa de e-mail, de forma nume@domeniu, fara spatii si fara "
                                        "virgule.")});
    QVERIFY(rig.mail.sent.isEmpty());
    QVERIFY(rig.output.shown.isEmpty());
    QVERIFY(rig.form->isVisible());
    QCOMPARE(rig.form->Edit2->text(), typed); // left for the holder to correct
    QCOMPARE(rig.ctx.holderEmail, QStringLiteral("ana@home.test"));
}

void tst_statement::monthWithoutOrdersSaysSo()
{
    StatementRig rig(*m_db, m_ana, QStringLiteral("Pop Ana"));
    // A month with lines first, so a statement file exists before the empty month is asked for.
    rig.ok(QStringLiteral("4"));
    QVERIFY(QFile::exists(rig.file()));
    // The success hid the form and recorded a mail, so both are reset before the second request.
    rig.mail.sent.clear();
    rig.form->show();

    // The holder has no lines in month 6. The message shows the month with two digits, a dot, then
    // the year.
    rig.ok(QStringLiteral("6"));
    QCOMPARE(rig.dialogs.texts(QStringLiteral("information")),
             QStringList{QStringLiteral("Nu aveti comenzi in luna 06.2026: nu s-a trimis niciun e-mail.")});
    QVERIFY(rig.mail.sent.isEmpty());
    QVERIFY(rig.form->isVisible());
    QVERIFY(!QFile::exists(rig.file())); // April's statement is not left lying in the folder
}

void tst_statement::monthOrYearNotANumber_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("error");
    // The error quotes the raw input, so an empty month shows as two quotes, followed by which
    // field it was.
    QTest::newRow("letters") << QStringLiteral("ap") << QStringLiteral("2026")
                             << QStringLiteral("'ap' nu este un numar intreg (luna).");
    QTest::newRow("empty month") << QString() << QStringLiteral("2026")
                                 << QStringLiteral("'' nu este un numar intreg (luna).");
    QTest::newRow("year with a dot") << QStringLiteral("4") << QStringLiteral("2026.")
                                     << QStringLiteral("'2026.' nu este un numar intreg (anul).");
}

void tst_statement::monthOrYearNotANumber()
{
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(QString, error);
    StatementRig rig(*m_db, m_ana, QStringLiteral("Pop Ana"));
    rig.ok(month, year);
    const QStringList errors = rig.dialogs.texts(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    // Only the start is fixed, since the error text may go on after it.
    QVERIFY2(errors.first().startsWith(error), qPrintable(errors.first()));
    QVERIFY(rig.form->isVisible());
    QVERIFY(rig.mail.sent.isEmpty());
    QCOMPARE(rig.ctx.holderEmail, kTyped); // stored before the month was read
}

void tst_statement::failuresLeaveTheFormOpen()
{
    StatementRig rig(*m_db, m_ana, QStringLiteral("Pop Ana"));
    // A successful run first, whose file bytes are kept to prove that a failed export leaves them
    // untouched.
    rig.ok(QStringLiteral("4"));
    const QByteArray april = bytesOf(rig.file());
    rig.form->show();

    // The PDF cannot be written: nothing goes out, the complete old file stays as it was.
    rig.output.failExport = true;
    rig.ok(QStringLiteral("3"));
    QCOMPARE(rig.dialogs.texts(QStringLiteral("error")), QStringList{QStringLiteral("disk full")});
    // Still only the first run's mail: a failed export sends nothing.
    QCOMPARE(rig.mail.sent.size(), 1);
    QCOMPARE(bytesOf(rig.file()), april);
    QVERIFY(rig.form->isVisible());

    // The mail fails: its error, the form stays for another try or Renunt.
    rig.output.failExport = false;
    // Makes the recording sender fail with this text, which must reach the error dialog unchanged.
    rig.mail.failWith = QStringLiteral("E-mailul nu a fost trimis (libcurl 67): Login denied");
    rig.ok(QStringLiteral("3"));
    QCOMPARE(rig.dialogs.texts(QStringLiteral("error")).last(), rig.mail.failWith);
    QCOMPARE(rig.mail.sent.size(), 1);
    QVERIFY(rig.form->isVisible());
    QVERIFY(rig.form->ProgressBar1->isHidden()); // the address is in sight again
    // The export succeeded before the mail failed, so the file now holds the previous month's
    // statement.
    QVERIFY(lines(rig.file()).contains(QLatin1String("31.03.2026 Peste 15 1 15")));

    rig.mail.failWith.clear();
    // The fields still hold month 3, so pressing OK again retries the same statement.
    rig.form->Button1->click();
    QCOMPARE(rig.mail.sent.size(), 2);
    QVERIFY(!rig.form->isVisible());
}

void tst_statement::orderFormOffersTheStatementWhereTheSettingsSay_data()
{
    QTest::addColumn<bool>("offered");
    QTest::newRow("standard: greyed out") << false;
    QTest::newRow("offered by the settings") << true;
}

// Through the program's own wiring: the order form's button opens the statement form over it,
// and a visit that ends under it closes it, so the next holder never finds this holder's month.
void tst_statement::orderFormOffersTheStatementWhereTheSettingsSay()
{
    QFETCH(bool, offered);
    // A separate database, so changing its para row cannot affect the shared one.
    TestDb db(QStringLiteral("statement_order"));
    db.exec(QStringLiteral("UPDATE para SET dataazi='2026-05-04', datalastanulare='2026-05-01'"));
    const int holder = db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("1"));
    ScriptedDialogs dialogs;
    FixedClock clock(kNow);
    QTemporaryDir work;
    Settings settings = db.programSettings();
    settings.workDir = work.path();
    settings.statementButton = offered;
    // FormSet creates all the program's forms on shared settings, dialogs and clock, wired as the
    // program wires them.
    FormSet forms(settings, Platform{&dialogs, &clock});
    QVERIFY(forms.create());
    RecordingMailSender mail;
    // The statement form inside FormSet gets a recording sender, so the test can prove nothing was
    // mailed.
    forms.zi_email()->setMailSender(&mail);
    LoginContext &ctx = forms.context();
    ctx.holderId = holder;
    ctx.holderName = QStringLiteral("Pop Ana");
    ctx.holderEmail = QStringLiteral("ana@home.test");
    ctx.subsidyFlag = QStringLiteral("D");

    Torder *order = forms.order();
    Tzi_email *statementForm = forms.zi_email();
    order->show();
    QCOMPARE(order->Button10->text(), QStringLiteral("Contul lunii pe e-mail"));
    // Same caption either way; the settings decide only whether the button is enabled.
    QCOMPARE(order->Button10->isEnabled(), offered);
    if (!offered) {
        // A click on the disabled button opens nothing.
        QTest::mouseClick(order->Button10, Qt::LeftButton);
        QVERIFY(!statementForm->isVisible());
        return;
    }

    QString shownAddress;
    bool leftOpen = false;
    // The button's click returns only once the statement form has closed, so the checks while it
    // is open run from this callback when it becomes visible.
    whenVisible(statementForm, [&] {
        shownAddress = statementForm->Edit2->text();
        // The holder walks away: the order form's inactivity ends the visit.
        order->setInactivityMs(50);
        order->zitotzi();
        // Fallback after 5 s: records whether the form was still open and rejects it so the click
        // returns and the test cannot hang.
        QTimer::singleShot(5000, statementForm, [&] {
            leftOpen = statementForm->isVisible();
            statementForm->reject();
        });
    });
    QTest::mouseClick(order->Button10, Qt::LeftButton); // returns when the statement form has closed
    QCOMPARE(shownAddress, QStringLiteral("ana@home.test"));
    // False only if the form was closed by the ended visit before the fallback fired.
    QVERIFY(!leftOpen);
    QVERIFY(!statementForm->isVisible());
    // Polled, since the order form may hide a little after the click returns.
    QTRY_VERIFY(!order->isVisible());
    QVERIFY(mail.sent.isEmpty());
    QCOMPARE(dialogs.texts(QStringLiteral("error")), QStringList());
}

// Generates main() with the application object the widgets need. The moc include supplies the
// meta-object code for the Q_OBJECT class defined in this source file.
QTEST_MAIN(tst_statement)
#include "tst_statement.moc"
