/*
 * Tests the reports form and the next-working-day rule behind its report date. Each test builds a
 * ReportsRig over a TestDb with a settable clock, and the rig also carries settings, the operator
 * context and scripted dialogs. open() shows the form and close() clicks its Exit handler. Because
 * one form object is reused across close and open, the tests can check which values survive a
 * reopen and which are refreshed from the clock. The day-parameter tests queue replies for the
 * masked access prompt, then read the para table to see what the buttons stored.
 */
#include "context/AppError.h"
#include "jobs/ReportRules.h"
#include "reports/Trapoarte.h"
#include "support/ReportRecorders.h"
#include "support/ReportsFormRig.h"
#include "support/Scripted.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QInputDialog>
#include <QTest>

// The reports form as the operator opens and closes it.
struct ReportsRig : ReportsFormRig {
    // The operator name defaults to an account outside the caterer role, so the day-parameter
    // controls start enabled unless a test changes the name.
    ReportsRig(const TestDb &db, const QDateTime &now, const QString &operatorName = QStringLiteral("mivdel"))
        : ReportsFormRig(db, now, operatorName)
    {
    }
    // Showing the same form again is what refreshes the clock-driven pickers and re-checks the
    // operator's rights; the form is not rebuilt.
    void open() { form->show(); }
    // Goes through the Exit button's handler rather than hide(), so whatever that handler keeps or
    // resets is part of every close/open test.
    void close() { form->Button3Click(); }
};

namespace {

// A fixed Wednesday morning clock: with it, tomorrow is a Thursday and today + 4 is a Sunday,
// which the picker expectations below rely on.
const QDateTime kWednesday(QDate(2026, 12, 2), QTime(10, 0));

// Searches recursively by object name, so widgets nested inside group boxes are found too; returns
// null when no widget has that name.
QWidget *child(QWidget *form, const QString &name)
{
    return form->findChild<QWidget *>(name);
}

// QAbstractButton covers both push buttons and check boxes. Date edits match none of the casts and
// give an empty string, which is why the picker rows in layout_data expect "".
QString caption(QWidget *w)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    return QString();
}

} // namespace

// Each test slot builds its own rig; the shared database is opened once in initTestCase.
class tst_reports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void nextWorkingDay_data();
    void nextWorkingDay();
    void layout_data();
    void layout();
    void reportDateIsKeptForTheRun();
    void pickersAreSetWhenTheFormOpens();
    void typedDigitsGiveTheDate();
    void catererCannotSetDayParameters_data();
    void catererCannotSetDayParameters();
    void dayParameters_data();
    void dayParameters();
    void pickedDateSurvivesThePrompt();
    void dayParameterWithoutParaRow();

private:
    // Used by tests that leave the para table unchanged; tests that write to or empty para open
    // their own TestDb under a separate name.
    std::unique_ptr<TestDb> m_db;
};

void tst_reports::initTestCase()
{
    m_db = std::make_unique<TestDb>(QStringLiteral("reports"));
}

// Covers every weekday, plus Fridays and weekends whose next working day falls across a year end,
// a month end or a leap day.
void tst_reports::nextWorkingDay_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("expected");
    // 30.11.2026 is a Monday.
    QTest::newRow("Monday") << QDate(2026, 11, 30) << QDate(2026, 12, 1);
    QTest::newRow("Tuesday") << QDate(2026, 12, 1) << QDate(2026, 12, 2);
    QTest::newRow("Wednesday") << QDate(2026, 12, 2) << QDate(2026, 12, 3);
    QTest::newRow("Thursday") << QDate(2026, 12, 3) << QDate(2026, 12, 4);
    QTest::newRow("Friday") << QDate(2026, 12, 4) << QDate(2026, 12, 7);
    QTest::newRow("Saturday") << QDate(2026, 12, 5) << QDate(2026, 12, 7);
    QTest::newRow("Sunday") << QDate(2026, 12, 6) << QDate(2026, 12, 7);
    QTest::newRow("Friday at the year's end") << QDate(2027, 12, 31) << QDate(2028, 1, 3);
    QTest::newRow("Saturday before a leap day") << QDate(2028, 2, 26) << QDate(2028, 2, 28);
    QTest::newRow("Sunday on a leap day") << QDate(2032, 2, 29) << QDate(2032, 3, 1);
}

