#include "data/OrderConnection.h"

#include "context/AppError.h"
#include "context/HolderWording.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlError>
#include <QStringList>
#include <QRegularExpression>
#include <QThread>

#include <atomic>

namespace {

// The statements rely on double-quoted string literals and on non-aggregated columns in grouped
// selects, so the session mode is set explicitly, whatever the server's default. The same statement
// names the connection's own lock (see kMarkConnection), so that marking it adds no round trip.
const char *const kSessionMode =
    "SET SESSION sql_mode='STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION',"
    "@prandix_conn=CONCAT('prandix-conn-',UUID())";

QString describe(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    else if (!error.driverText().isEmpty() && error.driverText() != text)
        text = error.driverText() + QStringLiteral(": ") + text;
    return text;
}

} // namespace

QString OrderConnection::changeMayBeLost(const QString &error)
{
    return QStringLiteral("Legatura cu baza de date s-a intrerupt in timpul salvarii: verificati daca s-a salvat "
                          "si repetati daca lipseste.\nThe connection to the database broke while saving: check "
                          "whether it was saved and repeat it if not.")
        + wording::detailMark() + error;
}

QString OrderConnection::transactionLost(const QString &error)
{
    return QStringLiteral("Legatura cu baza de date s-a intrerupt: nu s-a salvat nimic din aceasta operatie. Incercati "
                          "din nou.\nThe connection to the database broke: nothing of this operation was saved. Try "
                          "again.\n\n")
        + error;
}

OrderConnection::OrderConnection(const QString &name, const DbSettings &settings) : m_name(name)
{
    // A second form of the same kind in one process (two operators' runs side by side) gets a
    // connection of its own instead of replacing the first one's.
    for (int n = 2; QSqlDatabase::contains(m_name); ++n)
        m_name = name + QStringLiteral("#%1").arg(n);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
    m_hosts = settings.host;
    m_defaultPort = settings.port;
    m_servers = serversOf(m_hosts, m_defaultPort);
    m_db.setHostName(m_servers.first().host);
    m_db.setPort(m_servers.first().port);
    m_db.setDatabaseName(settings.database);
    m_db.setUserName(settings.user);
    m_db.setPassword(settings.password);
    m_timeoutSeconds = settings.timeoutSeconds;
    m_db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5;MYSQL_OPT_READ_TIMEOUT=%1;MYSQL_OPT_WRITE_TIMEOUT=%1")
                               .arg(settings.timeoutSeconds));
}

OrderConnection::~OrderConnection()
{
    close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

QList<OrderConnection::Server> OrderConnection::serversOf(const QString &hosts, int defaultPort)
{
    QList<Server> servers;
    const QStringList entries = hosts.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        Server s{entry, defaultPort};
        QString port;
        if (entry.startsWith(QLatin1Char('[')) && entry.contains(QLatin1Char(']'))) {
            const qsizetype end = entry.indexOf(QLatin1Char(']'));
            s.host = entry.mid(1, end - 1);
            if (entry.mid(end + 1).startsWith(QLatin1Char(':')))
                port = entry.mid(end + 2);
        } else if (entry.count(QLatin1Char(':')) == 1) {
            s.host = entry.section(QLatin1Char(':'), 0, 0);
            port = entry.section(QLatin1Char(':'), 1);
        }
        bool ok = true;
        const int number = port.toInt(&ok);
        if (!port.isEmpty() && ok && number > 0 && number <= 65535)
            s.port = number;
        else if (!port.isEmpty())
            s.port = 0; // refused at opening with the entry's own text
        if (!servers.contains(s))
            servers.append(s);
    }
    // No host: the client library's default (the local socket), as a single empty host always was.
    if (servers.isEmpty())
        servers.append(Server{QString(), defaultPort});
    return servers;
}

void OrderConnection::setTarget(const QString &host, const QString &database)
{
    if (host == m_hosts && database == m_db.databaseName())
        return;
    close();
    m_hosts = host;
    m_servers = serversOf(host, m_defaultPort);
    m_current = 0;
    m_lost = false;
    m_unsettledThread = 0;
    m_unsettledMarker.clear();
    m_unsettledNode.clear();
    m_db.setHostName(m_servers.first().host);
    m_db.setPort(m_servers.first().port);
    m_db.setDatabaseName(database);
}

