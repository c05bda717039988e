/*
 * Serves the browser front-end over Qt's HTTP server. Each route calls a handler method through
 * `serve()`, which rejects bodies over `kMaxBody`, turns exceptions into error pages and adds the
 * security headers to every answer. Sessions are found by a 64-character cookie id: a session
 * without a core exists only before login and carries a CSRF token, while one with a core belongs
 * to a logged-in holder. Each POST handler first passes `checkPost()` (method, session, form,
 * token), then changes the order through the core and redirects to `/day/<date>`. The outcome text
 * waits in the session until `showDay()` takes it. A one-minute timer expires idle sessions and
 * clears old login failures.
 */
#include "web/WebServer.h"

#include "context/AppError.h"
#include "context/HolderWording.h"
#include "web/WebForm.h"
#include "web/WebPages.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace web {

namespace {

// Name of the cookie that holds the session id.
const QByteArray kCookie = QByteArrayLiteral("prandix_session");
// Failed logins a user name or an address may make within a minute.
constexpr int kLoginAttempts = 5;
// One minute in milliseconds: the sweep interval, the unit of the idle timeout and the window of
// the login limit.
constexpr qint64 kMinuteMs = 60 * 1000;
// The offer shown is read again after this long, so that a session left open sees changes.
constexpr qint64 kOfferMs = 60 * 1000;

// Answers leave in more than one write (headers, then body): without TCP_NODELAY the body of an
// answer on a kept-alive connection waits for the browser's delayed acknowledgement (40 ms).
class LowDelayServer : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

protected:
    // The socket is parented to the server, so Qt frees it with the server. A descriptor that
    // cannot be adopted is dropped at once. `addPendingConnection` hands the socket to whatever
    // takes pending connections, here the bound HTTP server.
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        addPendingConnection(socket);
    }
};

using Method = QHttpServerRequest::Method;
using Status = QHttpServerResponder::StatusCode;

// Goes to Qt's warning log, which serves as the journal for database and server details that
// holders never see.
void log(const QString &what, const QString &detail)
{
    qWarning("prandix-web: %s: %s", qUtf8Printable(what), qUtf8Printable(detail));
}

// A missing field reads as empty and is refused. Nine digits at most keep the value within int:
// "999999999" passes, while "+5", " 7", "-1" and "1.0" give nullopt.
std::optional<int> number(const QHash<QString, QString> &form, const char *name)
{
    bool ok = false;
    const QString text = form.value(QLatin1String(name));
    const int value = text.toInt(&ok);
    // Digits only: no sign, blank or leading "+" passes for an id or an index.
    if (!ok || text.isEmpty() || text.size() > 9 || !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    return value;
}

// Only the ten-character yyyy-MM-dd form is parsed. Anything else yields an invalid QDate, which
// the callers reject.
QDate isoDay(const QString &text)
{
    return text.size() == 10 ? QDate::fromString(text, Qt::ISODate) : QDate();
}

} // namespace

