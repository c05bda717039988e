/*
 * Tests the holder administration form (Thr) against a database made for each test. Each test
 * seeds the cards table through TestDb and opens the form through HrRig, which fixes the clock and
 * scripts the dialog boxes. The test then drives the form through its button click methods and key
 * clicks, and checks the grid model, the panel's fields and the stored rows by SQL. A row must be
 * made current with select() before Button2Click (change) or Button3Click (block), since both act
 * on the grid's current index. Some tests also read the same rows through holders::byCard,
 * holders::byLogin and the kiosk form, so that what the panel stores matches what a card read
 * returns.
 */
#include "card/Tzicard.h"
#include "context/AppError.h"
#include "data/HolderLookup.h"
#include "holders/HolderListModel.h"
#include "holders/Thr.h"
#include "support/FormRig.h"
#include "support/Scripted.h"
#include "support/TestDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableView>
#include <QPushButton>
#include <QTest>

// The administration form on a test database, its boxes scripted.
struct HrRig : FormRig<Thr> {
    // The clock is fixed so that any time the form reads is the same on every run. settings is
    // assigned before make() so that whatever make() creates sees this test database's settings.
    explicit HrRig(const Settings &s) : FormRig(QDateTime(QDate(2026, 3, 2), QTime(9, 0)))
    {
        settings = s;
        make().show();
    }
    // Closes the form through reject() when the rig leaves scope. Each test declares its rig after
    // its TestDb, so C++ destroys the rig first and this runs while the database still exists.
    ~HrRig() { form->reject(); }

    // Reads the nume of every model row in model order, so comparing this list also checks the
    // sort order, not just which holders are listed.
    QStringList names() const
    {
        QStringList list;
        for (const HolderListRow &h : form->list()->holders())
            list << h.nume;
        return list;
    }
    // Makes the first row whose name matches exactly the grid's current index. Button2Click and
    // Button3Click work on that index.
    void select(const QString &nume)
    {
        for (int i = 0; i < form->list()->rowCount(); ++i) {
            if (form->list()->holders().at(i).nume == nume) {
                form->DBGrid1->setCurrentIndex(form->list()->index(i, 0));
                return;
            }
        }
        // QFAIL records the failure and returns only from this helper. The calling test goes on
        // until its next check fails.
        QFAIL(qPrintable(QStringLiteral("not listed: ") + nume));
    }
    void fill(const QString &nume, const QString &code, const QString &user = QString(),
              const QString &password = QString())
    {
        form->Edit2->setText(nume);
        form->Edit3->setText(code);
        form->Edit4->setText(QStringLiteral("M1"));
        form->Edit5->setText(QStringLiteral("a@x.ro"));
        form->Edit6->setText(user);
        form->Edit7->setText(password);
    }
};

// Each slot builds its own TestDb under its own name and its own rig, so no test depends on rows
// left by another.
class tst_holders : public QObject {
    Q_OBJECT
private slots:
    void listAndFilters();
    void passwordsAreMasked();
    void addHolder_data();
    void addHolder();
    void changeHolder();
    void panelSetsWhatTheKioskReads_data();
    void panelSetsWhatTheKioskReads();
    void listShowsWholeNamesAndAddresses();
    void blockHolder();
    void blockingStopsEveryCardAndLogin();
    void blockAlwaysFitsOrSaysSo();
    void emptyListChangesNothing();
    void activationResetsTheForm();
    void listSurvivesADroppedConnection();
};

