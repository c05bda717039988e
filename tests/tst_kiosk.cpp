/*
 * Tests the kiosk card form Tzicard together with the card rules it uses: the subsidy flag, the
 * enrollment period and the enrollUntil setting. KioskRig builds the form with a fixed clock,
 * scripted dialogs and routes that do the real holder lookup over its own OrderConnection. Those
 * routes record each looked-up code and each opened form. `present()` types a code and Return into
 * Edit1, and the form then looks the code up. On a match it fills the context and opens the order
 * form; on a miss it shows a warning, and Cancel on that warning opens enrollment while the period
 * is open. `cardRead_data` creates the database and holders that every `cardRead` row shares.
 */
#include "card/CardRules.h"
#include "card/Tzicard.h"
#include "context/AppError.h"
#include "support/FormRig.h"
#include "support/Scripted.h"
#include "support/TestDb.h"
#include "ui/ClickLabel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

// The kiosk screen with the real lookup and the order form and enrollment recorded.
struct KioskRig : FormRig<Tzicard> {
    // Used by the lookup route; the destructor removes the form first, so the form never outlives
    // it.
    OrderConnection myc;
    QStringList opened;
    QStringList looked;

    // The clock starts on the last second before the default enrollUntil date (2018-12-31), so
    // enrollment is open unless a test moves the clock.
    explicit KioskRig(const Settings &s)
        : FormRig(QDateTime(QDate(2018, 12, 30), QTime(23, 59, 59))), myc(QStringLiteral("kiosk.Myc"), s.orderDb)
    {
        settings = s;
        make();
        KioskRoutes r;
        // Records each code before querying, so tests can tell "never looked up" from "looked up,
        // not found".
        r.lookup = [this](const QString &code) {
            looked << code;
            return holders::byCard(myc, code);
        };
        // Reads `ctx.holderId` when the form opens the order form, so the recorded id is the one
        // the form stored.
        r.showOrder = [this] { opened << QStringLiteral("order:%1").arg(ctx.holderId); };
        // Records the mode and the code, e.g. "inrolare:1:7777" for card 7777 in mode 1.
        r.showEnrollment = [this](const QString &code) {
            opened << QStringLiteral("inrolare:%1:%2").arg(ctx.enrollMode).arg(code);
        };
        // Tests that call `setRoutes()` again replace these routes completely.
        form->setRoutes(r);
    }

    // The form goes before the connection its lookup uses.
    ~KioskRig() { form.reset(); }

    // What the reader does: types the code, then Enter.
    void present(const QString &code)
    {
        form->Edit1->setFocus();
        QTest::keyClicks(form->Edit1, code);
        QTest::keyClick(form->Edit1, Qt::Key_Return);
    }
};

class tst_kiosk : public QObject {
    Q_OBJECT
private slots:
    void subsidyFlag_data();
    void subsidyFlag();
    void enrollmentPeriod_data();
    void enrollmentPeriod();
    void enrollUntilSetting();

    void cardRead_data();
    void cardRead();
    void holderValuesReachTheContext();
    void unknownCard_data();
    void unknownCard();
    void emptyCodeIdentifiesNobody();
    void cardAfterCardWithoutRestart();
    void adminServesOneHolder();
    void keysWithoutEnterStayInTheField();
    void databaseErrorClearsTheFieldAndReachesTheCaller();
    void activationResetsLanguageAndFocus();
    void nextCardLandsInTheFieldAfterABox_data();
    void nextCardLandsInTheFieldAfterABox();
    void productLineLeaves();

private:
    std::unique_ptr<TestDb> m_db;
    QHash<QString, int> m_ids;
};

void tst_kiosk::subsidyFlag_data()
{
    // Only exactly "nu" or "NU" gives "N". Other case mixes, an empty value, a trailing blank or a
    // lone "N" all give "D".
    QTest::addColumn<QString>("subventie");
    QTest::addColumn<QString>("flag");
    QTest::newRow("nu") << "nu" << "N";
    QTest::newRow("NU") << "NU" << "N";
    QTest::newRow("Nu (mixed case)") << "Nu" << "D";
    QTest::newRow("nU") << "nU" << "D";
    QTest::newRow("empty") << "" << "D";
    QTest::newRow("da") << "da" << "D";
    QTest::newRow("nu with a blank") << "nu " << "D";
    QTest::newRow("N") << "N" << "D";
}

