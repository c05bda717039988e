/*
 * Tests the form that links a card holder to a card code, or picks a holder's login, from two tile
 * grids: DBCtrlGrid1 shows the initials and DBCtrlGrid6 shows the names under the chosen initial.
 * Each test fills a TestDb with holders and opens the form through EnrollRig, whose dialogs answer
 * from a script. It then clicks initials and names and checks which warnings were asked, what cod2
 * holds afterwards and whether the form closed. The last two tests run the whole program through
 * FormSet: the login form opening the form in mode 3, and the card kiosk enrolling an unknown card
 * in mode 1.
 */
#include "app/Application.h"
#include "app/FormSet.h"
#include "app/TForm1.h"
#include "card/Tinrolare.h"
#include "card/Tzicard.h"
#include "order/Torder.h"
#include "support/FormRig.h"
#include "support/Scripted.h"
#include "support/TestDb.h"
#include "ui/ClickLabel.h"
#include "ui/TileGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>

#include <functional>

// The enrollment form on a test database, its boxes scripted.
struct EnrollRig : FormRig<Tinrolare> {
    // The clock is fixed at 1 December 2018, noon, and the settings are assigned before make() is
    // called.
    explicit EnrollRig(const Settings &s) : FormRig(QDateTime(QDate(2018, 12, 1), QTime(12, 0)))
    {
        settings = s;
        make();
    }

    // Opens the form as its openers do (without the modal loop) and picks the letter of NAME.
    void openAt(const QString &name)
    {
        // A failed QVERIFY2 here returns only from openAt, so the calling test goes on and fails
        // at its next check. Example: for "Pop Ana" with initials A, P, Z, the letter is "P" at
        // index 1.
        form->show();
        const int letter = int(form->letters().indexOf(name.left(1)));
        QVERIFY2(letter >= 0, qPrintable(name));
        form->DBCtrlGrid1Click(letter);
    }

    // Searches the names grid's current list by nume and returns -1 when the name is not under the
    // chosen initial.
    int nameIndex(const QString &name) const
    {
        for (int i = 0; i < form->names().size(); ++i) {
            if (form->names().at(i).nume == name)
                return i;
        }
        return -1;
    }
};

class tst_enrollment : public QObject {
    Q_OBJECT
private slots:
    void gridsListEveryRecordByInitial();
    void emptyTableGivesEmptyGrids();
    void bindCard_data();
    void bindCard();
    void tapOnATileChoosesTheName();
    void operatorPickHandsBackTheLogin();
    void renuntClosesWithoutChanges();
    void operatorLoginThroughEnrollmentEndToEnd();
    void kioskEnrollsAnUnknownCardEndToEnd();
};

// Four holders over three initials, one of them deleted (sters='D') and one whose login carries
// the "ZZ" prefix. In this mode both still appear. The initials grid is 2 columns by 11 rows and
// the names grid is 4 by 10.
void tst_enrollment::gridsListEveryRecordByInitial()
{
    TestDb db(QStringLiteral("enroll_grids"));
    db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("1"));
    db.addHolder(QStringLiteral("Albu Dan"), QStringLiteral("dan"), QStringLiteral("1"));
    db.addHolder(QStringLiteral("Avram Ion"), QStringLiteral("ion"), QStringLiteral("1"), QString(), QStringLiteral("sters"),
                 QStringLiteral("'D'"));
    db.addHolder(QStringLiteral("ZZPopa Vlad"), QStringLiteral("ZZvlad"), QStringLiteral("ZZ1"));
    EnrollRig rig(db.programSettings());
    rig.form->show();
    QCOMPARE(rig.form->letters(), (QStringList{QStringLiteral("A"), QStringLiteral("P"), QStringLiteral("Z")}));
    QCOMPARE(rig.form->DBCtrlGrid1->count(), 3);
    QCOMPARE(rig.form->DBCtrlGrid1->columns(), 2);
    QCOMPARE(rig.form->DBCtrlGrid1->visibleRows(), 11);
    QCOMPARE(rig.form->DBCtrlGrid6->columns(), 4);
    QCOMPARE(rig.form->DBCtrlGrid6->visibleRows(), 10);
    // Both grids, their scroll bars included, and "Renunt" lie wholly inside the form.
    const QList<QWidget *> parts{rig.form->DBCtrlGrid1, rig.form->DBCtrlGrid6, rig.form->Button1};
    for (const QWidget *w : parts)
        QVERIFY2(rig.form->rect().contains(w->geometry()), qPrintable(w->objectName()));
    // The first letter's names, deleted holders too, in name order.
    QCOMPARE(rig.form->DBCtrlGrid6->count(), 2);
    QCOMPARE(rig.form->DBCtrlGrid6->tiles().at(0).name, QStringLiteral("Albu Dan"));
    QCOMPARE(rig.form->DBCtrlGrid6->tiles().at(1).name, QStringLiteral("Avram Ion"));

    // Index 2 is "Z", so only "ZZPopa Vlad" is listed.
    rig.form->DBCtrlGrid1Click(2);
    QCOMPARE(rig.form->DBCtrlGrid6->count(), 1);
    QCOMPARE(rig.form->DBCtrlGrid6->tiles().at(0).name, QStringLiteral("ZZPopa Vlad"));
    QVERIFY(rig.form->MyConnection1().isOpen());

    // Each showing starts again at the first letter.
    rig.form->reject();
    QVERIFY(!rig.form->MyConnection1().isOpen());
    rig.form->show();
    QCOMPARE(rig.form->DBCtrlGrid6->tiles().at(0).name, QStringLiteral("Albu Dan"));
    rig.form->reject();
}