void tst_holders::listAndFilters()
{
    TestDb db(QStringLiteral("hr_list"));
    // addHolder takes the name, login, password and cod2, then an optional list of extra columns
    // with their SQL literals. It returns the new row_id. Here codcard K9 and marca M7 go in
    // beside cod2 C100.
    db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("1"), QStringLiteral("C100"),
                 QStringLiteral("codcard,marca,email"), QStringLiteral("'K9','M7','ana@x.ro'"));
    db.addHolder(QStringLiteral("Popescu Dan"), QStringLiteral("dan"), QStringLiteral("1"), QStringLiteral("C200"));
    db.addHolder(QStringLiteral("Albu Ion"), QStringLiteral("ion"), QStringLiteral("1"), QStringLiteral(""));
    // A NULL cod2, next to the empty one above, shows that both kinds of missing code are listed.
    db.addHolder(QStringLiteral("Null Code"), QStringLiteral("nc"), QStringLiteral("1"), QString());
    // Enrolled at the kiosk: the card code only in codcard.
    db.addHolder(QStringLiteral("Kiosk Card"), QStringLiteral("kc"), QStringLiteral("1"), QString(),
                 QStringLiteral("codcard"), QStringLiteral("'K51'"));
    // A row with sters 'D' must not appear in the list, even though its name would match the "po"
    // filter below.
    db.addHolder(QStringLiteral("Pop Deleted"), QStringLiteral("del"), QStringLiteral("1"), QStringLiteral("C300"),
                 QStringLiteral("sters"), QStringLiteral("'D'"));
    HrRig rig(db.programSettings());

    // Every active holder, with a card code or without one (empty or NULL), by name.
    const QStringList active{QStringLiteral("Albu Ion"), QStringLiteral("Kiosk Card"), QStringLiteral("Null Code"),
                             QStringLiteral("Pop Ana"), QStringLiteral("Popescu Dan")};
    // The five active rows come back sorted by name. Only the deleted row is left out.
    QCOMPARE(rig.names(), active);
    QStringList headers;
    // The headers are the raw column names, in the order the HolderListModel column constants
    // index.
    for (int c = 0; c < rig.form->list()->columnCount(); ++c)
        headers << rig.form->list()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{QStringLiteral("nume"), QStringLiteral("cod2"), QStringLiteral("marca"),
                                   QStringLiteral("snume"), QStringLiteral("spass"), QStringLiteral("email"),
                                   QStringLiteral("codcard")}));
    QStringList ana;
    // Column 4 (spass) is skipped because it is masked. Row 3 is the fourth name in the sorted
    // list, and it shows the extra columns' values (M7, K9) rather than the defaults.
    for (int c : {0, 1, 2, 3, 5, 6})
        ana << rig.form->list()->index(3, c).data().toString();
    QCOMPARE(ana, (QStringList{QStringLiteral("Pop Ana"), QStringLiteral("C100"), QStringLiteral("M7"),
                               QStringLiteral("ana"), QStringLiteral("ana@x.ro"), QStringLiteral("K9")}));

    // Every keystroke reloads; both filters apply together; case follows the collation.
    QTest::keyClicks(rig.form->Edit1, QStringLiteral("po"));
    // Lower-case "po" matches both names starting "Pop", so the name filter is case-insensitive
    // here.
    QCOMPARE(rig.names(), (QStringList{QStringLiteral("Pop Ana"), QStringLiteral("Popescu Dan")}));
    // The name filter is now "pope", which leaves only the longer name.
    QTest::keyClicks(rig.form->Edit1, QStringLiteral("pe"));
    QCOMPARE(rig.names(), QStringList{QStringLiteral("Popescu Dan")});
    // Two backspaces bring the name filter back to "po". The code filter "1" then keeps only C100,
    // because C200 has no 1. Both filters apply at once.
    QTest::keyClick(rig.form->Edit1, Qt::Key_Backspace);
    QTest::keyClick(rig.form->Edit1, Qt::Key_Backspace);
    QTest::keyClicks(rig.form->Edit8, QStringLiteral("1"));
    QCOMPARE(rig.names(), QStringList{QStringLiteral("Pop Ana")});
    // The code filter "1x" matches no code, so the list is empty while the name filter still
    // holds.
    QTest::keyClicks(rig.form->Edit8, QStringLiteral("x"));
    QVERIFY(rig.names().isEmpty());
    rig.form->Edit1->clear();
    // The code filter looks in both card-code columns.
    rig.form->Edit8->setText(QStringLiteral("K"));
    QCOMPARE(rig.names(), (QStringList{QStringLiteral("Kiosk Card"), QStringLiteral("Pop Ana")}));
    rig.form->Edit8->setText(QStringLiteral("51"));
    QCOMPARE(rig.names(), QStringList{QStringLiteral("Kiosk Card")});
    rig.form->Edit8->clear();
    // Clearing both filters brings back exactly the first list.
    QCOMPARE(rig.names(), active);
}

void tst_holders::passwordsAreMasked()
{
    TestDb db(QStringLiteral("hr_mask"));
    db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("s3cret"), QStringLiteral("C1"));
    HrRig rig(db.programSettings());
    // The grid shows something in the spass column, but never the stored password itself.
    const QString shown = rig.form->list()->index(0, HolderListModel::Spass).data().toString();
    QVERIFY(!shown.isEmpty());
    QVERIFY(!shown.contains(QLatin1String("s3cret")));

    rig.select(QStringLiteral("Pop Ana"));
    rig.form->Button2Click();
    // The change panel loads the real password, but hides it behind Password echo until CheckBox1
    // is clicked.
    QCOMPARE(rig.form->Edit7->text(), QStringLiteral("s3cret"));
    QCOMPARE(rig.form->Edit7->echoMode(), QLineEdit::Password);
    rig.form->CheckBox1->click();
    QCOMPARE(rig.form->Edit7->echoMode(), QLineEdit::Normal);
    // Hidden again whenever the panel is opened anew.
    rig.form->Button6Click();
    rig.form->Button1Click();
    QVERIFY(!rig.form->CheckBox1->isChecked());
    QCOMPARE(rig.form->Edit7->echoMode(), QLineEdit::Password);
}

