#include "context/HolderWording.h"
#include "order/Tcant.h"
#include "order/Torder.h"
#include "support/FormRig.h"
#include "statement/Tzi_email.h"
#include "support/Scripted.h"
#include "support/TestDb.h"
#include "ui/TileGrid.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {

const QDate kMonday(2021, 5, 10);

// Boxes answered from the script; an error box may stay open a while, as when nobody answers it.
struct RigDialogs : ScriptedDialogs {
    int errorOpenMs = 0;
    void error(QWidget *parent, const QString &text) override
    {
        ScriptedDialogs::error(parent, text);
        if (errorOpenMs > 0)
            QTest::qWait(errorOpenMs);
    }
};

// The order form and its quantity dialog on a fresh database with one week of offer.
struct OrderRig : FormRig<Torder, RigDialogs, SystemClock> {
    TestDb db;
    std::unique_ptr<Tcant> cant;
    int holder = 0;
    std::function<void()> answer; // what the holder does in the quantity dialog
    int dialogsShown = 0;
    QString lastDish;

    explicit OrderRig(const QString &name, const std::function<void(const TestDb &, Settings &)> &adjust = {})
        : db(name)
    {
        settings = db.programSettings();
        holder = db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("1"));
        for (int d = 0; d < 5; ++d) {
            const QString day = kMonday.addDays(d).toString(Qt::ISODate);
            db.exec(QStringLiteral("INSERT INTO pozoferta (data,grupa,codart,denu,denu2,pret) VALUES "
                                   "('%1','F1','S%2','Ciorba %2','Soup %2',6.50),"
                                   "('%1','F2','M1','Snitel','Schnitzel',12.00),"
                                   "('%1','F2','M2','Tocana','Stew',8.00),"
                                   "('%1','F2','M3','Peste','Fish',15.00),"
                                   "('%1','D','D1','Papanasi','Doughnuts',7.00),"
                                   "('%1','T','T1','Paine','Bread',1.00)")
                        .arg(day)
                        .arg(d));
        }
        db.exec(QStringLiteral("INSERT INTO pozoferta (data,grupa,codart,denu,denu2,pret,sters) VALUES "
                               "('2021-05-10','F2','MX','Retras','Withdrawn',9.00,'D')"));
        db.exec(QStringLiteral("INSERT INTO artceco (codart,ceco) VALUES ('M1','picant')"));
        db.exec(QStringLiteral("INSERT INTO pozoferta (data,grupa,codart,denu,denu2,pret) VALUES "
                               "('2021-05-03','V','V1','Sandvis','Sandwich',9.00),"
                               "('2021-05-10','V','V1','Sandvis','Sandwich',9.00),"
                               "('2021-05-10','SA','A1','Apa','Water',3.00)"));
        setPara(kMonday, QDate(2021, 5, 12));

        if (adjust)
            adjust(db, settings);
        ctx.serverHost = settings.orderDb.host;
        ctx.databaseName = settings.orderDb.database;
        ctx.siteCode = QStringLiteral("vesta1");
        ctx.holderId = holder;
        ctx.holderName = QStringLiteral("Pop Ana");
        ctx.subsidyFlag = QStringLiteral("D");
        ctx.quantityChoice = QStringLiteral("N");
        make();
        cant = std::make_unique<Tcant>(ctx, settings, Platform{&dialogs, &clock});
        form->setQuantityDialog({[this](const QString &dish, const QString &language) {
                                     ++dialogsShown;
                                     lastDish = dish;
                                     cant->setDish(dish, language);
                                     cant->setResult(QDialog::Rejected);
                                     if (answer)
                                         answer();
                                     return cant->result() == QDialog::Accepted;
                                 },
                                 [this] { cant->reject(); }});
    }

    // The form goes before the database it is connected to.
    ~OrderRig()
    {
        cant.reset();
        form.reset();
    }

    void setPara(const QDate &monday, const QDate &closed)
    {
        db.exec(QStringLiteral("UPDATE para SET dataazi='%1', datalastanulare='%2'")
                    .arg(monday.toString(Qt::ISODate), closed.toString(Qt::ISODate)));
    }

    void open()
    {
        form->FormShow();
        form->FormActivate();
    }

    // Taps the dish called NAME in grid G.
    void tap(int g, const QString &name)
    {
        const QList<Tile> &tiles = form->grids[g]->tiles();
        for (int i = 0; i < tiles.size(); ++i) {
            if (tiles.at(i).name == name) {
                emit form->grids[g]->tileClicked(i);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no tile %1 in grid %2").arg(name).arg(g)));
    }

    QStringList names(int g) const
    {
        QStringList list;
        for (const Tile &t : form->grids[g]->tiles())
            list << t.name;
        return list;
    }

    QStringList lines() const
    {
        QStringList list;
        QTableWidget *grid = form->DBGrid1;
        for (int r = 0; r < grid->rowCount(); ++r)
            list << grid->item(r, 0)->text() + QLatin1Char('x') + grid->item(r, 2)->text();
        return list;
    }

    QString stored(const QString &columns) const
    {
        QSqlQuery q(db.admin());
        q.exec(QStringLiteral("SELECT CONCAT_WS('|',%1) FROM pozorder ORDER BY row_id").arg(columns));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        return rows.join(QLatin1Char(';'));
    }
};

} // namespace