// The idle limit is configured in minutes and turned into milliseconds. The login limiter gets
// `kLoginAttempts` per minute. Cookies get the Secure flag only when the base URL is https.
WebServer::WebServer(const Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_db(std::make_unique<OrderConnection>(QStringLiteral("web"), settings.orderDb))
    , m_sessions(qint64(settings.web.idleMinutes) * kMinuteMs)
    , m_logins(kLoginAttempts, kMinuteMs)
    , m_secureCookie(QUrl(settings.web.baseUrl).scheme() == QLatin1String("https"))
{
    // The shared pointer keeps the timer alive inside the lambda. `m_now` returns milliseconds
    // since construction from a monotonic clock, so a change of the wall clock cannot expire
    // sessions.
    const auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    m_now = [clock] { return clock->elapsed(); };
    addRoutes();
    // Runs every minute, so expiry and forgetting happen at most about a minute late.
    m_sweep = new QTimer(this);
    m_sweep->setInterval(int(kMinuteMs));
    connect(m_sweep, &QTimer::timeout, this, [this] {
        m_sessions.expire(now());
        m_logins.forget(now());
    });
    m_sweep->start();
}

WebServer::~WebServer() = default;

// The listen setting must be a literal address, not a host name. With port 0, `QTcpServer` picks a
// free port, which is why the bound port is returned. On failure the server is deleted before
// throwing, so nothing stays bound.
quint16 WebServer::listen()
{
    QHostAddress address;
    if (!address.setAddress(m_settings.web.listen))
        throw AppError(QStringLiteral("[web] listen is not an address: %1").arg(m_settings.web.listen));
    auto *tcp = new LowDelayServer(&m_http);
    if (!tcp->listen(address, quint16(m_settings.web.port))) {
        const QString why = tcp->errorString();
        delete tcp;
        throw AppError(QStringLiteral("Cannot listen on %1:%2: %3").arg(m_settings.web.listen).arg(m_settings.web.port).arg(why));
    }
    m_http.bind(tcp);
    return tcp->serverPort();
}

void WebServer::addRoutes()
{
    // Registers a path with a member handler and runs every call through `serve()`.
    const auto on = [this](const char *path, Response (WebServer::*handler)(const QHttpServerRequest &)) {
        m_http.route(QLatin1String(path), [this, handler](const QHttpServerRequest &request) {
            return serve(request, [&] { return (this->*handler)(request); });
        });
    };
    on("/", &WebServer::getRoot);
    on("/login", &WebServer::login);
    on("/add", &WebServer::add);
    on("/delete", &WebServer::remove);
    on("/language", &WebServer::language);
    on("/logout", &WebServer::logout);
    on("/style.css", &WebServer::styleSheet);
    // The `<arg>` segment reaches `day()` as raw text. Its validity is checked there.
    m_http.route("/day/<arg>", [this](QString date, const QHttpServerRequest &request) {
        return serve(request, [&] { return day(date, request); });
    });
    // Unknown paths get the 404 error page with the same headers as any other answer, written
    // straight to the responder.
    m_http.setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        serve(request, [&] { return error(404, text::notFound(), nullptr); }).write(std::move(responder));
    });
}

// The response starts as a 500 so that every path yields an answer. A database failure
// (`AppError`) gives 503 and any other exception 500. Both show only the holder wording, while the
// detail goes to the log.
WebServer::Response WebServer::serve(const QHttpServerRequest &request, const std::function<Response()> &handler)
{
    Response response(Status::InternalServerError);
    try {
        if (request.body().size() > kMaxBody)
            response = error(413, text::tooLarge(), nullptr);
        else
            response = handler();
    } catch (const AppError &e) {
        log(QStringLiteral("database"), e.text());
        response = error(503, holderText(wording::readFailed(QString())), nullptr);
    } catch (const std::exception &e) {
        log(QStringLiteral("error"), QString::fromLocal8Bit(e.what()));
        response = error(500, holderText(wording::readFailed(QString())), nullptr);
    }
    response.setHeader("Content-Security-Policy", "default-src 'self'; frame-ancestors 'none'; form-action 'self'");
    response.setHeader("X-Frame-Options", "DENY");
    response.setHeader("Referrer-Policy", "same-origin");
    response.setHeader("X-Content-Type-Options", "nosniff");
    // Every answer is `no-store` unless the handler set its own cache rule, as the stylesheet
    // does.
    if (!response.hasHeader("Cache-Control"))
        response.setHeader("Cache-Control", "no-store");
    return response;
}

// Wraps rendered HTML as a UTF-8 page with the given status.
WebServer::Response WebServer::page(int status, const QString &html)
{
    return Response(QByteArrayLiteral("text/html; charset=utf-8"), html.toUtf8(), Status(status));
}

// A 303 makes the browser follow with a GET, so reloading after a POST does not repeat the change.
WebServer::Response WebServer::redirect(const QString &to)
{
    Response response(Status::SeeOther);
    response.setHeader("Location", to.toUtf8());
    return response;
}

// An empty id sends Max-Age=0, which makes the browser drop the cookie on logout. SameSite=Strict
// keeps the cookie off requests started from other sites.
void WebServer::setCookie(Response &response, const QByteArray &id)
{
    QByteArray cookie = kCookie + '=' + id + "; Path=/; HttpOnly; SameSite=Strict";
    if (id.isEmpty())
        cookie += "; Max-Age=0";
    if (m_secureCookie)
        cookie += "; Secure";
    response.setHeader("Set-Cookie", cookie);
}

// The error page takes the holder's language and link back only when the session has a core.
// Otherwise it is Romanian with a link to the login.
WebServer::Response WebServer::error(int status, const QString &message, const WebSession *session)
{
    const bool holder = session && session->core;
    return page(status, errorPage(holder ? session->core->language() : QStringLiteral("RO"), message, holder));
}