void tst_holders::addHolder_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("owner"); // named in the refusal
    // Each row gives a code to try for a new holder, whether it must be refused, and the owner
    // that the warning names.
    QTest::newRow("new code") << "NEW1" << false << "";
    QTest::newRow("code in cod2 of an active holder") << "C1" << true << "Pop Ana";
    QTest::newRow("code in codcard of an active holder") << "K1" << true << "Pop Ana";
    // A code held only by a deleted holder is still refused. The warning then names its owner with
    // " (sters)" after the name.
    QTest::newRow("code only a deleted holder carries") << "CDEL" << true << "Old One (sters)";
    // Codes are compared exactly, so "c1" does not clash with C1, even though the name filter
    // ignores case.
    QTest::newRow("codes are exact") << "c1" << false << "";
    // An empty code is allowed, even though another holder already has an empty cod2 and codcard.
    QTest::newRow("empty code while others have none") << "" << false << "";
}

void tst_holders::addHolder()
{
    QFETCH(QString, code);
    QFETCH(bool, refused);
    QFETCH(QString, owner);
    TestDb db(QStringLiteral("hr_add"));
    db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("1"), QStringLiteral("C1"),
                 QStringLiteral("codcard"), QStringLiteral("'K1'"));
    db.addHolder(QStringLiteral("Old One"), QStringLiteral("old"), QStringLiteral("1"), QStringLiteral("CDEL"),
                 QStringLiteral("sters"), QStringLiteral("'D'"));
    db.addHolder(QStringLiteral("No Card"), QStringLiteral("nc"), QStringLiteral("1"), QStringLiteral(""),
                 QStringLiteral("codcard"), QStringLiteral("''"));
    HrRig rig(db.programSettings());
    // Button1Click opens the panel in add mode "A", and the save button then reads "Adauga".
    rig.form->Button1Click();
    QCOMPARE(rig.form->editMode(), QStringLiteral("A"));
    QVERIFY(rig.form->GroupBox1->isVisible());
    QCOMPARE(rig.form->Button5->text(), QStringLiteral("Adauga"));
    rig.fill(QStringLiteral("Nou Venit"), code, QStringLiteral("nou"), QStringLiteral("pw"));
    rig.form->Button5Click();

    const int added = db.value(QStringLiteral("SELECT COUNT(*) FROM cards WHERE nume='Nou Venit'")).toInt();
    if (refused) {
        // The refusal is one warning with exactly this text, and nothing is inserted.
        QCOMPARE(rig.dialogs.texts(QStringLiteral("warning")), QStringList{QStringLiteral("EXISTA Cod Card !!! Il are: ") + owner});
        QCOMPARE(added, 0);
        // After a refusal the panel stays open with what was typed, so the operator only has to
        // change the code and save again.
        QVERIFY(rig.form->GroupBox1->isVisible());
        QCOMPARE(rig.form->Edit2->text(), QStringLiteral("Nou Venit"));
        // Another code, and the same panel saves.
        rig.form->Edit3->setText(QStringLiteral("OTHER"));
        rig.form->Button5Click();
        QCOMPARE(db.value(QStringLiteral("SELECT cod2 FROM cards WHERE nume='Nou Venit'")).toString(),
                 QStringLiteral("OTHER"));
    } else {
        QVERIFY(rig.dialogs.shown.isEmpty());
        QCOMPARE(added, 1);
        QCOMPARE(db.value(QStringLiteral("SELECT CONCAT_WS(BINARY '|',cod2,marca,email,snume,spass,sters,codcard IS NULL) "
                                         "FROM cards WHERE nume='Nou Venit'"))
                     .toString(),
                 code + QStringLiteral("|M1|a@x.ro|nou|pw|N|1"));
        QVERIFY(!rig.form->GroupBox1->isVisible());
        // The new holder is in the list and current.
        const int row = rig.form->DBGrid1->currentIndex().row();
        QCOMPARE(rig.form->list()->holders().at(row).nume, QStringLiteral("Nou Venit"));
    }
}