// The expectation is data-driven. The extra check guards the table itself: Qt numbers Monday 1 to
// Sunday 7, so every expected day must be a weekday.
void tst_reports::nextWorkingDay()
{
    QFETCH(QDate, today);
    QFETCH(QDate, expected);
    QCOMPARE(reportrules::nextWorkingDay(today), expected);
    QVERIFY(expected.dayOfWeek() <= 5);
}

// One row per widget: object name, caption as read by caption(), expected visibility and enabled
// state, and the object name of its direct parent widget.
void tst_reports::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("parent");

    QTest::newRow("Label1") << "Label1" << "Rapoarte" << true << true << "rapoarte";
    QTest::newRow("dt1") << "dt1" << "" << true << true << "rapoarte";
    QTest::newRow("GroupBox1") << "GroupBox1" << "liste" << true << true << "rapoarte";
    QTest::newRow("Button10") << "Button10" << "email_3+2 liste" << true << true << "GroupBox1";
    QTest::newRow("Label7") << "Label7" << "sau" << true << true << "GroupBox1";
    QTest::newRow("Button1") << "Button1" << "Lista total produse / zi" << true << true << "GroupBox1";
    QTest::newRow("Button9") << "Button9" << "Lista total produse / firma" << true << true << "GroupBox1";
    QTest::newRow("Button2") << "Button2" << "Lista cine/ce" << true << true << "GroupBox1";
    QTest::newRow("CheckBox1") << "CheckBox1" << "2email" << true << true << "GroupBox1";
    QTest::newRow("GroupBox2") << "GroupBox2" << "etichete" << true << true << "rapoarte";
    QTest::newRow("Button11") << "Button11" << "etichete_toate" << true << true << "GroupBox2";
    QTest::newRow("Label6") << "Label6" << "sau" << true << true << "GroupBox2";
    QTest::newRow("Button7") << "Button7" << "Etichete F2+G" << true << true << "GroupBox2";
    QTest::newRow("Button8") << "Button8" << "Etichete restul" << true << true << "GroupBox2";
    QTest::newRow("CheckBox2") << "CheckBox2" << "F1" << true << true << "GroupBox2";
    QTest::newRow("CheckBox7") << "CheckBox7" << "F2" << true << true << "GroupBox2";
    QTest::newRow("CheckBox8") << "CheckBox8" << "G" << true << true << "GroupBox2";
    QTest::newRow("CheckBox3") << "CheckBox3" << "S" << true << true << "GroupBox2";
    QTest::newRow("CheckBox4") << "CheckBox4" << "D" << true << true << "GroupBox2";
    QTest::newRow("CheckBox5") << "CheckBox5" << "altele" << true << true << "GroupBox2";
    QTest::newRow("CheckBox6") << "CheckBox6" << "toate" << true << true << "GroupBox2";
    QTest::newRow("GroupBox3") << "GroupBox3" << "data" << true << true << "rapoarte";
    QTest::newRow("Label11") << "Label11" << "2. weborder" << true << true << "GroupBox3";
    QTest::newRow("Label2") << "Label2" << "Blocare data" << true << true << "GroupBox3";
    QTest::newRow("dt2") << "dt2" << "" << true << true << "GroupBox3";
    QTest::newRow("Button4") << "Button4" << "Setare Data Blocata" << true << true << "GroupBox3";
    // Shown but disabled, unlike the rest of its group.
    QTest::newRow("Button6 never enabled") << "Button6" << "Cuplare Data" << true << false << "GroupBox3";
    QTest::newRow("Label5") << "Label5" << "-" << true << true << "rapoarte";
    QTest::newRow("GroupBox4") << "GroupBox4" << "saptamana oferta (numai joi)" << true << true << "rapoarte";
    QTest::newRow("Label12") << "Label12" << "1. weborder" << true << true << "GroupBox4";
    QTest::newRow("Label3") << "Label3" << "Data de luni" << true << true << "GroupBox4";
    QTest::newRow("dt3") << "dt3" << "" << true << true << "GroupBox4";
    QTest::newRow("Button5") << "Button5" << "Setare Data Luni" << true << true << "GroupBox4";
    QTest::newRow("Label4") << "Label4" << "-" << true << true << "rapoarte";
    // A hidden group box makes all its children invisible as well, so the rows that follow expect
    // false for their visibility.
    QTest::newRow("GroupBox5 hidden") << "GroupBox5" << "saptamana oferta (numai joi)" << false << false << "rapoarte";
    QTest::newRow("Label13") << "Label13" << "2. webshop" << false << false << "GroupBox5";
    QTest::newRow("Label8") << "Label8" << "Data de luni" << false << false << "GroupBox5";
    QTest::newRow("DateTimePicker1") << "DateTimePicker1" << "" << false << false << "GroupBox5";
    QTest::newRow("Button12") << "Button12" << "Oferta order->webshop" << false << false << "GroupBox5";
    QTest::newRow("GroupBox6 hidden") << "GroupBox6" << "data" << false << false << "rapoarte";
    QTest::newRow("Label10") << "Label10" << "1. webshop" << false << false << "GroupBox6";
    QTest::newRow("Label9") << "Label9" << "Blocare data" << false << false << "GroupBox6";
    QTest::newRow("DateTimePicker2") << "DateTimePicker2" << "" << false << false << "GroupBox6";
    QTest::newRow("Button13") << "Button13" << "Setare Data Blocata" << false << false << "GroupBox6";
    QTest::newRow("Button14") << "Button14" << "Cuplare Data" << false << false << "GroupBox6";
    QTest::newRow("Button15") << "Button15" << "arten->" << true << true << "rapoarte";
    QTest::newRow("GroupBox7") << "GroupBox7" << "situatii_export" << true << true << "rapoarte";
    QTest::newRow("Label14") << "Label14" << "de la" << true << true << "GroupBox7";
    QTest::newRow("DateTimePicker3") << "DateTimePicker3" << "" << true << true << "GroupBox7";
    QTest::newRow("Label15") << "Label15" << "pana la" << true << true << "GroupBox7";
    QTest::newRow("DateTimePicker4") << "DateTimePicker4" << "" << true << true << "GroupBox7";
    // Hidden but still enabled, with a preset text that the test also checks.
    QTest::newRow("Label16 hidden") << "Label16" << "buget" << false << true << "GroupBox7";
    QTest::newRow("Edit1 hidden") << "Edit1" << "17.5" << false << true << "GroupBox7";
    QTest::newRow("Button16") << "Button16" << "Export csv" << true << true << "GroupBox7";
    QTest::newRow("CheckBox9") << "CheckBox9" << "trimit direct email" << true << true << "GroupBox7";
    QTest::newRow("Button17 hidden") << "Button17" << "service_pret150421" << false << false << "rapoarte";
    QTest::newRow("Button3") << "Button3" << "Exit" << true << true << "rapoarte";
}