// A 405 must name the accepted methods in the Allow header.
WebServer::Response WebServer::wrongMethod(const QByteArray &allow, const WebSession *session)
{
    Response response = error(405, text::wrongMethod(), session);
    response.setHeader("Allow", allow);
    return response;
}

// The address feeds the per-address login limit. Only a loopback peer may supply X-Forwarded-For,
// and its last entry is used.
QString WebServer::clientAddress(const QHttpServerRequest &request) const
{
    const QHostAddress peer = request.remoteAddress();
    // Behind the reverse proxy on this machine every request comes from loopback: the proxy
    // names the browser's address last in X-Forwarded-For.
    if (peer.isLoopback()) {
        const QByteArray forwarded = request.value("X-Forwarded-For");
        if (!forwarded.isEmpty())
            return QString::fromLatin1(forwarded.split(',').last().trimmed());
    }
    return peer.toString();
}

// A cookie value of any length other than 64 is not looked up at all.
WebSession *WebServer::sessionOf(const QHttpServerRequest &request)
{
    const QByteArray id = cookie(request.value("Cookie"), kCookie);
    return id.size() == 64 ? m_sessions.find(id, now()) : nullptr;
}

// Served from the Qt resource file. It may be cached for an hour, since `serve()` keeps a
// Cache-Control that a handler has already set.
WebServer::Response WebServer::styleSheet(const QHttpServerRequest &request)
{
    if (request.method() != Method::Get)
        return wrongMethod("GET", nullptr);
    QFile css(QStringLiteral(":/web/style.css"));
    if (!css.open(QIODevice::ReadOnly))
        return error(404, text::notFound(), nullptr);
    Response response(QByteArrayLiteral("text/css; charset=utf-8"), css.readAll());
    response.setHeader("Cache-Control", "max-age=3600");
    return response;
}

// The root always moves the holder to the first open day before showing it.
WebServer::Response WebServer::getRoot(const QHttpServerRequest &request)
{
    WebSession *session = sessionOf(request);
    if (request.method() != Method::Get)
        return wrongMethod("GET", session);
    if (!session || !session->core)
        return redirect(QStringLiteral("/login"));
    session->core->selectDate(session->core->firstOpenDay());
    return showDay(*session);
}

// A date the core will not select, including one that failed to parse, gives 404.
WebServer::Response WebServer::day(const QString &date, const QHttpServerRequest &request)
{
    WebSession *session = sessionOf(request);
    if (request.method() != Method::Get)
        return wrongMethod("GET", session);
    if (!session || !session->core)
        return redirect(QStringLiteral("/login"));
    if (!session->core->selectDate(isoDay(date)))
        return error(404, text::notFound(), session);
    return showDay(*session);
}

// A message passed in wins. Otherwise the session's stored message is taken and cleared, so it
// shows once after the redirect. A failed read keeps the last known lines and amounts but answers
// 503.
WebServer::Response WebServer::showDay(WebSession &session, int status, const QString &message)
{
    ordering::Session &core = *session.core;
    DayPage page;
    page.csrf = session.csrf;
    page.message = message.isEmpty() ? std::exchange(session.message, QString()) : message;
    try {
        core.readLines();
        core.readMonth();
    } catch (const AppError &e) {
        // What the core knew last stays shown, marked as possibly old: a change saved just
        // before must not look lost.
        log(QStringLiteral("reading the day"), e.text());
        page.fresh = false;
        if (page.message.isEmpty())
            page.message = text::staleView();
        status = 503;
    }
    // The offer is read only for open days. The core's cached offer is dropped at most once per
    // `kOfferMs` for this session, so other views reuse the cache in between.
    if (dayState(core, core.selectedDay()) == ordering::DayState::Open) {
        try {
            if (now() - session.offerReadAt > kOfferMs) {
                core.forgetOffer();
                session.offerReadAt = now();
            }
            for (int g = 1; g <= kShownGroups; ++g)
                page.offer[g] = core.offer(g);
            page.offerRead = true;
        } catch (const AppError &e) {
            log(QStringLiteral("reading the offer"), e.text());
            if (page.message.isEmpty())
                page.message = text::staleView();
            status = 503;
        }
    }
    return this->page(status, dayPage(core, page));
}

