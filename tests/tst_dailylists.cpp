/*
 * Tests the reports form's three daily order lists (totals per dish, totals per company, and who
 * ordered what) and the mail that sends them. Each test builds a ListsRig over a test database,
 * sets the form's date and presses a button. It then checks what the rig recorded: previews and
 * PDF exports, dialogs and sent mail. The written PDFs are read back as text lines, word positions
 * or document info. initTestCase fills one shared database with kDay's orders, and tests that need
 * other data build their own TestDb; the last test swaps the recording mail sender for SmtpSender
 * against a local SMTP test server.
 */
#include "context/AppError.h"
#include "mail/SmtpSender.h"
#include "jobs/lists/DailyLists.h"
#include "reports/Trapoarte.h"
#include "support/DailyListsFixture.h"
#include "support/PdfTools.h"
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
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

namespace {

// The shared database holds orders only for this date, so kDay.addDays(1) serves as the day
// without orders in several tests.
const QDate kDay(2026, 12, 2); // a Wednesday
// The rig's clock, one day before kDay; the service mail subject in
// serviceMailWithOnlyTheListsOfTheDay is dated the day after this clock, giving 02.12.2026.
const QDateTime kTuesday(QDate(2026, 12, 1), QTime(11, 0));

// The reports form open on the day's lists, the caterer's addresses set.
struct ListsRig : ReportsFormRig {
    // The settings callback sets the sender, the service mailbox and a comma-separated
    // distribution list; mailOfTheThreeLists expects that list split into three recipients in the
    // same order.
    ListsRig(const TestDb &db, const QDateTime &now = kTuesday)
        : ReportsFormRig(db, now, QStringLiteral("quesk"), [](Settings &s) {
            s.mail.from = QStringLiteral("no-reply@canteen.test");
            s.mail.serviceMailbox = QStringLiteral("service@canteen.test");
            s.mail.distributionList = QStringLiteral("orders@caterer.test,chef@caterer.test,boss@customer.test");
        })
    {
        form->show();
    }
    // dt1 is the date the list buttons read, so every test calls pick before pressing a button,
    // except the Friday test, which relies on the form's default date.
    void pick(const QDate &day) { form->dt1->setDate(day); }
};

// The result of open is not checked, so a missing file reads as an empty array; tests compare
// these bytes with mail attachments to show the mail carries exactly what was written.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The lines of a PDF's text, blanks squeezed.
QStringList lines(const QString &path)
{
    // simplified() trims each line and collapses runs of blanks to one space, so the expected
    // strings do not depend on column spacing; blank lines are dropped.
    QStringList out;
    for (const QString &l : pdftools::text(path).split(QLatin1Char('\n'))) {
        const QString s = l.simplified();
        if (!s.isEmpty())
            out.append(s);
    }
    return out;
}

} // namespace

// Qt runs the private slots in declaration order, initTestCase first, so m_db is filled before any
// test that uses it.
class tst_dailylists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void totalsPerDish();
    void totalsPerCompany();
    void oneNamePerDishTheHoldersNumberAndTheLocalesNumbers();
    void whoOrderedWhat();
    void remarksUnderTheirLines();
    void dayWithoutOrdersShowsAndWritesNothing();
    void longListRunsOverPages();
    void mailOfTheThreeLists_data();
    void mailOfTheThreeLists();
    void mailLeavesOutListsOfOtherDays();
    void mailErrorEndsTheFunction();
    void listsThatCannotBeWrittenAreAnError_data();
    void listsThatCannotBeWrittenAreAnError();
    void serviceMailWithOnlyTheListsOfTheDay();
    void serviceMailDatedTomorrowFromAFriday();
    void mailReachesTheServer();

private:
    // Filled once in initTestCase and shared by every test that reads kDay's orders; it lives
    // until the test object is destroyed.
    std::unique_ptr<TestDb> m_db;
};

void tst_dailylists::initTestCase()
{
    m_db = std::make_unique<TestDb>(QStringLiteral("lists"));
    // The expectations of the tests that use m_db follow from this fixture day: three persons,
    // SUP1, DES1 and MAIN1, and a total of 87.
    insertListsDay(*m_db, kDay);
}