// Each row opens a fresh form and also checks the window title, the fixed size and the three check
// boxes' start states, so those are asserted once per row.
void tst_reports::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    QFETCH(QString, parent);

    ReportsRig rig(*m_db, kWednesday);
    rig.open();
    QCOMPARE(rig.form->windowTitle(), QStringLiteral("rapoarte"));
    QCOMPARE(rig.form->size(), QSize(751, 524));
    QWidget *w = child(rig.form.get(), name);
    QVERIFY(w);
    // Compares the direct parent, so a control moved out of its group box, or into one, fails here
    // even if it is still on the form.
    QCOMPARE(w->parentWidget()->objectName(), parent);
    QCOMPARE(caption(w), text);
    QCOMPARE(w->isVisible(), visible);
    QCOMPARE(w->isEnabled(), enabled);
    // Every visible control lies inside the form (and its group).
    if (visible)
        QVERIFY(w->parentWidget()->rect().contains(w->geometry()));
    QCOMPARE(rig.form->CheckBox2->isChecked(), true);
    QCOMPARE(rig.form->CheckBox1->isChecked(), false);
    QCOMPARE(rig.form->CheckBox9->isChecked(), false);
}

// The report date is computed when the form is created and afterwards follows dt1. It must not be
// recomputed on later opens, even once the clock has moved on.
void tst_reports::reportDateIsKeptForTheRun()
{
    // Created on a Friday: Monday is the report date.
    ReportsRig rig(*m_db, QDateTime(QDate(2026, 12, 4), QTime(23, 50)));
    // Created late on a Friday, so the next working day is the following Monday; datarap() is
    // readable before the form is ever shown.
    QCOMPARE(rig.form->datarap(), QDate(2026, 12, 7));
    rig.open();
    QCOMPARE(rig.form->dt1->date(), QDate(2026, 12, 7));

    // The operator picks another day; it survives closing and opening the form again.
    rig.form->dt1->setDate(QDate(2026, 12, 9));
    QCOMPARE(rig.form->datarap(), QDate(2026, 12, 9));
    rig.close();
    QVERIFY(!rig.form->isVisible());
    // Moves the rig's clock forward to Saturday just after midnight before the form is reopened.
    rig.clock.time = QDateTime(QDate(2026, 12, 5), QTime(0, 10)); // past midnight
    rig.open();
    QCOMPARE(rig.form->dt1->date(), QDate(2026, 12, 9));
    // The other pickers follow the current day.
    QCOMPARE(rig.form->dt2->date(), QDate(2026, 12, 6));

    // Without a change the date computed at creation stays, even past midnight.
    ReportsRig other(*m_db, QDateTime(QDate(2026, 12, 2), QTime(23, 59)));
    // Created on a Wednesday just before midnight, so the report date is Thursday; by the time the
    // form opens it is already Thursday.
    other.clock.time = QDateTime(QDate(2026, 12, 3), QTime(0, 1));
    other.open();
    // Recomputing on open would give Friday; the test expects the Thursday fixed at creation.
    QCOMPARE(other.form->dt1->date(), QDate(2026, 12, 3));
}