// A new pre-login session is created when `fresh` is set, when there is none, or when the found
// session already belongs to a holder. Only then is its cookie sent. Otherwise the existing
// pre-login session and its token are reused.
WebServer::Response WebServer::loginAnswer(int status, const QString &notice, const QHttpServerRequest &request, bool fresh)
{
    WebSession *session = fresh ? nullptr : sessionOf(request);
    const bool made = !session || session->core;
    if (made)
        session = &m_sessions.create(now());
    Response response = page(status, loginPage(session->csrf, notice));
    if (made)
        setCookie(response, session->id);
    return response;
}

// A POST needs a pre-login session and its token. After either refusal the page carries a new
// session, so the next attempt has a matching token.
WebServer::Response WebServer::login(const QHttpServerRequest &request)
{
    WebSession *session = sessionOf(request);
    if (request.method() == Method::Get) {
        if (session && session->core)
            return redirect(QStringLiteral("/"));
        return loginAnswer(200, QString(), request, false);
    }
    if (request.method() != Method::Post)
        return wrongMethod("GET, POST", session);
    const std::optional<Form> form = decodeForm(request.body());
    if (!form)
        return error(400, text::malformed(), nullptr);
    if (!session)
        return loginAnswer(403, text::sessionEnded(), request, true);
    if (!sameSecret(form->value(QStringLiteral("csrf")).toLatin1(), session->csrf))
        return loginAnswer(403, text::forgedToken(), request, true);

    const QString user = form->value(QStringLiteral("user"));
    const QString password = form->value(QStringLiteral("password"));
    // The prefixes keep a user name and an address with the same text apart in the limiter. Both
    // keys must be allowed. Only wrong credentials count as failures.
    const QString userKey = QStringLiteral("u:") + user;
    const QString addressKey = QStringLiteral("a:") + clientAddress(request);
    if (!m_logins.allowed(userKey, now()) || !m_logins.allowed(addressKey, now()))
        return loginAnswer(429, text::tooManyAttempts(), request, false);
    const std::optional<ordering::Holder> holder = ordering::holderByLogin(*m_db, user, password);
    if (!holder) {
        m_logins.failed(userKey, now());
        m_logins.failed(addressKey, now());
        return loginAnswer(403, wording::wrongLogin(), request, false);
    }
    // The core opens the holder's week before any session exists for it. A database failure leaves
    // the holder on the login page with a 503.
    auto core = std::make_unique<ordering::Session>(*m_db);
    try {
        core->begin(*holder, m_settings.siteCode);
    } catch (const AppError &e) {
        log(QStringLiteral("opening the week"), e.text());
        return loginAnswer(503, holderText(e.text()), request, false);
    }
    // A new id once logged in: an id known before the login is worth nothing after it.
    m_sessions.remove(session->id);
    WebSession &holderSession = m_sessions.create(now());
    holderSession.core = std::move(core);
    Response response = redirect(QStringLiteral("/"));
    setCookie(response, holderSession.id);
    return response;
}

// Checks in order: method, a logged-in session, a decodable form, the CSRF token. It returns the
// refusal to send, or nullopt with `session` and `form` filled in.
std::optional<WebServer::Response> WebServer::checkPost(const QHttpServerRequest &request, WebSession *&session, Form &form)
{
    session = sessionOf(request);
    if (request.method() != Method::Post)
        return wrongMethod("POST", session);
    if (!session || !session->core)
        return redirect(QStringLiteral("/login"));
    std::optional<Form> fields = decodeForm(request.body());
    if (!fields)
        return error(400, text::malformed(), session);
    if (!sameSecret(fields->value(QStringLiteral("csrf")).toLatin1(), session->csrf))
        return error(403, text::forgedToken(), session);
    form = std::move(*fields);
    return std::nullopt;
}

