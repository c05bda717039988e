/*
 * Drives the program's whole set of forms against a throwaway database from `TestDb`. Dialogs and
 * the clock are passed in through `Platform`: `ScriptedDialogs` records what would have been
 * shown, so the tests can count error boxes without a person answering them. `FormSet::create`
 * must connect while creating the login form and then build the other forms in a fixed order, or
 * give up with one error dialog and no forms. Later tests cover window activation, dialogs that
 * stay open except through their own controls, and handlers whose database errors end in a single
 * error box. A last test checks that `--help` and `--version` run without a display.
 */
#include "app/Application.h"
#include "app/FormSet.h"
#include "app/TForm1.h"
#include "context/AppError.h"
#include "holders/Thr.h"
#include "card/Tinrolare.h"
#include "order/Torder.h"
#include "card/Tzicard.h"
#include "order/Tcant.h"
#include "reports/Trapoarte.h"
#include "ui/TileGrid.h"
#include "support/Scripted.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

class tst_startup : public QObject {
    Q_OBJECT
private slots:
    void formsAreCreatedOnceInTheirOrder();
    void unreachableDatabaseEndsTheStart();
    void aFormShownFromAnotherComesToTheFront();
    void formsAreLeftOnlyThroughTheirOwnControls();
    void errorsEndAtTheFormsEdge_data();
    void errorsEndAtTheFormsEdge();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
};

void tst_startup::formsAreCreatedOnceInTheirOrder()
{
    // The name gives this test its own database, so it cannot interfere with the other tests.
    TestDb db(QStringLiteral("startup"));
    ScriptedDialogs dialogs;
    SystemClock clock;
    Settings s = db.programSettings();
    s.siteLabel = QStringLiteral("Cluj");
    FormSet forms(s, Platform{&dialogs, &clock});
    QVERIFY(forms.create());
    QCOMPARE(forms.creationOrder(), (QStringList{QStringLiteral("Form1"), QStringLiteral("order"),
                                                 QStringLiteral("rapoarte"), QStringLiteral("zicard"),
                                                 QStringLiteral("cant"), QStringLiteral("zi_email"),
                                                 QStringLiteral("inrolare"), QStringLiteral("hr")}));
    QVERIFY(forms.Form1()->Myc().isOpen()); // connected while the login form was created
    QCOMPARE(forms.context().siteLabel, QStringLiteral("Cluj"));
    // No one has logged in yet: holder id 0 and an empty name.
    QCOMPARE(forms.context().holderId, 0);
    QVERIFY(forms.context().holderName.isEmpty());
    // The order form addresses the database the login form's creation put into the context.
    forms.order()->MyConnection1().open();
    // `SELECT DATABASE()` returns the schema this connection uses, and it must be the configured
    // order database.
    QCOMPARE(forms.order()->MyConnection1().select(QStringLiteral("SELECT DATABASE()")).first().value(0).toString(),
             s.orderDb.database);
    // A clean start shows no dialog at all.
    QVERIFY(dialogs.shown.isEmpty());
}

void tst_startup::unreachableDatabaseEndsTheStart()
{
    ScriptedDialogs dialogs;
    SystemClock clock;
    Settings s = Settings::defaults();
    // Takes the test server's host and account, then points at port 1 so the connection fails.
    s.orderDb = TestDb::server();
    s.orderDb.port = 1;
    s.orderDb.database = QStringLiteral("corvisan_order_vesta1");
    FormSet forms(s, Platform{&dialogs, &clock});
    QVERIFY(!forms.create());
    QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 1);
    QVERIFY2(dialogs.texts(QStringLiteral("error")).first().contains(QLatin1String("connect"), Qt::CaseInsensitive),
             qPrintable(dialogs.texts(QStringLiteral("error")).first()));
    // Not even the login form is recorded when its connection fails.
    QVERIFY(forms.creationOrder().isEmpty());
}

