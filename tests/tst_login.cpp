/*
 * Exercises the login form through a rig that swaps each work-form route for a recorder, so a test
 * sees which form a login would open and what operator name the context held at that moment. Most
 * tests share one seeded database, drive the form by filling its fields and calling its click
 * handlers, and then compare the recorded routes, the context, the fields left behind and the
 * dialogs the scripted stub collected. Cases that need particular holders build their own
 * database. The last cases use the real QtDialogs on a shown window to check the notice overlay
 * and the button sizes.
 */
#include "app/TForm1.h"
#include "context/AppError.h"
#include "support/ReportsFormRig.h"
#include "support/Scripted.h"
#include "support/TestDb.h"
#include "ui/TouchKeyboard.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>

// The login form with its routes recorded instead of opening forms.
struct LoginRig : FormRig<TForm1, ScriptedDialogs, SystemClock> {
    // Route labels in the order they fired; routing() joins them with commas, so no route at all
    // compares equal to the empty string.
    QStringList opened;
    QString operatorWhileOpen; // the operator name the opened form saw

    // Settings are copied in before make() so the form is built from them. Each route is then
    // replaced by a recorder that also snapshots ctx.operatorName, because the admin operator
    // exists only while the opened form runs.
    explicit LoginRig(const Settings &s)
    {
        settings = s;
        make();
        LoginRoutes r;
        // The inner closure keeps the pointer to a string literal, which stays valid for as long
        // as the rig lives.
        const auto route = [this](const char *name) {
            return [this, name] {
                opened << QLatin1String(name);
                operatorWhileOpen = ctx.operatorName;
            };
        };
        r.showReports = route("rapoarte");
        r.showHolders = route("hr");
        r.showKiosk = route("zicard");
        r.showOrder = route("order");
        r.showEnrollment = route("inrolare");
        form->setRoutes(r);
    }

    // Fills all four inputs before pressing OK. A default empty access code means the admin switch
    // alone never grants admin, as the routing rows with "" and "74" show.
    void login(const QString &user, const QString &password, bool admin = false, const QString &code = QString())
    {
        form->Edit1->setText(user);
        form->Edit2->setText(password);
        form->CheckBox1->setChecked(admin);
        form->Edit3->setText(code);
        form->Button1Click();
    }
};

class tst_login : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void routing_data();
    void routing();
    void credentialsNotSetAreRefused_data();
    void credentialsNotSetAreRefused();
    void holderLoginWritesTheContext();
    void holderLoginSubsidyFollowsTheCard_data();
    void holderLoginSubsidyFollowsTheCard();
    void holderLookupTakesTheNewestActiveHolder();
    void operatorLoginThroughEnrollment();
    void enterMovesTheFocus();
    void anyStoredPasswordCanBeTypedOnTheScreen();
    void activationAndColours();
    void databaseErrorReachesTheCaller();
    void noticeGoesAwayByItself();
    void boxesAreMadeForFingers_data();
    void boxesAreMadeForFingers();

private:
    // Created once in initTestCase and shared by the routing and refusal tests; cases that need
    // their own holders make a local TestDb instead.
    std::unique_ptr<TestDb> m_db;
    // Each LoginRig copies these, so a test can change its own copy without affecting the shared
    // settings.
    Settings m_settings;
};