// With no holders both grids are empty. A click at index 0 of the empty names grid shows no box
// and does not close the form, and "Renunt" (Button1) still hides it.
void tst_enrollment::emptyTableGivesEmptyGrids()
{
    TestDb db(QStringLiteral("enroll_empty"));
    EnrollRig rig(db.programSettings());
    rig.form->show();
    QCOMPARE(rig.form->DBCtrlGrid1->count(), 0);
    QCOMPARE(rig.form->DBCtrlGrid6->count(), 0);
    rig.form->DBCtrlGrid6Click(0); // nothing there to choose
    QVERIFY(rig.form->isVisible());
    QVERIFY(rig.dialogs.shown.isEmpty());
    rig.form->Button1->click();
    QVERIFY(!rig.form->isVisible());
}

void tst_enrollment::bindCard_data()
{
    QTest::addColumn<QString>("cod2");
    QTest::addColumn<QString>("codcard");
    QTest::addColumn<QString>("answers"); // O = OK, C = Cancel, in order
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("closed");

    const QString owner = QStringLiteral("Cardul apartine Pop Ana ??");
    const QString old2 = QStringLiteral("Cardul vechi OLD2 ?? Renuntam??");
    const QString oldCard = QStringLiteral("Cardul vechi OLDC ?? Renuntam??");
    QTest::newRow("no code: OK writes") << "" << "" << "O" << QStringList{owner} << true << true;
    QTest::newRow("no code (NULL): OK writes") << QString() << QString() << "O" << QStringList{owner} << true << true;
    QTest::newRow("Cancel at the first question") << "" << "" << "C" << QStringList{owner} << false << true;
    QTest::newRow("old cod2, OK gives up") << "OLD2" << "" << "OO" << QStringList{owner, old2} << false << false;
    QTest::newRow("old cod2, Cancel overwrites") << "OLD2" << "" << "OC" << QStringList{owner, old2} << true << true;
    QTest::newRow("old codcard, OK gives up") << "" << "OLDC" << "OO" << QStringList{owner, oldCard} << false << false;
    QTest::newRow("old codcard, Cancel writes cod2") << "" << "OLDC" << "OC" << QStringList{owner, oldCard} << true << true;
    QTest::newRow("both, cod2 asked first, Cancel to both")
        << "OLD2" << "OLDC" << "OCC" << QStringList{owner, old2, oldCard} << true << true;
    QTest::newRow("both, OK at the second") << "OLD2" << "OLDC" << "OCO" << QStringList{owner, old2, oldCard} << false
                                            << false;
    QTest::newRow("both, Cancel at the first") << "OLD2" << "OLDC" << "C" << QStringList{owner} << false << true;
}