void tst_startup::aFormShownFromAnotherComesToTheFront()
{
    TestDb db(QStringLiteral("front"));
    ScriptedDialogs dialogs;
    SystemClock clock;
    FormSet forms(db.programSettings(), Platform{&dialogs, &clock});
    QVERIFY(forms.create());
    forms.Form1()->show();
    // Form1 is made active first so the test can see activation move to each form shown after it.
    QApplication::setActiveWindow(forms.Form1());
    QVERIFY(QTest::qWaitForWindowActive(forms.Form1()));
    for (QWidget *form : {static_cast<QWidget *>(forms.hr()), static_cast<QWidget *>(forms.rapoarte())}) {
        form->show();
        // Polls until the shown form becomes the active window; it is hidden again so the next
        // form starts from the same state.
        QTRY_COMPARE(QApplication::activeWindow(), form);
        form->hide();
    }
}

void tst_startup::formsAreLeftOnlyThroughTheirOwnControls()
{
    TestDb db(QStringLiteral("leave"));
    ScriptedDialogs dialogs;
    SystemClock clock;
    FormSet forms(db.programSettings(), Platform{&dialogs, &clock});
    QVERIFY(forms.create());
    db.exec(QStringLiteral("UPDATE para SET dataazi=CURDATE(), datalastanulare=CURDATE() - INTERVAL 1 DAY"));
    for (QDialog *form : {static_cast<QDialog *>(forms.zicard()), static_cast<QDialog *>(forms.rapoarte()),
                          static_cast<QDialog *>(forms.cant()), static_cast<QDialog *>(forms.order())}) {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Alt+F4 or a window manager's close button arrive as a close request; Escape as a key.
        form->close();
        QTest::keyClick(form, Qt::Key_Escape);
        QTest::keyClick(form, Qt::Key_F4, Qt::AltModifier);
        // A card presented again: its code and Enter land on whatever is in front.
        QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : form, QStringLiteral("0004217731"));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_Return);
        // Return on the form itself, not only on whatever holds focus.
        QTest::keyClick(form, Qt::Key_Return);
        // None of the attempts above closed the form; its object name is printed if one did.
        QVERIFY2(form->isVisible(), qPrintable(form->objectName()));
        // `accept()` is the exit that must actually close the form.
        form->accept(); // its own way out
        QVERIFY(!form->isVisible());
    }
}

void tst_startup::errorsEndAtTheFormsEdge_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("login OK") << QStringLiteral("login");
    QTest::newRow("order tile tap") << QStringLiteral("tile");
    QTest::newRow("order day button") << QStringLiteral("day");
    QTest::newRow("holder filter typed") << QStringLiteral("filter");
    QTest::newRow("reports list button") << QStringLiteral("list");
    QTest::newRow("enrollment shown") << QStringLiteral("enrollment");
    QTest::newRow("holder list shown") << QStringLiteral("holders");
}