void tst_dailylists::totalsPerDish()
{
    ListsRig rig(*m_db);
    rig.pick(kDay);
    // Button1Click previews frxReport1 and then exports it as total.pdf; the preview comes first
    // in the recorded kinds.
    rig.form->Button1Click();
    QCOMPARE(rig.output.kinds(), (QStringList{QStringLiteral("preview:frxReport1"), QStringLiteral("pdf:frxReport1")}));
    const QStringList text = lines(rig.file(QStringLiteral("total.pdf")));
    // Worked totals: 12.5 × 3 = 37.5, 9.5 × 1 = 9.5 and 20 × 2 = 40 give 87; the lone "1" is the
    // page number.
    QCOMPARE(text.join(QLatin1Char('\n')), (QStringList{
                       QStringLiteral("Raport comenzi 'online' ptr data de : 02.12.2026"),
                       QStringLiteral("Cod Denumire Pret Cantitate Valoare"),
                       QStringLiteral("SUP1 Ciorba de burta 12.5 3 37.5"), // two lines of one holder summed
                       QStringLiteral("DES1 Papanasi 9.5 1 9.5"),          // the deleted one not counted
                       QStringLiteral("MAIN1 Snitel de pui 20 2 40"),
                       QStringLiteral("Total persoane = 3 Total suma = 87"),
                       QStringLiteral("1"),
                   }).join(QLatin1Char('\n')));
    // Only the first eight characters of the Producer entry are compared, so whatever follows the
    // name there may vary.
    QCOMPARE(pdftools::info(rig.file(QStringLiteral("total.pdf")), QStringLiteral("Producer")).left(8),
             QStringLiteral("prandix "));
    // A preview button opens no dialog and sends no mail when CheckBox1 is not ticked.
    QVERIFY(rig.dialogs.shown.isEmpty());
    QVERIFY(rig.mail.sent.isEmpty());
}

void tst_dailylists::totalsPerCompany()
{
    ListsRig rig(*m_db);
    rig.pick(kDay);
    // Button9Click produces frxReport6, written as total_pefirme.pdf; the MAIN1 quantity of 2 from
    // the dish totals is split here into one portion per company.
    rig.form->Button9Click();
    QCOMPARE(rig.output.kinds(), (QStringList{QStringLiteral("preview:frxReport6"), QStringLiteral("pdf:frxReport6")}));
    // The lone "87" before the totals line is the sum of the value column (9.5 + 37.5 + 20 + 20).
    QCOMPARE(lines(rig.file(QStringLiteral("total_pefirme.pdf"))).join(QLatin1Char('\n')),
             (QStringList{
                 QStringLiteral("Raport comenzi 'online' ptr data de : 02.12.2026"),
                 QStringLiteral("Cod Cod Denumire Pret Cantitate Valoare"),
                 QStringLiteral("DES1 Papanasi 9.5 1 9.5"), // the holder not in cards: empty company first
                 QStringLiteral("Delmar SUP1 Ciorba de burta 12.5 3 37.5"),
                 QStringLiteral("Delmar MAIN1 Snitel de pui 20 1 20"),
                 QStringLiteral("Vesta MAIN1 Snitel de pui 20 1 20"),
                 QStringLiteral("87"),
                 QStringLiteral("Total persoane = 3 Total suma = 87"),
                 QStringLiteral("1"),
             }).join(QLatin1Char('\n')));
}