void tst_holders::changeHolder()
{
    TestDb db(QStringLiteral("hr_change"));
    db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("1"), QStringLiteral("C1"));
    const int id = db.addHolder(QStringLiteral("Ion Dan"), QStringLiteral("dan"), QStringLiteral("pw"),
                                QStringLiteral("C2"), QStringLiteral("marca,email"), QStringLiteral("'M2','d@x.ro'"));
    HrRig rig(db.programSettings());
    rig.select(QStringLiteral("Ion Dan"));
    rig.form->Button2Click();
    // Button2Click opens the panel in change mode "M" and remembers the row_id it will update.
    QCOMPARE(rig.form->editMode(), QStringLiteral("M"));
    QCOMPARE(rig.form->editRowId(), id);
    QCOMPARE(rig.form->Button5->text(), QStringLiteral("Modifica"));
    const QStringList fields{rig.form->Edit2->text(), rig.form->Edit3->text(), rig.form->Edit4->text(),
                             rig.form->Edit5->text(), rig.form->Edit6->text(), rig.form->Edit7->text()};
    QCOMPARE(fields, (QStringList{QStringLiteral("Ion Dan"), QStringLiteral("C2"), QStringLiteral("M2"),
                                  QStringLiteral("d@x.ro"), QStringLiteral("dan"), QStringLiteral("pw")}));

    // Another active holder's card code or login is refused: the orders would land on the wrong person.
    rig.form->Edit2->setText(QStringLiteral("Ion Daniel"));
    rig.form->Edit3->setText(QStringLiteral("C1"));
    rig.form->Button5Click();
    rig.form->Edit3->setText(QStringLiteral("C2"));
    rig.form->Edit6->setText(QStringLiteral("ana"));
    rig.form->Button5Click();
    QCOMPARE(rig.dialogs.texts(QStringLiteral("warning")),
             (QStringList{QStringLiteral("EXISTA Cod Card !!! Il are: Pop Ana"),
                          QStringLiteral("EXISTA User !!! Alt card activ are acest user.")}));
    // The name change typed with the refused saves never reaches the row.
    QCOMPARE(db.value(QStringLiteral("SELECT nume FROM cards WHERE row_id=%1").arg(id)).toString(), QStringLiteral("Ion Dan"));
    QVERIFY(rig.form->GroupBox1->isVisible());
    // Its own code and login stay its own.
    rig.dialogs.shown.clear();
    rig.form->Edit6->setText(QStringLiteral("dan"));
    rig.form->Button5Click();
    QVERIFY(rig.dialogs.shown.isEmpty());
    QCOMPARE(db.value(QStringLiteral("SELECT CONCAT_WS(BINARY '|',nume,cod2,marca) FROM cards WHERE row_id=%1").arg(id))
                 .toString(),
             QStringLiteral("Ion Daniel|C2|M2"));
    QVERIFY(!rig.form->GroupBox1->isVisible());
    QVERIFY(rig.names().contains(QStringLiteral("Ion Daniel")));
    // After saving, the changed row is current again, found by its row_id.
    QCOMPARE(rig.form->list()->holders().at(rig.form->DBGrid1->currentIndex().row()).rowId, id);

    // "Exit" in the panel saves nothing; "Adaug" opens it with the last values.
    rig.form->Button2Click();
    rig.form->Edit2->setText(QStringLiteral("Not Saved"));
    rig.form->Button6Click();
    QVERIFY(!rig.form->GroupBox1->isVisible());
    QCOMPARE(rig.form->editMode(), QStringLiteral("M"));
    rig.form->Button1Click();
    QCOMPARE(rig.form->Edit2->text(), QStringLiteral("Not Saved"));
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM cards WHERE nume='Not Saved'")).toInt(), 0);
}