// With the Wednesday clock, dt2 and DateTimePicker2 get tomorrow, dt3 and DateTimePicker1 get
// today + 4, and DateTimePicker3 and DateTimePicker4 get today.
void tst_reports::pickersAreSetWhenTheFormOpens()
{
    ReportsRig rig(*m_db, kWednesday);
    rig.open();
    QCOMPARE(rig.form->dt2->date(), QDate(2026, 12, 3));
    QCOMPARE(rig.form->dt3->date(), QDate(2026, 12, 6));
    QCOMPARE(rig.form->DateTimePicker1->date(), QDate(2026, 12, 6));
    QCOMPARE(rig.form->DateTimePicker2->date(), QDate(2026, 12, 3));
    QCOMPARE(rig.form->DateTimePicker3->date(), QDate(2026, 12, 2));
    QCOMPARE(rig.form->DateTimePicker4->date(), QDate(2026, 12, 2));
    QCOMPARE(rig.form->dt1->displayFormat(), QStringLiteral("dd.MM.yyyy"));
}

// An operator types a date's digits into any date field, as on a keyboard.
void tst_reports::typedDigitsGiveTheDate()
{
    // Needs a real exposed window, because keyClicks goes through focus and key events instead of
    // setDate.
    ReportsRig rig(*m_db, kWednesday);
    rig.open();
    QVERIFY(QTest::qWaitForWindowExposed(rig.form.get()));
    for (QDateEdit *edit : rig.form->findChildren<QDateEdit *>()) {
        // The pickers inside the hidden group boxes are skipped; only visible date edits must
        // accept typed digits.
        if (!edit->isVisible())
            continue;
        edit->setFocus();
        // Lets the event loop run so the focus change takes effect before the keys are sent.
        QTest::qWait(20);
        QTest::keyClicks(edit, QStringLiteral("15052021"));
        // The failure message names the edit and its shown text, so a failing picker can be
        // identified.
        QVERIFY2(edit->date() == QDate(2021, 5, 15), qPrintable(edit->objectName() + QLatin1Char(' ') + edit->text()));
    }
    QCOMPARE(rig.form->dt1->date(), QDate(2021, 5, 15));
}

// The caterer account comes from settings and is not fixed: the last row renames it and expects
// the same lockout.
void tst_reports::catererCannotSetDayParameters_data()
{
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<QString>("catererAccount");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("quesk") << "quesk" << "quesk" << false;
    QTest::newRow("mivdel") << "mivdel" << "quesk" << true;
    QTest::newRow("admin") << "admin" << "quesk" << true;
    // The match is case-sensitive: an operator name differing only in case is not treated as the
    // caterer.
    QTest::newRow("case counts") << "Quesk" << "quesk" << true;
    QTest::newRow("caterer account renamed") << "bucatarie" << "bucatarie" << false;
}