// A dish ordered in English and in Romanian is one dish under the offer's Romanian name; the
// holder's number falls back on marca; numbers follow the regional settings (ro_RO here).
void tst_dailylists::oneNamePerDishTheHoldersNumberAndTheLocalesNumbers()
{
    // A private database keeps these rows out of the shared day's totals.
    TestDb db(QStringLiteral("lists_names"));
    db.exec(QStringLiteral("INSERT INTO cards (row_id,nume,marka,marca,firma) VALUES "
                           "(1,'Albu Ana','','M7','Delmar'),(2,'Smith John','205','M8','Delmar')"));
    db.exec(QStringLiteral("INSERT INTO pozoferta (data,grupa,codart,denu,denu2,pret) VALUES "
                           "('2026-12-02','F1','SUP2','Supa de pui','Chicken soup',10.5),"
                           "('2026-12-01','F2','MAIN2','Tocana veche','Old stew',15)"));
    db.exec(QStringLiteral("INSERT INTO art (codart,grupa,denu) VALUES ('MAIN2','F2','Tocanita')"));
    // SUP2 is ordered once under its English name and once under its Romanian name, so the dish
    // list must show a single SUP2 row with quantity 2 and value 10.5 × 2 = 21. X9 appears in
    // neither the offer nor art, so its name comes from the order line itself.
    db.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret,cant) VALUES "
                           "('2026-12-02',2,'SUP2','Chicken soup',10.5,1),"
                           "('2026-12-02',1,'SUP2','Supa de pui',10.5,1),"
                           "('2026-12-02',2,'MAIN2','Stew',15,1),"
                           "('2026-12-02',1,'X9','Altceva',5.25,1)"));
    // The default locale is saved first and restored by the scope guard, so a failing QCOMPARE
    // that returns early still leaves later tests on the old locale.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    ListsRig rig(db);
    rig.pick(kDay);
    rig.form->Button1Click();
    // Both lists are written before anything is checked, so both PDFs exist for the comparisons
    // below.
    rig.form->Button2Click();
    // mid(2, …) skips the title and the column header. MAIN2's offer row is dated 01.12, not the
    // picked day, so its name comes from art rather than from the offer or the order line.
    QCOMPARE(lines(rig.file(QStringLiteral("total.pdf"))).mid(2, 3),
             (QStringList{QStringLiteral("X9 Altceva 5,25 1 5,25"), QStringLiteral("SUP2 Supa de pui 10,5 2 21"),
                          QStringLiteral("MAIN2 Tocanita 15 1 15")}));
    // Holder 1 has an empty marka, so M7 from marca heads its group; holder 2 shows its marka 205.
    QCOMPARE(lines(rig.file(QStringLiteral("cinece.pdf"))).mid(2, 6),
             (QStringList{QStringLiteral("M7 Albu Ana"), QStringLiteral("Supa de pui 10,5 1 10,5"),
                          QStringLiteral("Altceva 5,25 1 5,25"), QStringLiteral("205 Smith John"),
                          QStringLiteral("Supa de pui 10,5 1 10,5"), QStringLiteral("Tocanita 15 1 15")}));
}

void tst_dailylists::whoOrderedWhat()
{
    ListsRig rig(*m_db);
    rig.pick(kDay);
    // Button2Click produces frxReport2, written as cinece.pdf.
    rig.form->Button2Click();
    QCOMPARE(rig.output.kinds(), (QStringList{QStringLiteral("preview:frxReport2"), QStringLiteral("pdf:frxReport2")}));
    // The empty holder heading leaves only blanks, which lines() drops, so the order without a
    // holder appears before the first holder's name.
    QCOMPARE(lines(rig.file(QStringLiteral("cinece.pdf"))).join(QLatin1Char('\n')),
             (QStringList{
                 QStringLiteral("Raport comenzi 'cine-ce'/'online' ptr data de : 02.12.2026"),
                 QStringLiteral("Denumire Pret Cantitate Valoare"),
                 QStringLiteral("Papanasi 9.5 1 9.5"), // no holder: an empty name heads the group
                 QStringLiteral("101 Albu Ana"),
                 QStringLiteral("Ciorba de burta 12.5 3 37.5"),
                 QStringLiteral("Snitel de pui 20 1 20"),
                 QStringLiteral("102 Barbu Ion"),
                 QStringLiteral("Snitel de pui 20 1 20"),
                 QStringLiteral("Total persoane = 3 Total suma = 87"),
                 QStringLiteral("1"),
             }).join(QLatin1Char('\n')));
    // 595 × 842 points is the A4 portrait size.
    QCOMPARE(pdftools::info(rig.file(QStringLiteral("cinece.pdf")), QStringLiteral("Page size")).left(17),
             QStringLiteral("595 x 842 pts (A4"));
    QVERIFY(rig.mail.sent.isEmpty()); // "2email" not ticked
}