void tst_login::initTestCase()
{
    m_db = std::make_unique<TestDb>(QStringLiteral("login"));
    m_settings = m_db->programSettings();
    // The password that the "mivdel"/"rp1" routing row must match to open the reports route.
    m_settings.reportsPassword1 = QStringLiteral("rp1");
    // quesk keeps no password: it cannot open the reports form.
    m_db->addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("1234"));
    // The extra column/value pair marks this holder in the sters column, and the "deleted holder"
    // row expects it to be refused even with the right password.
    m_db->addHolder(QStringLiteral("Old Card"), QStringLiteral("old"), QStringLiteral("9"), QString(),
                    QStringLiteral("sters"), QStringLiteral("'D'"));
    // Stored as "ZZion"/"ZZ55", so the routing row typing "ion"/"55" must find nobody.
    m_db->addHolder(QStringLiteral("ZZIon Blocat"), QStringLiteral("ZZion"), QStringLiteral("ZZ55"));
    // A NULL password here and an empty one on the next line; both rows expect an empty typed
    // password to be refused.
    m_db->addHolder(QStringLiteral("No Password"), QStringLiteral("nopass"), QString());
    m_db->addHolder(QStringLiteral("Empty Password"), QStringLiteral("emptypass"), QStringLiteral(""));
    // Shares its login with the reports operator, so a password other than the reports one falls
    // through to an ordinary holder login.
    m_db->addHolder(QStringLiteral("Mivdel Holder"), QStringLiteral("mivdel"), QStringLiteral("x1"));
    // Non-ASCII letters and punctuation, typed key by key in
    // anyStoredPasswordCanBeTypedOnTheScreen.
    m_db->addHolder(QStringLiteral("Dumitrescu Ștefan"), QStringLiteral("ștefan.d@x.ro"), QStringLiteral("Ana!24;\"ț"));
}

void tst_login::routing_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("code");
    // Expected routes, comma-joined, and the operator name expected both while the form is open
    // and afterwards, except that "admin" reverts to "before" after the form closes.
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("operatorName");

    // routing() seeds the operator as "before", so "before" in the last column means the login
    // left the operator untouched.
    QTest::newRow("empty user does nothing, even as admin") << "" << "rp1" << true << "73" << "" << "before";
    QTest::newRow("reports operator with the configured password") << "mivdel" << "rp1" << false << "" << "rapoarte" << "mivdel";
    QTest::newRow("reports operator with an empty password is refused") << "mivdel" << "" << false << "" << "" << "before";
    // "x1" is this holder's own password, so the reports check fails and the holder lookup
    // succeeds.
    QTest::newRow("reports operator with another password is a holder login") << "mivdel" << "x1" << false << "" << "order" << "before";
    // "zu"/"plov" come from settings, not the database, as the personnelPassword refusal row
    // shows; the admin switch and code change nothing here.
    QTest::newRow("personnel operator, whatever the admin switch") << "zu" << "plov" << true << "73" << "hr" << "before";
    QTest::newRow("personnel user with a wrong password") << "zu" << "x" << false << "" << "" << "before";
    // "plov" with an empty password is the terminalUser account from settings.
    QTest::newRow("terminal account") << "plov" << "" << false << "" << "zicard" << "before";
    QTest::newRow("terminal account as admin with the access code") << "plov" << "" << true << "73" << "zicard" << "admin";
    QTest::newRow("admin switch without the access code is ignored") << "plov" << "" << true << "" << "zicard" << "before";
    QTest::newRow("admin switch with a wrong access code is ignored") << "plov" << "" << true << "74" << "zicard" << "before";
    QTest::newRow("holder login") << "ana" << "1234" << false << "" << "order" << "before";
    QTest::newRow("holder login as admin") << "ana" << "1234" << true << "73" << "order" << "admin";
    QTest::newRow("wrong password") << "ana" << "12345" << false << "" << "" << "before";
    // User names are compared case-sensitively, and neither field is trimmed on the next two rows.
    QTest::newRow("case counts") << "ANA" << "1234" << false << "" << "" << "before";
    QTest::newRow("trailing blank in the password") << "ana" << "1234 " << false << "" << "" << "before";
    QTest::newRow("trailing blank in the user") << "ana " << "1234" << false << "" << "" << "before";
    QTest::newRow("deleted holder") << "old" << "9" << false << "" << "" << "before";
    QTest::newRow("blocked holder with the old login") << "ion" << "55" << false << "" << "" << "before";
    QTest::newRow("empty password never matches (NULL)") << "nopass" << "" << false << "" << "" << "before";
    QTest::newRow("empty password never matches (empty)") << "emptypass" << "" << false << "" << "" << "before";
}

