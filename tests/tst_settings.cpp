/*
 * Checks the settings type against its built-in values and against small INI files written into
 * temporary directories. `defaults()` is read directly. `load(path)` is given files whose sections
 * and keys either override single fields or make it throw `AppError` with a text naming the bad
 * key. Each test finishes writing its file, so the bytes are on disk, before calling `load`. The
 * tests expect a key the file leaves out to keep its built-in value, so a file changes only what
 * it names.
 */
#include "context/AppError.h"
#include "context/Settings.h"

#include <QTemporaryDir>
#include <QTest>

// Each private slot is run by QTest in declaration order; a slot ending in `_data` supplies the
// rows for the slot of the same name.
class tst_settings : public QObject {
    Q_OBJECT
private slots:
    void defaultsAreTheBuiltInValues();
    void fileOverridesWhatItNames();
    void hostListIsReadWhole();
    void unusableFilesAreRefused_data();
    void unusableFilesAreRefused();
    void statementButtonOnlyWhereTheFileSaysSo();
};

// Pins the values a site can leave unset, and checks that every entry `secrets()` lists starts out
// empty by reading its field through the member pointer.
void tst_settings::defaultsAreTheBuiltInValues()
{
    const Settings s = Settings::defaults();
    QCOMPARE(s.orderDb.port, 3366);
    QCOMPARE(s.orderDb.database, QStringLiteral("corvisan_order_vesta1"));
    QCOMPARE(s.orderDb.user, QStringLiteral("corvisan"));
    QCOMPARE(s.orderDb.timeoutSeconds, 30);
    QCOMPARE(s.siteCode, QStringLiteral("vesta1"));
    QCOMPARE(s.personnelUser, QStringLiteral("zu"));
    // No credential, access code or mail password is built in: each is the site's to set.
    for (const Settings::Secret &secret : Settings::secrets())
        QVERIFY2((s.*secret.field).isEmpty(), secret.key);
    // Checked on their own as well, so these stay empty even if `secrets()` stops listing them.
    QVERIFY(s.terminalPassword.isEmpty());
    QVERIFY(s.mail.password.isEmpty());
    QVERIFY(s.exportRecipients.isEmpty());
    // Only the tail is pinned, so the leading part of the path may vary from one machine to
    // another.
    QVERIFY(s.workDir.endsWith(QLatin1String("prandix/")));
    QCOMPARE(s.exportEncoding, QStringLiteral("windows-1250"));
    // The restaurant and price-correction databases: their built-in accounts, functions not offered.
    QCOMPARE(s.restaurantDb.host, QString());
    QCOMPARE(s.restaurantDb.port, 3306);
    QCOMPARE(s.restaurantDb.database, QStringLiteral("tavernix"));
    QCOMPARE(s.restaurantDb.user, QStringLiteral("root"));
    QVERIFY(s.restaurantDb.password.isEmpty());
    QVERIFY(!s.restaurantTransfer);
    QCOMPARE(s.priceDb.port, 3306);
    QCOMPARE(s.priceDb.database, QStringLiteral("prandix_vesta1"));
    QCOMPARE(s.priceDb.user, QStringLiteral("kelmar"));
    QVERIFY(s.priceDb.password.isEmpty());
    QVERIFY(!s.priceCorrection);
    // The web shop: MySQL's own port, user kelmar, no built-in password, functions not offered.
    QCOMPARE(s.webShopDb.port, 3306);
    QCOMPARE(s.webShopDb.user, QStringLiteral("kelmar"));
    QVERIFY(s.webShopDb.password.isEmpty());
    QVERIFY(!s.webShopEnabled);
}

// The settings file's reader would split an unquoted list at its commas.
void tst_settings::hostListIsReadWhole()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.ini"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // One value holding commas and a port suffix; `load` must return it exactly as written.
    f.write("[orderdb]\nhost=db1:3307,db2,db3\n");
    f.close();
    QCOMPARE(Settings::load(file).orderDb.host, QStringLiteral("db1:3307,db2,db3"));
}

