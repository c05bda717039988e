/*
 * Keeps the server's browser sessions and counts failed logins, both against a millisecond clock
 * the caller passes in. SessionStore hands out sessions by random id and renews a session's time
 * on each find. Whenever it drops a session for idleness or by remove, it first ends that
 * session's core ordering session; expire sweeps all of them at once. LoginLimiter keeps, per key,
 * the times of the last few failures: allowed counts those inside the window, and forget drops
 * keys with none left there.
 */
#include "web/WebSessions.h"

#include "web/WebForm.h"

namespace web {

namespace {
// Sessions without a holder cost a login page each: their number is bounded.
constexpr int kMaxAnonymous = 10000;
} // namespace

WebSession *SessionStore::find(const QByteArray &id, qint64 now)
{
    const auto it = m_sessions.find(id);
    if (it == m_sessions.end())
        return nullptr;
    // Strictly greater, so a session seen exactly idleMs ago is still live.
    if (now - (*it)->lastSeen > m_idleMs) {
        end(**it);
        m_sessions.erase(it);
        return nullptr;
    }
    (*it)->lastSeen = now;
    return it->get();
}

WebSession &SessionStore::create(qint64 now)
{
    int anonymous = 0;
    for (const auto &s : std::as_const(m_sessions))
        anonymous += s->core ? 0 : 1;
    if (anonymous >= kMaxAnonymous) {
        QByteArray oldest;
        // Starting one past NOW lets any anonymous session seen up to NOW be picked; sessions with
        // a holder are neither counted nor evicted here.
        qint64 at = now + 1;
        for (const auto &s : std::as_const(m_sessions)) {
            if (!s->core && s->lastSeen < at) {
                at = s->lastSeen;
                oldest = s->id;
            }
        }
        m_sessions.remove(oldest);
    }
    auto session = std::make_shared<WebSession>();
    // Drawn again until unused, so two sessions never share an id.
    do {
        session->id = randomToken();
    } while (m_sessions.contains(session->id));
    session->csrf = randomToken();
    session->lastSeen = now;
    m_sessions.insert(session->id, session);
    return *session;
}

void SessionStore::remove(const QByteArray &id)
{
    const auto it = m_sessions.find(id);
    if (it == m_sessions.end())
        return;
    end(**it);
    m_sessions.erase(it);
}

void SessionStore::expire(qint64 now)
{
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (now - (*it)->lastSeen > m_idleMs) {
            end(**it);
            it = m_sessions.erase(it);
        } else {
            ++it;
        }
    }
}

void SessionStore::end(WebSession &session)
{
    if (session.core)
        session.core->end();
}

bool LoginLimiter::allowed(const QString &key, qint64 now)
{
    const auto it = m_failures.constFind(key);
    if (it == m_failures.cend())
        return true;
    int recent = 0;
    // E.g. attempts 3, window 60000, failures at 0, 10000 and 50000, checked at 65000: only the
    // last two are under the window, 2 < 3, so the key is allowed.
    for (qint64 at : *it)
        recent += now - at < m_windowMs ? 1 : 0;
    return recent < m_attempts;
}

void LoginLimiter::failed(const QString &key, qint64 now)
{
    QList<qint64> &times = m_failures[key];
    times.append(now);
    // Only the last few matter to the limit.
    while (times.size() > m_attempts)
        times.removeFirst();
}

void LoginLimiter::forget(qint64 now)
{
    for (auto it = m_failures.begin(); it != m_failures.end();) {
        // last() is the newest failure, since failed() appends; once it is a window old, none is
        // recent.
        if (it->isEmpty() || now - it->last() >= m_windowMs)
            it = m_failures.erase(it);
        else
            ++it;
    }
}

} // namespace web
