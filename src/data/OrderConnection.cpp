#include "data/OrderConnection.h"

#include "context/AppError.h"

#include <QSqlError>

namespace {

// The statements rely on double-quoted string literals and on non-aggregated columns in grouped
// selects, so the session mode is set explicitly, whatever the server's default.
const char *const kSessionMode =
    "SET SESSION sql_mode='STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'";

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

OrderConnection::OrderConnection(const QString &name, const DbSettings &settings) : m_name(name)
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    m_db.setHostName(settings.host);
    m_db.setPort(settings.port);
    m_db.setDatabaseName(settings.database);
    m_db.setUserName(settings.user);
    m_db.setPassword(settings.password);
    m_db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5"));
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
    m_lastUse.start();
}

void OrderConnection::close()
{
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
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("2006") || code == QLatin1String("2013");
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

OrderConnection::Outcome OrderConnection::run(const QString &sql, Binds binds, QSqlQuery *&query, QString &error)
{
    open();
    bool ok = false;
    QSqlQuery &q = prepared(sql, ok, error);
    if (!ok) {
        const bool gone = isGone(q.lastError());
        m_prepared.remove(sql);
        return gone ? Outcome::Gone : Outcome::Failed;
    }
    for (const auto &[name, value] : binds) {
        // An empty text is an empty string to the statements, never NULL (a null QString binds as NULL).
        const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
        q.bindValue(QLatin1Char(':') + QLatin1String(name), nullText ? QVariant(QStringLiteral("")) : value);
    }
    m_lastUse.start();
    if (!q.exec()) {
        error = describe(q.lastError());
        const bool gone = isGone(q.lastError());
        q.finish();
        return gone ? Outcome::Gone : Outcome::Failed;
    }
    query = &q;
    return Outcome::Done;
}

void OrderConnection::read(const QString &sql, Binds binds, const std::function<void(const QSqlQuery &)> &each)
{
    QSqlQuery *query = nullptr;
    QString error;
    Outcome outcome = run(sql, binds, query, error);
    if (outcome == Outcome::Gone) {
        // Reading twice changes nothing, so the read goes once more over a fresh connection.
        close();
        outcome = run(sql, binds, query, error);
    }
    if (outcome != Outcome::Done) {
        if (outcome == Outcome::Gone)
            close();
        throw AppError(error);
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
    if (m_db.isOpen() && m_lastUse.isValid() && m_lastUse.elapsed() > m_idleCheckMs)
        select(QStringLiteral("SELECT 1"));
    QSqlQuery *query = nullptr;
    QString error;
    const Outcome outcome = run(sql, binds, query, error);
    if (outcome != Outcome::Done) {
        // Not sent again: the server may have carried it out before the connection broke.
        if (outcome == Outcome::Gone)
            close();
        throw AppError(error);
    }
    const int changed = query->numRowsAffected();
    m_lastInsertId = query->lastInsertId().toLongLong();
    query->finish();
    return changed;
}