void tst_holders::panelSetsWhatTheKioskReads_data()
{
    // An empty "before" means the holder is added through the panel. Otherwise a row is seeded
    // with these three SQL literals and then changed.
    QTest::addColumn<QString>("before"); // limba,subventie,cardmcant of the holder changed; empty: added
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("subsidy");
    QTest::addColumn<bool>("quantity");
    QTest::addColumn<QString>("stored");  // limba|subventie|cardmcant
    QTest::addColumn<QString>("context"); // holderLanguage|subsidyFlag|quantityChoice at the card reader
    // Each added holder stores RO or EN, "da" or "nu", and D or N. The card read hands on the
    // language and single D/N letters.
    QTest::newRow("added, Romanian") << "" << false << true << false << "RO|da|N" << "RO|D|N";
    QTest::newRow("added, English") << "" << true << false << true << "EN|nu|D" << "EN|N|D";
    // A change keeps a stored text whose meaning the operator left as it was.
    QTest::newRow("changed, meanings kept") << "'','Nu',''" << false << true << false << "|Nu|" << "|D|";
    QTest::newRow("changed to English") << "'','',''" << true << false << true << "EN|nu|D" << "EN|N|D";
    // A holder that had EN, NU and D, switched to Romanian with subsidy on and quantity off, gets
    // all three columns rewritten.
    QTest::newRow("changed to Romanian") << "'EN','NU','D'" << false << true << false << "RO|da|N" << "RO|D|N";
}

// The company, language, subsidy and quantity choice set in the panel are what a card read hands on.
void tst_holders::panelSetsWhatTheKioskReads()
{
    QFETCH(QString, before);
    QFETCH(bool, english);
    QFETCH(bool, subsidy);
    QFETCH(bool, quantity);
    QFETCH(QString, stored);
    QFETCH(QString, context);
    TestDb db(QStringLiteral("hr_fields"));
    db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("1"), QStringLiteral("C1"),
                 QStringLiteral("firma"), QStringLiteral("'Delmar'"));
    // Only the change cases seed "Nou Venit". The add cases create it through the panel below.
    if (!before.isEmpty())
        db.addHolder(QStringLiteral("Nou Venit"), QStringLiteral("nou"), QStringLiteral("pw"), QStringLiteral("NEW1"),
                     QStringLiteral("limba,subventie,cardmcant"), before);
    HrRig rig(db.programSettings());
    if (before.isEmpty()) {
        rig.form->Button1Click();
        rig.fill(QStringLiteral("Nou Venit"), QStringLiteral("NEW1"), QStringLiteral("nou"), QStringLiteral("pw"));
    } else {
        rig.select(QStringLiteral("Nou Venit"));
        rig.form->Button2Click();
    }
    // The companies already recorded are offered.
    QCOMPARE(rig.form->ComboBox1->findText(QStringLiteral("Delmar")), 0);
    // The trailing space typed here is not stored. Both the row and the combo box's list hold the
    // name without it.
    rig.form->ComboBox1->setEditText(QStringLiteral("Vesta "));
    rig.form->ComboBox2->setCurrentIndex(rig.form->ComboBox2->findText(english ? QStringLiteral("English")
                                                                               : QStringLiteral("Romana")));
    rig.form->CheckBox2->setChecked(subsidy);
    rig.form->CheckBox3->setChecked(quantity);
    rig.form->Button5Click();
    QVERIFY(rig.dialogs.shown.isEmpty());
    QCOMPARE(db.value(QStringLiteral("SELECT CONCAT_WS('|',firma,limba,subventie,cardmcant) FROM cards "
                                     "WHERE nume='Nou Venit'")).toString(),
             QStringLiteral("Vesta|") + stored);
    // After saving, the new company is offered in the box as well.
    QVERIFY(rig.form->ComboBox1->findText(QStringLiteral("Vesta")) >= 0);

    // The card reader finds the holder and hands the values on.
    LoginContext ctx;
    // A separate connection to the order database serves the kiosk's lookups, so the kiosk reads
    // what the panel committed.
    OrderConnection myc(QStringLiteral("hr.kiosk"), db.programSettings().orderDb);
    Tzicard kiosk(ctx, rig.settings, Platform{&rig.dialogs, &rig.clock});
    kiosk.FormCreate();
    KioskRoutes routes;
    // The route looks the typed code up through holders::byCard, the same lookup checked in
    // blockingStopsEveryCardAndLogin.
    routes.lookup = [&](const QString &code) { return holders::byCard(myc, code); };
    QStringList opened;
    // showOrder records the holder name that the card read put into ctx, so the test can see that
    // exactly one order was opened.
    routes.showOrder = [&] { opened << ctx.holderName; };
    kiosk.setRoutes(routes);
    kiosk.Edit1->setFocus();
    QTest::keyClicks(kiosk.Edit1, QStringLiteral("NEW1"));
    // Return after the code makes the kiosk look it up. On a match it fills ctx and calls
    // showOrder.
    QTest::keyClick(kiosk.Edit1, Qt::Key_Return);
    QCOMPARE(opened, QStringList{QStringLiteral("Nou Venit")});
    QCOMPARE(QStringList({ctx.holderLanguage, ctx.subsidyFlag, ctx.quantityChoice}).join(QLatin1Char('|')), context);
}

