#include "data/OrderConnection.h"

#include "context/AppError.h"
#include "context/HolderWording.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlError>
#include <QStringList>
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
    m_db.setHostName(settings.host);
    m_db.setPort(settings.port);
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

void OrderConnection::setTarget(const QString &host, const QString &database)
{
    if (host == m_db.hostName() && database == m_db.databaseName())
        return;
    close();
    m_db.setHostName(host);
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
    if (!m_db.open())
        throw AppError(describe(m_db.lastError()));
    QSqlQuery mode(m_db);
    if (!mode.exec(QLatin1String(kSessionMode))) {
        const QString text = describe(mode.lastError());
        close();
        throw AppError(text);
    }
    checkClientLibrary();
    learnServerSide();
    endUnsettled();
    m_lastUse.start();
}

namespace {

// Every connection takes a named lock of its own at opening, under a name the server made unique
// (UUID). The server answers IS_USED_LOCK with the thread that holds it only while that very
// connection lives on this run of this server: a restart (thread ids start again from 1), another
// client that got the old thread's id, or another node of a cluster (named locks are local to a
// node) all answer NULL.
const char *const kMarkConnection = "SELECT CONNECTION_ID(),@prandix_conn,GET_LOCK(@prandix_conn,0)";
const char *const kMarkHolder = "SELECT IS_USED_LOCK(:name)";

} // namespace

void OrderConnection::learnServerSide()
{
    m_serverThread = 0;
    m_marker.clear();
    QSqlQuery mark(m_db);
    if (!mark.exec(QLatin1String(kMarkConnection)) || !mark.next())
        return;
    m_serverThread = mark.value(0).toLongLong();
    // Without the lock the thread cannot be told from another one later: it is never ended.
    if (mark.value(2).toInt() == 1)
        m_marker = mark.value(1).toString();
}

void OrderConnection::endUnsettled()
{
    const qint64 thread = m_unsettledThread;
    const QString marker = m_unsettledMarker;
    m_unsettledThread = 0;
    m_unsettledMarker.clear();
    if (thread == 0 || marker.isEmpty())
        return;
    const auto holder = [&]() -> qint64 {
        QSqlQuery q(m_db);
        if (!q.prepare(QLatin1String(kMarkHolder)))
            return 0;
        q.bindValue(QStringLiteral(":name"), marker);
        return q.exec() && q.next() ? q.value(0).toLongLong() : 0;
    };
    // Only the very connection that broke is ended, and only while it still runs.
    if (holder() != thread)
        return;
    QSqlQuery kill(m_db);
    if (kill.prepare(QStringLiteral("KILL CONNECTION :id"))) {
        kill.bindValue(QStringLiteral(":id"), thread);
        kill.exec();
    }
    QElapsedTimer waited;
    waited.start();
    while (holder() == thread && waited.elapsed() < m_timeoutSeconds * 1000)
        QThread::msleep(20);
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
    s.host = m_db.hostName();
    s.port = m_db.port();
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
        const bool gone = isGone(q.lastError());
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
        if (!isGone(failure))
            return Outcome::Failed;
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
        if (isGone(failure)) {
            close();
            open();
            if (m_db.transaction())
                failure = QSqlError();
            else
                failure = m_db.lastError();
        }
        if (failure.isValid()) {
            if (isGone(failure))
                close();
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
    if (isGone(failure)) {
        // The commit may have reached the server before the connection broke.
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
