#pragma once

#include "ordering/OrderingSession.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

namespace web {

// One browser's session, kept on the server; the browser holds only its id.
struct WebSession {
    QByteArray id;
    QByteArray csrf;     // every form that changes something carries it back
    qint64 lastSeen = 0; // ms of the server's clock
    std::unique_ptr<ordering::Session> core; // set once a holder logged in
    QString message;     // what became of the last change, shown once by the next page
    qint64 offerReadAt = 0;
};

// The sessions of the server: random ids, ended after IDLEMS without a request.
class SessionStore {
public:
    explicit SessionStore(qint64 idleMs) : m_idleMs(idleMs) {}

    // The live session ID at NOW, its time renewed; null when unknown or idle too long (then ended).
    WebSession *find(const QByteArray &id, qint64 now);
    // A new session without a holder. The oldest of these go first when there are too many.
    WebSession &create(qint64 now);
    void remove(const QByteArray &id);
    // Ends every session idle too long at NOW.
    void expire(qint64 now);
    int size() const { return int(m_sessions.size()); }

private:
    static void end(WebSession &session);

    qint64 m_idleMs;
    QHash<QByteArray, std::shared_ptr<WebSession>> m_sessions;
};

// Failed logins by key (a user name, an address): a few a minute, then the key waits.
class LoginLimiter {
public:
    LoginLimiter(int attempts, qint64 windowMs) : m_attempts(attempts), m_windowMs(windowMs) {}

    bool allowed(const QString &key, qint64 now);
    void failed(const QString &key, qint64 now);
    // Forgets the keys whose failures all lie outside the window.
    void forget(qint64 now);

private:
    int m_attempts;
    qint64 m_windowMs;
    QHash<QString, QList<qint64>> m_failures;
};

} // namespace web