void tst_settings::fileOverridesWhatItNames()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.ini"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // One file touching nine sections. Each check below either pairs a written key with its field
    // or confirms that a field the file never named kept its built-in value.
    f.write("[orderdb]\nhost=db.example\nport=3307\ntimeout=8\npassword=\"s3cr;et\"\n"
            "[site]\ncode=vesta2\nlabel=Cluj\n"
            "[access]\nreportsPassword1=rp1\noperatorCode=99\n"
            "[export]\nrecipients=hr@canteen.test, pay@canteen.test\n"
            "[restaurantdb]\nenabled=true\nhost=10.8.0.5\npassword=r00t\n"
            "[pricedb]\nenabled=true\nhost=shop.example\nport=3307\ntimeout=9\n"
            "[webshop]\nhost=shop.example\nport=3307\npassword=wsecret\nenabled=true\n"
            "[jobs]\nlease=60\n"
            "[web]\nport=8443\nbaseUrl=https://canteen.example\n");
    f.close();

    const Settings s = Settings::load(file);
    QCOMPARE(s.orderDb.host, QStringLiteral("db.example"));
    QCOMPARE(s.orderDb.port, 3307);
    QCOMPARE(s.orderDb.timeoutSeconds, 8);
    // Written in quotes and containing a semicolon, the password must come back whole, with the
    // quotes removed.
    QCOMPARE(s.orderDb.password, QStringLiteral("s3cr;et"));
    // `[orderdb]` names no database, so the built-in one survives the other overrides in that
    // section.
    QCOMPARE(s.orderDb.database, QStringLiteral("corvisan_order_vesta1"));
    QCOMPARE(s.siteCode, QStringLiteral("vesta2"));
    QCOMPARE(s.siteLabel, QStringLiteral("Cluj"));
    QCOMPARE(s.reportsPassword1, QStringLiteral("rp1"));
    QCOMPARE(s.operatorAccessCode, QStringLiteral("99"));
    QVERIFY(s.personnelPassword.isEmpty()); // a key left out stays unset
    QCOMPARE(s.exportRecipients, QStringLiteral("hr@canteen.test, pay@canteen.test"));
    QVERIFY(s.restaurantTransfer);
    QCOMPARE(s.restaurantDb.host, QStringLiteral("10.8.0.5"));
    QCOMPARE(s.restaurantDb.password, QStringLiteral("r00t"));
    // The section named only enabled, host and password, so user and port stay as built in.
    QCOMPARE(s.restaurantDb.user, QStringLiteral("root"));
    QCOMPARE(s.restaurantDb.port, 3306);
    QVERIFY(s.priceCorrection);
    QCOMPARE(s.priceDb.host, QStringLiteral("shop.example"));
    QCOMPARE(s.priceDb.port, 3307);
    QCOMPARE(s.priceDb.timeoutSeconds, 9);
    // Port and timeout came from the file; the user was not named and keeps its default.
    QCOMPARE(s.priceDb.user, QStringLiteral("kelmar"));
    QCOMPARE(s.webShopDb.host, QStringLiteral("shop.example"));
    QCOMPARE(s.webShopDb.port, 3307);
    QCOMPARE(s.webShopDb.password, QStringLiteral("wsecret"));
    QCOMPARE(s.webShopDb.user, QStringLiteral("kelmar"));
    QVERIFY(s.webShopEnabled);
    // The order database keeps its own values.
    QCOMPARE(s.orderDb.user, QStringLiteral("corvisan"));
    // The jobs wait longer than the terminal, on the same database.
    QCOMPARE(s.jobLeaseSeconds, 60);
    // `[jobs]` named only `lease`, so the job timeout is the built-in 600.
    QCOMPARE(s.jobTimeoutSeconds, 600);
    // `jobOrderDb()` is the order database with the job timeout swapped in: host `db.example` from
    // the file, timeout 600 rather than the terminal's 8.
    QCOMPARE(s.jobOrderDb().timeoutSeconds, 600);
    QCOMPARE(s.jobOrderDb().host, QStringLiteral("db.example"));
    // The web front-end: what the file names, and loopback and 15 minutes where it names nothing.
    QCOMPARE(s.web.port, 8443);
    QCOMPARE(s.web.baseUrl, QStringLiteral("https://canteen.example"));
    QCOMPARE(s.web.listen, QStringLiteral("127.0.0.1"));
    QCOMPARE(s.web.idleMinutes, 15);
}

// Each row holds the file's content and a fragment the thrown error text must contain.
void tst_settings::unusableFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // Empty content means no file is written, so `load` is given a path that does not exist.
    QTest::newRow("missing") << QByteArray() << QStringLiteral("not found");
    QTest::newRow("port not a number") << QByteArray("[orderdb]\nport=abc\n") << QStringLiteral("port");
    // 70000 lies beyond the 16-bit port range.
    QTest::newRow("port out of range") << QByteArray("[orderdb]\nport=70000\n") << QStringLiteral("port");
    // A timeout of 0 is refused; the price row refuses -1, so timeouts must be positive.
    QTest::newRow("timeout not seconds") << QByteArray("[orderdb]\ntimeout=0\n") << QStringLiteral("timeout");
    QTest::newRow("restaurant port") << QByteArray("[restaurantdb]\nport=x\n") << QStringLiteral("restaurantdb/port");
    QTest::newRow("price timeout") << QByteArray("[pricedb]\ntimeout=-1\n") << QStringLiteral("pricedb/timeout");
    QTest::newRow("job lease not seconds") << QByteArray("[jobs]\nlease=0\n") << QStringLiteral("jobs/lease");
    QTest::newRow("job timeout not seconds") << QByteArray("[jobs]\ntimeout=x\n") << QStringLiteral("jobs/timeout");
    // Port 0 is refused just as 70000 is.
    QTest::newRow("web port out of range") << QByteArray("[web]\nport=0\n") << QStringLiteral("web/port");
    QTest::newRow("web idle not minutes") << QByteArray("[web]\nidleMinutes=x\n") << QStringLiteral("web/idleMinutes");
    QTest::newRow("shop port not a number") << QByteArray("[webshop]\nport=x\n") << QStringLiteral("webshop/port");
}

void tst_settings::unusableFilesAreRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.ini"));
    // The block's end destroys `f`, which closes the file before `load` opens it.
    if (!content.isEmpty()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    try {
        Settings::load(file);
        // Reached only if `load` returned instead of throwing.
        QFAIL("no error");
    } catch (const AppError &e) {
        // Matched with `contains` so only the named key is pinned; the whole text is printed when
        // it fails.
        QVERIFY2(e.text().contains(message), qPrintable(e.text()));
    }
}

// The statement button is off unless `[order]` turns it on.
void tst_settings::statementButtonOnlyWhereTheFileSaysSo()
{
    QVERIFY(!Settings::defaults().statementButton);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.ini"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[order]\nstatementButton=true\n");
    f.close();
    QVERIFY(Settings::load(file).statementButton);
}

// Runs the tests under a core application, with no display needed.
QTEST_GUILESS_MAIN(tst_settings)
#include "tst_settings.moc"