class tst_order : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void openingShowsTheWeekTheLockAndTheDay();
    void weekendSkipHighlightsTheShownWeeksMonday();
    void languageOfTheHolderAndThePictures();
    void oneLanguagePerHolder_data();
    void oneLanguagePerHolder();
    void addingDeletingAndTotals();
    void quantityDialog();
    void badQuantitiesAddNothing_data();
    void badQuantitiesAddNothing();
    void monthIgnoresDeletedLinesAndOtherMonths();
    void subsidyHiddenWithoutSubsidy();
    void sandwichMenuAndWeekendRefusal();
    void adminWeekNavigation();
    void inactivityEndsTheVisit();
    void inactivityUnderTheQuantityDialogAddsNothing();
    void inactivityUnderAnOpeningErrorEndsTheVisit();
    void inactivityClosesTheBoxesTheFormOpened_data();
    void inactivityClosesTheBoxesTheFormOpened();
    void onlyDayWeekAndLineChangesRestartTheTimer();
    void aSavedLineIsNeverShownAsFailed();
    void aTapOnTheScreenAddsTheDish();
    void aDayClosedDuringTheVisitTakesNoMoreOrders();
};

void tst_order::openingShowsTheWeekTheLockAndTheDay()
{
    OrderRig rig(QStringLiteral("order_open"));
    rig.open();
    Torder &f = *rig.form;
    QCOMPARE(f.windowTitle(), QStringLiteral("order:  Pop Ana"));
    QCOMPARE(f.dateLabels[0]->text(), QStringLiteral("10.05.2021"));
    QCOMPARE(f.dateLabels[6]->text(), QStringLiteral("16.05.2021"));
    QCOMPARE(f.Label6->text(), QStringLiteral("13.05.2021"));
    QCOMPARE(f.Label7->text(), QStringLiteral("Joi"));
    QCOMPARE(f.selectedWeekday(), 4);
    for (int slot = 1; slot <= 7; ++slot) {
        QCOMPARE(f.dayButtons[slot - 1]->isEnabled(), slot >= 4);
        QCOMPARE(f.dateLabels[slot - 1]->palette().color(QPalette::Window),
                 slot == 4 ? QColor(0, 255, 0) : QColor(192, 192, 192));
        QCOMPARE(f.dateLabels[slot - 1]->palette().color(QPalette::WindowText),
                 slot >= 4 ? QColor(Qt::red) : QColor(128, 128, 128));
    }
    QVERIFY(f.Button8->isHidden());
    QCOMPARE(f.Button1->text(), QStringLiteral("Gata !"));
    // The day's offer in its grids, cheapest first; deleted offer rows are left out.
    QCOMPARE(rig.names(1), QStringList{QStringLiteral("Ciorba 3")});
    QCOMPARE(rig.names(2), (QStringList{QStringLiteral("Tocana"), QStringLiteral("Snitel"), QStringLiteral("Peste")}));
    QCOMPARE(f.grids[2]->tiles().at(1).note, QStringLiteral("picant"));
    QCOMPARE(f.grids[2]->tiles().at(1).price, QStringLiteral("12.00"));
    QCOMPARE(rig.names(6), QStringList{QStringLiteral("Paine")});
    QVERIFY(!f.GroupBox3->isHidden());
    QVERIFY(f.GroupBox4->isHidden());

    // Friday of the shown week, then a day in the past that the lock closed: still readable.
    f.dayButtons[4]->click();
    QCOMPARE(f.Label6->text(), QStringLiteral("14.05.2021"));
    QCOMPARE(f.Label7->text(), QStringLiteral("Vineri"));
    QCOMPARE(rig.names(1), QStringList{QStringLiteral("Ciorba 4")});
    QCOMPARE(f.dateLabels[4]->palette().color(QPalette::Window), QColor(0, 255, 0));
    QCOMPARE(f.dateLabels[3]->palette().color(QPalette::Window), QColor(192, 192, 192));
    QCOMPARE(f.selectedWeekday(), 4); // the lock is not moved by the day buttons

    // A later opening reads the day parameters again.
    rig.setPara(kMonday, QDate(2021, 5, 3));
    rig.open();
    QCOMPARE(f.Label6->text(), QStringLiteral("10.05.2021"));
    QVERIFY(f.dayButtons[0]->isEnabled());
}

void tst_order::weekendSkipHighlightsTheShownWeeksMonday()
{
    OrderRig rig(QStringLiteral("order_weekend"));
    rig.setPara(kMonday, QDate(2021, 5, 14));
    rig.open();
    QCOMPARE(rig.form->Label6->text(), QStringLiteral("17.05.2021"));
    QCOMPARE(rig.form->dateLabels[0]->text(), QStringLiteral("10.05.2021"));
    QCOMPARE(rig.form->dateLabels[0]->palette().color(QPalette::Window), QColor(0, 255, 0));
    for (QPushButton *b : rig.form->dayButtons)
        QVERIFY(b->isEnabled());
    QVERIFY(rig.names(1).isEmpty()); // no offer loaded for the next week here
}