void tst_login::routing()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, admin);
    QFETCH(QString, code);
    QFETCH(QString, opened);
    QFETCH(QString, operatorName);

    // A fresh rig per row, so routes, dialogs and fields never carry over between rows.
    LoginRig rig(m_settings);
    rig.ctx.operatorName = QStringLiteral("before");
    // A non-zero holder id seeded beforehand, so a row that changes it is distinguishable from one
    // that does not.
    rig.ctx.holderId = 99;
    rig.login(user, password, admin, code);
    QCOMPARE(rig.opened.join(QLatin1Char(',')), opened);
    // Only a route that fired took a snapshot of the operator, so the check is skipped otherwise.
    if (!opened.isEmpty())
        QCOMPARE(rig.operatorWhileOpen, operatorName);
    // The admin state ends with the form its login opened; a reports login names the operator.
    QCOMPARE(rig.ctx.operatorName, operatorName == QLatin1String("admin") ? QStringLiteral("before") : operatorName);
    // A login that finds nobody (wrong, deleted or blocked alike) says so in a notice that goes by
    // itself; the empty user name is no login at all.
    const QStringList notice{QStringLiteral("Utilizator sau parola gresita\nWrong user or password")};
    // Exactly one notice, and only when a non-empty user opened nothing.
    QCOMPARE(rig.dialogs.texts(QStringLiteral("notice")), opened.isEmpty() && !user.isEmpty() ? notice : QStringList());
    // The notice is the only dialog any row may show; any other box makes the counts differ.
    QCOMPARE(rig.dialogs.shown.size(), rig.dialogs.texts(QStringLiteral("notice")).size());
    // Back from a work form the password is gone, so the next person cannot reuse it;
    // a login that opened nothing leaves the fields as they were.
    QCOMPARE(rig.form->Edit1->text(), user);
    QCOMPARE(rig.form->Edit2->text(), opened.isEmpty() ? password : QString());
}

void tst_login::credentialsNotSetAreRefused_data()
{
    // KEY is cleared for the refusal; with it set, the login or function goes on as usual.
    QTest::addColumn<QString>("key");
    // Chooser means the "?" button (Button4 on the login form); "Button…" rows press that button
    // on the reports form.
    QTest::addColumn<QString>("action"); // login, chooser, or a reports function
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("allowed"); // what opens (or is asked) when KEY is set

    QTest::newRow("first reports operator") << "access/reportsPassword1" << "login" << "mivdel" << "rp1" << false << "rapoarte";
    QTest::newRow("caterer's reports operator") << "access/reportsPassword2" << "login" << "quesk" << "rp2" << false << "rapoarte";
    QTest::newRow("personnel operator") << "access/personnelPassword" << "login" << "zu" << "plov" << false << "hr";
    QTest::newRow("terminal account") << "access/terminalUser" << "login" << "plov" << "" << false << "zicard";
    // With the operator code cleared, the whole login is refused, not merely demoted to a plain
    // holder login.
    QTest::newRow("admin switch") << "access/operatorCode" << "login" << "ana" << "1234" << true << "order";
    QTest::newRow("\"?\" chooser") << "access/operatorCode" << "chooser" << "" << "" << false << "inrolare";
    // For reports-form rows, "input" is the kind of dialog the allowed path shows.
    QTest::newRow("day parameters") << "access/reportsCode1" << "Button4" << "" << "" << false << "input";
    QTest::newRow("price correction") << "access/reportsCode2" << "Button17" << "" << "" << false << "input";
}