// What the kitchen must heed stands under the dish it is for: the remarks of the holder's lines of
// that dish, in order of entry; a dish without remarks takes no more room than before.
void tst_dailylists::remarksUnderTheirLines()
{
    TestDb db(QStringLiteral("lists_remarks"));
    db.exec(QStringLiteral("INSERT INTO cards (row_id,nume,marka,limba) VALUES (1,'Albu Ana','101',''),"
                           "(2,'Smith John','205','EN')"));
    db.exec(QStringLiteral("INSERT INTO pozoferta (data,grupa,codart,denu,denu2,pret) VALUES "
                           "('2026-12-02','F1','SUP2','Supa de pui','Chicken soup',10),"
                           "('2026-12-02','F2','MAIN2','Tocanita','Stew',15)"));
    // Worked rows: holder 1 has two SUP2 lines of one portion each, giving 2 × 10 = 20 with both
    // remarks joined by "; " in entry order. Holder 2 gets 2 × 10 = 20 for the soup and 0.5 × 15 =
    // 7.5 for the stew; empty remarks add no line.
    db.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret,cant,remark) VALUES "
                           "('2026-12-02',1,'SUP2','Supa de pui',10,1,'fara smantana'),"
                           "('2026-12-02',1,'SUP2','Supa de pui',10,1,'cu ardei'),"
                           "('2026-12-02',1,'MAIN2','Tocanita',15,1,''),"
                           "('2026-12-02',2,'SUP2','Chicken soup',10,2,'fara sare'),"
                           "('2026-12-02',2,'MAIN2','Stew',15,0.5,'')"));
    ListsRig rig(db);
    rig.pick(kDay);
    rig.form->Button2Click();
    const QString pdf = rig.file(QStringLiteral("cinece.pdf"));
    // mid(2, 8) skips the title and header, leaving exactly the two holders' groups.
    QCOMPARE(lines(pdf).mid(2, 8),
             (QStringList{QStringLiteral("101 Albu Ana"), QStringLiteral("Supa de pui 10 2 20"),
                          QStringLiteral("fara smantana; cu ardei"), QStringLiteral("Tocanita 15 1 15"),
                          QStringLiteral("205 Smith John"), QStringLiteral("Supa de pui 10 2 20"),
                          QStringLiteral("fara sare"), QStringLiteral("Tocanita 15 0.5 7.5")}));
    // Positions (mm from the page's top): a remark lies under its dish, indented, above the next
    // line; after a dish without remarks the next holder's name follows as it always did.
    const qreal mm = 72 / 25.4;
    // Returns the top-left corner, in millimetres, of the nth occurrence of a word. nth is
    // decremented only on a match, and (-1, -1) is returned when the word is not found, which
    // makes the checks below fail.
    const auto top = [&](const QString &word, int nth = 0) {
        for (const pdftools::Word &w : pdftools::words(pdf)) {
            if (w.text == word && nth-- == 0)
                return QPointF(w.box.left() / mm, w.box.top() / mm);
        }
        return QPointF(-1, -1);
    };
    const QPointF soup = top(QStringLiteral("Supa")), remark = top(QStringLiteral("smantana;"));
    const QPointF stew = top(QStringLiteral("Tocanita")), smith = top(QStringLiteral("Smith"));
    // The remark must start more than 4 mm below the soup line and end more than 2 mm above the
    // first stew line, so it sits between the two.
    QVERIFY2(remark.y() > soup.y() + 4 && remark.y() < stew.y() - 2, qPrintable(QStringLiteral("%1 %2 %3")
                 .arg(soup.y()).arg(remark.y()).arg(stew.y())));
    // The first "fara" is the start of holder 1's remark; its left edge lying right of "Supa"
    // shows the indent.
    QVERIFY(top(QStringLiteral("fara")).x() > soup.x());
    // The first "Tocanita" is holder 1's stew, a dish without remarks, so the next holder's name
    // must follow it at the usual 9.5 mm spacing, within 1 mm.
    QVERIFY2(qAbs(smith.y() - stew.y() - 9.5) < 1, qPrintable(QString::number(smith.y() - stew.y())));
}

void tst_dailylists::dayWithoutOrdersShowsAndWritesNothing()
{
    ListsRig rig(*m_db);
    // No orders exist on this day, so none of the three buttons may preview, prompt or write a
    // file.
    rig.pick(kDay.addDays(1));
    rig.form->Button1Click();
    rig.form->Button9Click();
    rig.form->Button2Click();
    QVERIFY(rig.output.shown.isEmpty());
    QVERIFY(rig.dialogs.shown.isEmpty());
    QVERIFY(!QFile::exists(rig.file(QStringLiteral("total.pdf"))));
    QVERIFY(!QFile::exists(rig.file(QStringLiteral("cinece.pdf"))));
    // Myc() must not be left open after the three empty runs.
    QVERIFY(!rig.form->Myc().isOpen());
}