void tst_enrollment::bindCard()
{
    QFETCH(QString, cod2);
    QFETCH(QString, codcard);
    QFETCH(QString, answers);
    QFETCH(QStringList, questions);
    QFETCH(bool, written);
    QFETCH(bool, closed);

    TestDb db(QStringLiteral("enroll_bind"));
    // A second holder whose cod2 must stay "KEEP". This shows that binding touches only the chosen
    // row.
    const int other = db.addHolder(QStringLiteral("Pop Adi"), QStringLiteral("adi"), QStringLiteral("1"),
                                   QStringLiteral("KEEP"));
    const int id = db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("1"), cod2,
                                QStringLiteral("codcard"),
                                codcard.isNull() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(codcard));
    EnrollRig rig(db.programSettings());
    // Mode 1 binds the code given by setCardCode, which Label1 also shows.
    rig.ctx.enrollMode = 1;
    rig.form->setCardCode(QStringLiteral("NEWCARD"));
    QCOMPARE(rig.form->Label1->text(), QStringLiteral("NEWCARD"));
    for (const QChar a : answers)
        rig.dialogs.answers.enqueue(a == QLatin1Char('O') ? Answer::Ok : Answer::Cancel);
    rig.openAt(QStringLiteral("Pop Ana"));
    rig.form->DBCtrlGrid6Click(rig.nameIndex(QStringLiteral("Pop Ana")));

    QCOMPARE(rig.dialogs.texts(QStringLiteral("warning")), questions);
    // An empty queue means the form asked exactly as many questions as the row scripted.
    QVERIFY(rig.dialogs.answers.isEmpty());
    const QVariant now = db.value(QStringLiteral("SELECT cod2 FROM cards WHERE row_id=%1").arg(id));
    QCOMPARE(now.toString(), written ? QStringLiteral("NEWCARD") : cod2);
    QCOMPARE(now.isNull(), !written && cod2.isNull());
    // codcard is never changed, nor anyone else's code.
    QCOMPARE(db.value(QStringLiteral("SELECT codcard FROM cards WHERE row_id=%1").arg(id)).toString(), codcard);
    QCOMPARE(db.value(QStringLiteral("SELECT cod2 FROM cards WHERE row_id=%1").arg(other)).toString(),
             QStringLiteral("KEEP"));
    QCOMPARE(rig.form->isVisible(), !closed);
    QCOMPARE(rig.form->MyConnection1().isOpen(), !closed);
    // When OK gives up at an old-code question, the form stays up with its connection open and the
    // other names still listed.
    if (!closed) { // the names stay up for another choice
        QVERIFY(rig.nameIndex(QStringLiteral("Pop Adi")) >= 0);
        rig.form->reject();
    }
    // Binding a card never hands a login back.
    QVERIFY(rig.ctx.pickedUser.isEmpty());
}

// Real mouse clicks on tile centres. qWaitForWindowExposed makes sure the grids are mapped before
// clicking. Holders Albu and Marin give initials A and M, so tile 1 is "M".
void tst_enrollment::tapOnATileChoosesTheName()
{
    TestDb db(QStringLiteral("enroll_tap"));
    db.addHolder(QStringLiteral("Albu Dan"), QStringLiteral("dan"), QStringLiteral("1"));
    const int id = db.addHolder(QStringLiteral("Marin Ion"), QStringLiteral("ion"), QStringLiteral("1"));
    EnrollRig rig(db.programSettings());
    rig.ctx.enrollMode = 1;
    rig.form->setCardCode(QStringLiteral("0042"));
    rig.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.form.get()));
    QTest::mouseClick(rig.form->DBCtrlGrid1, Qt::LeftButton, {}, rig.form->DBCtrlGrid1->tileRect(1).center());
    QCOMPARE(rig.form->DBCtrlGrid6->tiles().at(0).name, QStringLiteral("Marin Ion"));
    QTest::mouseClick(rig.form->DBCtrlGrid6, Qt::LeftButton, {}, rig.form->DBCtrlGrid6->tileRect(0).center());
    // With no answers scripted, the one owner question still leads to 0042 being written and the
    // form closing.
    QCOMPARE(rig.dialogs.texts(QStringLiteral("warning")), QStringList{QStringLiteral("Cardul apartine Marin Ion ??")});
    QCOMPARE(db.value(QStringLiteral("SELECT cod2 FROM cards WHERE row_id=%1").arg(id)).toString(), QStringLiteral("0042"));
    QVERIFY(!rig.form->isVisible());
}