void tst_login::credentialsNotSetAreRefused()
{
    QFETCH(QString, key);
    QFETCH(QString, action);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, admin);
    QFETCH(QString, allowed);

    // Settings::secrets() pairs each key with a pointer to its member; that pointer lets the loop
    // clear exactly the setting the row names.
    const auto secret = std::find_if(Settings::secrets().begin(), Settings::secrets().end(),
                                     [&](const Settings::Secret &s) { return key == QLatin1String(s.key); });
    // Fails at once if a row names a key that is not in the table.
    QVERIFY(secret != Settings::secrets().end());
    // The display name the refusal warning must contain.
    const QString name = Settings::keyName(key);

    // The set pass is a baseline: it proves each row works when configured, so a failure in the
    // cleared pass can only come from the cleared value.
    for (const bool set : {true, false}) {
        Settings settings = m_settings;
        // m_settings has no second reports password, so it is supplied here for the caterer's row.
        settings.reportsPassword2 = QStringLiteral("rp2");
        if (!set)
            (settings.*secret->field).clear();
        QStringList seen;
        ScriptedDialogs *dialogs = nullptr;
        std::unique_ptr<LoginRig> login;
        std::unique_ptr<ReportsFormRig> reports;
        if (action.startsWith(QLatin1String("Button"))) {
            // Fixed clock and operator; the lambda overwrites the rig's settings with this pass's
            // copy.
            reports = std::make_unique<ReportsFormRig>(*m_db, QDateTime(QDate(2026, 3, 2), QTime(10, 0)),
                                                       QStringLiteral("mivdel"),
                                                       [&](Settings &s) { s = settings; });
            // One cancelled answer is queued, so the allowed path returns right after its prompt.
            reports->dialogs.inputs.enqueue(std::nullopt); // the prompt, cancelled
            if (action == QLatin1String("Button4"))
                reports->form->Button4Click();
            else
                reports->form->Button17Click();
            dialogs = &reports->dialogs;
            // Here seen holds dialog kinds, so the allowed case means exactly one "input" box.
            for (const auto &shown : dialogs->shown)
                seen << shown.kind;
        } else {
            login = std::make_unique<LoginRig>(settings);
            if (action == QLatin1String("chooser")) {
                // The chooser reads the access code from Edit3 and nothing else.
                login->form->Edit3->setText(QStringLiteral("73"));
                login->form->Button4Click();
            } else {
                // "73" is always passed, but only rows with admin set make use of it.
                login->login(user, password, admin, QStringLiteral("73"));
            }
            dialogs = &login->dialogs;
            seen = login->opened;
        }
        if (set) {
            QCOMPARE(seen, QStringList{allowed});
            QVERIFY(dialogs->texts(QStringLiteral("warning")).isEmpty());
            continue;
        }
        // Refused: one warning naming the setting, nothing opened or asked.
        const QStringList warnings = dialogs->texts(QStringLiteral("warning"));
        // Exactly one warning, naming the setting by its display name.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(name), qPrintable(warnings.first()));
        QVERIFY(warnings.first().startsWith(QLatin1String("Refuzat: setarea ")));
        // Login warnings also carry the English half. On the reports form, the warning being the
        // only dialog shows the prompt was never reached.
        if (login) {
            QVERIFY(login->opened.isEmpty());
            QVERIFY2(warnings.first().contains(QLatin1String("Refused: the setting ")), qPrintable(warnings.first()));
        } else {
            QCOMPARE(dialogs->shown.size(), 1);
        }
    }
}

void tst_login::holderLoginWritesTheContext()
{
    TestDb db(QStringLiteral("login_ctx"));
    // Extra columns and their SQL values are passed as parallel comma-separated lists.
    const int id = db.addHolder(QStringLiteral("Smith John"), QStringLiteral("john"), QStringLiteral("pw"), QString(),
                                QStringLiteral("limba,subventie,cardmcant,email"),
                                QStringLiteral("'EN','nu','D','john@example.com'"));
    LoginRig rig(db.programSettings());
    // Seeded so the check below proves the name is overwritten, not merely set once.
    rig.ctx.holderName = QStringLiteral("previous");
    rig.login(QStringLiteral("john"), QStringLiteral("pw"));
    QCOMPARE(rig.opened, QStringList{QStringLiteral("order")});
    QCOMPARE(rig.ctx.holderId, id);
    QCOMPARE(rig.ctx.holderName, QStringLiteral("Smith John"));
    QCOMPARE(rig.ctx.holderLanguage, QStringLiteral("EN"));
    QCOMPARE(rig.ctx.subsidyFlag, QStringLiteral("N")); // "nu": no subsidy, as by card
    QCOMPARE(rig.ctx.quantityChoice, QStringLiteral("D"));
    QCOMPARE(rig.ctx.holderEmail, QStringLiteral("john@example.com"));

    // A failed lookup clears only the holder's number.
    rig.login(QStringLiteral("john"), QStringLiteral("wrong"));
    // The id is reset to 0 while the name from the earlier login stays, and no second route fires.
    QCOMPARE(rig.ctx.holderId, 0);
    QCOMPARE(rig.ctx.holderName, QStringLiteral("Smith John"));
    QCOMPARE(rig.opened.size(), 1);
}

