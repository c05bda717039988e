/*
 * Runs one MariaDB server as a child process, with its data, socket, log and file folder in a
 * temporary directory. The constructor picks the password and port. start() installs the data
 * folder on the first call, launches mariadbd, pings it over the socket until it answers, and
 * after the first successful start creates the test account and database. m_initialised makes
 * later starts reuse the same data, so a test can stop() or crash() the server and start it again;
 * run() runs the helper tools and records their failures in m_error.
 */
#include "support/PrivateServer.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace {

QString tool(const QString &name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    return path;
}

// mariadbd and the installer refuse to run as root without --user=root, so it is added only under
// effective uid 0.
QStringList rootUser()
{
    return geteuid() == 0 ? QStringList{QStringLiteral("--user=root")} : QStringList{};
}

// The account running the test, the server's only administrator (through the socket).
QString me()
{
    const passwd *pw = getpwuid(geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("root");
}

} // namespace

// The probe listens on port 0 to learn a free port and closes when the constructor returns; that
// number is used by every start, so settings() stays valid across restarts.
PrivateServer::PrivateServer()
    : m_password(QString::number(QRandomGenerator::system()->generate64(), 36))
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    m_port = probe.serverPort();
}

PrivateServer::~PrivateServer()
{
    stop();
}

// Up to 60 s; a failure stores the program's name and its merged output in m_error.
bool PrivateServer::run(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool(program), arguments);
    if (!input.isEmpty()) {
        p.write(input);
        p.closeWriteChannel();
    }
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

bool PrivateServer::start()
{
    const QString data = m_dir.filePath(QStringLiteral("data"));
    const QString socket = this->socket();
    // A server killed from elsewhere is collected before its successor starts.
    if (m_server.state() != QProcess::NotRunning && !m_server.waitForFinished(10000)) {
        // Reached when a running server does not end within 10 s, so two servers never share the
        // data folder.
        m_error = QStringLiteral("the private MariaDB server still runs");
        return false;
    }
    // Installed only on the first start; a later start reuses the folder, and after crash() the
    // server recovers it.
    if (!m_initialised) {
        if (!run(QStringLiteral("mariadb-install-db"),
                 QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data} + rootUser()
                     + QStringList{QStringLiteral("--auth-root-authentication-method=socket"),
                                   QStringLiteral("--auth-root-socket-user=") + me(),
                                   QStringLiteral("--skip-test-db"), QStringLiteral("--skip-name-resolve"),
                                   QStringLiteral("--force")}))
            return false;
    }
    const QString files = m_dir.filePath(QStringLiteral("files"));
    QDir().mkpath(files);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.setStandardOutputFile(m_dir.filePath(QStringLiteral("server.log")), QIODevice::Append);
    // --no-defaults keeps the machine's option files out; --secure-file-priv limits the server's
    // file reads and writes to the files folder.
    m_server.start(tool(QStringLiteral("mariadbd")),
                   QStringList{QStringLiteral("--no-defaults")} + rootUser()
                       + QStringList{QStringLiteral("--datadir=") + data, QStringLiteral("--bind-address=127.0.0.1"),
                                     QStringLiteral("--port=%1").arg(m_port), QStringLiteral("--socket=") + socket,
                                     QStringLiteral("--secure-file-priv=") + files, QStringLiteral("--skip-name-resolve"), QStringLiteral("--skip-log-bin"),
                                     QStringLiteral("--character-set-server=utf8mb4"),
                                     QStringLiteral("--innodb-buffer-pool-size=16M")});
    const QStringList ping{QStringLiteral("--no-defaults"), QStringLiteral("-u") + me(), QStringLiteral("--socket=") + socket,
                           QStringLiteral("ping")};
    // Up to 150 tries 100 ms apart, about 15 s plus the pings themselves; the loop stops early
    // when the server has already ended.
    for (int i = 0; i < 150; ++i) {
        if (m_server.state() == QProcess::NotRunning)
            break;
        if (run(QStringLiteral("mariadb-admin"), ping))
            break;
        QThread::msleep(100);
    }
    // The loop can also end by count with no ping answered, so the server's state and one more
    // ping decide.
    if (m_server.state() == QProcess::NotRunning || !run(QStringLiteral("mariadb-admin"), ping)) {
        m_error = QStringLiteral("the private MariaDB server did not start; see ") + m_dir.filePath(QStringLiteral("server.log"));
        // Keeps the temporary folder after this object is destroyed, so the server.log named in
        // the error can be read.
        m_dir.setAutoRemove(false);
        return false;
    }
    // The account and database are made once, after the first successful start; later starts find
    // them in the kept data.
    if (!m_initialised) {
        m_initialised = true;
        return run(QStringLiteral("mariadb"),
                   {QStringLiteral("--no-defaults"), QStringLiteral("-u") + me(), QStringLiteral("--socket=") + socket},
                   QStringLiteral("CREATE USER 't'@'127.0.0.1' IDENTIFIED BY '%1'; GRANT ALL PRIVILEGES ON *.* TO "
                                  "'t'@'127.0.0.1'; REVOKE FILE ON *.* FROM 't'@'127.0.0.1'; CREATE DATABASE db;")
                       .arg(m_password)
                       .toUtf8());
    }
    return true;
}

void PrivateServer::stop()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate(); // SIGTERM: a clean shutdown
    // A server still running after 30 s is killed.
    if (!m_server.waitForFinished(30000)) {
        m_server.kill();
        m_server.waitForFinished();
    }
}

// SIGKILL and a wait with no limit; a server that is not running is left alone.
void PrivateServer::crash()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.kill();
    m_server.waitForFinished();
}

// No timeout is set here, unlike GaleraCluster::nodeSettings.
DbSettings PrivateServer::settings() const
{
    DbSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = m_port;
    s.user = QStringLiteral("t");
    s.password = m_password;
    s.database = QStringLiteral("db");
    return s;
}