void tst_order::languageOfTheHolderAndThePictures()
{
    OrderRig rig(QStringLiteral("order_lang"));
    rig.ctx.holderLanguage = QStringLiteral("EN");
    rig.open();
    Torder &f = *rig.form;
    QCOMPARE(f.offerLanguage(), QStringLiteral("EN"));
    QCOMPARE(f.dayButtons[0]->text(), QStringLiteral("Monday"));
    QCOMPARE(f.dayButtons[5]->text(), QStringLiteral("Saturday"));
    QCOMPARE(f.Label7->text(), QStringLiteral("Thursday"));
    QCOMPARE(f.Label19->text(), QStringLiteral("Subvention"));
    QCOMPARE(f.RadioButton1->text(), QStringLiteral("Standard+Optional Menu"));
    QCOMPARE(rig.names(2).first(), QStringLiteral("Stew"));

    // An English dish name goes into the order line as shown.
    rig.tap(2, QStringLiteral("Stew"));
    QCOMPARE(rig.stored(QStringLiteral("denu")), QStringLiteral("Stew"));

    f.Image2Click();
    QCOMPARE(f.offerLanguage(), QStringLiteral("RO"));
    QCOMPARE(f.Label7->text(), QStringLiteral("Joi"));
    QCOMPARE(f.Label19->text(), QStringLiteral("Subventie   ="));
    QCOMPARE(f.Label21->text(), QStringLiteral("De plata / luna="));
    QCOMPARE(rig.names(2).first(), QStringLiteral("Tocana"));
    f.Image1Click();
    QCOMPARE(f.Label19->text(), QStringLiteral("Subvention  ="));
    QCOMPARE(f.Label14->text(), QStringLiteral("Beverages"));
    QCOMPARE(f.Label7->text(), QStringLiteral("Thursday"));
    f.dayButtons[5]->click();
    QCOMPARE(f.Label7->text(), QStringLiteral("Saturday"));

    // Romanian holder: Romanian at the next opening, whatever the pictures did.
    rig.ctx.holderLanguage = QStringLiteral("RO");
    rig.open();
    QCOMPARE(f.dayButtons[0]->text(), QStringLiteral("Luni"));
    QCOMPARE(f.dayButtons[5]->text(), QStringLiteral("Sambata"));
    QCOMPARE(f.Label21->text(), QStringLiteral("De plata / luna="));
    QCOMPARE(f.RadioButton1->text(), QStringLiteral("Meniu Standard+Optional"));
}

namespace {

// Every text a holder reads on WINDOW: captions of the visible labels and buttons and the titles
// of the lines' columns. The two language pictures name their language and are left out.
QStringList visibleTexts(QWidget *window)
{
    QStringList texts;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->objectName() == QLatin1String("Label10")
            || w->objectName() == QLatin1String("Label16"))
            continue;
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts << button->text();
        else if (auto *table = qobject_cast<QTableWidget *>(w)) {
            for (int c = 0; c < table->columnCount(); ++c)
                texts << table->horizontalHeaderItem(c)->text();
        }
    }
    return texts;
}

// The words of WORDS that appear, as whole words, in TEXTS.
QStringList wordsIn(const QStringList &texts, const QStringList &words)
{
    QStringList found;
    for (const QString &word : words) {
        const QRegularExpression re(QStringLiteral("(^|\\W)") + QRegularExpression::escape(word) + QStringLiteral("($|\\W)"));
        for (const QString &text : texts) {
            if (re.match(text).hasMatch())
                found << word + QStringLiteral(" in \"") + text + QLatin1Char('"');
        }
    }
    return found;
}

} // namespace

void tst_order::oneLanguagePerHolder_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("foreign"); // words of the other language
    const QStringList romanian = {"Renunt", "Cantitate", "Nota", "Gata", "Sterg", "Subventie", "plata", "luna",
                                  "Meniu", "Racoritoare", "Bauturi", "Luni", "Joi", "Sambata", "Duminica",
                                  "Pentru", "Luna", "Anul", "Pret", "Fel", "Cant", "comanda", "Scrieti", "Contul"};
    const QStringList english = {"Cancel", "Quantity", "Note", "Ready", "Delete", "Subvention", "pay", "Monthly",
                                 "Menu", "Beverage", "Beverages", "Monday", "Thursday", "Saturday", "Sunday",
                                 "For", "Month", "Year", "Price", "Dish", "Qty", "ordered", "Please", "account"};
    QTest::newRow("English holder") << QStringLiteral("EN") << romanian;
    QTest::newRow("Romanian holder") << QStringLiteral("RO") << english;
}

// The order form, the quantity dialog, the statement form and the boxes over them speak the
// holder's language alone.
void tst_order::oneLanguagePerHolder()
{
    QFETCH(QString, language);
    QFETCH(QStringList, foreign);
    OrderRig rig(QStringLiteral("order_onelang"));
    rig.ctx.holderLanguage = language;
    rig.ctx.quantityChoice = QStringLiteral("D");
    rig.settings.statementButton = true;
    Torder &f = *rig.form;
    Tzi_email statementForm(rig.ctx, rig.settings, Platform{&rig.dialogs, &rig.clock});
    QStringList texts;
    f.setStatementForm([&](const QString &lang) {
        statementForm.setLanguage(lang);
        texts << visibleTexts(&statementForm);
        statementForm.Edit2->setText(QStringLiteral("two words@x"));
        statementForm.Button1Click();
    });
    rig.answer = [&] {
        rig.cant->Edit1->setText(QStringLiteral("none"));
        rig.cant->Button1Click();
        texts << visibleTexts(rig.cant.get());
    };
    f.show();
    rig.open();
    rig.tap(2, rig.names(2).first());
    // A line in the list, and the day's lines show their column titles.
    rig.answer = [&] {
        rig.cant->Edit1->setText(QStringLiteral("1"));
        rig.cant->Button1Click();
    };
    rig.tap(2, rig.names(2).first());
    texts << visibleTexts(&f);
    f.Button10Click();
    f.dayButtons[5]->click();
    f.RadioButton2->setChecked(true);
    for (const ScriptedDialogs::Shown &box : std::as_const(rig.dialogs.shown))
        texts << box.text;
    QCOMPARE(rig.dialogs.shown.size(), 2); // the address refused, the weekend refused
    QCOMPARE(wordsIn(texts, foreign), QStringList());
}