void tst_login::holderLoginSubsidyFollowsTheCard_data()
{
    QTest::addColumn<QString>("subventie");
    QTest::addColumn<QString>("flag");
    // Only "nu" in all lower or all upper case gives N; mixed case, empty and any other value give
    // D.
    QTest::newRow("nu") << "nu" << "N";
    QTest::newRow("NU") << "NU" << "N";
    QTest::newRow("Nu (mixed case) is subsidised") << "Nu" << "D";
    QTest::newRow("empty") << "" << "D";
    QTest::newRow("da") << "da" << "D";
}

// The password path gives the holder the same subsidy as the card reader does.
void tst_login::holderLoginSubsidyFollowsTheCard()
{
    QFETCH(QString, subventie);
    QFETCH(QString, flag);
    TestDb db(QStringLiteral("login_subsidy"));
    db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("pw"), QString(),
                 QStringLiteral("subventie"), QStringLiteral("'%1'").arg(subventie));
    LoginRig rig(db.programSettings());
    // Seeded so every row proves the flag is written on each login.
    rig.ctx.subsidyFlag = QStringLiteral("previous");
    rig.login(QStringLiteral("ana"), QStringLiteral("pw"));
    QCOMPARE(rig.opened, QStringList{QStringLiteral("order")});
    QCOMPARE(rig.ctx.subsidyFlag, flag);
}

void tst_login::holderLookupTakesTheNewestActiveHolder()
{
    TestDb db(QStringLiteral("login_newest"));
    // Three holders share the same login and password; the third is marked deleted, so the lookup
    // must pass over it.
    db.addHolder(QStringLiteral("First"), QStringLiteral("same"), QStringLiteral("pw"));
    const int second = db.addHolder(QStringLiteral("Second"), QStringLiteral("same"), QStringLiteral("pw"));
    db.addHolder(QStringLiteral("Third, deleted"), QStringLiteral("same"), QStringLiteral("pw"), QString(),
                 QStringLiteral("sters"), QStringLiteral("'D'"));
    LoginRig rig(db.programSettings());
    rig.login(QStringLiteral("same"), QStringLiteral("pw"));
    // The second holder is chosen: it was added after the first, and the later one is deleted.
    QCOMPARE(rig.ctx.holderId, second);
    QCOMPARE(rig.ctx.holderName, QStringLiteral("Second"));
}

void tst_login::operatorLoginThroughEnrollment()
{
    TestDb db(QStringLiteral("login_pick"));
    const int id = db.addHolder(QStringLiteral("Pop Ana"), QStringLiteral("ana"), QStringLiteral("1234"));
    LoginRig rig(db.programSettings());
    LoginRoutes routes;
    // Own routes replace the rig's, because this test must record enrollMode and script what the
    // enrollment form picks.
    routes.showOrder = [&] {
        rig.opened << QStringLiteral("order");
        rig.operatorWhileOpen = rig.ctx.operatorName;
    };
    bool pick = true;
    routes.showEnrollment = [&] {
        rig.opened << QStringLiteral("inrolare:%1").arg(rig.ctx.enrollMode);
        // Stands in for the enrollment form choosing a user, by filling the picked fields in the
        // context.
        if (pick) {
            rig.ctx.pickedUser = QStringLiteral("ana");
            rig.ctx.pickedPassword = QStringLiteral("1234");
        }
    };
    rig.form->setRoutes(routes);

    // "7" is not the accepted code, so the chooser opens nothing.
    rig.form->Edit3->setText(QStringLiteral("7"));
    rig.form->Button4Click();
    QVERIFY(rig.opened.isEmpty());

    // Leaving enrollment without a pick before any pick of the run: empty fields, nothing opens.
    pick = false;
    rig.form->Edit3->setText(QStringLiteral("73"));
    rig.form->Button4Click();
    // The enrollment route runs with enrollMode 3, and with nothing picked no login follows.
    QCOMPARE(rig.opened, QStringList{QStringLiteral("inrolare:3")});
    QVERIFY(rig.form->Edit1->text().isEmpty());

    // The access code serves one login: it is typed again for the next.
    QVERIFY(rig.form->Edit3->text().isEmpty());
    // Edit3 was emptied by the previous press, so pressing again opens nothing new.
    rig.form->Button4Click();
    QCOMPARE(rig.opened, QStringList{QStringLiteral("inrolare:3")});

    pick = true;
    rig.opened.clear();
    rig.form->Edit3->setText(QStringLiteral("73"));
    // The admin switch is checked, so the picked login also tests that the code counts for admin
    // here.
    rig.form->CheckBox1->setChecked(true);
    rig.form->Button4Click();
    QCOMPARE(rig.opened, (QStringList{QStringLiteral("inrolare:3"), QStringLiteral("order")}));
    QCOMPARE(rig.ctx.holderId, id);
    QCOMPARE(rig.operatorWhileOpen, QStringLiteral("admin")); // the code still counts for the switch
    QCOMPARE(rig.ctx.operatorName, QString());                // and ends with the order form
    // The user field shows the picked name, while the password and the code are emptied.
    QCOMPARE(rig.form->Edit1->text(), QStringLiteral("ana"));
    QVERIFY(rig.form->Edit2->text().isEmpty());
    QVERIFY(rig.form->Edit3->text().isEmpty());

    // Leaving enrollment without a pick later in the run logs in the last pick again.
    pick = false;
    rig.opened.clear();
    // Reset so the next check proves a real second login took place.
    rig.ctx.holderId = 0;
    rig.form->Edit3->setText(QStringLiteral("73"));
    rig.form->Button4Click();
    QCOMPARE(rig.opened, (QStringList{QStringLiteral("inrolare:3"), QStringLiteral("order")}));
    QCOMPARE(rig.ctx.holderId, id);
}