// The name changes only between a close and a reopen, so the enabled states being checked are the
// ones set when the form is shown again.
void tst_reports::catererCannotSetDayParameters()
{
    QFETCH(QString, operatorName);
    QFETCH(QString, catererAccount);
    QFETCH(bool, enabled);
    ReportsRig rig(*m_db, kWednesday, QStringLiteral("mivdel"));
    rig.settings.reportsUser2 = catererAccount;
    rig.open();
    rig.close();
    rig.ctx.operatorName = operatorName;
    rig.open();
    QCOMPARE(rig.form->GroupBox3->isEnabled(), enabled);
    QCOMPARE(rig.form->GroupBox4->isEnabled(), enabled);
    QCOMPARE(rig.form->Button4->isEnabled(), enabled);
    QCOMPARE(rig.form->Button5->isEnabled(), enabled);
    // The lists stay open to the caterer.
    QVERIFY(rig.form->GroupBox1->isEnabled());
    QVERIFY(rig.form->GroupBox2->isEnabled());
    QVERIFY(rig.form->GroupBox7->isEnabled());
}

// Each of Button4 and Button5 gets five replies: the accepted code, the same code with a trailing
// blank, an empty string, a cancel and a different code. Only the exact code stores anything.
void tst_reports::dayParameters_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<std::optional<QString>>("typed");
    QTest::addColumn<bool>("stored");

    // An empty optional stands for the operator cancelling the prompt, which is not the same as
    // confirming an empty string.
    const std::optional<QString> cancel;
    for (const QString &b : {QStringLiteral("Button4"), QStringLiteral("Button5")}) {
        QTest::addRow("%s with the code", qPrintable(b)) << b << std::optional<QString>(QStringLiteral("961")) << true;
        QTest::addRow("%s trailing blank", qPrintable(b)) << b << std::optional<QString>(QStringLiteral("961 ")) << false;
        QTest::addRow("%s empty code", qPrintable(b)) << b << std::optional<QString>(QString()) << false;
        QTest::addRow("%s cancelled", qPrintable(b)) << b << cancel << false;
        QTest::addRow("%s the other code", qPrintable(b)) << b << std::optional<QString>(QStringLiteral("935")) << false;
    }
}

// Seeds para with known old dates, so a reply that stores nothing can be told apart from one that
// stored the picker's date.
void tst_reports::dayParameters()
{
    QFETCH(QString, button);
    QFETCH(std::optional<QString>, typed);
    QFETCH(bool, stored);

    TestDb db(QStringLiteral("reports_para"));
    db.exec(QStringLiteral("UPDATE para SET dataazi='2026-11-23',datalastanulare='2026-11-20',"
                           "datalastexport='2026-11-20'"));
    ReportsRig rig(db, kWednesday);
    rig.open();
    // Queued before the click, because the click raises the prompt and consumes the reply at once.
    rig.dialogs.inputs.enqueue(typed);
    const bool blocked = button == QLatin1String("Button4");
    if (blocked)
        rig.form->Button4Click();
    else
        rig.form->Button5Click();

    // The prompt: caption and prompt "glsxrf38s=", the code masked.
    QCOMPARE(rig.dialogs.shown.size(), 1);
    QCOMPARE(rig.dialogs.shown.first().kind, QStringLiteral("input"));
    QCOMPARE(rig.dialogs.shown.first().text, QStringLiteral("glsxrf38s="));
    QVERIFY(rig.dialogs.shown.first().masked);

    // All three columns are read after every click, so a button writing to the wrong column fails
    // here too.
    const QDate blockedDay = db.value(QStringLiteral("SELECT datalastanulare FROM para")).toDate();
    const QDate exportDay = db.value(QStringLiteral("SELECT datalastexport FROM para")).toDate();
    const QDate monday = db.value(QStringLiteral("SELECT dataazi FROM para")).toDate();
    // On a rejected reply the seeded dates and both "-" labels must be unchanged.
    if (!stored) {
        QCOMPARE(blockedDay, QDate(2026, 11, 20));
        QCOMPARE(monday, QDate(2026, 11, 23));
        QCOMPARE(rig.form->Label5->text(), QStringLiteral("-"));
        QCOMPARE(rig.form->Label4->text(), QStringLiteral("-"));
        return;
    }
    // Button4 writes dt2 (tomorrow, Thursday) into both the blocked-date and the export-date
    // columns and shows it in Label5, leaving Monday's column and Label4 alone.
    if (blocked) {
        QCOMPARE(blockedDay, QDate(2026, 12, 3)); // dt2: tomorrow
        QCOMPARE(exportDay, QDate(2026, 12, 3));
        QCOMPARE(monday, QDate(2026, 11, 23));
        QCOMPARE(rig.form->Label5->text(), QStringLiteral("03.12.2026"));
        QCOMPARE(rig.form->Label4->text(), QStringLiteral("-"));
    } else {
        QCOMPARE(monday, QDate(2026, 12, 6)); // dt3: today + 4, whatever weekday it is
        QCOMPARE(blockedDay, QDate(2026, 11, 20));
        QCOMPARE(rig.form->Label4->text(), QStringLiteral("06.12.2026"));
        QCOMPARE(rig.form->Label5->text(), QStringLiteral("-"));
    }
    // No message on success; the label is the only sign.
    QCOMPARE(rig.dialogs.shown.size(), 1);
}