// The group must lie in 1..`kShownGroups` and the day must be selectable and open. A closed
// weekday answers with the day-closed text, Saturday and Sunday with the weekend refusal.
WebServer::Response WebServer::add(const QHttpServerRequest &request)
{
    WebSession *session = nullptr;
    Form form;
    if (std::optional<Response> refused = checkPost(request, session, form))
        return std::move(*refused);
    ordering::Session &core = *session->core;
    const QDate date = isoDay(form.value(QStringLiteral("day")));
    const std::optional<int> g = number(form, "group");
    const std::optional<int> index = number(form, "index");
    const QString codart = form.value(QStringLiteral("codart"));
    if (!date.isValid() || !g || *g < 1 || *g > kShownGroups || !index || codart.isEmpty())
        return error(400, text::malformed(), session);
    if (!core.selectDate(date) || dayState(core, date) != ordering::DayState::Open)
        return showDay(*session, 409, date.dayOfWeek() >= 6 ? ordering::Session::weekendRefusal() : text::dayClosed());
    // The dish is taken from the offer as it is now: a page older than a change of the offer
    // must not order the dish that took the place of the one the holder saw.
    core.forgetOffer(*g);
    const QList<ordering::Dish> &offer = core.offer(*g);
    if (*index >= offer.size() || offer.at(*index).codart != codart)
        return showDay(*session, 409, text::offerChanged());

    const ordering::ChangeResult result =
        core.addDish(*g, *index, form.value(QStringLiteral("quantity")), form.value(QStringLiteral("remark")));
    // When the core reports that nothing was added, the holder is answered with the offer-changed
    // text.
    if (result.status == ordering::ChangeResult::Status::Nothing)
        return showDay(*session, 409, text::offerChanged());
    return afterChange(*session, result, QStringLiteral("adding a line"), text::saved(), date);
}

// Line ids must be positive. Weekend days are not refused here, only blocked ones.
WebServer::Response WebServer::remove(const QHttpServerRequest &request)
{
    WebSession *session = nullptr;
    Form form;
    if (std::optional<Response> refused = checkPost(request, session, form))
        return std::move(*refused);
    ordering::Session &core = *session->core;
    const QDate date = isoDay(form.value(QStringLiteral("day")));
    const std::optional<int> line = number(form, "line");
    if (!date.isValid() || !line || *line <= 0)
        return error(400, text::malformed(), session);
    if (!core.selectDate(date))
        return error(404, text::notFound(), session);
    if (dayState(core, date) == ordering::DayState::Blocked)
        return showDay(*session, 409, text::dayClosed());
    // Only a line of the holder's own list for that day: the statement itself knows no holder.
    core.readLines();
    const QList<ordering::Line> &lines = core.lines();
    if (std::none_of(lines.cbegin(), lines.cend(), [&](const ordering::Line &l) { return l.rowId == *line; }))
        return error(403, text::notYourLine(), session);

    return afterChange(*session, core.deleteLine(*line), QStringLiteral("deleting a line"), text::deleted(), date);
}

// A saved change without a message shows the handler's own text. Any other outcome shows the
// holder part of the core's message, which `showDay()` displays after the redirect to that day.
WebServer::Response WebServer::afterChange(WebSession &session, const ordering::ChangeResult &result,
                                           const QString &what, const QString &done, const QDate &day)
{
    // The database's detail goes to the journal; the holder reads the core's words alone.
    if (result.message != holderText(result.message))
        log(what, result.message);
    session.message = result.status == ordering::ChangeResult::Status::Saved && result.message.isEmpty()
        ? done
        : holderText(result.message);
    return redirect(QStringLiteral("/day/") + day.toString(Qt::ISODate));
}

// Only "RO" and "EN" are accepted. The holder returns to the day already selected.
WebServer::Response WebServer::language(const QHttpServerRequest &request)
{
    WebSession *session = nullptr;
    Form form;
    if (std::optional<Response> refused = checkPost(request, session, form))
        return std::move(*refused);
    const QString lang = form.value(QStringLiteral("lang"));
    if (lang != QLatin1String("RO") && lang != QLatin1String("EN"))
        return error(400, text::malformed(), session);
    session->core->setLanguage(lang);
    return redirect(QStringLiteral("/day/") + session->core->selectedDay().toString(Qt::ISODate));
}

// Removes the session on the server and clears the cookie in the browser. The next page then
// starts a new pre-login session.
WebServer::Response WebServer::logout(const QHttpServerRequest &request)
{
    WebSession *session = nullptr;
    Form form;
    if (std::optional<Response> refused = checkPost(request, session, form))
        return std::move(*refused);
    m_sessions.remove(session->id);
    Response response = redirect(QStringLiteral("/login"));
    setCookie(response, QByteArray());
    return response;
}

} // namespace web