void OrderConnection::open()
{
    if (m_db.isOpen())
        return;
    if (m_kept)
        throw AppError(QStringLiteral("Legatura cu baza de date s-a intrerupt in timpul lucrarii; lucrarea s-a oprit."));
    if (!m_db.isValid())
        throw AppError(QStringLiteral("The MySQL driver (QMYSQL) is not installed."));
    const int count = int(m_servers.size());
    // A change that broke is settled on the server it went to while that server answers (only
    // there can its thread be found and ended); after any other loss the others go first.
    int first = 0;
    if (m_unsettledThread != 0)
        first = m_current;
    else if (m_lost)
        first = (m_current + 1) % count;
    QString error;
    for (int i = 0; i < count; ++i) {
        const int at = (first + i) % count;
        if (!openOn(m_servers.at(at), error))
            continue;
        m_current = at;
        m_lost = false;
        if (m_unsettledThread != 0 && at != m_unsettledServer && !m_unsettledNode.isEmpty())
            settleElsewhere();
        else
            endUnsettled();
        m_lastUse.start();
        return;
    }
    m_lost = true;
    if (count > 1)
        error = QStringLiteral("No server of %1 answers or is ready; the last one: %2").arg(m_hosts, error);
    throw AppError(error);
}

bool OrderConnection::openOn(const Server &server, QString &error)
{
    if (server.port == 0) {
        error = QStringLiteral("%1: not a port number in the host list %2").arg(m_name, m_hosts);
        return false;
    }
    m_db.setHostName(server.host);
    m_db.setPort(server.port);
    if (!m_db.open()) {
        error = describe(m_db.lastError());
        return false;
    }
    QSqlQuery mode(m_db);
    if (!mode.exec(QLatin1String(kSessionMode))) {
        error = describe(mode.lastError());
        close();
        return false;
    }
    checkClientLibrary();
    if (!learnServerSide(error)) {
        close();
        return false;
    }
    return true;
}

namespace {

// Every connection takes a named lock of its own at opening, under a name the server made unique
// (UUID). The server answers IS_USED_LOCK with the thread that holds it only while that very
// connection lives on this run of this server: a restart (thread ids start again from 1), another
// client that got the old thread's id, or another node of a cluster (named locks are local to a
// node) all answer NULL.
const char *const kMarkConnection = "SELECT CONNECTION_ID(),@prandix_conn,GET_LOCK(@prandix_conn,0),@@wsrep_on";
// A server without the cluster's variables (not MariaDB) is never a cluster node.
const char *const kMarkConnectionAlone = "SELECT CONNECTION_ID(),@prandix_conn,GET_LOCK(@prandix_conn,0),0";
const char *const kMarkHolder = "SELECT IS_USED_LOCK(:name)";
// A node of a cluster waits before each read until it has applied every commit the cluster made
// before it: a read after a change on another node (a failover, a lease) sees that change.
const char *const kCausalReads = "SET SESSION wsrep_sync_wait=1";
// Ready, the node's own id in the cluster, and the cluster's membership change count.
const char *const kNodeReady = "SHOW GLOBAL STATUS WHERE Variable_name IN "
                               "('wsrep_ready','wsrep_gcomm_uuid','wsrep_cluster_conf_id')";
// The members of the cluster as this node last saw them change.
const char *const kMember = "SELECT COUNT(*) FROM mysql.wsrep_cluster_members WHERE node_uuid=:node";
const char *const kView = "SHOW GLOBAL STATUS LIKE 'wsrep_cluster_conf_id'";

} // namespace