void tst_order::addingDeletingAndTotals()
{
    OrderRig rig(QStringLiteral("order_add"));
    rig.open();
    Torder &f = *rig.form;
    QCOMPARE(f.Label9->text(), QStringLiteral("0.00"));

    rig.tap(2, QStringLiteral("Snitel"));
    rig.tap(2, QStringLiteral("Tocana"));
    QCOMPARE(rig.dialogsShown, 0);
    QCOMPARE(rig.lines(), (QStringList{QStringLiteral("Snitelx1"), QStringLiteral("Tocanax1")}));
    QCOMPARE(f.Label9->text(), QStringLiteral("20.00"));
    QCOMPARE(f.Label17->text(), QStringLiteral("14.50"));
    QCOMPARE(f.Label18->text(), QStringLiteral("5.50"));
    QCOMPARE(f.Label22->text(), QStringLiteral("5.50"));
    QCOMPARE(rig.stored(QStringLiteral("data,ridadr,codart,pret,cant,remark,gest,sters")),
             QStringLiteral("2021-05-13|%1|M1|12.00|1.000||2|N;2021-05-13|%1|M2|8.00|1.000||2|N").arg(rig.holder));

    // Two taps on the same tile are two lines; the delete button takes the last one back.
    rig.tap(2, QStringLiteral("Tocana"));
    QCOMPARE(rig.lines().size(), 3);
    QCOMPARE(f.DBGrid1->currentRow(), 2);
    // Lines a finger can hit, the one to be deleted marked.
    for (int i = 0; i < 3; ++i)
        QVERIFY(f.DBGrid1->rowHeight(i) >= 36);
    QVERIFY(f.DBGrid1->item(2, 0)->isSelected());
    QVERIFY(!f.DBGrid1->item(1, 0)->isSelected());
    f.Button7Click();
    QCOMPARE(rig.lines().size(), 2);
    QCOMPARE(f.Label9->text(), QStringLiteral("20.00"));
    QCOMPARE(rig.db.value(QStringLiteral("SELECT COUNT(*) FROM pozorder WHERE sters='D'")).toInt(), 1);

    // Another day: its own lines, the month adds up.
    f.dayButtons[4]->click();
    QVERIFY(rig.lines().isEmpty());
    rig.tap(2, QStringLiteral("Tocana"));
    rig.tap(1, QStringLiteral("Ciorba 4"));
    QCOMPARE(f.Label9->text(), QStringLiteral("14.50"));
    QCOMPARE(f.Label17->text(), QStringLiteral("11.50"));
    QCOMPARE(f.Label22->text(), QStringLiteral("8.50"));

    // Elsewhere the cap is 16.
    rig.ctx.siteCode = QStringLiteral("vesta2");
    f.dayButtons[3]->click();
    QCOMPARE(f.Label17->text(), QStringLiteral("16.00"));
    QCOMPARE(f.Label18->text(), QStringLiteral("4.00"));

    // Deleting with nothing selected changes nothing.
    f.dayButtons[6]->click();
    f.Button7Click();
    QCOMPARE(rig.db.value(QStringLiteral("SELECT COUNT(*) FROM pozorder WHERE sters='D'")).toInt(), 1);
}

void tst_order::quantityDialog()
{
    OrderRig rig(QStringLiteral("order_qty"));
    rig.ctx.quantityChoice = QStringLiteral("D");
    rig.open();
    Tcant &c = *rig.cant;

    // First use: 3, Enter, a remark, OK.
    rig.answer = [&] {
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QVERIFY(c.Edit1->hasFocus());
        QTest::keyClicks(c.Edit1, QStringLiteral("3"));
        QTest::keyClick(c.Edit1, Qt::Key_Return);
        QVERIFY(c.Edit2->hasFocus());
        QTest::keyClicks(c.Edit2, QStringLiteral("fara ceapa"));
        QTest::keyClick(c.Edit2, Qt::Key_Return);
        QVERIFY(c.isVisible()); // Enter in the remark does not close the dialog
        c.Button1Click();
    };
    rig.tap(2, QStringLiteral("Snitel"));
    // Second use: the fields still hold the last answer; OK stores it again.
    rig.answer = [&] {
        QCOMPARE(c.Edit1->text(), QStringLiteral("3"));
        c.Button1Click();
    };
    rig.tap(1, QStringLiteral("Ciorba 3"));
    QCOMPARE(rig.lastDish, QStringLiteral("Ciorba 3"));
    QVERIFY(c.Button1->height() >= kFingerButtonHeight && c.Button2->height() >= kFingerButtonHeight);
    QCOMPARE(c.Label3->text(), QStringLiteral("Pentru: Ciorba 3"));
    // Cancel gives the dish up; the fields keep their text.
    rig.answer = [&] { c.Button2Click(); };
    rig.tap(2, QStringLiteral("Tocana"));
    QCOMPARE(c.Edit2->text(), QStringLiteral("fara ceapa"));
    QCOMPARE(rig.dialogsShown, 3);
    QCOMPARE(rig.stored(QStringLiteral("codart,cant,remark")),
             QStringLiteral("M1|3.000|fara ceapa;S3|3.000|fara ceapa"));
    QCOMPARE(rig.form->Label9->text(), QStringLiteral("55.50"));
}