void tst_login::enterMovesTheFocus()
{
    LoginRig rig(m_settings);
    // Focus checks need a real, active window; without activation hasFocus stays false.
    rig.form->show();
    QApplication::setActiveWindow(rig.form.get());
    QVERIFY(QTest::qWaitForWindowActive(rig.form.get()));
    QVERIFY(rig.form->Edit1->hasFocus()); // activation focuses the user name

    // Return in the user field moves focus to the password field; on the next lines, Return in the
    // code field goes there too.
    QTest::keyClick(rig.form->Edit1, Qt::Key_Return);
    QVERIFY(rig.form->Edit2->hasFocus());
    rig.form->Edit3->setFocus();
    QTest::keyClick(rig.form->Edit3, Qt::Key_Return);
    QVERIFY(rig.form->Edit2->hasFocus());

    // Typed on the touch keyboard: user, Enter, password, Enter, Enter logs in.
    rig.form->Edit1->setFocus();
    // Keys are found by their labels; the second Enter moves focus to OK without pressing it.
    for (const char *k : {"a", "n", "a", "Enter", "1", "2", "3", "4", "Enter"})
        QTest::mouseClick(rig.form->TouchKeyboard1->key(QString::fromLatin1(k)), Qt::LeftButton);
    QVERIFY(rig.form->Button1->hasFocus());
    QVERIFY(rig.opened.isEmpty()); // Enter in the password field does not press OK
    // A third Enter, with OK focused, presses it.
    QTest::mouseClick(rig.form->TouchKeyboard1->key(QStringLiteral("Enter")), Qt::LeftButton);
    QCOMPARE(rig.opened, QStringList{QStringLiteral("order")});
    // Back from the order form the next user types straight into the user-name field.
    QVERIFY(rig.form->Edit1->hasFocus());
}

