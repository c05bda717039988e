#pragma once

#include "context/Settings.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>

// Named parameter values of one statement, e.g. {{"sn", user}, {"sp", password}}.
using Binds = std::initializer_list<std::pair<const char *, QVariant>>;
using Rows = QList<QSqlRecord>;

// One named connection to the order database (or another MySQL database), configured from the
// settings in one place. Statements are prepared once per connection and reused.
// A connection the server dropped is opened again by the next use: a read is then sent once
// more on the new connection; a change only when it is certain it never reached the server
// (the failure came at its prepare or at the statement reset before it), since it could run twice.
class OrderConnection {
public:
    OrderConnection(const QString &name, const DbSettings &settings);
    ~OrderConnection();
    OrderConnection(const OrderConnection &) = delete;
    OrderConnection &operator=(const OrderConnection &) = delete;

    // Server host and database name, as the login context gives them. HOST may list several
    // servers of one cluster, separated by commas, each with its own port ("db1:3366,db2").
    void setTarget(const QString &host, const QString &database);
    // Connects when not connected and sets the session's SQL mode. Throws AppError.
    // Of a list of servers the first that answers and is ready takes the connection; after a lost
    // connection the others are tried first. A cluster connection reads causally (every commit
    // the cluster had made before a read is seen by it, on whichever node). A change cut off on a
    // node is settled before anything is read on another: its thread there is ended, or the node
    // has left the cluster; a node still in the cluster that cannot be reached within the timeout
    // is an error (the change may yet be kept).
    void open();
    // Drops the prepared statements and disconnects. Never throws.
    void close();
    bool isOpen() const;
    QString name() const { return m_name; }

    // Runs a statement that reads and returns all its rows. Throws AppError.
    Rows select(const QString &sql, Binds binds = {});
    // The same, handing each row to EACH as it is read (no record per row: for long lists).
    void read(const QString &sql, Binds binds, const std::function<void(const QSqlQuery &)> &each);
    // Runs a statement that changes data; returns the number of rows it changed. Throws AppError.
    int exec(const QString &sql, Binds binds = {});
    // Runs a statement that changes data with its ? placeholders bound in order (many rows in one INSERT).
    int execValues(const QString &sql, const QVariantList &values);
    // The auto-increment key the last insert of this connection generated.
    qint64 lastInsertId() const { return m_lastInsertId; }
    // Runs WORK as one transaction on this connection: its changes are kept all together when it
    // ends, or none when it throws. Inside, a connection that breaks is an error and is never
    // opened again behind the work's back (the changes made before would be lost on the way).
    void transaction(const std::function<void()> &work);

    // Starts a transaction (see Transaction below). Until it ends, a connection that drops is an
    // error and is never quietly opened again: the server has undone the transaction's work.
    void begin();
    // Keeps the transaction's changes. Throws AppError; the changes are then undone.
    void commit();
    // Undoes the transaction's changes. Never throws.
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // A connection idle for longer than this is checked with a read before a change is sent,
    // so that a change does not fail just because the server dropped an idle connection.
    void setIdleCheckMs(qint64 ms) { m_idleCheckMs = ms; }

    // While kept, this session is the only one a job works on: a connection that breaks ends the
    // job (AppError) and is never opened again behind its back. Opens the connection when kept.
    void keepSession(bool keep);
    // Where and how this connection connects (its current target, user and timeout).
    DbSettings settings() const;

    // One server of a host list: "host", "host:port" or "[v6 address]:port"; DEFAULTPORT where none is given.
    struct Server {
        QString host;
        int port = 0;
        bool operator==(const Server &) const = default;
    };
    static QList<Server> serversOf(const QString &hosts, int defaultPort);
    // The server this connection is (or was last) on.
    Server server() const { return m_servers.value(m_current); }
    // Of a cluster node, its id among the cluster's members (empty when not a cluster node).
    QString node() const { return m_node; }

private:
    enum class Outcome { Done, Failed, GoneUnsent, GoneSent };
    using Binder = std::function<void(QSqlQuery &)>;
    Outcome run(const QString &sql, const Binder &bind, QSqlQuery *&query, QString &error);
    int change(const QString &sql, const Binder &bind);
    static Binder named(Binds binds);
    QSqlQuery &prepared(const QString &sql, bool &ok, QString &error);
    static bool isGone(const QSqlError &error);
    static bool isAway(const QSqlError &error);
    bool openOn(const Server &server, QString &error);
    static bool failedAtReset(const QSqlError &error);
    void checkClientLibrary();
    bool learnServerSide(QString &error);
    void endUnsettled();
    static void endThread(QSqlDatabase &db, qint64 thread, const QString &marker, int timeoutSeconds);
    void settleElsewhere();
    bool endOnItsServer(qint64 thread, const QString &marker, const Server &server);
    bool stillMember(const QString &node, qint64 view);
    void markUnsettled()
    {
        m_unsettledThread = m_serverThread;
        m_unsettledMarker = m_marker;
        m_unsettledServer = m_current;
        m_unsettledNode = m_node;
        m_unsettledView = m_view;
    }

public:
    // The error of a change whose connection broke after it may have reached the server.
    static QString changeMayBeLost(const QString &error);
    // The error of a statement whose connection broke inside a transaction: nothing of it was kept.
    static QString transactionLost(const QString &error);
    // The error of open() when the client library reads dates wrongly.
    static QString clientLibraryNotice();

private:

    QString m_name;
    QSqlDatabase m_db;
    QString m_hosts;
    int m_defaultPort = 0;
    QList<Server> m_servers;
    int m_current = 0;
    // The connection was lost (or its server is away): the next opening tries the other servers first.
    bool m_lost = false;
    QHash<QString, QSqlQuery> m_prepared;
    QElapsedTimer m_lastUse;
    qint64 m_idleCheckMs = 30000;
    qint64 m_lastInsertId = 0;
    bool m_inTransaction = false;
    QString m_errorCode; // the server's error number of the last failed statement
    // This connection's thread on the server and the name of the lock it holds there (empty when
    // it could not take one).
    qint64 m_serverThread = 0;
    QString m_marker;
    // The server thread of a connection that broke while a change was under way: it may still be
    // running the change, so it is ended before this connection reads anything again.
    qint64 m_unsettledThread = 0;
    QString m_unsettledMarker;
    // Where that change went: the server of the list, its node's id in the cluster (empty when not
    // a cluster node) and the cluster's membership change count seen there.
    int m_unsettledServer = 0;
    QString m_unsettledNode;
    qint64 m_unsettledView = 0;
    // This connection's node: its id in the cluster (empty when not a cluster node) and the
    // membership change count when it was opened.
    QString m_node;
    qint64 m_view = 0;
    int m_timeoutSeconds = 30;
    bool m_kept = false;
};

// Changes that belong together on one connection: kept by commit(), undone when the object ends
// without it (an error on the way).
class Transaction {
public:
    explicit Transaction(OrderConnection &db) : m_db(db) { m_db.begin(); }
    ~Transaction()
    {
        if (!m_done)
            m_db.rollback();
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit()
    {
        m_db.commit();
        m_done = true;
    }

private:
    OrderConnection &m_db;
    bool m_done = false;
};

// A job's connection kept for the job (see OrderConnection::keepSession) until the scope ends.
class KeptSession {
public:
    explicit KeptSession(OrderConnection &db) : m_db(db) { m_db.keepSession(true); }
    ~KeptSession() { m_db.keepSession(false); }
    KeptSession(const KeptSession &) = delete;
    KeptSession &operator=(const KeptSession &) = delete;

private:
    OrderConnection &m_db;
};