void tst_order::badQuantitiesAddNothing_data()
{
    // The quantity rule's table is the ordering core's; here the dialog's use of it.
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    QTest::newRow("not a number") << "doua";
    QTest::newRow("zero") << "0";
    QTest::newRow("too long for the line") << "10000000";
}

// The dialog refuses what the line cannot take, there, in the holder's language, the remark
// kept; the dish is added once the quantity is good.
void tst_order::badQuantitiesAddNothing()
{
    QFETCH(QString, typed);
    OrderRig rig(QStringLiteral("order_badqty"));
    rig.ctx.quantityChoice = QStringLiteral("D");
    rig.ctx.holderLanguage = QStringLiteral("EN");
    rig.open();
    Tcant &c = *rig.cant;
    QString refusal;
    bool stayedOpen = false;
    rig.answer = [&] {
        c.show();
        c.Edit1->setText(typed);
        c.Edit2->setText(QStringLiteral("no onion"));
        c.Button1Click();
        refusal = c.Label2->text();
        stayedOpen = c.isVisible();
        QCOMPARE(c.Edit2->text(), QStringLiteral("no onion"));
        c.Edit1->setText(QStringLiteral("2"));
        c.Button1Click();
    };
    rig.tap(2, QStringLiteral("Schnitzel"));
    QVERIFY(stayedOpen);
    QCOMPARE(refusal, wording::badQuantity(wording::Lang::English));
    QVERIFY(rig.dialogs.shown.isEmpty());
    QCOMPARE(rig.stored(QStringLiteral("cant,remark")), QStringLiteral("2.000|no onion"));
    QCOMPARE(rig.form->Label9->text(), QStringLiteral("24.00"));
    QVERIFY(c.Label2->text().isEmpty());
}

void tst_order::monthIgnoresDeletedLinesAndOtherMonths()
{
    OrderRig rig(QStringLiteral("order_month"));
    const int other = rig.db.addHolder(QStringLiteral("Other"), QStringLiteral("o"), QStringLiteral("1"));
    rig.db.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,denu,pret,cant,sters) VALUES "
                               "('2021-05-03',%1,'a',20,1,'N'),"   // 20 -> 5.50
                               "('2021-05-04',%1,'b',5,2,'N'),"    // 10 -> 3.00
                               "('2021-05-05',%1,'c',2.5,1,'N'),"  // 2.50 -> 2.50
                               "('2021-05-06',%1,'d',30,1,'D'),"   // deleted day
                               "('2021-04-30',%1,'e',30,1,'N'),"   // another month
                               "('2021-05-03',%2,'f',30,1,'N')")  // another holder
                    .arg(rig.holder)
                    .arg(other));
    rig.open();
    QCOMPARE(rig.form->Label22->text(), QStringLiteral("11.00"));
    QCOMPARE(rig.form->Label9->text(), QStringLiteral("0.00"));
}

void tst_order::subsidyHiddenWithoutSubsidy()
{
    OrderRig rig(QStringLiteral("order_nosub"));
    rig.ctx.subsidyFlag = QStringLiteral("N");
    rig.open();
    for (QLabel *l : {rig.form->Label17, rig.form->Label18, rig.form->Label19, rig.form->Label20,
                      rig.form->Label21, rig.form->Label22})
        QVERIFY(l->isHidden());
    QVERIFY(!rig.form->Label8->isHidden() && !rig.form->Label9->isHidden());
    rig.ctx.subsidyFlag = QStringLiteral("D");
    rig.open();
    QVERIFY(!rig.form->Label17->isHidden());
}

void tst_order::sandwichMenuAndWeekendRefusal()
{
    OrderRig rig(QStringLiteral("order_sandwich"));
    rig.open();
    Torder &f = *rig.form;
    f.RadioButton2->setChecked(true);
    QVERIFY(f.GroupBox3->isHidden());
    QVERIFY(!f.GroupBox4->isHidden());
    // Standing offer: every date, so a sandwich offered on two dates is listed twice.
    QCOMPARE(rig.names(7), (QStringList{QStringLiteral("Sandvis"), QStringLiteral("Sandvis")}));
    QCOMPARE(rig.names(8), QStringList{QStringLiteral("Apa")});
    rig.tap(7, QStringLiteral("Sandvis"));
    QCOMPARE(rig.stored(QStringLiteral("data,codart")), QStringLiteral("2021-05-13|V1"));

    // A day button returns to the standard menu.
    f.dayButtons[4]->click();
    QVERIFY(f.RadioButton1->isChecked());
    QVERIFY(!f.GroupBox3->isHidden());

    // No sandwich menu on a weekend day.
    f.dayButtons[5]->click();
    f.RadioButton2->setChecked(true);
    QCOMPARE(rig.dialogs.texts(QStringLiteral("warning")), QStringList{QStringLiteral("Nu se pot comanda Sambata/Duminica !")});
    QVERIFY(f.RadioButton1->isChecked());
    QVERIFY(!f.GroupBox3->isHidden());

    // Left on the sandwich menu, the next opening starts with the standard menu.
    f.dayButtons[4]->click();
    f.RadioButton2->setChecked(true);
    rig.open();
    QVERIFY(f.RadioButton1->isChecked());
    QVERIFY(!f.GroupBox3->isHidden());
    QVERIFY(f.GroupBox4->isHidden());
}

