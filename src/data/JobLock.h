#pragma once

#include "context/Settings.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class OrderConnection;

// Who holds a job's lease: the operator (or program), the machine, and since when (server time).
struct LockHolder {
    QString holder;
    QString host;
    QDateTime since;
    // "mivdel pe pc-bucatarie, din 13.12.2026 10:02:03", for the busy messages.
    QString describe() const;
};

// A job's lease in the order database's joblock table, so that only one run at a time rewrites
// the data the job owns, whichever terminal or cluster node it runs on. The lease lives in a row,
// not in a server session: a holder renews it from a thread of its own (own connection) while it
// works, and another run may take it over once it has not been renewed for the lease time (a
// holder that lost power or network). Times are the server's only.
class JobLock {
public:
    // Tries to take the lease NAME for HOLDER on the database DB. A lease held by another run
    // (or a conflict with a run taking it at the same moment on another node) leaves it not
    // taken; other errors (server away, table missing) throw AppError.
    JobLock(const DbSettings &db, const QString &name, const QString &holder, int leaseSeconds);
    // Stops renewing and gives the lease back.
    ~JobLock();
    JobLock(const JobLock &) = delete;
    JobLock &operator=(const JobLock &) = delete;

    bool taken() const { return m_taken; }
    // The run that holds the lease, when it was not taken.
    LockHolder other() const { return m_other; }
    // True while the lease is surely still ours: renewed recently enough that nobody can have
    // taken it over since. Once false it stays false.
    bool held() const;
    // Throws AppError(LOST) unless held().
    void check(const QString &lost) const;

private:
    void work(DbSettings db);
    bool take(OrderConnection &c);
    // 1 renewed, 0 taken over, -1 not known (the statement failed).
    int renew(OrderConnection &c);
    static qint64 nowMs();

    const QString m_name;
    const QString m_holder;
    const QString m_token;
    const qint64 m_leaseMs;
    bool m_taken = false;
    LockHolder m_other;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_started = false; // the take has been answered
    bool m_stop = false;
    QString m_error;
    mutable std::atomic<bool> m_lost{false};
    std::atomic<qint64> m_renewedAt{0}; // steady clock, ms: when the last renewal that held was sent
    std::thread m_thread;
};