void tst_kiosk::subsidyFlag()
{
    QFETCH(QString, subventie);
    QFETCH(QString, flag);
    QCOMPARE(card::subsidyFlag(subventie), flag);
}

void tst_kiosk::enrollmentPeriod_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDate>("until");
    QTest::addColumn<bool>("open");
    // Enrollment is open strictly before midnight that starts the until day: 23:59:59 on the 30th
    // is open, 00:00 on the 31st is closed. A null date is always closed.
    const QDate until(2018, 12, 31);
    QTest::newRow("last second before") << QDateTime(QDate(2018, 12, 30), QTime(23, 59, 59)) << until << true;
    QTest::newRow("midnight of the day") << QDateTime(until, QTime(0, 0)) << until << false;
    QTest::newRow("later that day") << QDateTime(until, QTime(12, 0)) << until << false;
    QTest::newRow("long before") << QDateTime(QDate(2018, 1, 1), QTime(8, 0)) << until << true;
    QTest::newRow("years after") << QDateTime(QDate(2026, 3, 2), QTime(12, 0)) << until << false;
    QTest::newRow("moved forward by a site") << QDateTime(QDate(2026, 3, 2), QTime(12, 0)) << QDate(2026, 4, 1) << true;
    QTest::newRow("no date: closed") << QDateTime(QDate(2018, 1, 1), QTime(8, 0)) << QDate() << false;
}

void tst_kiosk::enrollmentPeriod()
{
    QFETCH(QDateTime, now);
    QFETCH(QDate, until);
    QFETCH(bool, open);
    QCOMPARE(card::enrollmentOpen(now, until), open);
}

void tst_kiosk::enrollUntilSetting()
{
    // A file without the key keeps this default. The key must be in dd.MM.yyyy form and name a
    // real date; otherwise loading throws AppError.
    QCOMPARE(Settings::defaults().enrollUntil, QDate(2018, 12, 31));
    QTemporaryDir dir;
    int files = 0;
    // A new file each time: QSettings caches a file whose size and time did not change.
    const auto load = [&](const QByteArray &content) {
        // `++files` gives p1.ini, p2.ini and so on, one file per load.
        const QString file = dir.filePath(QStringLiteral("p%1.ini").arg(++files));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(file));
        f.write(content);
        f.close();
        return Settings::load(file);
    };
    QCOMPARE(load("[site]\ncode=vesta1\n").enrollUntil, QDate(2018, 12, 31));
    QCOMPARE(load("[card]\nenrollUntil=01.04.2026\n").enrollUntil, QDate(2026, 4, 1));
    QVERIFY_THROWS_EXCEPTION(AppError, load("[card]\nenrollUntil=2026-04-01\n"));
    QVERIFY_THROWS_EXCEPTION(AppError, load("[card]\nenrollUntil=31.02.2026\n"));
}

void tst_kiosk::cardRead_data()
{
    // Created in the data function so that it exists before any row runs and is shared by all
    // `cardRead` rows; `m_ids` maps a row's holder key to its id.
    m_db = std::make_unique<TestDb>(QStringLiteral("kiosk"));
    TestDb &db = *m_db;
    // A null `codcard` becomes SQL NULL and any other value is quoted; `sters` defaults to 'N',
    // and 'D' marks the deleted holder.
    const auto add = [&](const char *key, const QString &nume, const QString &cod2, const QString &codcard,
                         const QString &sters = QStringLiteral("N")) {
        m_ids.insert(QLatin1String(key),
                     db.addHolder(nume, QString::fromLatin1(key), QStringLiteral("pw"), cod2,
                                  QStringLiteral("codcard,sters"),
                                  QStringLiteral("%1,'%2'").arg(codcard.isNull() ? QStringLiteral("NULL")
                                                                                 : QLatin1Char('\'') + codcard + QLatin1Char('\''),
                                                                sters)));
    };
    add("bycod2", QStringLiteral("Pop Ana"), QStringLiteral("111"), QString());
    add("bycodcard", QStringLiteral("Ion Vasile"), QString(), QStringLiteral("222"));
    add("deleted", QStringLiteral("Old Gone"), QStringLiteral("333"), QString(), QStringLiteral("D"));
    // Its codes carry a "ZZ" prefix, so the rows without the prefix show that a stripped code
    // matches nothing.
    add("blocked", QStringLiteral("ZZBlocked One"), QStringLiteral("ZZ444"), QStringLiteral("ZZ445"));
    add("older", QStringLiteral("Older Holder"), QString(), QStringLiteral("555"));
    // "555" is the older holder's codcard and this holder's cod2; the lookup must pick this newer
    // holder.
    add("newer", QStringLiteral("Newer Holder"), QStringLiteral("555"), QString());
    add("emptycode", QStringLiteral("Not Enrolled"), QStringLiteral(""), QStringLiteral(""));
    // Looked up as "abc", which shows that matching is case-sensitive.
    add("case", QStringLiteral("Case Card"), QStringLiteral("AbC"), QString());

    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("holder"); // empty: not found
    QTest::newRow("code in cod2") << "111" << "bycod2";
    QTest::newRow("code in codcard") << "222" << "bycodcard";
    QTest::newRow("deleted holder") << "333" << "";
    QTest::newRow("blocked holder, old code") << "444" << "";
    QTest::newRow("blocked holder, old codcard") << "445" << "";
    QTest::newRow("codcard of one, cod2 of a newer one") << "555" << "newer";
    QTest::newRow("codes are exact") << "abc" << "";
    QTest::newRow("part of a code") << "11" << "";
    QTest::newRow("trailing blank") << "111 " << "";
    QTest::newRow("unknown") << "999" << "";
}