void tst_dailylists::longListRunsOverPages()
{
    TestDb db(QStringLiteral("lists_long"));
    // 400 holders, with odd seq in one company and even seq in the other.
    db.exec(QStringLiteral("INSERT INTO cards (row_id,nume,marka,firma) SELECT seq, CONCAT('Holder ',LPAD(seq,4,'0')),"
                           " seq, IF(seq%2,'A SRL','B SRL') FROM seq_1_to_400"));
    // Each holder gets one portion of dish D(seq%90) at 10 + seq%90 and two portions of water at
    // 4.5. The sum is 400 × 10 + 16840 for the dishes (four cycles of 4005 plus 1 + … + 40 = 820)
    // + 400 × 9 = 24440.
    db.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret,cant) SELECT '2026-12-02', seq,"
                           " CONCAT('D',seq%90), CONCAT('Dish ',LPAD(seq%90,2,'0')), 10+seq%90, 1 FROM seq_1_to_400"
                           " UNION ALL SELECT '2026-12-02', seq, 'X1', 'Apa plata', 4.5, 2 FROM seq_1_to_400"));
    ListsRig rig(db);
    rig.pick(kDay);
    // Button10Click exports the three lists without previews, so every recorded output here is a
    // PDF.
    rig.form->Button10Click();
    for (const RecordingOutput::Shown &s : rig.output.shown) {
        QCOMPARE(s.kind, QStringLiteral("pdf"));
        QCOMPARE(pdftools::info(s.path, QStringLiteral("Pages")), QString::number(s.pages));
        // The extracted text separates pages with form feeds, so the split gives one entry per
        // page, and its count must match the recorded page count.
        const QStringList pages = pdftools::text(s.path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), s.pages);
        // Every page ends with its number; the totals close the last page.
        for (int p = 0; p < pages.size(); ++p)
            QVERIFY2(pages[p].trimmed().endsWith(QString::number(p + 1)), qPrintable(s.name));
        const QString last = pages.last().simplified();
        QVERIFY2(last.contains(QLatin1String("Total persoane = 400 Total suma = 24440")), qPrintable(last));
    }
    QCOMPARE(rig.output.shown.size(), 3);
    QVERIFY(rig.output.of(QStringLiteral("frxReport1")).pages >= 2);  // 90 dishes
    QVERIFY(rig.output.of(QStringLiteral("frxReport6")).pages >= 3);  // 92 dish and company rows
    QVERIFY(rig.output.of(QStringLiteral("frxReport2")).pages >= 30); // 400 holders of two dishes
    const QString who = pdftools::text(rig.output.of(QStringLiteral("frxReport2")).path);
    // Each holder's name appears exactly once in the who/what list, even when the list runs over
    // 30 or more pages.
    QCOMPARE(who.count(QStringLiteral("Holder ")), 400);
}

void tst_dailylists::mailOfTheThreeLists_data()
{
    QTest::addColumn<QString>("siteCode");
    QTest::addColumn<QString>("siteLabel");
    QTest::addColumn<QString>("subject");
    // An empty label leaves two spaces between the site name and "ATENTIE"; a label fills that
    // gap.
    QTest::newRow("first site") << "vesta1" << "" << "Comenzi VESTA 1= Brenivo  ATENTIE 02.12.2026";
    QTest::newRow("second site") << "vesta2" << "" << "Comenzi VESTA 2= Talmo  ATENTIE 02.12.2026";
    QTest::newRow("site label") << "vesta1" << "Hala 3" << "Comenzi VESTA 1= Brenivo Hala 3 ATENTIE 02.12.2026";
}