bool OrderConnection::learnServerSide(QString &error)
{
    m_serverThread = 0;
    m_marker.clear();
    m_node.clear();
    m_view = 0;
    QSqlQuery mark(m_db);
    bool marked = mark.exec(QLatin1String(kMarkConnection));
    if (!marked && mark.lastError().nativeErrorCode() == QLatin1String("1193"))
        marked = mark.exec(QLatin1String(kMarkConnectionAlone));
    if (!marked || !mark.next()) {
        if (isGone(mark.lastError()) || isAway(mark.lastError())) {
            error = describe(mark.lastError());
            return false;
        }
        return true;
    }
    m_serverThread = mark.value(0).toLongLong();
    // Without the lock the thread cannot be told from another one later: it is never ended.
    if (mark.value(2).toInt() == 1)
        m_marker = mark.value(1).toString();
    if (mark.value(3).toInt() != 1)
        return true;
    // A cluster node: only one that is part of the cluster with quorum takes the connection.
    QSqlQuery causal(m_db);
    if (!causal.exec(QLatin1String(kCausalReads))) {
        error = describe(causal.lastError());
        return false;
    }
    QSqlQuery ready(m_db);
    QHash<QString, QString> status;
    if (ready.exec(QLatin1String(kNodeReady))) {
        while (ready.next())
            status.insert(ready.value(0).toString().toLower(), ready.value(1).toString());
    }
    if (status.value(QStringLiteral("wsrep_ready")).compare(QLatin1String("ON"), Qt::CaseInsensitive) != 0) {
        error = ready.lastError().isValid()
            ? describe(ready.lastError())
            : QStringLiteral("%1:%2 is a cluster node without quorum (not ready for application use)")
                  .arg(m_db.hostName())
                  .arg(m_db.port());
        return false;
    }
    m_node = status.value(QStringLiteral("wsrep_gcomm_uuid"));
    m_view = status.value(QStringLiteral("wsrep_cluster_conf_id")).toLongLong();
    return true;
}

void OrderConnection::endUnsettled()
{
    const qint64 thread = m_unsettledThread;
    const QString marker = m_unsettledMarker;
    m_unsettledThread = 0;
    m_unsettledMarker.clear();
    m_unsettledNode.clear();
    if (thread == 0 || marker.isEmpty())
        return;
    endThread(m_db, thread, marker, m_timeoutSeconds);
}

void OrderConnection::endThread(QSqlDatabase &db, qint64 thread, const QString &marker, int timeoutSeconds)
{
    const auto holder = [&]() -> qint64 {
        QSqlQuery q(db);
        if (!q.prepare(QLatin1String(kMarkHolder)))
            return 0;
        q.bindValue(QStringLiteral(":name"), marker);
        return q.exec() && q.next() ? q.value(0).toLongLong() : 0;
    };
    // Only the very connection that broke is ended, and only while it still runs.
    if (holder() != thread)
        return;
    QSqlQuery kill(db);
    if (kill.prepare(QStringLiteral("KILL CONNECTION :id"))) {
        kill.bindValue(QStringLiteral(":id"), thread);
        kill.exec();
    }
    QElapsedTimer waited;
    waited.start();
    while (holder() == thread && waited.elapsed() < timeoutSeconds * 1000)
        QThread::msleep(20);
}

// A change cut off on one cluster node, read back on another: the read is final only once the
// first node can no longer commit it. That is so when its thread there has ended (it is reached
// and ends it), or when the node has left the cluster (dead, or cut off without quorum): then its
// transaction was either certified everywhere before it left, or is gone, and a causal read sees
// which. A node still among the members that this client cannot reach may yet commit it: after the
// connection's timeout the read is refused, so that nothing is said that could turn out wrong.
void OrderConnection::settleElsewhere()
{
    const qint64 thread = m_unsettledThread;
    const QString marker = m_unsettledMarker;
    const Server server = m_servers.value(m_unsettledServer);
    const QString node = m_unsettledNode;
    const qint64 view = m_unsettledView;
    m_unsettledThread = 0;
    m_unsettledMarker.clear();
    m_unsettledNode.clear();
    QElapsedTimer waited;
    waited.start();
    qint64 lastTry = -1;
    for (;;) {
        if (!stillMember(node, view))
            return;
        // A machine that is gone answers no connection at all: it is tried about once a second,
        // so that noticing it leave the cluster is not held up.
        if (lastTry < 0 || waited.elapsed() - lastTry >= 1000) {
            lastTry = waited.elapsed();
            if (!marker.isEmpty() && endOnItsServer(thread, marker, server))
                return;
        }
        if (waited.elapsed() >= m_timeoutSeconds * 1000LL)
            break;
        QThread::msleep(100);
    }
    throw AppError(QStringLiteral("The change went to %1:%2, which is still a member of the cluster but does not answer: "
                                  "whether it was kept is not known yet.")
                       .arg(server.host)
                       .arg(server.port));
}