void tst_order::adminWeekNavigation()
{
    OrderRig rig(QStringLiteral("order_admin"));
    rig.ctx.operatorName = QStringLiteral("admin");
    rig.db.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,denu,pret) VALUES ('2021-05-10',%1,'x',4)").arg(rig.holder));
    rig.open();
    Torder &f = *rig.form;
    QVERIFY(!f.Button8->isHidden() && !f.Button9->isHidden());
    f.Button8Click();
    QCOMPARE(f.dateLabels[0]->text(), QStringLiteral("03.05.2021"));
    f.Button9Click();
    QCOMPARE(f.dateLabels[0]->text(), QStringLiteral("10.05.2021"));
    QCOMPARE(f.Label6->text(), QStringLiteral("10.05.2021"));
    for (QPushButton *b : f.dayButtons)
        QVERIFY(b->isEnabled());
    QCOMPARE(rig.lines(), QStringList{QStringLiteral("xx1")});
    QCOMPARE(f.Label9->text(), QStringLiteral("4.00"));
    // Closing and opening again restores the lock.
    rig.open();
    QCOMPARE(f.Label6->text(), QStringLiteral("13.05.2021"));
    QVERIFY(!f.dayButtons[0]->isEnabled());
    // Without the admin marker the navigation is hidden.
    rig.ctx.operatorName = QStringLiteral("mivdel");
    rig.open();
    QVERIFY(f.Button8->isHidden());
}

void tst_order::inactivityEndsTheVisit()
{
    // Seconds of slack either side of every step: a loaded machine may be late by a lot.
    OrderRig rig(QStringLiteral("order_timer"));
    rig.form->setInactivityMs(3000);
    rig.open();
    QVERIFY(rig.form->Timer1->isActive());
    QTest::qWait(2000);
    QVERIFY(rig.form->Timer1->isActive());
    rig.tap(2, QStringLiteral("Snitel")); // an addition restarts the timer
    // Past the first 3 s, but within 3 s of the tap.
    QTest::qWait(1500);
    QVERIFY(rig.form->Timer1->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!rig.form->Timer1->isActive(), 20000);
    QCOMPARE(rig.form->result(), int(QDialog::Accepted));
    QVERIFY(rig.names(2).isEmpty()); // the visit's queries are closed
    QCOMPARE(rig.db.value(QStringLiteral("SELECT COUNT(*) FROM pozorder")).toInt(), 1);
}

void tst_order::inactivityUnderTheQuantityDialogAddsNothing()
{
    OrderRig rig(QStringLiteral("order_timer_dialog"));
    rig.ctx.quantityChoice = QStringLiteral("D");
    rig.form->setInactivityMs(100);
    rig.open();
    bool closedFromOutside = false;
    rig.answer = [&] {
        rig.cant->Edit1->setText(QStringLiteral("2"));
        rig.cant->show();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.cant->isVisible(), 2000); // the holder walked away
        closedFromOutside = true;
    };
    rig.tap(2, QStringLiteral("Snitel"));
    QVERIFY(closedFromOutside);
    QCOMPARE(rig.db.value(QStringLiteral("SELECT COUNT(*) FROM pozorder")).toInt(), 0);
    QVERIFY(rig.dialogs.shown.isEmpty());
    QVERIFY(!rig.form->Timer1->isActive());
}

void tst_order::inactivityUnderAnOpeningErrorEndsTheVisit()
{
    OrderRig rig(QStringLiteral("order_timer_error"));
    // A previous visit with a line and its amounts.
    rig.open();
    rig.tap(2, QStringLiteral("Snitel"));
    QCOMPARE(rig.form->Label22->text(), QStringLiteral("3.00"));
    rig.form->Button1Click();

    rig.db.exec(QStringLiteral("UPDATE para SET dataazi=NULL"));
    rig.form->setInactivityMs(100);
    rig.dialogs.errorOpenMs = 2000; // the holder walks away from the error box
    bool stuck = false;
    QTimer::singleShot(20000, rig.form.get(), [&] {
        // The modal showing never ended: release it so that the test can report it.
        stuck = true;
        rig.form->show();
        rig.form->accept();
    });
    rig.form->exec();
    QVERIFY(!stuck);
    QVERIFY(!rig.form->isVisible());
    QCOMPARE(rig.dialogs.texts(QStringLiteral("error")).size(), 1);
    QVERIFY(rig.dialogs.texts(QStringLiteral("error")).first().contains(QLatin1String("para.dataazi")));
    QVERIFY(!rig.form->Timer1->isActive());
    // Nothing of the previous holder was shown under this holder's name.
    for (QLabel *amount : {rig.form->Label9, rig.form->Label17, rig.form->Label18, rig.form->Label22})
        QCOMPARE(amount->text(), QStringLiteral("0.00"));
}