// Mode 3 returns the chosen holder's snume and spass in the context and asks nothing.
void tst_enrollment::operatorPickHandsBackTheLogin()
{
    TestDb db(QStringLiteral("enroll_pick"));
    db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("1234"), QStringLiteral("C1"));
    db.addHolder(QStringLiteral("ZZPop Ion"), QStringLiteral("ZZion"), QStringLiteral("ZZ55"), QStringLiteral("ZZC2"));
    db.addHolder(QStringLiteral("Pop Null"), QString(), QString());
    db.addHolder(QStringLiteral("Pop Gone"), QStringLiteral("gone"), QStringLiteral("1"), QString(),
                 QStringLiteral("sters"), QStringLiteral("'D'"));
    db.addHolder(QStringLiteral("Zamfir Dan"), QStringLiteral("dan"), QStringLiteral("2"), QString(),
                 QStringLiteral("sters"), QStringLiteral("'D'"));
    EnrollRig rig(db.programSettings());
    rig.ctx.enrollMode = 3;
    rig.form->setCardCode(QStringLiteral("stale"));

    // Leaves the form after "ana"/"1234" are handed back, so the next openAt shows it again.
    rig.openAt(QStringLiteral("Pop Ana"));
    rig.form->DBCtrlGrid6Click(rig.nameIndex(QStringLiteral("Pop Ana")));
    QCOMPARE(rig.ctx.pickedUser, QStringLiteral("ana"));
    QCOMPARE(rig.ctx.pickedPassword, QStringLiteral("1234"));
    QVERIFY(!rig.form->isVisible());

    // Only active, unblocked holders are offered: the blocked one's "ZZ" login still matches, and a
    // deleted holder's login opens nothing.
    rig.openAt(QStringLiteral("Pop Ana"));
    // Only "P" remains. "ZZPop Ion" is left out by its "ZZ" login, and the deleted holders are
    // left out too, including "Zamfir Dan", whose initial disappears.
    QCOMPARE(rig.form->letters(), QStringList{QStringLiteral("P")});
    QStringList offered;
    for (const auto &n : rig.form->names())
        offered << n.nume;
    QCOMPARE(offered, (QStringList{QStringLiteral("Pop Ana"), QStringLiteral("Pop Null")}));
    rig.form->reject();

    rig.openAt(QStringLiteral("Pop Null"));
    // "Pop Null" has no login, so nothing is handed back.
    rig.form->DBCtrlGrid6Click(rig.nameIndex(QStringLiteral("Pop Null")));
    QVERIFY(rig.ctx.pickedUser.isEmpty());

    QVERIFY(rig.dialogs.shown.isEmpty()); // nothing asked
    // The stale card code set earlier is never written in mode 3.
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM cards WHERE cod2='stale'")).toInt(), 0);
}

void tst_enrollment::renuntClosesWithoutChanges()
{
    TestDb db(QStringLiteral("enroll_renunt"));
    db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("1234"));
    // A fresh rig for each mode. pickedUser is preset so the test can see that "Renunt" leaves it
    // alone.
    for (const int mode : {1, 3}) {
        EnrollRig rig(db.programSettings());
        rig.ctx.enrollMode = mode;
        rig.ctx.pickedUser = QStringLiteral("last");
        rig.form->setCardCode(QStringLiteral("NEW"));
        // exec() blocks in the dialog's own loop, so the click is queued with a zero timer and
        // runs once that loop starts.
        QTimer::singleShot(0, rig.form.get(), [&] { QTest::mouseClick(rig.form->Button1, Qt::LeftButton); });
        rig.form->exec();
        QVERIFY(!rig.form->MyConnection1().isOpen());
        QCOMPARE(rig.ctx.pickedUser, QStringLiteral("last"));
        QVERIFY(rig.dialogs.shown.isEmpty());
    }
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM cards WHERE cod2='NEW'")).toInt(), 0);
}

namespace {

// Closes the order form as soon as it is up, counting how often it came.
struct OrderCloser {
    // The timer fires every 20 ms while the test waits inside the program's calls, closing the
    // order form whenever it is up. Each closing adds one to shown, so a form that opens twice
    // counts 2.
    FormSet &forms;
    int shown = 0;
    QTimer timer;
    explicit OrderCloser(FormSet &f) : forms(f)
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (forms.order()->isVisible()) {
                ++shown;
                forms.order()->done(QDialog::Rejected);
            }
        });
        timer.start();
    }
};

} // namespace

// Program day and clock agree on 2 March 2026. Edit3 "73" followed by Button4Click opens the form
// in mode 3, and the callback picks the first name under "M". The checks below show that the
// picked login went into Edit1 and that the order form opened once for holder Marin Ion.
void tst_enrollment::operatorLoginThroughEnrollmentEndToEnd()
{
    TestDb db(QStringLiteral("enroll_login"));
    db.addHolder(QStringLiteral("Albu Dan"), QStringLiteral("dan"), QStringLiteral("77"));
    const int id = db.addHolder(QStringLiteral("Marin Ion"), QStringLiteral("ion"), QStringLiteral("9876"),
                                QString(), QStringLiteral("email"), QStringLiteral("'ion@x.ro'"));
    db.exec(QStringLiteral("UPDATE para SET dataazi='2026-03-02', datalastanulare='2026-03-01'"));
    ScriptedDialogs dialogs;
    FixedClock clock(QDateTime(QDate(2026, 3, 2), QTime(12, 0)));
    FormSet forms(db.programSettings(), Platform{&dialogs, &clock});
    QVERIFY(forms.create());
    OrderCloser closer(forms);

    Tinrolare *inrolare = forms.inrolare();
    whenVisible(inrolare, [&] {
        inrolare->DBCtrlGrid1Click(int(inrolare->letters().indexOf(QStringLiteral("M"))));
        inrolare->DBCtrlGrid6Click(0);
    });
    forms.Form1()->Edit3->setText(QStringLiteral("73"));
    forms.Form1()->Button4Click();

    QVERIFY(!inrolare->isVisible());
    QCOMPARE(forms.context().enrollMode, 3);
    QCOMPARE(forms.Form1()->Edit1->text(), QStringLiteral("ion"));
    // After the login, the password field is left empty.
    QCOMPARE(forms.Form1()->Edit2->text(), QString()); // the picked password logged in, then left the field
    QCOMPARE(forms.context().holderId, id);
    QCOMPARE(forms.context().holderEmail, QStringLiteral("ion@x.ro"));
    QCOMPARE(closer.shown, 1);
    QVERIFY(dialogs.texts(QStringLiteral("warning")).isEmpty());
    QCOMPARE(dialogs.texts(QStringLiteral("error")).join(QLatin1Char('\n')), QString());
}