// Uses real modal input boxes in place of the scripted ones, so that focus and activation changes
// around the prompt run for real.
void tst_reports::pickedDateSurvivesThePrompt()
{
    TestDb db(QStringLiteral("reports_pick"));
    ReportsRig rig(db, kWednesday);
    // The dates set next differ from the dt2 and dt3 defaults, so the stored values show which
    // dates the buttons really used.
    rig.dialogs.realInputBoxes = true;
    rig.open();
    QApplication::setActiveWindow(rig.form.get());
    QVERIFY(QTest::qWaitForWindowActive(rig.form.get()));
    rig.form->dt2->setDate(QDate(2026, 12, 10));
    rig.form->dt3->setDate(QDate(2026, 12, 14));
    // The access prompt is a real modal box over the form; when it closes the window manager makes
    // the form active again. The picked dates are still what the buttons store.
    const auto prompted = [&](QPushButton *button) {
        // Queued before the click; the assertion that follows checks that no input dialog is still
        // open as the active modal widget once the click returns.
        rig.dialogs.inputs.enqueue(QStringLiteral("961"));
        button->click();
        QVERIFY(!qobject_cast<QInputDialog *>(QApplication::activeModalWidget()));
        // Makes the form active again, as the window manager does after a modal box closes, before
        // the next prompt is raised.
        QApplication::setActiveWindow(rig.form.get());
        QVERIFY(QTest::qWaitForWindowActive(rig.form.get()));
    };
    prompted(rig.form->Button4);
    QCOMPARE(rig.form->dt3->date(), QDate(2026, 12, 14));
    prompted(rig.form->Button5);
    // Exactly one prompt per button and no error box, with both accepted by the same queued code.
    QCOMPARE(rig.dialogs.texts(QStringLiteral("input")).size(), 2);
    QCOMPARE(rig.dialogs.texts(QStringLiteral("error")), QStringList());
    // The stored dates are the operator's picks, not the defaults the pickers would get on a fresh
    // open.
    QCOMPARE(db.value(QStringLiteral("SELECT datalastanulare FROM para")).toDate(), QDate(2026, 12, 10));
    QCOMPARE(db.value(QStringLiteral("SELECT dataazi FROM para")).toDate(), QDate(2026, 12, 14));
    // The labels keep their values over closing and opening the form.
    rig.close();
    rig.open();
    QCOMPARE(rig.form->Label5->text(), QStringLiteral("10.12.2026"));
    QCOMPARE(rig.form->Label4->text(), QStringLiteral("14.12.2026"));
}

// With the para row deleted, an accepted code has no row to update, and the handler must throw
// instead of reporting success.
void tst_reports::dayParameterWithoutParaRow()
{
    TestDb db(QStringLiteral("reports_nopara"));
    db.exec(QStringLiteral("DELETE FROM para"));
    ReportsRig rig(db, kWednesday);
    rig.open();
    // The valid code is queued so the only failure left is the missing row.
    rig.dialogs.inputs.enqueue(QStringLiteral("961"));
    // Nothing was stored: that is an error, not a silent success.
    QVERIFY_THROWS_EXCEPTION(AppError, rig.form->Button4Click());
    // The label is only updated after a successful store, so after the throw it still shows "-".
    QCOMPARE(rig.form->Label5->text(), QStringLiteral("-"));
}

QTEST_MAIN(tst_reports)
#include "tst_reports.moc"