void tst_holders::listShowsWholeNamesAndAddresses()
{
    TestDb db(QStringLiteral("hr_grid"));
    const QString address = QStringLiteral("ana-maria.popescu-dumitrescu.contabilitate@filiala-nord.example.ro");
    db.addHolder(QStringLiteral("Popescu-Dumitrescu Ana-Maria Alexandra"), QStringLiteral("ana"), QStringLiteral("1"),
                 QStringLiteral("C1"), QStringLiteral("email"), QStringLiteral("'%1'").arg(address));
    db.addHolder(QStringLiteral("Albu Ion"), QStringLiteral("ion"), QStringLiteral("1"), QStringLiteral("C2"));
    HrRig rig(db.programSettings());
    // At 700 pixels the form is narrower than the sum of the column widths, so the grid needs a
    // horizontal scroll bar.
    rig.form->resize(700, 500);
    QTableView *grid = rig.form->DBGrid1;
    // Column widths and the scroll range are only final once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(rig.form.get()));
    const QFontMetrics fm(grid->font());
    // Whole addresses and names in their columns.
    QVERIFY(grid->columnWidth(HolderListModel::Email) > fm.horizontalAdvance(address));
    QVERIFY(grid->columnWidth(HolderListModel::Nume)
            > fm.horizontalAdvance(QStringLiteral("Popescu-Dumitrescu Ana-Maria Alexandra")));
    // Wider than the form: the scroll bar moves the columns left as it goes right, by pixels.
    QScrollBar *bar = grid->horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);
    const int emailAt = grid->columnViewportPosition(HolderListModel::Email);
    // Moving the scroll bar by 10 shifts the column by exactly 10 pixels, so the grid scrolls per
    // pixel and not per column.
    bar->setValue(bar->value() + 10);
    QCOMPARE(grid->columnViewportPosition(HolderListModel::Email), emailAt - 10);
    // Filtering starts the list again at the first letters of the names.
    bar->setValue(bar->maximum());
    QTest::keyClicks(rig.form->Edit1, QStringLiteral("a"));
    QCOMPARE(grid->columnViewportPosition(HolderListModel::Nume), 0);
}

void tst_holders::blockHolder()
{
    TestDb db(QStringLiteral("hr_block"));
    const int id = db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("pw"),
                                QStringLiteral("C1"), QStringLiteral("codcard"), QStringLiteral("'K1'"));
    const int nulls = db.addHolder(QStringLiteral("Null Codes"), QString(), QString(), QStringLiteral(""));
    HrRig rig(db.programSettings());
    const auto row = [&](int rid) {
        return db.value(QStringLiteral("SELECT CONCAT_WS(BINARY '|',nume,IFNULL(cod2,'-'),IFNULL(snume,'-'),"
                                       "IFNULL(spass,'-'),IFNULL(codcard,'-'),sters) FROM cards WHERE row_id=%1")
                            .arg(rid))
            .toString();
    };

    rig.select(QStringLiteral("Pop Ana"));
    // The block's confirmation is answered with Cancel. The form still shows its warning and
    // records mode "Z" and the row_id, but the row stays unchanged.
    rig.dialogs.answers << Answer::Cancel;
    rig.form->Button3Click();
    QCOMPARE(rig.dialogs.texts(QStringLiteral("warning")), QStringList{QStringLiteral("Blocam cardul Pop Ana")});
    QCOMPARE(rig.form->editMode(), QStringLiteral("Z"));
    QCOMPARE(rig.form->editRowId(), id);
    QCOMPARE(row(id), QStringLiteral("Pop Ana|C1|ana|pw|K1|N"));

    rig.select(QStringLiteral("Pop Ana"));
    // With no Cancel queued the block goes through. "ZZ" is put before nume, cod2, snume, spass
    // and codcard, and sters stays N.
    rig.form->Button3Click();
    QCOMPARE(row(id), QStringLiteral("ZZPop Ana|ZZC1|ZZana|ZZpw|ZZK1|N"));
    // A blocked holder is not deleted. It stays in the list under its new name.
    QVERIFY(rig.names().contains(QStringLiteral("ZZPop Ana"))); // still listed, among the Z names
    rig.select(QStringLiteral("ZZPop Ana"));
    // Blocking an already blocked row adds a second "ZZ", giving "ZZZZ" on each field.
    rig.form->Button3Click();
    QCOMPARE(row(id), QStringLiteral("ZZZZPop Ana|ZZZZC1|ZZZZana|ZZZZpw|ZZZZK1|N"));

    rig.select(QStringLiteral("Null Codes"));
    rig.form->Button3Click();
    // IFNULL shows NULL as '-'. The empty cod2 becomes "ZZ", while the NULL login, password and
    // codcard stay NULL.
    QCOMPARE(row(nulls), QStringLiteral("ZZNull Codes|ZZ|-|-|-|N")); // NULL stays NULL

    // Blocking also closes an open panel.
    rig.form->Button1Click();
    rig.select(QStringLiteral("ZZNull Codes"));
    rig.dialogs.answers << Answer::Cancel;
    rig.form->Button3Click();
    QVERIFY(!rig.form->GroupBox1->isVisible());
}