void tst_dailylists::mailOfTheThreeLists()
{
    QFETCH(QString, siteCode);
    QFETCH(QString, siteLabel);
    QFETCH(QString, subject);
    ListsRig rig(*m_db);
    rig.ctx.siteCode = siteCode;
    rig.ctx.siteLabel = siteLabel;
    rig.pick(kDay);
    // The queued answer is consumed by the first information dialog.
    rig.dialogs.answers.enqueue(Answer::Cancel); // Cancel on the first notice goes on all the same
    rig.form->Button10Click();

    QCOMPARE(rig.dialogs.texts(QStringLiteral("information")),
             (QStringList{QStringLiteral("Trimit direct email cu 3xliste !"), QStringLiteral("Gata !")}));
    QCOMPARE(rig.dialogs.shown.size(), 2);
    // The export order is not asserted, so the kinds are sorted before comparing; the attachment
    // order is checked separately below.
    QStringList kinds = rig.output.kinds();
    kinds.sort();
    QCOMPARE(kinds, (QStringList{QStringLiteral("pdf:frxReport1"), QStringLiteral("pdf:frxReport2"),
                                 QStringLiteral("pdf:frxReport6")}));
    QCOMPARE(rig.mail.sent.size(), 1);
    const MailMessage &m = rig.mail.sent.first();
    QCOMPARE(m.subject, subject);
    // The body repeats the subject.
    QCOMPARE(m.body, subject);
    QCOMPARE(m.fromAddress, QStringLiteral("no-reply@canteen.test"));
    QCOMPARE(m.fromName, QStringLiteral("Corvisan Software"));
    QCOMPARE(m.to, (QStringList{QStringLiteral("orders@caterer.test"), QStringLiteral("chef@caterer.test"),
                                QStringLiteral("boss@customer.test")}));
    QCOMPARE(m.attachments.size(), 3);
    const QStringList names = {QStringLiteral("total.pdf"), QStringLiteral("total_pefirme.pdf"),
                               QStringLiteral("cinece.pdf")};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(m.attachments[i].fileName, names[i]);
        QCOMPARE(m.attachments[i].contentType, QStringLiteral("application/pdf"));
        // Each attachment must match the file on disk byte for byte.
        QCOMPARE(m.attachments[i].data, bytesOf(rig.file(names[i])));
    }
    QVERIFY(pdftools::text(rig.file(QStringLiteral("cinece.pdf"))).contains(QLatin1String("02.12.2026")));
    // The connection must be closed again once the mail is sent.
    QVERIFY(!rig.form->Myc().isOpen());
}

void tst_dailylists::mailLeavesOutListsOfOtherDays()
{
    ListsRig rig(*m_db);
    // Yesterday's lists lie in the folder.
    rig.pick(kDay);
    rig.form->Button10Click();
    QCOMPARE(rig.mail.sent.size(), 1);
    const QByteArray before = bytesOf(rig.file(QStringLiteral("total.pdf")));
    // Clearing the recorded dialogs isolates the second run's messages.
    rig.dialogs.shown.clear();

    rig.pick(kDay.addDays(1)); // no orders
    rig.form->Button10Click();
    // The day has no orders, so Button10Click must not mail the files still lying in the folder
    // from kDay.
    QCOMPARE(rig.mail.sent.size(), 1); // nothing more went out
    QCOMPARE(rig.dialogs.texts(QStringLiteral("information")),
             QStringList{QStringLiteral("Trimit direct email cu 3xliste !")}); // and no "Gata !"
    const QStringList warnings = rig.dialogs.texts(QStringLiteral("warning"));
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().startsWith(QLatin1String("Nu s-a trimis niciun e-mail: nicio lista pentru data de 03.12.2026")),
             qPrintable(warnings.first()));
    for (const char *name : {"total.pdf: nu sunt comenzi", "total_pefirme.pdf: nu sunt comenzi", "cinece.pdf: nu sunt comenzi"})
        QVERIFY(warnings.first().contains(QLatin1String(name)));
    // Nothing is written for the empty day, so total.pdf keeps kDay's content.
    QCOMPARE(bytesOf(rig.file(QStringLiteral("total.pdf"))), before); // the old file stays as it was
}

void tst_dailylists::mailErrorEndsTheFunction()
{
    ListsRig rig(*m_db);
    rig.pick(kDay);
    // The recording sender fails with this text, and the test expects the same text back in the
    // AppError.
    rig.mail.failWith = QStringLiteral("E-mailul nu a fost trimis (libcurl 67): Login denied");
    try {
        rig.form->Button10Click();
        QFAIL("the mail error did not reach the caller");
    } catch (const AppError &e) {
        QCOMPARE(e.text(), rig.mail.failWith);
    }
    QVERIFY(!rig.dialogs.texts(QStringLiteral("information")).contains(QStringLiteral("Gata !")));
    // Files exported before the failed send are not deleted.
    QVERIFY(QFile::exists(rig.file(QStringLiteral("cinece.pdf")))); // what was written stays
}