void tst_kiosk::cardRead()
{
    QFETCH(QString, code);
    QFETCH(QString, holder);
    KioskRig rig(m_db->programSettings());
    // A non-zero id shows that a miss resets it to 0 instead of keeping the old value.
    rig.ctx.holderId = 77;
    rig.present(code);
    // Exactly one lookup, with the code as typed; "111 " is not trimmed.
    QCOMPARE(rig.looked, QStringList{code});
    if (holder.isEmpty()) {
        QCOMPARE(rig.ctx.holderId, 0);
        QCOMPARE(rig.dialogs.texts(QStringLiteral("warning")),
                 QStringList{QStringLiteral("Nu gasesc cardul!! LA PRIMA UTILIZARE, APASATI CANCEL PTR INROLARE  ")});
        QVERIFY(rig.opened.isEmpty());
    } else {
        QCOMPARE(rig.ctx.holderId, m_ids.value(holder));
        QCOMPARE(rig.opened, QStringList{QStringLiteral("order:%1").arg(m_ids.value(holder))});
        QVERIFY(rig.dialogs.shown.isEmpty());
    }
    // The field is emptied whether or not the card is found.
    QVERIFY(rig.form->Edit1->text().isEmpty());
}

void tst_kiosk::holderValuesReachTheContext()
{
    TestDb db(QStringLiteral("kiosk_values"));
    struct Case {
        const char *code;
        const char *limba;
        const char *subventie;
        const char *cardmcant;
    };
    // Each case stores language, subsidy and quantity-choice values exactly as written, including
    // empty ones.
    const Case cases[] = {{"c1", "EN", "nu", "D"}, {"c2", "", "NU", ""}, {"c3", "RO", "Nu", "N"}, {"c4", "EN", "", "D"}};
    for (const Case &c : cases) {
        db.addHolder(QStringLiteral("H %1").arg(QLatin1String(c.code)), QString(), QString(), QLatin1String(c.code),
                     QStringLiteral("limba,subventie,cardmcant,email"),
                     QStringLiteral("'%1','%2','%3','%4@x.ro'").arg(QLatin1String(c.limba), QLatin1String(c.subventie),
                                                                     QLatin1String(c.cardmcant), QLatin1String(c.code)));
    }
    KioskRig rig(db.programSettings());
    // Name, language, quantity choice and e-mail are copied as stored. The flag comes from the
    // subsidy rule: "nu" and "NU" give N, while "Nu" and "" give D.
    const QStringList expected[] = {{"H c1", "EN", "N", "D", "c1@x.ro"},
                                    {"H c2", "", "N", "", "c2@x.ro"},
                                    {"H c3", "RO", "D", "N", "c3@x.ro"},
                                    {"H c4", "EN", "D", "D", "c4@x.ro"}};
    for (int i = 0; i < 4; ++i) {
        rig.present(QLatin1String(cases[i].code));
        const QStringList got{rig.ctx.holderName, rig.ctx.holderLanguage, rig.ctx.subsidyFlag, rig.ctx.quantityChoice,
                              rig.ctx.holderEmail};
        QCOMPARE(got, expected[i]);
    }

    // An unknown card leaves the last holder's values but takes the quantity choice and the number.
    rig.present(QStringLiteral("nobody"));
    QCOMPARE(rig.ctx.holderId, 0);
    // "N" even though the last known holder, c4, had "D".
    QCOMPARE(rig.ctx.quantityChoice, QStringLiteral("N"));
    QCOMPARE(rig.ctx.holderName, QStringLiteral("H c4"));
}