// A database error inside a handler reached from a signal or an event stops at that entry point:
// the standard error box shows the database's text over the form, nothing unwinds through Qt
// (an exception that did would end this test function), and the same control works once the
// database is sound again.
void tst_startup::errorsEndAtTheFormsEdge()
{
    QFETCH(QString, where);
    TestDb db(QStringLiteral("edge"));
    // `addHolder` returns the new holder's id, used below to check the context and count rows.
    const int holder = db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("1234"), QStringLiteral("C1"));
    const QDate monday(2026, 3, 2);
    // Offers one dish on each of five consecutive days, starting from the fixed Monday.
    for (int d = 0; d < 5; ++d)
        db.exec(QStringLiteral("INSERT INTO pozoferta (data,grupa,codart,denu,denu2,pret) VALUES ('%1','F1','S1','Ciorba','Soup',6.5)")
                    .arg(monday.addDays(d).toString(Qt::ISODate)));
    db.exec(QStringLiteral("UPDATE para SET dataazi='2026-03-02', datalastanulare='2026-03-01'"));
    ScriptedDialogs dialogs;
    // The clock is fixed at 9:00 on that Monday, the same day `para` is set to.
    FixedClock clock(QDateTime(monday, QTime(9, 0)));
    FormSet forms(db.programSettings(), Platform{&dialogs, &clock});
    QVERIFY(forms.create());

    // Renaming both tables makes any handler that touches cards or `pozorder` fail with the
    // server's "doesn't exist" text; `mendTables` restores the names.
    const auto breakTables = [&] { db.exec(QStringLiteral("RENAME TABLE cards TO gone_cards, pozorder TO gone_pozorder")); };
    const auto mendTables = [&] { db.exec(QStringLiteral("RENAME TABLE gone_cards TO cards, gone_pozorder TO pozorder")); };
    std::function<void()> act;
    if (where == QLatin1String("login")) {
        forms.Form1()->setRoutes({}); // the order form is not opened here
        // The user name is set once; `act` fills in the password and clicks, so running it again
        // repeats the whole login.
        forms.Form1()->Edit1->setText(QStringLiteral("ana"));
        act = [&] {
            forms.Form1()->Edit2->setText(QStringLiteral("1234"));
            forms.Form1()->Button1->click();
        };
    } else if (where == QLatin1String("tile") || where == QLatin1String("day")) {
        // Fills the context as a login would, so the order form can be shown without going through
        // Form1.
        LoginContext &ctx = forms.context();
        ctx.holderId = holder;
        ctx.subsidyFlag = QStringLiteral("D");
        ctx.quantityChoice = QStringLiteral("N");
        forms.order()->FormShow();
        forms.order()->FormActivate();
        // Exactly one tile exists before `act` runs, so index 0 is a real tile.
        QCOMPARE(forms.order()->grids[1]->tiles().size(), 1);
        if (where == QLatin1String("tile"))
            act = [&] { emit forms.order()->grids[1]->tileClicked(0); };
        else
            act = [&] { forms.order()->findChild<QPushButton *>(QStringLiteral("Button3"))->click(); };
    } else if (where == QLatin1String("filter")) {
        act = [&] { QTest::keyClick(forms.hr()->Edit1, Qt::Key_P); };
    } else if (where == QLatin1String("list")) {
        act = [&] { forms.rapoarte()->Button1->click(); };
    } else {
        QWidget *form = where == QLatin1String("enrollment") ? static_cast<QWidget *>(forms.inrolare())
                                                             : static_cast<QWidget *>(forms.hr());
        // Captures the form by value; showing and hiding it runs its show handler, which queries
        // the database.
        act = [form] {
            form->show();
            form->hide();
        };
    }

    // The action runs while the tables are missing; the tables are restored straight after, before
    // any assertion can return early.
    breakTables();
    act();
    mendTables();
    // Exactly one error box, holding the database's own text.
    QCOMPARE(dialogs.texts(QStringLiteral("error")).size(), 1);
    QVERIFY2(dialogs.texts(QStringLiteral("error")).first().contains(QLatin1String("doesn't exist")),
             qPrintable(dialogs.texts(QStringLiteral("error")).first()));
    act();
    // The joined list equals its first entry only while it holds a single entry, so the repeated
    // action added no new error.
    QCOMPARE(dialogs.texts(QStringLiteral("error")).join(QLatin1Char('\n')), dialogs.texts(QStringLiteral("error")).first());
    if (where == QLatin1String("tile"))
        QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM pozorder WHERE ridadr=%1").arg(holder)).toInt(), 1);
    if (where == QLatin1String("login"))
        QCOMPARE(forms.context().holderId, holder);
}

void tst_startup::helpAndVersionNeedNoDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("said");
    QTest::newRow("--help") << "--help" << "--config <FILE>";
    QTest::newRow("-h") << "-h" << "--config <FILE>";
    // The version macro is concatenated into the literal, so the output must read `prandix`
    // followed by the version and a newline.
    QTest::newRow("--version") << "--version" << "prandix " PRANDIX_VERSION "\n";
}

// From a console without a display (an SSH session, a service account).
void tst_startup::helpAndVersionNeedNoDisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, said);
    // Removes every variable that would give Qt a platform or a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"),
                                QStringLiteral("WAYLAND_DISPLAY")})
        env.remove(name);
    QProcess p;
    p.setProcessEnvironment(env);
    // Runs the built program through its path macro, passing the one option.
    p.start(QStringLiteral(PRANDIX_EXE), {option});
    QVERIFY(p.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    // Standard error is printed if the program crashed or exited nonzero.
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
             qPrintable(QString::fromLocal8Bit(p.readAllStandardError())));
    QVERIFY2(out.contains(said), qPrintable(out));
}

int main(int argc, char **argv)
{
    // The program's own `Application` is built before the tests run, instead of the one the stock
    // QTest main would create; both receive `argc` and `argv`.
    Application app(argc, argv);
    tst_startup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