void tst_login::anyStoredPasswordCanBeTypedOnTheScreen()
{
    LoginRig rig(m_settings);
    rig.form->show();
    QApplication::setActiveWindow(rig.form.get());
    QVERIFY(QTest::qWaitForWindowActive(rig.form.get()));
    rig.form->Edit1->setFocus();
    TouchKeyboard *kb = rig.form->TouchKeyboard1;
    // When no key carries a character, Shift is pressed and the lookup repeated; a character still
    // missing fails with its text in the message.
    const auto typeText = [&](const QString &text) {
        for (const QChar c : text) {
            QPushButton *key = kb->key(QString(c));
            if (!key) { // a capital or a symbol: Shift first
                QTest::mouseClick(kb->key(QStringLiteral("Shift")), Qt::LeftButton);
                key = kb->key(QString(c));
            }
            QVERIFY2(key, qPrintable(QStringLiteral("no key for ") + c));
            QTest::mouseClick(key, Qt::LeftButton);
        }
        // The Enter after each text moves focus on, first to the password and then to OK, as in
        // enterMovesTheFocus.
        QTest::mouseClick(kb->key(QStringLiteral("Enter")), Qt::LeftButton);
    };
    typeText(QStringLiteral("ștefan.d@x.ro"));
    typeText(QStringLiteral("Ana!24;\"ț"));
    QCOMPARE(rig.form->Edit1->text(), QStringLiteral("ștefan.d@x.ro"));
    // This third Enter presses OK.
    QTest::mouseClick(kb->key(QStringLiteral("Enter")), Qt::LeftButton);
    QCOMPARE(rig.opened, QStringList{QStringLiteral("order")});
    QCOMPARE(rig.ctx.holderName, QStringLiteral("Dumitrescu Ștefan"));
}

void tst_login::activationAndColours()
{
    Settings s = m_settings;
    LoginRig vesta(s);
    // FormActivate is called directly, since it fills the label, colour, title and context from
    // settings without a shown window.
    vesta.form->FormActivate();
    QCOMPARE(vesta.form->Label3->text(), QStringLiteral("25.10.2018/07.03.2021 - VESTA "));
    QCOMPARE(vesta.form->palette().color(QPalette::Window), QColor(128, 0, 128));
    QCOMPARE(vesta.form->windowTitle(),
             QStringLiteral("VESTA ROMANIA  -  Prandix   v.20.11.2018/29.01.2019/23.03.2020/10.04.2021"));
    // Activation copies the site code and the order database's name and host into the context.
    QCOMPARE(vesta.ctx.siteCode, QStringLiteral("vesta1"));
    QCOMPARE(vesta.ctx.databaseName, s.orderDb.database);
    QCOMPARE(vesta.ctx.serverHost, s.orderDb.host);
    // Touch targets.
    for (QWidget *w : {static_cast<QWidget *>(vesta.form->Button4), static_cast<QWidget *>(vesta.form->CheckBox1)})
        QVERIFY(w->width() >= 44 && w->height() >= 44);

    // Another site code and label change the label's suffix and the window colour.
    s.siteCode = QStringLiteral("vesta2");
    s.siteLabel = QStringLiteral("Cluj");
    LoginRig other(s);
    other.form->FormActivate();
    QCOMPARE(other.form->Label3->text(), QStringLiteral("25.10.2018/07.03.2021 - VESTA Cluj"));
    QCOMPARE(other.form->palette().color(QPalette::Window), QColor(0, 128, 0));
}

void tst_login::databaseErrorReachesTheCaller()
{
    TestDb db(QStringLiteral("login_err"));
    LoginRig rig(db.programSettings());
    // The table is dropped after the rig is built, so the form exists and only the lookup fails.
    db.exec(QStringLiteral("DROP TABLE cards"));
    rig.ctx.holderId = 5;
    rig.form->Edit1->setText(QStringLiteral("ana"));
    rig.form->Edit2->setText(QStringLiteral("1"));
    // Pressing OK directly lets the AppError propagate to the caller.
    QVERIFY_THROWS_EXCEPTION(AppError, rig.form->Button1Click());
    QCOMPARE(rig.ctx.holderId, 5); // what was written before the error stays
    QVERIFY(rig.opened.isEmpty());

    // The same error on the "?" path as admin: the error box, and neither the picked password nor
    // the access code nor the admin state stays for the next person.
    LoginRoutes routes;
    // Only enrollment is routed, scripting a pick so the failing holder lookup runs on the "?"
    // path.
    routes.showEnrollment = [&] {
        rig.ctx.pickedUser = QStringLiteral("ana");
        rig.ctx.pickedPassword = QStringLiteral("1234");
    };
    rig.form->setRoutes(routes);
    rig.ctx.operatorName = QStringLiteral("mivdel");
    rig.form->CheckBox1->setChecked(true);
    rig.form->Edit3->setText(QStringLiteral("73"));
    // Pressed through click() this time: the error ends in an error box instead of escaping, as
    // the counts below show.
    rig.form->Button4->click();
    QCOMPARE(rig.dialogs.texts(QStringLiteral("error")).size(), 1);
    QVERIFY(rig.form->Edit2->text().isEmpty());
    QVERIFY(rig.form->Edit3->text().isEmpty());
    // The operator set before stays; the admin state was never applied.
    QCOMPARE(rig.ctx.operatorName, QStringLiteral("mivdel"));
}