void tst_kiosk::unknownCard_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDate>("until");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("opened");
    // Cancel opens enrollment in mode 1 only while the period is open; OK never opens it.
    const QDate standard(2018, 12, 31);
    QTest::newRow("OK: back to waiting") << QDateTime(QDate(2018, 11, 1), QTime(12, 0)) << standard << false << "";
    QTest::newRow("Cancel in the first-use period")
        << QDateTime(QDate(2018, 12, 30), QTime(23, 59)) << standard << true << "inrolare:1:7777";
    QTest::newRow("Cancel on the closing day") << QDateTime(standard, QTime(0, 0)) << standard << true << "";
    QTest::newRow("Cancel after the period") << QDateTime(QDate(2026, 3, 2), QTime(12, 0)) << standard << true
                                             << "";
    QTest::newRow("Cancel, period moved by the settings")
        << QDateTime(QDate(2026, 3, 2), QTime(12, 0)) << QDate(2026, 3, 3) << true << "inrolare:1:7777";
}

void tst_kiosk::unknownCard()
{
    QFETCH(QDateTime, now);
    QFETCH(QDate, until);
    QFETCH(bool, cancel);
    QFETCH(QString, opened);
    TestDb db(QStringLiteral("kiosk_unknown"));
    Settings s = db.programSettings();
    s.enrollUntil = until;
    KioskRig rig(s);
    // Overrides the rig's default time for this row.
    rig.clock.time = now;
    // One answer for the one warning that the unknown card raises.
    rig.dialogs.answers.enqueue(cancel ? Answer::Cancel : Answer::Ok);
    rig.present(QStringLiteral("7777"));
    QCOMPARE(rig.dialogs.texts(QStringLiteral("warning")).size(), 1);
    QCOMPARE(rig.opened.join(QLatin1Char(',')), opened);
    // The mode is set only when enrollment was actually opened.
    QCOMPARE(rig.ctx.enrollMode, opened.isEmpty() ? 0 : 1);
    QVERIFY(rig.form->Edit1->text().isEmpty());
}

void tst_kiosk::emptyCodeIdentifiesNobody()
{
    TestDb db(QStringLiteral("kiosk_empty"));
    // A holder with empty codes exists, so an empty code must not be looked up at all, or it would
    // match this holder.
    db.addHolder(QStringLiteral("Not Enrolled"), QStringLiteral("ne"), QStringLiteral("pw"), QStringLiteral(""),
                 QStringLiteral("codcard"), QStringLiteral("''"));
    KioskRig rig(db.programSettings());
    rig.ctx.holderId = 5;
    rig.ctx.quantityChoice = QStringLiteral("D");
    rig.dialogs.answers.enqueue(Answer::Cancel);
    rig.form->Edit1->setFocus();
    // Both Return and keypad Enter are pressed on an empty field.
    QTest::keyClick(rig.form->Edit1, Qt::Key_Return);
    QTest::keyClick(rig.form->Edit1, Qt::Key_Enter);
    QVERIFY(rig.looked.isEmpty());
    QVERIFY(rig.opened.isEmpty());
    // The queued Cancel is never used, because no dialog appears.
    QVERIFY(rig.dialogs.shown.isEmpty());
    QCOMPARE(rig.ctx.holderId, 5);
    QCOMPARE(rig.ctx.enrollMode, 0);
    // Ready for the next card.
    rig.present(QStringLiteral("nobody"));
    QCOMPARE(rig.looked, QStringList{QStringLiteral("nobody")});
}

void tst_kiosk::cardAfterCardWithoutRestart()
{
    TestDb db(QStringLiteral("kiosk_lunch"));
    QList<int> ids;
    // Card codes 1000 to 1029, one per holder.
    for (int i = 0; i < 30; ++i)
        ids << db.addHolder(QStringLiteral("Holder %1").arg(i), QString(), QString(), QStringLiteral("%1").arg(1000 + i));
    KioskRig rig(db.programSettings());
    QStringList expected;
    // Three rounds of 30 known cards and one unknown card: 90 order forms and 3 warnings in total.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 30; ++i) {
            rig.present(QStringLiteral("%1").arg(1000 + i));
            expected << QStringLiteral("order:%1").arg(ids.at(i));
        }
        rig.present(QStringLiteral("9999")); // an unknown one in between
    }
    QCOMPARE(rig.opened, expected);
    QCOMPARE(rig.dialogs.texts(QStringLiteral("warning")).size(), 3);
}