// An unknown card at the kiosk is enrolled to a holder and then served. enrollUntil lies after the
// clock's date.
void tst_enrollment::kioskEnrollsAnUnknownCardEndToEnd()
{
    TestDb db(QStringLiteral("enroll_kiosk"));
    const int id = db.addHolder(QStringLiteral("Marin Ion"), QStringLiteral("ion"), QStringLiteral("9876"));
    db.exec(QStringLiteral("UPDATE para SET dataazi='2026-03-02', datalastanulare='2026-03-01'"));
    ScriptedDialogs dialogs;
    FixedClock clock(QDateTime(QDate(2026, 3, 2), QTime(12, 0)));
    Settings s = db.programSettings();
    s.enrollUntil = QDate(2026, 4, 1);
    FormSet forms(s, Platform{&dialogs, &clock});
    QVERIFY(forms.create());
    OrderCloser closer(forms);
    Tzicard *kiosk = forms.zicard();
    Tinrolare *inrolare = forms.inrolare();

    // Unknown card, Cancel: enrollment with the code; the holder is chosen and confirmed.
    dialogs.answers << Answer::Cancel << Answer::Ok;
    QString enrolledCode;
    whenVisible(kiosk, [&] {
        // The kiosk is left however the checks below end.
        const auto leave = qScopeGuard([&] { QTest::mouseClick(kiosk->Label2, Qt::LeftButton); });
        whenVisible(inrolare, [&] {
            enrolledCode = inrolare->Label1->text();
            inrolare->DBCtrlGrid6Click(0);
        });
        QTest::keyClicks(kiosk->Edit1, QStringLiteral("5550001"));
        QTest::keyClick(kiosk->Edit1, Qt::Key_Return);
        // The field is cleared after each presentation.
        QVERIFY(kiosk->Edit1->text().isEmpty());
        QCOMPARE(closer.shown, 0); // enrolled, not yet served

        // Presented again: the card is known now and the order form opens for its holder.
        QTest::keyClicks(kiosk->Edit1, QStringLiteral("5550001"));
        QTest::keyClick(kiosk->Edit1, Qt::Key_Return);
        // The second presentation finds the card by its new cod2 and opens the order form once.
        QCOMPARE(closer.shown, 1);
        QCOMPARE(forms.context().holderId, id);
    });
    // Logging in as "plov" with an empty password is what opens the kiosk, and the whenVisible
    // callback above runs there.
    forms.Form1()->Edit1->setText(QStringLiteral("plov"));
    forms.Form1()->Edit2->clear();
    forms.Form1()->Button1Click();

    QVERIFY(!kiosk->isVisible());
    QCOMPARE(enrolledCode, QStringLiteral("5550001"));
    QCOMPARE(dialogs.texts(QStringLiteral("warning")),
             (QStringList{QStringLiteral("Nu gasesc cardul!! LA PRIMA UTILIZARE, APASATI CANCEL PTR INROLARE  "),
                          QStringLiteral("Cardul apartine Marin Ion ??")}));
    QCOMPARE(db.value(QStringLiteral("SELECT cod2 FROM cards WHERE row_id=%1").arg(id)).toString(),
             QStringLiteral("5550001"));
    QCOMPARE(dialogs.texts(QStringLiteral("error")).join(QLatin1Char('\n')), QString());
}

int main(int argc, char **argv)
{
    // Application is built in place of QTEST_MAIN so the tests run under the program's own
    // application object.
    Application app(argc, argv);
    tst_enrollment test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_enrollment.moc"
