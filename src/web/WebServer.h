#pragma once

#include "context/Settings.h"
#include "data/OrderConnection.h"
#include "web/WebSessions.h"

#include <QHttpServer>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace web {

// prandix-web: the holders' ordering pages over HTTP, on the ordering core. Every handler runs on
// the event loop's thread, one at a time, so the sessions share one connection to the order
// database: a request never waits for another's statement, and the server holds one connection
// however many holders are logged in.
class WebServer : public QObject {
    Q_OBJECT
public:
    explicit WebServer(const Settings &settings, QObject *parent = nullptr);
    ~WebServer() override;

    // Listens on [web] listen and port (port 0: a free one) and returns the port. Throws AppError.
    quint16 listen();
    // The clock of sessions and login limits, in ms; the system's steady clock unless a test sets one.
    void setClock(std::function<qint64()> nowMs) { m_now = std::move(nowMs); }
    OrderConnection &connection() { return *m_db; }
    int sessionCount() const { return m_sessions.size(); }

    // Largest request body taken.
    static constexpr qsizetype kMaxBody = 64 * 1024;

private:
    using Response = QHttpServerResponse;
    using Form = QHash<QString, QString>;

    void addRoutes();
    Response serve(const QHttpServerRequest &request, const std::function<Response()> &handler);
    Response getRoot(const QHttpServerRequest &request);
    Response login(const QHttpServerRequest &request);
    Response day(const QString &date, const QHttpServerRequest &request);
    Response add(const QHttpServerRequest &request);
    Response remove(const QHttpServerRequest &request);
    Response language(const QHttpServerRequest &request);
    Response logout(const QHttpServerRequest &request);
    Response styleSheet(const QHttpServerRequest &request);

    WebSession *sessionOf(const QHttpServerRequest &request);
    // The holder's session and the form of a POST that changes something, or the answer refusing it.
    std::optional<Response> checkPost(const QHttpServerRequest &request, WebSession *&session, Form &form);
    Response showDay(WebSession &session, int status = 200, const QString &message = QString());
    Response loginAnswer(int status, const QString &notice, const QHttpServerRequest &request, bool fresh);
    Response error(int status, const QString &text, const WebSession *session);
    // 405, naming the methods ALLOW the path takes.
    Response wrongMethod(const QByteArray &allow, const WebSession *session);
    Response page(int status, const QString &html);
    Response redirect(const QString &to);
    // After a change (WHAT, for the journal): the message for the next page (DONE when saved
    // without a word of the core's), and the way back to the day.
    Response afterChange(WebSession &session, const ordering::ChangeResult &result, const QString &what,
                         const QString &done, const QDate &day);
    void setCookie(Response &response, const QByteArray &id);
    QString clientAddress(const QHttpServerRequest &request) const;
    qint64 now() const { return m_now(); }

    Settings m_settings;
    std::unique_ptr<OrderConnection> m_db;
    QHttpServer m_http;
    SessionStore m_sessions;
    LoginLimiter m_logins;
    std::function<qint64()> m_now;
    QTimer *m_sweep = nullptr;
    bool m_secureCookie = false;
};

} // namespace web
