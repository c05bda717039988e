#include "data/JobLock.h"

#include "context/AppError.h"
#include "data/OrderConnection.h"

#include <QHash>
#include <QSysInfo>
#include <QUuid>

#include <algorithm>
#include <chrono>

namespace {

// Inserts the lease, or takes it over when it was not renewed for :lease seconds. The token is
// set first; the other columns follow only when it became ours (the assignments run in order).
const QString kTake = QStringLiteral(
    "INSERT INTO joblock (name,holder,host,token,started,renewed) VALUES (:name,:holder,:host,:token,NOW(3),NOW(3)) "
    "ON DUPLICATE KEY UPDATE token=IF(renewed<NOW(3)-INTERVAL :lease SECOND OR token=:left,VALUES(token),token),"
    "holder=IF(token=VALUES(token),VALUES(holder),holder),host=IF(token=VALUES(token),VALUES(host),host),"
    "started=IF(token=VALUES(token),VALUES(started),started),renewed=IF(token=VALUES(token),VALUES(renewed),renewed)");
const QString kRead = QStringLiteral("SELECT holder,host,token,started FROM joblock WHERE name=:name");
const QString kRenew = QStringLiteral("UPDATE joblock SET renewed=NOW(3) WHERE name=:name AND token=:token");
const QString kRelease = QStringLiteral("DELETE FROM joblock WHERE name=:name AND token=:token");

// Leases this process could not give back (the server was away when its run ended), by job name:
// that run is over, so the next run here takes its lease over at once instead of waiting.
std::mutex g_leftMutex;
QHash<QString, QString> g_left;

QString leftBehind(const QString &name)
{
    const std::lock_guard lock(g_leftMutex);
    return g_left.value(name);
}

void setLeftBehind(const QString &name, const QString &token)
{
    const std::lock_guard lock(g_leftMutex);
    if (token.isEmpty())
        g_left.remove(name);
    else
        g_left.insert(name, token);
}

// A write that met another node's (or transaction's) write of the same row: a deadlock or a
// cluster certification failure (both 1213), or a lock wait that ran out.
bool isConflict(const AppError &e)
{
    return e.serverCode() == QLatin1String("1213") || e.serverCode() == QLatin1String("1205");
}

} // namespace

QString LockHolder::describe() const
{
    return QStringLiteral("%1 pe %2, din %3")
        .arg(holder.isEmpty() ? QStringLiteral("?") : holder, host.isEmpty() ? QStringLiteral("?") : host,
             since.isValid() ? since.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : QStringLiteral("?"));
}

JobLock::JobLock(const DbSettings &db, const QString &name, const QString &holder, int leaseSeconds)
    : m_name(name)
    , m_holder(holder)
    , m_token(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_leaseMs(qint64(leaseSeconds) * 1000)
{
    DbSettings own = db;
    // A renewal must fail well within the lease, and the end of a job never waits long for one
    // that hangs; the take waits no longer.
    own.timeoutSeconds = std::clamp(leaseSeconds / 3, 2, 15);
    m_thread = std::thread([this, own] { work(own); });
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_started; });
    if (!m_error.isEmpty()) {
        lock.unlock();
        m_thread.join();
        throw AppError(m_error);
    }
    if (!m_taken) {
        lock.unlock();
        m_thread.join();
    }
}

JobLock::~JobLock()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

qint64 JobLock::nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool JobLock::held() const
{
    if (!m_taken || m_lost)
        return false;
    // Nobody may take it over before a full lease after the last renewal that held; a quarter
    // of it is left as margin for the way to the server.
    if (nowMs() - m_renewedAt.load() >= m_leaseMs - m_leaseMs / 4) {
        m_lost = true;
        return false;
    }
    return true;
}

void JobLock::check(const QString &lost) const
{
    if (!held())
        throw AppError(lost);
}

bool JobLock::take(OrderConnection &c)
{
    const qint64 sent = nowMs();
    const QString left = leftBehind(m_name);
    try {
        c.exec(kTake, {{"name", m_name},
                       {"left", left.isEmpty() ? QStringLiteral("-") : left},
                       {"holder", m_holder.left(120)},
                       {"host", QSysInfo::machineHostName().left(120)},
                       {"token", m_token},
                       {"lease", m_leaseMs / 1000}});
    } catch (const AppError &e) {
        if (!isConflict(e))
            throw;
        // Another run took it at the same moment; who it is shows below when it can be read.
    }
    const Rows rows = c.select(kRead, {{"name", m_name}});
    if (rows.isEmpty())
        return false;
    const QSqlRecord &row = rows.first();
    if (!left.isEmpty() && row.value(QStringLiteral("token")).toString() != left)
        setLeftBehind(m_name, QString()); // taken over, or gone
    if (row.value(QStringLiteral("token")).toString() == m_token) {
        m_renewedAt = sent;
        return true;
    }
    m_other.holder = row.value(QStringLiteral("holder")).toString();
    m_other.host = row.value(QStringLiteral("host")).toString();
    m_other.since = row.value(QStringLiteral("started")).toDateTime();
    return false;
}

int JobLock::renew(OrderConnection &c)
{
    try {
        if (c.exec(kRenew, {{"name", m_name}, {"token", m_token}}) == 1)
            return 1;
        // Nothing changed: taken over, or renewed twice within one millisecond.
        const Rows rows = c.select(kRead, {{"name", m_name}});
        return !rows.isEmpty() && rows.first().value(QStringLiteral("token")).toString() == m_token ? 1 : 0;
    } catch (const AppError &) {
        // The connection opens again at the next renewal; until one holds, held() runs out.
        c.close();
        return -1;
    }
}

void JobLock::work(DbSettings db)
{
    OrderConnection c(QStringLiteral("joblock.") + m_token, db);
    try {
        m_taken = take(c);
    } catch (const AppError &e) {
        m_error = e.text().isEmpty() ? QStringLiteral("?") : e.text();
    }
    {
        std::lock_guard lock(m_mutex);
        m_started = true;
    }
    m_wake.notify_all();
    if (!m_taken || !m_error.isEmpty())
        return;

    const auto interval = std::chrono::milliseconds(std::max<qint64>(100, m_leaseMs / 5));
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            if (m_wake.wait_for(lock, interval, [this] { return m_stop; }))
                break;
        }
        const qint64 sent = nowMs();
        const int renewed = renew(c);
        if (renewed == 1 && !m_lost)
            m_renewedAt = sent;
        else if (renewed == 0)
            m_lost = true;
    }
    // Only our own row is ever deleted (by token): after a takeover the other run's stays.
    try {
        c.exec(kRelease, {{"name", m_name}, {"token", m_token}});
    } catch (const AppError &) {
        // Then it runs out after the lease time, or the next run of this process takes it.
        setLeftBehind(m_name, m_token);
    }
}