bool OrderConnection::stillMember(const QString &node, qint64 view)
{
    const auto lost = [this](const QSqlError &failure) {
        m_lost = true;
        close();
        return AppError(failure.isValid() ? describe(failure) : QStringLiteral("The cluster's members cannot be read."));
    };
    QSqlQuery member(m_db);
    if (member.prepare(QLatin1String(kMember))) {
        member.bindValue(QStringLiteral(":node"), node);
        if (member.exec() && member.next())
            return member.value(0).toInt() > 0;
    }
    if (isGone(member.lastError()) || isAway(member.lastError()))
        throw lost(member.lastError());
    // Without the right to read the member list: the node is taken as gone once the membership
    // changed since this client last saw it (it might be another node's change).
    QSqlQuery changes(m_db);
    if (!changes.exec(QLatin1String(kView)) || !changes.next())
        throw lost(changes.lastError());
    return changes.value(1).toLongLong() == view;
}

bool OrderConnection::endOnItsServer(qint64 thread, const QString &marker, const Server &server)
{
    const QString name = m_name + QStringLiteral(".settle");
    bool reached = false;
    {
        QSqlDatabase side = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        side.setHostName(server.host);
        side.setPort(server.port);
        side.setDatabaseName(m_db.databaseName());
        side.setUserName(m_db.userName());
        side.setPassword(m_db.password());
        side.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=1;MYSQL_OPT_READ_TIMEOUT=%1;MYSQL_OPT_WRITE_TIMEOUT=%1")
                                   .arg(m_timeoutSeconds));
        if (server.port != 0 && side.open()) {
            reached = true;
            endThread(side, thread, marker, m_timeoutSeconds);
            side.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return reached;
}

void OrderConnection::checkClientLibrary()
{
    // Some builds of the MariaDB client library hand dates of prepared statements to Qt as
    // invalid values: every week, lock and report date would silently be lost. Checked once per run.
    // Also opened from the job leases' own threads.
    static std::atomic<bool> sound{false};
    if (sound)
        return;
    QSqlQuery probe(m_db);
    if (probe.prepare(QStringLiteral("SELECT CAST('2000-01-31' AS DATE)")) && probe.exec() && probe.next()
        && probe.value(0).toDate() != QDate(2000, 1, 31)) {
        close();
        throw AppError(clientLibraryNotice());
    }
    sound = true;
}

void OrderConnection::keepSession(bool keep)
{
    if (keep)
        open();
    m_kept = keep;
}

DbSettings OrderConnection::settings() const
{
    DbSettings s;
    const Server at = server();
    s.host = at.host;
    s.port = at.port;
    // Of a list, the server this connection is on goes first: a job's lease is taken beside it.
    if (m_servers.size() > 1) {
        QStringList hosts;
        for (qsizetype i = 0; i < m_servers.size(); ++i) {
            const Server &next = m_servers.at((m_current + i) % m_servers.size());
            const QString host = next.host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(next.host) : next.host;
            hosts.append(QStringLiteral("%1:%2").arg(host).arg(next.port));
        }
        s.host = hosts.join(QLatin1Char(','));
        s.port = m_defaultPort;
    }
    s.database = m_db.databaseName();
    s.user = m_db.userName();
    s.password = m_db.password();
    s.timeoutSeconds = m_timeoutSeconds;
    return s;
}

QString OrderConnection::clientLibraryNotice()
{
    return QStringLiteral(
        "Biblioteca client MariaDB (libmariadb3) de pe acest calculator citeste datele calendaristice gresit: "
        "actualizati-o (apt-get install libmariadb3).\nThe MariaDB client library (libmariadb3) on this machine "
        "reads dates wrongly: update it (apt-get install libmariadb3).");
}

void OrderConnection::close()
{
    m_inTransaction = false;
    m_prepared.clear();
    if (m_db.isOpen())
        m_db.close();
}

bool OrderConnection::isOpen() const
{
    return m_db.isOpen();
}

bool OrderConnection::isGone(const QSqlError &error)
{
    // 2006 gone away, 2013 lost during a query, 2055 lost with a system error (client);
    // 1927 connection killed (MariaDB); 4031 idle connection closed by the server (MySQL 8).
    static const QStringList gone{QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("2055"),
                                  QStringLiteral("1927"), QStringLiteral("4031")};
    return gone.contains(error.nativeErrorCode());
}

bool OrderConnection::isAway(const QSqlError &error)
{
    // A cluster node without quorum: 1047 refuses the statement before it runs, 1180 rolls back a
    // commit in flight. Either way nothing was kept, and another node may serve.
    static const QStringList away{QStringLiteral("1047"), QStringLiteral("1180")};
    return away.contains(error.nativeErrorCode());
}

bool OrderConnection::failedAtReset(const QSqlError &error)
{
    // The driver resets a prepared statement before it executes it: when that fails, the statement
    // itself was never sent.
    static const QString reset = QCoreApplication::translate("QMYSQLResult", "Unable to reset statement");
    return error.driverText().contains(reset);
}

QSqlQuery &OrderConnection::prepared(const QString &sql, bool &ok, QString &error)
{
    auto it = m_prepared.find(sql);
    if (it != m_prepared.end()) {
        ok = true;
        return *it;
    }
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    ok = query.prepare(sql);
    if (!ok)
        error = describe(query.lastError());
    return *m_prepared.insert(sql, query);
}

namespace {

// An empty text is an empty string to the statements, never NULL (a null QString binds as NULL).
QVariant bindable(const QVariant &value)
{
    const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
    return nullText ? QVariant(QStringLiteral("")) : value;
}

} // namespace

OrderConnection::Binder OrderConnection::named(Binds binds)
{
    return [binds](QSqlQuery &q) {
        for (const auto &[name, value] : binds)
            q.bindValue(QLatin1Char(':') + QLatin1String(name), bindable(value));
    };
}

OrderConnection::Outcome OrderConnection::run(const QString &sql, const Binder &bind, QSqlQuery *&query,
                                              QString &error)
{
    if (m_inTransaction && !m_db.isOpen()) {
        error = QStringLiteral("The connection broke inside a transaction: nothing of it was saved.");
        return Outcome::Failed;
    }
    open();
    bool ok = false;
    QSqlQuery &q = prepared(sql, ok, error);
    if (!ok) {
        const bool gone = isGone(q.lastError()) || isAway(q.lastError());
        m_lost = m_lost || gone;
        m_errorCode = q.lastError().nativeErrorCode();
        m_prepared.remove(sql);
        return gone ? Outcome::GoneUnsent : Outcome::Failed;
    }
    bind(q);
    m_lastUse.start();
    if (!q.exec()) {
        const QSqlError failure = q.lastError();
        error = describe(failure);
        m_errorCode = failure.nativeErrorCode();
        q.finish();
        if (isAway(failure)) {
            m_lost = true;
            return Outcome::GoneUnsent;
        }
        if (!isGone(failure))
            return Outcome::Failed;
        m_lost = true;
        return failedAtReset(failure) ? Outcome::GoneUnsent : Outcome::GoneSent;
    }
    query = &q;
    return Outcome::Done;
}

void OrderConnection::read(const QString &sql, Binds binds, const std::function<void(const QSqlQuery &)> &each)
{
    QSqlQuery *query = nullptr;
    QString error;
    const Binder bind = named(binds);
    Outcome outcome = run(sql, bind, query, error);
    if (outcome == Outcome::GoneUnsent || outcome == Outcome::GoneSent) {
        if (m_inTransaction) {
            close();
            throw AppError(transactionLost(error));
        }
        // Reading twice changes nothing, so the read goes once more over a fresh connection.
        close();
        outcome = run(sql, bind, query, error);
    }
    if (outcome != Outcome::Done) {
        if (outcome != Outcome::Failed)
            close();
        throw AppError(error, outcome == Outcome::Failed ? m_errorCode : QString());
    }
    // The rows are all on the client once the statement ran, so no row is handed over twice.
    while (query->next())
        each(*query);
    query->finish();
}

Rows OrderConnection::select(const QString &sql, Binds binds)
{
    Rows rows;
    QSqlRecord layout;
    // The driver builds a record's field list anew on every call: take it once, fill in values.
    read(sql, binds, [&](const QSqlQuery &q) {
        if (rows.isEmpty())
            layout = q.record();
        QSqlRecord row = layout;
        for (int i = 0, n = row.count(); i < n; ++i)
            row.setValue(i, q.value(i));
        rows.append(std::move(row));
    });
    return rows;
}

int OrderConnection::exec(const QString &sql, Binds binds)
{
    return change(sql, named(binds));
}

int OrderConnection::execValues(const QString &sql, const QVariantList &values)
{
    return change(sql, [&values](QSqlQuery &q) {
        for (qsizetype i = 0; i < values.size(); ++i)
            q.bindValue(int(i), bindable(values.at(i)));
    });
}

int OrderConnection::change(const QString &sql, const Binder &bind)
{
    if (m_db.isOpen() && m_lastUse.isValid() && m_lastUse.elapsed() > m_idleCheckMs && !m_inTransaction)
        select(QStringLiteral("SELECT 1"));
    QSqlQuery *query = nullptr;
    QString error;
    Outcome outcome = run(sql, bind, query, error);
    if (m_inTransaction && (outcome == Outcome::GoneUnsent || outcome == Outcome::GoneSent)) {
        close();
        throw AppError(transactionLost(error));
    }
    if (outcome == Outcome::GoneUnsent) {
        // The connection was found gone before the change left: it goes once over a fresh one.
        close();
        outcome = run(sql, bind, query, error);
    }
    if (outcome != Outcome::Done) {
        if (outcome == Outcome::Failed)
            throw AppError(error, m_errorCode);
        close();
        // Inside a transaction the server discards it with the connection: nothing is half-saved.
        if (outcome == Outcome::GoneUnsent || m_inTransaction)
            throw AppError(error);
        // Not sent again: the server may have carried it out before the connection broke.
        markUnsettled();
        throw ChangeUncertain(changeMayBeLost(error), error);
    }
    const int changed = query->numRowsAffected();
    m_lastInsertId = query->lastInsertId().toLongLong();
    query->finish();
    return changed;
}

void OrderConnection::begin()
{
    open();
    // A connection the server dropped while idle is found and opened again now, while nothing
    // belongs to the transaction yet.
    if (m_lastUse.isValid() && m_lastUse.elapsed() > m_idleCheckMs)
        select(QStringLiteral("SELECT 1"));
    if (!m_db.transaction()) {
        QSqlError failure = m_db.lastError();
        if (isGone(failure) || isAway(failure)) {
            m_lost = true;
            close();
            open();
            if (m_db.transaction())
                failure = QSqlError();
            else
                failure = m_db.lastError();
        }
        if (failure.isValid()) {
            if (isGone(failure) || isAway(failure)) {
                m_lost = true;
                close();
            }
            throw AppError(describe(failure), failure.nativeErrorCode());
        }
    }
    m_inTransaction = true;
    m_lastUse.start();
}

void OrderConnection::commit()
{
    if (!m_inTransaction)
        return;
    m_lastUse.start();
    if (m_db.commit()) {
        m_inTransaction = false;
        return;
    }
    const QSqlError failure = m_db.lastError();
    if (isAway(failure)) {
        // The node lost the cluster while committing: the transaction was rolled back there.
        m_lost = true;
        m_inTransaction = false;
        close();
        throw AppError(transactionLost(describe(failure)));
    }
    if (isGone(failure)) {
        // The commit may have reached the server before the connection broke.
        m_lost = true;
        markUnsettled();
        close();
        throw ChangeUncertain(changeMayBeLost(describe(failure)), describe(failure));
    }
    rollback();
    throw AppError(describe(failure), failure.nativeErrorCode());
}

void OrderConnection::rollback()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    // A connection that cannot undo is closed: the server undoes what it held when it goes.
    if (m_db.isOpen() && !m_db.rollback())
        close();
}

void OrderConnection::transaction(const std::function<void()> &work)
{
    if (m_inTransaction)
        throw AppError(QStringLiteral("A transaction is already running on %1.").arg(m_name));
    Transaction t(*this);
    work();
    t.commit();
}
