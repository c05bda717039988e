/*
 * Runs a Galera cluster of MariaDB servers for tests, each node a child mariadbd process with its
 * own folder under the temporary directory and four loopback ports. The constructor picks the
 * ports and makes the folders. start() checks the tools, initialises node 0's data alone,
 * bootstraps it, creates the test account and database, then starts the other nodes one at a time,
 * waiting after each until the cluster reports it synced. serverArguments writes each node's
 * options into its own my.cnf, and mariadbd is handed only that file. kill and rejoin crash a node
 * and bring it back from its recovered position; every failure leaves its reason in m_error.
 */
#include "support/GaleraCluster.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace {

// The Galera library given to every node as its provider; missing() reports galera-4 when this
// file is absent.
const char *const kProvider = "/usr/lib/galera/libgalera_smm.so";

// Searches PATH first, then /usr/sbin and /usr/bin, which an ordinary account's PATH may lack; an
// empty string when the program is found nowhere, which missing() turns into an entry.
QString tool(const QString &name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    return path;
}

// The effective account's name: the installer makes it the root user that authenticates by socket,
// and sql() logs in as it. Falls back to "root" when getpwuid finds no entry.
QString me()
{
    const passwd *pw = getpwuid(geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("root");
}

// Free loopback ports, all held until every one is picked so that none is handed out twice.
QList<int> freePorts(int count)
{
    // Listening on port 0 lets the system choose a free port; the servers close when held is
    // destroyed at return, leaving the numbers free for the nodes to bind.
    std::vector<std::unique_ptr<QTcpServer>> held;
    QList<int> ports;
    for (int i = 0; i < count; ++i) {
        held.push_back(std::make_unique<QTcpServer>());
        held.back()->listen(QHostAddress::LocalHost, 0);
        ports.append(held.back()->serverPort());
    }
    return ports;
}

} // namespace

// One node: its server process, owned for the cluster's lifetime so that kill, rejoin and the
// destructor act on the same process, plus its folder and four ports.
struct GaleraCluster::Node {
    QProcess server;
    QString folder;
    int port = 0;   // clients
    int group = 0;  // the cluster's own traffic
    int ist = 0;    // incremental state transfers
    int sst = 0;    // full state transfers
};

