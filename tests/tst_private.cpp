#include "support/PrivateServer.h"
#include "support/TestDb.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

#include <unistd.h>

// What the scripts and the test support make for themselves stays the user's: the MariaDB servers
// (the demo's, the tests', the benchmarks', the test support's) let in only the account that runs
// them (root through that account's socket alone, no account without a password over TCP, the
// program's account without the right to read or write files through the server, data and socket
// in a folder no other account enters), and folders and lock files are never another account's.
class tst_private : public QObject {
    Q_OBJECT
private slots:
    void outsidersAreRefused_data();
    void outsidersAreRefused();
    void foldersAreTheUsersOwn_data();
    void foldersAreTheUsersOwn();
    void buildLockIsInAFolderOfTheUsers_data();
    void buildLockIsInAFolderOfTheUsers();
};

namespace {

// Runs a bash snippet with scripts/lib.sh sourced; $1, $2... are ARGS.
bool libSh(const QString &snippet, const QStringList &args, QString *output)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), QStringList{QStringLiteral("-c"), QStringLiteral("source \"$0\" && ") + snippet,
                                                QStringLiteral(PRANDIX_SOURCE_DIR "/scripts/lib.sh")}
                                        + args);
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    *output = QString::fromLocal8Bit(p.readAll());
    return ok;
}

QSqlDatabase connection(const DbSettings &s, const QString &user, const QString &password)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QUuid::createUuid().toString());
    db.setHostName(s.host);
    db.setPort(s.port);
    db.setUserName(user);
    db.setPassword(password);
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
    return db;
}

// Whether the account `nobody` gets anywhere with COMMAND (run through runuser).
bool nobodyCan(const QStringList &command)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")} + command);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

void tst_private::outsidersAreRefused_data()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("scripts, new data folder") << QStringLiteral("scripts");
    // A demo or benchmark data folder kept from before: made with root open on 127.0.0.1 and ::1.
    QTest::newRow("scripts, data folder made before") << QStringLiteral("scripts-old");
    QTest::newRow("test support") << QStringLiteral("support");
    QTest::newRow("the test command's") << QStringLiteral("tests");
}

void tst_private::outsidersAreRefused()
{
    QFETCH(QString, server);
    DbSettings program;
    QString folder; // data and socket; unknown for the test command's server
    QString socket;
    QTemporaryDir dir;
    std::unique_ptr<PrivateServer> own;
    QString output;
    auto stopScripts = qScopeGuard([&] {
        if (server.startsWith(QLatin1String("scripts")))
            libSh(QStringLiteral("db_stop \"$1\""), {folder}, &output);
    });

    if (server == QLatin1String("tests")) {
        program = TestDb::server();
    } else if (server == QLatin1String("support")) {
        own = std::make_unique<PrivateServer>();
        QVERIFY2(own->start(), qPrintable(own->error()));
        program = own->settings();
        folder = own->folder();
        socket = own->socket();
    } else {
        folder = dir.filePath(QStringLiteral("db"));
        socket = folder + QStringLiteral("/mysqld.sock");
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        program.host = QStringLiteral("127.0.0.1");
        program.port = probe.serverPort();
        probe.close();
        program.user = QStringLiteral("prandix");
        program.password = QUuid::createUuid().toString(QUuid::Id128);
        program.database = QStringLiteral("prandix");
        const QString old = QStringLiteral(
            "mkdir -p \"$1\" && mariadb-install-db --no-defaults --datadir=\"$1/data\" $([ \"$(id -u)\" = 0 ] && "
            "echo --user=root) --auth-root-authentication-method=normal --skip-test-db --skip-name-resolve --force "
            ">/dev/null && ");
        QVERIFY2(libSh((server == QLatin1String("scripts-old") ? old : QString())
                           + QStringLiteral("db_start \"$1\" \"$2\" && db_create \"$1\" \"$3\" \"$4\" \"$5\""),
                       {folder, QString::number(program.port), program.database, program.user, program.password}, &output),
                 qPrintable(output));
    }

    // Over TCP: neither root nor any other name gets in without a password.
    for (const QString &user : {QStringLiteral("root"), QStringLiteral("someone")}) {
        QSqlDatabase db = connection(program, user, QString());
        QVERIFY2(!db.open(), qPrintable(user + QStringLiteral(" got in over TCP without a password")));
    }

    // The program's account works, but reads and writes no file through the server.
    QSqlDatabase db = connection(program, program.user, program.password);
    QVERIFY2(db.open(), qPrintable(db.lastError().text()));
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("SELECT LOAD_FILE('/etc/passwd') IS NULL, @@secure_file_priv")) && q.next());
    QVERIFY2(q.value(0).toBool(), "LOAD_FILE read /etc/passwd");
    const QString secure = q.value(1).toString();
    QVERIFY2(!secure.isEmpty(), "secure_file_priv is not set");
    if (!folder.isEmpty())
        QVERIFY2(QDir(secure).canonicalPath().startsWith(QDir(folder).canonicalPath() + QLatin1Char('/')), qPrintable(secure));
    const QString probe = QDir(secure).filePath(QStringLiteral("probe-%1.txt").arg(QCoreApplication::applicationPid()));
    QVERIFY2(!q.exec(QStringLiteral("SELECT 1 INTO OUTFILE '%1'").arg(probe)), "INTO OUTFILE wrote a file");
    QVERIFY(!QFile::exists(probe));
    db.close();

    // Another local account neither enters the folder nor reaches root through the socket.
    if (folder.isEmpty())
        return;
    QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
             QFile::Permissions());
    if (geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty()) {
        qInfo("not root: the refusal of another account's socket connection is not tried");
        return;
    }
    QVERIFY2(!nobodyCan({QStringLiteral("ls"), folder}), "another account lists the server's folder");
    QVERIFY2(!nobodyCan({QStringLiteral("mariadb"), QStringLiteral("--no-defaults"), QStringLiteral("-uroot"),
                         QStringLiteral("--socket=") + socket, QStringLiteral("-e"), QStringLiteral("SELECT 1")}),
             "another account reaches root through the socket");
}