void tst_kiosk::adminServesOneHolder()
{
    TestDb db(QStringLiteral("kiosk_admin"));
    db.addHolder(QStringLiteral("Pop Ana"), QString(), QString(), QStringLiteral("111"));
    db.addHolder(QStringLiteral("Ion Vasile"), QString(), QString(), QStringLiteral("222"));
    KioskRig rig(db.programSettings());
    QStringList operators; // the operator name each order form saw
    KioskRoutes routes;
    // Replaces the rig's routes so that each order form records the operator name it sees.
    routes.lookup = [&](const QString &code) { return holders::byCard(rig.myc, code); };
    routes.showOrder = [&] { operators << rig.ctx.operatorName; };
    rig.form->setRoutes(routes);

    // The terminal account logged in with the admin switch and the access code.
    rig.ctx.operatorName = QStringLiteral("admin");
    rig.form->show();
    QVERIFY(rig.form->adminState->isVisible());
    QVERIFY(rig.form->adminState->text().startsWith(QLatin1String("ADMIN")));

    rig.present(QStringLiteral("999")); // an unknown card is no visit: the state waits for a holder
    QCOMPARE(rig.ctx.operatorName, QStringLiteral("admin"));
    rig.present(QStringLiteral("111"));
    rig.present(QStringLiteral("222"));
    // The first holder is served as admin, and the second sees an empty operator name: the admin
    // state lasts for one served holder only.
    QCOMPARE(operators, (QStringList{QStringLiteral("admin"), QString()}));
    QVERIFY(rig.form->adminState->isVisible());
    QCOMPARE(rig.form->adminState->text(), QStringLiteral("Mod normal / Normal mode"));

    // Opened without the admin state: nothing to show.
    rig.form->hide();
    // Shown again after that one holder, the form has no admin state left to display.
    rig.form->show();
    QVERIFY(!rig.form->adminState->isVisible());
    rig.form->hide();
}

void tst_kiosk::keysWithoutEnterStayInTheField()
{
    TestDb db(QStringLiteral("kiosk_keys"));
    KioskRig rig(db.programSettings());
    rig.form->Edit1->setFocus();
    QTest::keyClicks(rig.form->Edit1, QStringLiteral("12345"));
    QCOMPARE(rig.form->Edit1->text(), QStringLiteral("12345"));
    QVERIFY(rig.looked.isEmpty());
    // Typed codes are masked on screen.
    QCOMPARE(rig.form->Edit1->echoMode(), QLineEdit::Password);
}

void tst_kiosk::databaseErrorClearsTheFieldAndReachesTheCaller()
{
    TestDb db(QStringLiteral("kiosk_error"));
    const int id = db.addHolder(QStringLiteral("Pop Ana"), QString(), QString(), QStringLiteral("111"));
    KioskRig rig(db.programSettings());
    // Makes the lookup query fail while the connection itself stays up.
    db.exec(QStringLiteral("RENAME TABLE cards TO cards_away"));
    rig.form->Edit1->setText(QStringLiteral("111"));
    // Called directly, so the AppError leaves the handler and reaches the test; 13 is the carriage
    // return key code.
    QVERIFY_THROWS_EXCEPTION(AppError, rig.form->Edit1KeyPress(13));
    QVERIFY(rig.form->Edit1->text().isEmpty());
    // The quantity choice is reset even when the lookup fails.
    QCOMPARE(rig.ctx.quantityChoice, QStringLiteral("N"));
    QVERIFY(rig.opened.isEmpty());

    // The next card reads cleanly once the database is back.
    db.exec(QStringLiteral("RENAME TABLE cards_away TO cards"));
    rig.present(QStringLiteral("111"));
    QCOMPARE(rig.opened, QStringList{QStringLiteral("order:%1").arg(id)});
}