void tst_order::inactivityClosesTheBoxesTheFormOpened_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("weekend refusal") << QStringLiteral("weekend");
    QTest::newRow("wrong quantity") << QStringLiteral("quantity");
    QTest::newRow("error box") << QStringLiteral("error");
}

// A holder who walks away from a box: the visit ends, the box goes with the form, nothing is
// added, and the next holder's visit starts clean.
void tst_order::inactivityClosesTheBoxesTheFormOpened()
{
    QFETCH(QString, box);
    OrderRig rig(QStringLiteral("order_timer_box"));
    Torder &f = *rig.form;
    f.setInactivityMs(100);
    rig.dialogs.holdOpenMs = 10000;
    f.show();
    rig.open();
    if (box == QLatin1String("weekend")) {
        f.dayButtons[5]->click();
        f.RadioButton2->setChecked(true);
    } else if (box == QLatin1String("quantity")) {
        rig.ctx.quantityChoice = QStringLiteral("D");
        // A quantity the dialog let through is refused by the core's box.
        rig.answer = [&] {
            rig.ctx.lineQuantity = QStringLiteral("x");
            rig.cant->setResult(QDialog::Accepted);
        };
        rig.tap(2, QStringLiteral("Snitel"));
    } else {
        rig.db.exec(QStringLiteral("RENAME TABLE pozorder TO pozorder_away"));
        rig.tap(2, QStringLiteral("Snitel"));
        rig.db.exec(QStringLiteral("RENAME TABLE pozorder_away TO pozorder"));
    }
    QCOMPARE(rig.dialogs.shown.size(), 1);
    QCOMPARE(rig.dialogs.closedByProgram, 1);
    QVERIFY(!f.isVisible());
    QVERIFY(!f.Timer1->isActive());
    QCOMPARE(rig.db.value(QStringLiteral("SELECT COUNT(*) FROM pozorder")).toInt(), 0);

    // The next visit reads and adds as usual.
    rig.dialogs.holdOpenMs = 0;
    rig.ctx.quantityChoice = QStringLiteral("N");
    f.show();
    rig.open();
    rig.tap(2, QStringLiteral("Snitel"));
    QCOMPARE(rig.db.value(QStringLiteral("SELECT COUNT(*) FROM pozorder")).toInt(), 1);
    QCOMPARE(rig.dialogs.shown.size(), 1);
}

// The server stores the line but the lines cannot be read back: the holder is told it was saved
// (never an error box that invites a second tap), sees it in the list, and the list is read again
// once the server answers. A line the server refuses says it was not saved.
void tst_order::aSavedLineIsNeverShownAsFailed()
{
    const QString user = QStringLiteral("tap%1").arg(QCoreApplication::applicationPid());
    QString database;
    OrderRig rig(QStringLiteral("order_saved"), [&](const TestDb &db, Settings &s) {
        database = s.orderDb.database;
        db.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'").arg(user));
        db.exec(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY 'tap'").arg(user));
        for (const char *table : {"pozoferta", "artceco", "para", "cards", "art", "arten"})
            db.exec(QStringLiteral("GRANT SELECT ON `%1`.%2 TO '%3'@'127.0.0.1'").arg(database, QLatin1String(table), user));
        db.exec(QStringLiteral("GRANT SELECT,INSERT,UPDATE ON `%1`.pozorder TO '%2'@'127.0.0.1'").arg(database, user));
        s.orderDb.user = user;
        s.orderDb.password = QStringLiteral("tap");
    });
    const auto dropUser = qScopeGuard([&] { rig.db.exec(QStringLiteral("DROP USER '%1'@'127.0.0.1'").arg(user)); });
    const auto grant = [&](const QString &what, bool on) {
        const QString sql = on ? QStringLiteral("GRANT %1 ON `%2`.pozorder TO '%3'@'127.0.0.1'")
                               : QStringLiteral("REVOKE %1 ON `%2`.pozorder FROM '%3'@'127.0.0.1'");
        rig.db.exec(sql.arg(what, database, user));
    };
    Torder &f = *rig.form;
    f.show();
    rig.open();
    rig.tap(2, QStringLiteral("Snitel"));
    QCOMPARE(f.Label22->text(), QStringLiteral("3.00"));

    grant(QStringLiteral("SELECT"), false);
    rig.tap(2, QStringLiteral("Tocana"));
    QCOMPARE(rig.db.value(QStringLiteral("SELECT COUNT(*) FROM pozorder")).toInt(), 2);
    QVERIFY(rig.dialogs.texts(QStringLiteral("error")).isEmpty());
    const QStringList told = rig.dialogs.texts(QStringLiteral("information"));
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith(QLatin1String("Comanda a fost salvata.")), qPrintable(told.first()));
    QCOMPARE(rig.lines(), (QStringList{QStringLiteral("Snitelx1"), QStringLiteral("Tocanax1")}));
    QCOMPARE(f.Label9->text(), QStringLiteral("20.00"));

    // The server answers again: lines and the month's amount are read without a tap.
    grant(QStringLiteral("SELECT"), true);
    QTRY_COMPARE_WITH_TIMEOUT(f.Label22->text(), QStringLiteral("5.50"), 5000);

    // Refused: not saved, and said so.
    grant(QStringLiteral("INSERT"), false);
    rig.tap(2, QStringLiteral("Peste"));
    const QStringList errors = rig.dialogs.texts(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QLatin1String("Comanda NU a fost salvata.")), qPrintable(errors.first()));
    QVERIFY(errors.first().contains(QLatin1String("Detaliu / detail: ")));
    QCOMPARE(rig.db.value(QStringLiteral("SELECT COUNT(*) FROM pozorder")).toInt(), 2);
}