void tst_holders::blockingStopsEveryCardAndLogin()
{
    TestDb db(QStringLiteral("hr_block_card"));
    const int id = db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("pw"),
                                QStringLiteral("C1"), QStringLiteral("codcard"), QStringLiteral("'K1'"));
    // The lookups use a connection of their own, so they see the blocked row as any other program
    // would.
    OrderConnection myc(QStringLiteral("hr.lookup"), db.settings());
    // Before the block, the same holder is found by its codcard K1 and by its cod2 C1.
    QCOMPARE(holders::byCard(myc, QStringLiteral("K1"))->rowId, id);
    QCOMPARE(holders::byCard(myc, QStringLiteral("C1"))->rowId, id);
    HrRig rig(db.programSettings());
    rig.select(QStringLiteral("Pop Ana"));
    rig.form->Button3Click();
    // After the block both codes and the login carry the "ZZ" prefix, so none of these lookups
    // finds the holder.
    QVERIFY(!holders::byCard(myc, QStringLiteral("K1")));
    QVERIFY(!holders::byCard(myc, QStringLiteral("C1")));
    QVERIFY(!holders::byLogin(myc, QStringLiteral("ana"), QStringLiteral("pw")));
}

void tst_holders::blockAlwaysFitsOrSaysSo()
{
    TestDb db(QStringLiteral("hr_block_long"));
    HrRig rig(db.programSettings());
    // Typed values leave room for the block's "ZZ".
    rig.form->Button1Click();
    // Overlong values: the edits keep 118 characters of the name and 62 of each code, login and
    // password. The 200 typed N become 118, and 120 once blocked.
    rig.fill(QString(200, QLatin1Char('N')), QString(100, QLatin1Char('7')), QString(100, QLatin1Char('u')),
             QString(100, QLatin1Char('p')));
    rig.form->Button5Click();
    // A limit that falls inside an emoji keeps no half of it (it would be stored as "?").
    rig.form->Edit4->setText(QString(31, QLatin1Char('m')) + QString::fromUtf8("\xF0\x9F\x98\x80"));
    QCOMPARE(rig.form->Edit4->text(), QString(31, QLatin1Char('m')));
    rig.select(QString(118, QLatin1Char('N')));
    rig.form->Button3->click();
    // After the block each field has exactly its limit: 118+2=120 for nume and 62+2=64 for the
    // others, starting with "ZZ".
    QCOMPARE(db.value(QStringLiteral("SELECT CONCAT_WS(BINARY '|',LENGTH(nume),LENGTH(cod2),LENGTH(snume),LENGTH(spass),"
                                     "LEFT(nume,3)) FROM cards"))
                 .toString(),
             QStringLiteral("120|64|64|64|ZZN"));

    // A name that fills its column (written by another program): the block says it failed, and
    // changes nothing, so nobody believes the card is stopped.
    const int id = db.addHolder(QString(120, QLatin1Char('L')), QStringLiteral("long"), QStringLiteral("pw"),
                                QStringLiteral("CL"));
    // Setting the name filter reloads the list, which brings in the row added after the form was
    // loaded.
    rig.form->Edit1->setText(QStringLiteral("L"));
    rig.select(QString(120, QLatin1Char('L')));
    rig.form->Button3->click();
    const QStringList errors = rig.dialogs.texts(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    // A single error box reports that the card was not blocked. The codes, login and password keep
    // their values, so the row is left as it was.
    QVERIFY2(errors.first().startsWith(QLatin1String("Cardul NU a fost blocat")), qPrintable(errors.first()));
    QCOMPARE(db.value(QStringLiteral("SELECT CONCAT_WS(BINARY '|',cod2,snume,spass) FROM cards WHERE row_id=%1").arg(id))
                 .toString(),
             QStringLiteral("CL|long|pw"));
}

void tst_holders::emptyListChangesNothing()
{
    TestDb db(QStringLiteral("hr_empty"));
    db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("pw"), QStringLiteral("C1"));
    HrRig rig(db.programSettings());
    // No name matches "nobody", so the grid has no current row.
    rig.form->Edit1->setText(QStringLiteral("nobody"));
    QCOMPARE(rig.form->list()->rowCount(), 0);

    rig.form->Button2Click();
    // With no current row, change mode loads nothing: the row id is 0 and the fields are empty.
    QCOMPARE(rig.form->editRowId(), 0);
    QVERIFY(rig.form->Edit2->text().isEmpty());
    rig.form->Edit2->setText(QStringLiteral("Changed"));
    rig.form->Button5Click();
    rig.form->Button3Click();
    // Save and block with no row: the block warning carries an empty name, and neither action
    // inserts or changes a row.
    QCOMPARE(rig.dialogs.texts(QStringLiteral("warning")), QStringList{QStringLiteral("Blocam cardul ")});
    QCOMPARE(db.value(QStringLiteral("SELECT CONCAT_WS(BINARY '|',nume,cod2) FROM cards")).toString(),
             QStringLiteral("Pop Ana|C1"));
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM cards")).toInt(), 1);
}