void tst_kiosk::activationResetsLanguageAndFocus()
{
    TestDb db(QStringLiteral("kiosk_activate"));
    KioskRig rig(db.programSettings());
    rig.ctx.holderLanguage = QStringLiteral("EN");
    rig.form->show();
    QApplication::setActiveWindow(rig.form.get());
    QVERIFY(QTest::qWaitForWindowActive(rig.form.get()));
    // Each activation resets the language to RO and puts focus in the code field.
    QCOMPARE(rig.ctx.holderLanguage, QStringLiteral("RO"));
    QVERIFY(rig.form->Edit1->hasFocus());
    // The window manager may report maximized, or may only size the form to the available screen
    // area.
    QVERIFY(rig.form->isMaximized() || rig.form->geometry() == QGuiApplication::primaryScreen()->availableGeometry());
    QCOMPARE(rig.form->windowTitle(), QStringLiteral("zicard"));
    QVERIFY(!rig.form->Button1->isVisible());

    // Active again after another window had the focus.
    rig.ctx.holderLanguage = QStringLiteral("EN");
    // Another window takes the activation, so the form goes through a second activation.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.hide();
    QApplication::setActiveWindow(rig.form.get());
    QVERIFY(QTest::qWaitForWindowActive(rig.form.get()));
    QCOMPARE(rig.ctx.holderLanguage, QStringLiteral("RO"));
    QVERIFY(rig.form->Edit1->hasFocus());
    rig.form->hide();
}

void tst_kiosk::nextCardLandsInTheFieldAfterABox_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("box");
    QTest::newRow("known card, order form") << "111" << "order" << "";
    QTest::newRow("unknown card, warning") << "999" << "" << "warning";
    QTest::newRow("database error") << "ERR" << "" << "error";
}

// A box or form that closes may leave no window active (X without a window manager does not hand
// the activation back): the kiosk takes it back, or the next card's digits would go nowhere.
void tst_kiosk::nextCardLandsInTheFieldAfterABox()
{
    QFETCH(QString, code);
    QFETCH(QString, opened);
    QFETCH(QString, box);
    TestDb db(QStringLiteral("kiosk_refocus"));
    db.addHolder(QStringLiteral("Pop Ana"), QString(), QString(), QStringLiteral("111"));
    KioskRig rig(db.programSettings());
    QWidget other;
    // Runs inside the lookup, while the form is handling the card, and leaves no window active.
    const auto leaveNothingActive = [&] {
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.hide();
        QApplication::setActiveWindow(nullptr);
    };
    KioskRoutes r;
    r.lookup = [&](const QString &c) -> std::optional<HolderRow> {
        rig.looked << c;
        leaveNothingActive();
        // The row expects an "error" box, so this failure is shown as a dialog rather than leaving
        // `present()` as an exception.
        if (c == QLatin1String("ERR"))
            throw AppError(QStringLiteral("server gone"));
        return holders::byCard(rig.myc, c);
    };
    r.showOrder = [&] { rig.opened << QStringLiteral("order"); };
    rig.form->setRoutes(r);
    rig.form->show();
    QApplication::setActiveWindow(rig.form.get());
    QVERIFY(QTest::qWaitForWindowActive(rig.form.get()));
    rig.ctx.holderLanguage = QStringLiteral("EN");

    rig.present(code);
    QCOMPARE(rig.opened.join(QLatin1Char(',')), opened);
    QStringList boxes;
    for (const ScriptedDialogs::Shown &s : rig.dialogs.shown)
        boxes << s.kind;
    QCOMPARE(boxes.join(QLatin1Char(',')), box);
    // The form becomes active again on its own, with focus in Edit1, an empty field and the
    // language reset.
    QVERIFY(QTest::qWaitForWindowActive(rig.form.get()));
    QCOMPARE(QApplication::focusWidget(), rig.form->Edit1);
    QVERIFY(rig.form->Edit1->text().isEmpty());
    QCOMPARE(rig.ctx.holderLanguage, QStringLiteral("RO"));
    rig.form->hide();
}

void tst_kiosk::productLineLeaves()
{
    TestDb db(QStringLiteral("kiosk_exit"));
    KioskRig rig(db.programSettings());
    // A zero-delay timer runs once `exec()` has started its event loop, so the click reaches the
    // shown dialog.
    QTimer::singleShot(0, rig.form.get(), [&] { QTest::mouseClick(rig.form->Label2, Qt::LeftButton); });
    // Clicking Label2 closes the form with Accepted.
    QCOMPARE(rig.form->exec(), int(QDialog::Accepted));
    QVERIFY(!rig.form->isVisible());
}

QTEST_MAIN(tst_kiosk)
#include "tst_kiosk.moc"