void tst_order::onlyDayWeekAndLineChangesRestartTheTimer()
{
    OrderRig rig(QStringLiteral("order_timer_rules"));
    rig.ctx.operatorName = QStringLiteral("admin");
    Torder &f = *rig.form;
    f.setInactivityMs(60000);
    f.Timer1->setTimerType(Qt::PreciseTimer);
    rig.open();
    struct Case {
        const char *what;
        std::function<void()> action;
        bool restarts;
    };
    const QList<Case> cases = {
        {"English picture", [&] { f.Image1Click(); }, false},
        {"Romanian picture", [&] { f.Image2Click(); }, false},
        {"sandwich menu", [&] { f.RadioButton2->setChecked(true); }, false},
        {"standard menu", [&] { f.RadioButton1->setChecked(true); }, false},
        {"scrolling a grid", [&] { f.grids[2]->scrollToRow(1); }, false},
        {"day button", [&] { f.dayButtons[4]->click(); }, true},
        {"added line", [&] { rig.tap(2, QStringLiteral("Snitel")); }, true},
        {"deleted line", [&] { f.Button7Click(); }, true},
        {"week navigation", [&] { f.Button9Click(); }, true},
    };
    for (const Case &c : cases) {
        QTest::qWait(400);
        c.action();
        const int left = f.Timer1->remainingTime();
        QVERIFY2((left > 59800) == c.restarts, qPrintable(QStringLiteral("%1: %2 ms left").arg(QLatin1String(c.what)).arg(left)));
    }
}

void tst_order::aTapOnTheScreenAddsTheDish()
{
    OrderRig rig(QStringLiteral("order_screen"));
    rig.form->show(); // opens as the program does
    QVERIFY(QTest::qWaitForWindowExposed(rig.form.get()));
    QCOMPARE(rig.form->Label6->text(), QStringLiteral("13.05.2021"));
    TileGrid *grid = rig.form->grids[2];
    // The note at the bottom left of the second tile belongs to that dish too.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->tileRect(1).bottomLeft() + QPoint(6, -4));
    QCOMPARE(rig.lines(), QStringList{QStringLiteral("Snitelx1")});
    rig.form->Button1->click();
    QVERIFY(!rig.form->isVisible());
    QVERIFY(rig.dialogs.shown.isEmpty());
}

// The operator closes a day while a holder's form is open: the tap is refused when it is saved,
// nothing is stored or withdrawn, and the form shows the day closed; the days still open take orders.
void tst_order::aDayClosedDuringTheVisitTakesNoMoreOrders()
{
    OrderRig rig(QStringLiteral("order_closed"));
    rig.db.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret) VALUES "
                               "('2021-05-13',%1,'M2','Tocana',8)")
                    .arg(rig.holder));
    rig.open();
    Torder &f = *rig.form;
    QCOMPARE(f.Label6->text(), QStringLiteral("13.05.2021"));
    const QString before = rig.stored(QStringLiteral("data,codart,sters"));

    rig.setPara(kMonday, QDate(2021, 5, 13));
    rig.tap(2, QStringLiteral("Snitel"));
    QCOMPARE(rig.dialogs.texts(QStringLiteral("warning")),
             QStringList{QStringLiteral("Ziua aceasta tocmai a fost inchisa pentru comenzi: comanda NU a fost salvata.")});
    QCOMPARE(rig.stored(QStringLiteral("data,codart,sters")), before);
    QCOMPARE(rig.lines(), QStringList{QStringLiteral("Tocanax1")});
    QCOMPARE(f.Label9->text(), QStringLiteral("8.00"));
    QVERIFY(!f.dayButtons[3]->isEnabled());
    QCOMPARE(f.dateLabels[3]->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    QVERIFY(f.dayButtons[4]->isEnabled());

    f.Button7Click();
    QCOMPARE(rig.dialogs.texts(QStringLiteral("warning")).last(),
             QStringLiteral("Ziua aceasta tocmai a fost inchisa pentru comenzi: linia NU a fost stearsa."));
    QCOMPARE(rig.stored(QStringLiteral("data,codart,sters")), before);

    // Friday is still open.
    f.dayButtons[4]->click();
    rig.tap(2, QStringLiteral("Snitel"));
    QCOMPARE(rig.lines(), QStringList{QStringLiteral("Snitelx1")});
    QCOMPARE(rig.dialogs.texts(QStringLiteral("warning")).size(), 2);

    // The administrator's navigation lifts the lock for the rest of the visit, closed days included.
    rig.ctx.operatorName = QStringLiteral("admin");
    rig.open();
    f.Button8Click();
    f.Button9Click();
    rig.setPara(kMonday, QDate(2021, 5, 14));
    f.dayButtons[2]->click();
    rig.tap(2, QStringLiteral("Tocana"));
    QCOMPARE(rig.lines(), QStringList{QStringLiteral("Tocanax1")});
    QCOMPARE(rig.dialogs.texts(QStringLiteral("warning")).size(), 2);
}

QTEST_MAIN(tst_order)
#include "tst_order.moc"