// The demo's folder (PRANDIX_HOME): made for the user alone when new, refused when not the user's.
void tst_private::foldersAreTheUsersOwn_data()
{
    QTest::addColumn<QString>("existing"); // what is at the path before
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("mode"); // afterwards, when accepted
    QTest::newRow("new, with a new parent") << QString() << true << QStringLiteral("700");
    QTest::newRow("the user's, mode kept") << QStringLiteral("own-755") << true << QStringLiteral("755");
    QTest::newRow("a file") << QStringLiteral("file") << false << QString();
    QTest::newRow("another account's") << QStringLiteral("nobody") << false << QString();
    QTest::newRow("a link to another account's") << QStringLiteral("link-nobody") << false << QString();
}

void tst_private::foldersAreTheUsersOwn()
{
    QFETCH(QString, existing);
    QFETCH(bool, accepted);
    QFETCH(QString, mode);
    if (existing.contains(QLatin1String("nobody")) && geteuid() != 0)
        QSKIP("needs root to give a folder to another account");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parent/home"));
    QString output;
    const QString others = dir.filePath(QStringLiteral("others"));
    const QString setup =
        existing == QLatin1String("own-755")       ? QStringLiteral("mkdir -p -m 755 \"$1\"")
        : existing == QLatin1String("file")        ? QStringLiteral("mkdir -p \"${1%/*}\" && touch \"$1\"")
        : existing == QLatin1String("nobody")      ? QStringLiteral("mkdir -p \"$1\" && chown nobody \"$1\"")
        : existing == QLatin1String("link-nobody") ? QStringLiteral("mkdir -p \"$2\" \"${1%/*}\" && chown nobody \"$2\" && ln -s \"$2\" \"$1\"")
                                                   : QStringLiteral("true");
    QVERIFY2(libSh(setup, {path, others}, &output), qPrintable(output));
    const bool ok = libSh(QStringLiteral("own_folder \"$1\""), {path}, &output);
    QVERIFY2(ok == accepted, qPrintable(output));
    if (!accepted) {
        QVERIFY2(output.contains(QLatin1String("not a folder of yours")), qPrintable(output));
        return;
    }
    QCOMPARE(output.trimmed(), QFileInfo(path).canonicalFilePath());
    QVERIFY2(libSh(QStringLiteral("[ \"$(stat -c %a \"$1\")\" = \"$2\" ]"), {path, mode}, &output), qPrintable(mode));
}

// The build lock: in the user's runtime folder when it is one (the user's, mode 700), else in the
// build folder; never in a folder another account may write.
void tst_private::buildLockIsInAFolderOfTheUsers_data()
{
    QTest::addColumn<QString>("runtime"); // XDG_RUNTIME_DIR: "" unset, "own", "shared" (/tmp), "nobody"
    QTest::addColumn<bool>("inRuntime");
    QTest::newRow("the user's runtime folder") << QStringLiteral("own") << true;
    QTest::newRow("no runtime folder") << QString() << false;
    QTest::newRow("a shared folder named as runtime folder") << QStringLiteral("shared") << false;
    QTest::newRow("another account's") << QStringLiteral("nobody") << false;
}

void tst_private::buildLockIsInAFolderOfTheUsers()
{
    QFETCH(QString, runtime);
    QFETCH(bool, inRuntime);
    if (runtime == QLatin1String("nobody") && geteuid() != 0)
        QSKIP("needs root to give a folder to another account");
    QTemporaryDir dir;
    const QString build = dir.filePath(QStringLiteral("build"));
    QString run = runtime == QLatin1String("shared") ? QStringLiteral("/tmp") : QString();
    QString output;
    if (runtime == QLatin1String("own") || runtime == QLatin1String("nobody")) {
        run = dir.filePath(QStringLiteral("run"));
        QVERIFY2(libSh(QStringLiteral("mkdir -m 700 \"$1\" && { [ \"$2\" != nobody ] || chown nobody \"$1\"; }"), {run, runtime},
                       &output),
                 qPrintable(output));
    }
    QVERIFY2(libSh(QStringLiteral("XDG_RUNTIME_DIR=\"$1\"; [ -n \"$1\" ] || unset XDG_RUNTIME_DIR; build_lock \"$2\""), {run, build},
                   &output),
             qPrintable(output));
    const QString expected = inRuntime ? run + QStringLiteral("/prandix-build.lock") : build + QStringLiteral("/.build.lock");
    QCOMPARE(output.trimmed(), expected);
}

QTEST_GUILESS_MAIN(tst_private)
#include "tst_private.moc"