void tst_holders::activationResetsTheForm()
{
    TestDb db(QStringLiteral("hr_activate"));
    db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("pw"), QStringLiteral("C1"));
    HrRig rig(db.programSettings());
    QVERIFY(rig.form->MyConnection1().isOpen());
    rig.form->Button1Click();
    rig.form->GroupBox1->move(200, 200);
    rig.form->Edit8->setText(QStringLiteral("C"));
    // Button4Click hides the form, closes its connection and empties the list model.
    rig.form->Button4Click();
    QVERIFY(!rig.form->isVisible());
    QVERIFY(!rig.form->MyConnection1().isOpen());
    QCOMPARE(rig.form->list()->rowCount(), 0);

    // A row is added while the form is hidden, to check that showing the form again reloads from
    // the database.
    db.addHolder(QStringLiteral("Ion Dan"), QStringLiteral("dan"), QStringLiteral("pw"), QStringLiteral("C2"));
    rig.form->show();
    QVERIFY(rig.form->MyConnection1().isOpen());
    // Edit8 still holds "C", which matches both C1 and C2, so both holders appear in name order.
    QCOMPARE(rig.names(), (QStringList{QStringLiteral("Ion Dan"), QStringLiteral("Pop Ana")})); // filters kept
    // Reopening the form also clears the edit mode, moves the panel back to (8,8) and hides it,
    // and puts the focus in the name filter.
    QCOMPARE(rig.form->editMode(), QString());
    QCOMPARE(rig.form->GroupBox1->pos(), QPoint(8, 8));
    QVERIFY(!rig.form->GroupBox1->isVisible());
    QCOMPARE(rig.form->focusWidget(), rig.form->Edit1);
}

void tst_holders::listSurvivesADroppedConnection()
{
    TestDb db(QStringLiteral("hr_gone"));
    db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("pw"), QStringLiteral("C1"));
    HrRig rig(db.programSettings());
    // The form's own server connection id is read so that TestDb can kill exactly that connection.
    const int id = rig.form->MyConnection1().select(QStringLiteral("SELECT CONNECTION_ID()")).first().value(0).toInt();
    db.exec(QStringLiteral("KILL %1").arg(id));
    rig.form->Edit1->setText(QStringLiteral("Pop"));
    // The reload after the kill still returns the row.
    QCOMPARE(rig.names(), QStringList{QStringLiteral("Pop Ana")});

    // A missing table: the error box over the form, the list as it was.
    db.exec(QStringLiteral("RENAME TABLE cards TO cards_away"));
    rig.form->Edit1->setText(QStringLiteral("Po"));
    // With the table renamed, the reload shows exactly one error box naming the table, and the
    // grid keeps its previous rows.
    QCOMPARE(rig.dialogs.texts(QStringLiteral("error")).size(), 1);
    QVERIFY(rig.dialogs.texts(QStringLiteral("error")).first().contains(QLatin1String("cards")));
    QCOMPARE(rig.names(), QStringList{QStringLiteral("Pop Ana")});
    // The table is given back its own name before the rig and TestDb are destroyed.
    db.exec(QStringLiteral("RENAME TABLE cards_away TO cards"));
}

// QTEST_MAIN creates the application object and runs every private slot in order. The moc include
// is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(tst_holders)
#include "tst_holders.moc"