// The password is a random 64-bit number written in base 36, at most 13 digits and lowercase
// letters, and it is shared by every node's account.
GaleraCluster::GaleraCluster(int nodes) : m_password(QString::number(QRandomGenerator::system()->generate64(), 36))
{
    // All ports come from one call, in blocks of four: node i takes entries i*4 to i*4+3, so with
    // three nodes node 1 gets entries 4, 5, 6 and 7 as client, group, IST and SST ports.
    const QList<int> ports = freePorts(nodes * 4);
    for (int i = 0; i < nodes; ++i) {
        auto node = std::make_unique<Node>();
        node->folder = m_dir.filePath(QStringLiteral("n%1").arg(i + 1));
        node->port = ports.at(i * 4);
        node->group = ports.at(i * 4 + 1);
        node->ist = ports.at(i * 4 + 2);
        node->sst = ports.at(i * 4 + 3);
        // files becomes the node's --secure-file-priv folder and data its --datadir.
        QDir().mkpath(node->folder + QStringLiteral("/files"));
        QDir().mkpath(node->folder + QStringLiteral("/data"));
        // Owner-only rights (mode 0700), so no other account can enter the node's data or socket.
        QFile::setPermissions(node->folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_nodes.push_back(std::move(node));
    }
}

// Every node still running is killed and waited for (up to 10 s each), so no server outlives the
// temporary folder holding its data.
GaleraCluster::~GaleraCluster()
{
    for (auto &node : m_nodes) {
        if (node->server.state() != QProcess::NotRunning) {
            node->server.kill();
            node->server.waitForFinished(10000);
        }
    }
}

// One entry for each absent piece (provider, mariabackup, the SST script, server, installer,
// client), joined with ", "; an empty string when all are present.
QString GaleraCluster::missing()
{
    QStringList lacking;
    if (!QFile::exists(QLatin1String(kProvider)))
        lacking << QStringLiteral("galera-4 (%1)").arg(QLatin1String(kProvider));
    if (tool(QStringLiteral("mariabackup")).isEmpty())
        lacking << QStringLiteral("mariadb-backup (mariabackup)");
    if (tool(QStringLiteral("wsrep_sst_mariabackup")).isEmpty())
        lacking << QStringLiteral("mariadb-server (wsrep_sst_mariabackup)");
    for (const char *name : {"mariadbd", "mariadb-install-db", "mariadb"})
        if (tool(QLatin1String(name)).isEmpty())
            lacking << QLatin1String(name);
    return lacking.join(QStringLiteral(", "));
}

int GaleraCluster::port(int i) const
{
    return m_nodes.at(i)->port;
}

// The account 't' and database 'db' that start() creates, reached over TCP on node I's client
// port, with a 30 second timeout.
DbSettings GaleraCluster::nodeSettings(int i) const
{
    DbSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port(i);
    s.user = QStringLiteral("t");
    s.password = m_password;
    s.database = QStringLiteral("db");
    s.timeoutSeconds = 30;
    return s;
}

// Everything but host comes from nodeSettings(first). host lists every node rotated to begin at
// FIRST: with three nodes and first=1, the order is node 1, node 2, node 0.
DbSettings GaleraCluster::listSettings(int first) const
{
    DbSettings s = nodeSettings(first);
    QStringList hosts;
    for (int i = 0; i < nodes(); ++i)
        hosts << QStringLiteral("127.0.0.1:%1").arg(port((first + i) % nodes()));
    s.host = hosts.join(QLatin1Char(','));
    return s;
}

// The gcomm address lists every node's group port, this node's own included, so the same list
// serves whichever node starts.
QStringList GaleraCluster::serverArguments(int i) const
{
    const Node &n = *m_nodes.at(i);
    QStringList group;
    for (const auto &other : m_nodes)
        group << QStringLiteral("127.0.0.1:%1").arg(other->group);
    QStringList args;
    // mariadbd refuses to run as root unless --user=root is given.
    if (geteuid() == 0)
        args << QStringLiteral("--user=root");
    // ROW binlog format and autoinc lock mode 2 are what Galera replication requires; the provider
    // options add any set through setProviderOptions after a ';'.
    args << QStringLiteral("--datadir=") + n.folder + QStringLiteral("/data")
         << QStringLiteral("--bind-address=127.0.0.1") << QStringLiteral("--port=%1").arg(n.port)
         << QStringLiteral("--socket=") + n.folder + QStringLiteral("/s.sock")
         << QStringLiteral("--pid-file=") + n.folder + QStringLiteral("/s.pid")
         << QStringLiteral("--secure-file-priv=") + n.folder + QStringLiteral("/files")
         << QStringLiteral("--skip-name-resolve") << QStringLiteral("--character-set-server=utf8mb4")
         << QStringLiteral("--innodb-buffer-pool-size=32M") << QStringLiteral("--binlog-format=ROW")
         << QStringLiteral("--innodb-autoinc-lock-mode=2") << QStringLiteral("--wsrep-on=ON")
         << QStringLiteral("--wsrep-provider=") + QLatin1String(kProvider)
         << QStringLiteral("--wsrep-cluster-address=gcomm://") + group.join(QLatin1Char(','))
         << QStringLiteral("--wsrep-provider-options=gmcast.listen_addr=tcp://127.0.0.1:%1;ist.recv_addr=127.0.0.1:%2;"
                           "gcache.size=32M%3")
                .arg(n.group)
                .arg(n.ist)
                .arg(m_providerOptions.isEmpty() ? QString() : QLatin1Char(';') + m_providerOptions)
         << QStringLiteral("--wsrep-sst-receive-address=127.0.0.1:%1").arg(n.sst)
         << QStringLiteral("--wsrep-sst-method=mariabackup") << QStringLiteral("--wsrep-sst-auth=root:")
         << QStringLiteral("--wsrep-node-address=127.0.0.1")
         << QStringLiteral("--wsrep-mode=REQUIRED_PRIMARY_KEY");
    // In a file of the node's own: the state transfer scripts read their settings from the server's
    // options file (with no file given they would read the machine's).
    QFile cnf(n.folder + QStringLiteral("/my.cnf"));
    // Each start rewrites the file from the current arguments, so provider options set later reach
    // nodes started from then on.
    if (cnf.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QByteArray text = "[mysqld]\n";
        for (const QString &arg : args) {
            // Dropping the leading "--" turns an option into a line of the file: "--port=3307"
            // becomes "port=3307".
            QString line = arg.mid(2);
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            // A value holding ';' (the provider options) is quoted after the '=', so the whole
            // list is read as one value.
            if (eq > 0 && line.contains(QLatin1Char(';')))
                line = line.left(eq + 1) + QLatin1Char('"') + line.mid(eq + 1) + QLatin1Char('"');
            text += line.toLocal8Bit() + "\n";
        }
        // The transfer's own errors go to the node's folder, not to the machine's log.
        text += "[sst]\nsst-syslog=-1\n";
        cnf.write(text);
    }
    // A single argument; startNode and rejoin append their options after it, and mariadbd accepts
    // --defaults-file only as the first option.
    return {QStringLiteral("--defaults-file=") + cnf.fileName()};
}

// Statements go in on stdin as the effective account over node I's socket; -N and -B give bare
// tab-separated rows with no column names.
QString GaleraCluster::sql(int i, const QString &statements, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // --no-defaults keeps the machine's option files out, so only the socket given here is used.
    p.start(tool(QStringLiteral("mariadb")),
            {QStringLiteral("--no-defaults"), QStringLiteral("-u") + me(), QStringLiteral("-N"), QStringLiteral("-B"),
             QStringLiteral("--socket=") + m_nodes.at(i)->folder + QStringLiteral("/s.sock")});
    p.write(statements.toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("node %1: %2").arg(i + 1).arg(QString::fromLocal8Bit(p.readAll()));
        return QString();
    }
    const QString out = QString::fromLocal8Bit(p.readAll()).trimmed();
    // trimmed() may yield a null string for empty output; returning a non-null empty one keeps
    // null meaning failure alone, which start() tests with isNull().
    return out.isNull() ? QStringLiteral("") : out; // an empty answer is still a success
}

// The query joins cluster size and local state with "/"; with size 3 a ready node answers
// "3/Synced". Polling stops after 120 s or once the server process has ended.
bool GaleraCluster::waitSynced(int i, int size)
{
    QElapsedTimer waited;
    waited.start();
    const QString ask = QStringLiteral(
        "SELECT CONCAT((SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME='wsrep_cluster_size'),"
        "'/',(SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME='wsrep_local_state_comment'));");
    const QString want = QStringLiteral("%1/Synced").arg(size);
    // Each round runs one query, then waits up to 200 ms for the process to end; that wait is also
    // the pause between queries.
    while (waited.elapsed() < 120000) {
        if (sql(i, ask) == want)
            return true;
        // Also notices a server that ended (a failed start).
        if (m_nodes.at(i)->server.waitForFinished(200) || m_nodes.at(i)->server.state() == QProcess::NotRunning)
            break;
    }
    m_error = QStringLiteral("node %1 did not join the cluster; see %2/server.log").arg(i + 1).arg(m_nodes.at(i)->folder);
    // Keeps the whole temporary folder after the cluster is destroyed, so the server.log named in
    // the error can still be read.
    m_dir.setAutoRemove(false);
    return false;
}

// Only waits for the process to start; joining the cluster is checked by waitSynced.
bool GaleraCluster::startNode(int i, bool bootstrap, const QString &position)
{
    Node &n = *m_nodes.at(i);
    // A joiner that aborted leaves its transfer's traces behind; they stop the next start.
    QFile::remove(n.folder + QStringLiteral("/data/sst_in_progress"));
    QStringList args = serverArguments(i);
    if (bootstrap)
        args << QStringLiteral("--wsrep-new-cluster");
    if (!position.isEmpty())
        args << QStringLiteral("--wsrep-start-position=") + position;
    n.server.setProcessChannelMode(QProcess::MergedChannels);
    // Appending keeps the output of earlier runs of the same node in one log across kill and
    // rejoin.
    n.server.setStandardOutputFile(n.folder + QStringLiteral("/server.log"), QIODevice::Append);
    n.server.start(tool(QStringLiteral("mariadbd")), args);
    if (!n.server.waitForStarted(10000)) {
        m_error = QStringLiteral("node %1 did not start").arg(i + 1);
        return false;
    }
    return true;
}

// Each joiner i waits until the cluster size is i+1: the third node (i=2) must report "3/Synced"
// before the next one starts.
bool GaleraCluster::start()
{
    const QString lacking = missing();
    if (!lacking.isEmpty()) {
        m_error = QStringLiteral("missing: ") + lacking;
        return false;
    }
    // Only the first node gets a data folder; the others receive theirs from it.
    QProcess init;
    init.setProcessChannelMode(QProcess::MergedChannels);
    // --no-defaults keeps the machine's option files out; root is made to authenticate by socket
    // as the account that sql() later uses.
    QStringList initArgs{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + m_nodes.at(0)->folder + QStringLiteral("/data")};
    if (geteuid() == 0)
        initArgs << QStringLiteral("--user=root");
    initArgs << QStringLiteral("--auth-root-authentication-method=socket") << QStringLiteral("--auth-root-socket-user=") + me()
             << QStringLiteral("--skip-test-db") << QStringLiteral("--skip-name-resolve") << QStringLiteral("--force");
    init.start(tool(QStringLiteral("mariadb-install-db")), initArgs);
    // Up to 120 s; a timeout or a non-zero exit leaves the installer's output as the reason.
    if (!init.waitForFinished(120000) || init.exitCode() != 0) {
        m_error = QStringLiteral("mariadb-install-db: ") + QString::fromLocal8Bit(init.readAll());
        return false;
    }
    if (!startNode(0, true, QString()) || !waitSynced(0, 1))
        return false;
    // Created on node 0 before any joiner starts, so the joiners receive the account and database
    // with their full copy of node 0's data. FILE is revoked, so the account cannot read or write
    // files through the server.
    if (sql(0, QStringLiteral("CREATE USER 't'@'127.0.0.1' IDENTIFIED BY '%1'; GRANT ALL PRIVILEGES ON *.* TO "
                              "'t'@'127.0.0.1'; REVOKE FILE ON *.* FROM 't'@'127.0.0.1'; CREATE DATABASE db;")
                   .arg(m_password))
            .isNull())
        return false;
    // One at a time, each waited for, so that every joiner has a synced node to copy from.
    for (int i = 1; i < nodes(); ++i) {
        if (!startNode(i, false, QString()) || !waitSynced(i, i + 1))
            return false;
    }
    return true;
}

// SIGKILL, with no clean shutdown; nothing happens to a node that is not running.
void GaleraCluster::kill(int i)
{
    Node &n = *m_nodes.at(i);
    if (n.server.state() == QProcess::NotRunning)
        return;
    n.server.kill();
    n.server.waitForFinished(10000);
}

// mariadbd with the node's own options and --wsrep-recover reads the data, logs the position it
// stopped at and exits; after 120 s it is killed.
bool GaleraCluster::rejoin(int i)
{
    Node &n = *m_nodes.at(i);
    // Where the killed node stopped, read from its data alone (the server ends at once).
    QProcess recover;
    recover.setProcessChannelMode(QProcess::MergedChannels);
    // The options are appended after --defaults-file, which stays the first one.
    recover.start(tool(QStringLiteral("mariadbd")), serverArguments(i) << QStringLiteral("--wsrep-recover")
                                                                        << QStringLiteral("--log-error=") + n.folder + QStringLiteral("/recover.log"));
    if (!recover.waitForFinished(120000)) {
        recover.kill();
        recover.waitForFinished();
    }
    QFile log(n.folder + QStringLiteral("/recover.log"));
    QString position;
    if (log.open(QIODevice::ReadOnly)) {
        // Captures a "uuid:seqno" pair whose seqno may be negative, such as one ending in ":-1".
        const QRegularExpression recovered(QStringLiteral("Recovered position:\\s*(\\S+:-?\\d+)"));
        QRegularExpressionMatchIterator it = recovered.globalMatch(QString::fromLocal8Bit(log.readAll()));
        // The last match in the log wins; when none is found the position stays empty and the node
        // starts without --wsrep-start-position.
        while (it.hasNext())
            position = it.next().captured(1);
    }
    // Rejoining waits until the cluster again counts every node.
    return startNode(i, false, position) && waitSynced(i, nodes());
}