void tst_dailylists::listsThatCannotBeWrittenAreAnError_data()
{
    QTest::addColumn<bool>("everyList");
    QTest::addColumn<bool>("mailTheRest");
    QTest::addColumn<int>("attachments"); // -1: nothing mailed
    // mailTheRest decides whether the lists that were written still go out; when every export
    // fails nothing is mailed, whatever the setting.
    QTest::newRow("one list, the rest mailed") << false << true << 2;
    QTest::newRow("one list, nothing mailed") << false << false << -1;
    QTest::newRow("every list") << true << true << -1;
}

void tst_dailylists::listsThatCannotBeWrittenAreAnError()
{
    QFETCH(bool, everyList);
    QFETCH(bool, mailTheRest);
    QFETCH(int, attachments);
    ListsRig rig(*m_db);
    rig.settings.listsMailTheRest = mailTheRest;
    rig.pick(kDay);
    if (everyList)
        rig.output.failExport = true;
    else
        QVERIFY(QDir().mkpath(rig.file(QStringLiteral("cinece.pdf")))); // a folder in the file's place
    rig.form->Button10Click();

    const QStringList errors = rig.dialogs.texts(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QLatin1String("Liste care nu au putut fi facute (data de 02.12.2026):\n")),
             qPrintable(errors.first()));
    QVERIFY2(errors.first().contains(QLatin1String("cinece.pdf: nu a putut fi scris: ")), qPrintable(errors.first()));
    // total.pdf is named in the error only when every export fails.
    QCOMPARE(errors.first().contains(QLatin1String("total.pdf")), everyList);
    if (attachments < 0) {
        QVERIFY(rig.mail.sent.isEmpty());
        QVERIFY(errors.first().endsWith(QLatin1String("Nu s-a trimis niciun e-mail.")));
        QVERIFY(!rig.dialogs.texts(QStringLiteral("information")).contains(QStringLiteral("Gata !")));
    } else {
        QCOMPARE(rig.mail.sent.size(), 1);
        QCOMPARE(rig.mail.sent.first().attachments.size(), attachments);
        QVERIFY(errors.first().endsWith(QLatin1String("Celelalte liste se trimit.")));
        QVERIFY(rig.dialogs.texts(QStringLiteral("information")).contains(QStringLiteral("Gata !")));
    }
    // An export failure is reported as an error, never as a warning.
    QVERIFY(rig.dialogs.texts(QStringLiteral("warning")).isEmpty());

    // Exported from the preview buttons, a failing file passes without a message.
    rig.output.failExport = true;
    rig.dialogs.shown.clear();
    rig.output.shown.clear();
    rig.form->Button1Click();
    QCOMPARE(rig.output.kinds(), QStringList{QStringLiteral("preview:frxReport1")});
    QVERIFY(rig.dialogs.shown.isEmpty());
}