void tst_login::noticeGoesAwayByItself()
{
    QWidget window;
    window.resize(800, 600);
    auto *edit = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QtDialogs dialogs;
    QElapsedTimer shownFor;
    shownFor.start();
    // The notice is asked to last 300 ms.
    dialogs.notice(edit, QStringLiteral("Utilizator sau parola gresita"), 300);
    // Inside the window (a kiosk has no window manager to place another), over the form, and no
    // box to answer: the form goes on taking input.
    auto *label = window.findChild<QLabel *>(QStringLiteral("notice"));
    QVERIFY(label);
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QStringLiteral("Utilizator sau parola gresita"));
    QVERIFY(window.rect().contains(label->geometry()));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QTest::keyClicks(edit, QStringLiteral("ana"));
    QCOMPARE(edit->text(), QStringLiteral("ana"));
    // Refused again: one notice, the newest.
    dialogs.notice(edit, QStringLiteral("Wrong user or password"), 300);
    // A second notice replaces the first, so only one label, the newest, exists.
    QCOMPARE(window.findChildren<QLabel *>(QStringLiteral("notice")).size(), 1);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("notice"))->text(), QStringLiteral("Wrong user or password"));
    // Waits up to 10 s for the label to be removed; the next line checks that it stayed at least
    // 250 ms, a margin below the 300 asked.
    QTRY_VERIFY_WITH_TIMEOUT(!window.findChild<QLabel *>(QStringLiteral("notice")), 10000);
    QVERIFY(shownFor.elapsed() >= 250);
}

void tst_login::boxesAreMadeForFingers_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("a notice: OK alone") << "tell" << QStringList{QStringLiteral("OK")};
    // A warning is a question, so it carries Cancel as well as OK.
    QTest::newRow("a question: OK and Cancel") << "warning" << QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")};
    QTest::newRow("an error") << "error" << QStringList{QStringLiteral("OK")};
    QTest::newRow("an input box") << "input" << QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")};
}

// The real boxes: buttons a finger hits, and Cancel only where the answer is looked at.
void tst_login::boxesAreMadeForFingers()
{
    QFETCH(QString, box);
    QFETCH(QStringList, buttons);
    QWidget window;
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QtDialogs dialogs;
    QStringList seen;
    QList<int> heights;
    // The dialog calls below block in their own event loop; a zero-time timer runs inside that
    // loop, reads the open modal box, then closes it so the call returns.
    QTimer::singleShot(0, &window, [&] {
        QWidget *open = QApplication::activeModalWidget();
        QVERIFY(open);
        for (QPushButton *b : open->findChildren<QPushButton *>()) {
            if (!b->isVisible())
                continue;
            // Mnemonic ampersands are stripped so the labels compare as plain text.
            seen << b->text().remove(QLatin1Char('&'));
            heights << b->height();
        }
        dialogs.closeOpen(&window);
    });
    if (box == QLatin1String("tell"))
        dialogs.tell(&window, BoxKind::Information, QStringLiteral("Comanda a fost salvata."));
    else if (box == QLatin1String("warning"))
        dialogs.warning(&window, QStringLiteral("Cardul vechi ?"));
    else if (box == QLatin1String("error"))
        dialogs.error(&window, QStringLiteral("Eroare"));
    else
        dialogs.input(&window, QStringLiteral("cod"), QStringLiteral("Cod"), true);
    // Both lists are sorted, so button order in the box does not matter.
    seen.sort();
    buttons.sort();
    QCOMPARE(seen, buttons);
    // Every visible button must reach kFingerButtonHeight; the message gives the failing height.
    for (int h : std::as_const(heights))
        QVERIFY2(h >= kFingerButtonHeight, qPrintable(QString::number(h)));
}

// QTEST_MAIN creates the QApplication the widget tests need; the moc include is required because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_login)
#include "tst_login.moc"