void tst_dailylists::serviceMailWithOnlyTheListsOfTheDay()
{
    ListsRig rig(*m_db);
    // The totals per company were last made for the day before.
    rig.pick(kDay.addDays(-1));
    // Written for the day before, total_pefirme.pdf must be left out of kDay's service mail.
    rig.form->Button9Click();
    rig.pick(kDay);
    rig.form->Button1Click();
    // Ticking CheckBox1 makes Button2Click also send the service mail.
    rig.form->CheckBox1->setChecked(true);
    rig.form->Button2Click();

    QCOMPARE(rig.mail.sent.size(), 1);
    const MailMessage &m = rig.mail.sent.first();
    QCOMPARE(m.to, QStringList{QStringLiteral("service@canteen.test")});
    QCOMPARE(m.subject, QStringLiteral("Comenzi VESTA 1 BRENIVO : ATENTIE 02.12.2026")); // tomorrow of Tuesday
    // Only the two lists made for kDay are attached, in the order total.pdf, cinece.pdf; the third
    // list is named in a warning.
    QCOMPARE(m.attachments.size(), 2);
    QCOMPARE(m.attachments[0].fileName, QStringLiteral("total.pdf"));
    QCOMPARE(m.attachments[1].fileName, QStringLiteral("cinece.pdf"));
    const QStringList warnings = rig.dialogs.texts(QStringLiteral("warning"));
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QLatin1String("total_pefirme.pdf: nu este facut pentru aceasta data")),
             qPrintable(warnings.first()));

    // A label print writing the who/what file under its name: that file is no list any more.
    QFile::remove(rig.file(QStringLiteral("cinece.pdf")));
    // After this copy, cinece.pdf holds dish totals rather than a who/what list.
    QFile::copy(rig.file(QStringLiteral("total.pdf")), rig.file(QStringLiteral("cinece.pdf")));
    rig.mail.sent.clear();
    rig.pick(kDay.addDays(1)); // nothing that day: the list is not shown, the mail checks the files
    rig.form->Button2Click();
    // The copied file does not count as a who/what list for the new date, so no mail is sent.
    QVERIFY(rig.mail.sent.isEmpty());
    QVERIFY(rig.dialogs.texts(QStringLiteral("warning")).last().startsWith(QLatin1String("Nu s-a trimis niciun e-mail")));
}

void tst_dailylists::serviceMailDatedTomorrowFromAFriday()
{
    // On a Friday the report date is Monday; the service mail is dated Saturday.
    TestDb db(QStringLiteral("lists_friday"));
    // The data is for Monday 07.12, the date the form should default to when the clock reads
    // Friday.
    insertListsDay(db, QDate(2026, 12, 7));
    // The clock is Friday 04.12 at 14:00.
    ListsRig rig(db, QDateTime(QDate(2026, 12, 4), QTime(14, 0)));
    rig.ctx.siteCode = QStringLiteral("vesta2");
    QCOMPARE(rig.form->dt1->date(), QDate(2026, 12, 7));
    // No pick is made, so Button10Click writes and mails the lists for the default Monday.
    rig.form->Button10Click();
    QCOMPARE(rig.mail.sent.last().subject, QStringLiteral("Comenzi VESTA 2= Talmo  ATENTIE 07.12.2026"));
    rig.form->CheckBox1->setChecked(true);
    rig.form->Button2Click();
    QCOMPARE(rig.mail.sent.size(), 2);
    // The service mail is dated the day after the Friday clock, 05.12, not the report date; it has
    // three attachments because Button10Click has just written all three lists for Monday.
    QCOMPARE(rig.mail.sent.last().subject, QStringLiteral("Comenzi VESTA 2 TALMO     : ATENTIE 05.12.2026"));
    QCOMPARE(rig.mail.sent.last().attachments.size(), 3);
}

void tst_dailylists::mailReachesTheServer()
{
    // A local SMTP server records each message it receives as JSON.
    SmtpTestServer server;
    ListsRig rig(*m_db);
    rig.settings.mail = server.settings();
    // The sender is given the server's settings, so the mail travels over real SMTP instead of the
    // recording sender.
    SmtpSender smtp(rig.settings.mail);
    rig.form->setMailSender(&smtp);
    rig.pick(kDay);
    rig.form->Button10Click();
    const QList<QJsonObject> mails = server.received();
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails.first()[QStringLiteral("subject")].toString(),
             QStringLiteral("Comenzi VESTA 1= Brenivo  ATENTIE 02.12.2026"));
    // All three distribution addresses arrive as envelope recipients.
    QCOMPARE(mails.first()[QStringLiteral("rcpt_tos")].toArray().size(), 3);
    const QJsonArray parts = mails.first()[QStringLiteral("attachments")].toArray();
    QCOMPARE(parts.size(), 3);
    QCOMPARE(parts[2].toObject()[QStringLiteral("filename")].toString(), QStringLiteral("cinece.pdf"));
    // The third MIME part, decoded by attachmentData, must equal cinece.pdf on disk.
    QCOMPARE(attachmentData(parts[2].toObject()), bytesOf(rig.file(QStringLiteral("cinece.pdf"))));
}

// Creates the application object the widgets need and runs the slots in declaration order.
QTEST_MAIN(tst_dailylists)
#include "tst_dailylists.moc"
