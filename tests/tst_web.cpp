// The browser front-end's server on a real database and a loopback port, through plain HTTP.
#include "ordering/OrderingSession.h"
#include "support/TestDb.h"
#include "web/WebServer.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// WebRig seeds three dishes on this day and on each of the four days after it.
const QDate kMonday(2021, 5, 10);
// Stored as a dish name so the pages can be checked for escaping.
const QByteArray kScript = QByteArrayLiteral("<script>alert(\"x\")</script>");

// Cookies are the test's to send: the client keeps none of its own.
class NoJar : public QNetworkCookieJar {
public:
    // Refusing every cookie keeps QNetworkAccessManager from attaching cookies by itself. Browser
    // sends the Cookie header by hand from session, so a test can replay an old id or drop the
    // current one.
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// status stays 0 when the reply carries no HTTP status, for example when the wait below times out.
struct Reply {
    int status = 0;
    QByteArray body;
    // Owned by the Browser's m_replies, so header() still works after send() has returned.
    QNetworkReply *raw = nullptr;
    QByteArray header(const char *name) const { return raw->rawHeader(name); }
    QString text() const { return QString::fromUtf8(body); }
};

// One browser: its session cookie and the pages' form token.
class Browser {
public:
    // The manager takes ownership of the jar.
    explicit Browser(quint16 port) : m_port(port) { m_nam.setCookieJar(new NoJar); }

    Reply get(const QString &path) { return send("GET", path, {}); }
    Reply post(const QString &path, const QByteArray &body, const QByteArray &forwardedFor = {})
    {
        return send("POST", path, body, forwardedFor);
    }
    // A form posted with the token of the last page.
    Reply submit(const QString &path, QByteArray fields) { return post(path, "csrf=" + csrf + '&' + fields); }

    // The login page is fetched first so csrf holds a fresh token for the post. forwardedFor lets
    // a test appear to come from different addresses when checking the attempt limits.
    Reply login(const QString &user, const QString &password, const QByteArray &forwardedFor = {})
    {
        get(QStringLiteral("/login"));
        return post(QStringLiteral("/login"),
                    "csrf=" + csrf + "&user=" + QUrl::toPercentEncoding(user) + "&password=" + QUrl::toPercentEncoding(password),
                    forwardedFor);
    }

    // The session id from the last Set-Cookie. When it is empty, no Cookie header is sent.
    QByteArray session;
    // The raw Set-Cookie header of the most recent reply, empty if there was none. Tests read its
    // attributes.
    QByteArray setCookie;
    // Keeps the last token seen; pages without a csrf field leave it unchanged.
    QByteArray csrf;

private:
    // Sends one request and waits for it. It then records the status and body, updates session
    // from Set-Cookie, and picks up the page's form token.
    Reply send(const QByteArray &verb, const QString &path, const QByteArray &body, const QByteArray &forwardedFor = {})
    {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)));
        // Manual redirects let the 303 and its Location reach the test instead of being followed.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (!session.isEmpty())
            request.setRawHeader("Cookie", "prandix_session=" + session);
        if (!forwardedFor.isEmpty())
            request.setRawHeader("X-Forwarded-For", forwardedFor);
        if (verb == "POST")
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        QNetworkReply *reply = m_nam.sendCustomRequest(request, verb, body);
        // The spy exists before isFinished() is checked, so a finish that arrives during the wait
        // is not missed. After 20 seconds the reply is read as it stands.
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            done.wait(20000);
        // Reparenting keeps every reply alive as long as the Browser, which keeps Reply::raw
        // valid.
        reply->setParent(&m_replies);
        Reply r{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(), reply};
        setCookie = reply->rawHeader("Set-Cookie");
        if (!setCookie.isEmpty())
            session = setCookie.left(setCookie.indexOf(';')).mid(int(qstrlen("prandix_session=")));
        const QRegularExpressionMatch token =
            QRegularExpression(QStringLiteral("name=\"csrf\" value=\"([0-9a-f]{64})\"")).match(r.text());
        if (token.hasMatch())
            csrf = token.captured(1).toLatin1();
        return r;
    }

    quint16 m_port;
    QNetworkAccessManager m_nam;
    QObject m_replies;
};

// Returns the first capture of the first match, or an empty string if nothing matches. Without the
// dot-matches-all option, '.' does not cross newlines.
QString capture(const Reply &r, const QString &pattern)
{
    return QRegularExpression(pattern).match(r.text()).captured(1);
}

// A week of offers closed up to Wednesday, two holders, and the server on a free port.
struct WebRig {
    TestDb db;
    // Milliseconds read by the server through its clock lambda, so a test moves time by adding to
    // this value.
    qint64 clock = 1000;
    // Holder ids from addHolder, used for pozorder.ridadr and in the expected rows.
    int ana = 0;
    int ion = 0;
    std::unique_ptr<web::WebServer> server;
    quint16 port = 0;

    explicit WebRig(const QString &name, const QString &baseUrl = QString()) : db(name)
    {
        for (int d = 0; d < 5; ++d) {
            db.exec(QStringLiteral("INSERT INTO pozoferta (data,grupa,codart,denu,denu2,pret) VALUES "
                                   "('%1','F1','S1','Ciorba','Soup',6.50),('%1','F2','M1','Snitel','Schnitzel',12.00),"
                                   "('%1','F2','M2','Tocana','Stew',8.00)")
                        .arg(kMonday.addDays(d).toString(Qt::ISODate)));
        }
        // A dish whose names are markup on one weekday, and a dish on the Saturday after the week.
        db.exec(QStringLiteral("INSERT INTO pozoferta (data,grupa,codart,denu,denu2,pret) VALUES "
                               "('2021-05-13','D','X1','%1','%1',2.00),('2021-05-15','F2','W1','Sambata','Saturday',5.00)")
                    .arg(QString::fromUtf8(kScript)));
        // A row in group SA on a day outside the week. figuresEqualTheCore still orders it on the
        // day it opens.
        db.exec(QStringLiteral("INSERT INTO pozoferta (data,grupa,codart,denu,denu2,pret) VALUES "
                               "('2021-05-01','SA','B1','Apa','Water',3.00)"));
        // With these values, the tests see 2021-05-11 refused as blocked and 2021-05-13 shown as
        // the current day.
        db.exec(QStringLiteral("UPDATE para SET dataazi='2021-05-10', datalastanulare='2021-05-12'"));
        // Ana's display name carries markup, for the escaping test.
        ana = db.addHolder(QStringLiteral("Pop <b>Ana</b>"), QStringLiteral("ana"), QStringLiteral("parola1"), QString(),
                           QStringLiteral("cardmcant"), QStringLiteral("'D'"));
        ion = db.addHolder(QStringLiteral("Ion"), QStringLiteral("ion"), QStringLiteral("parola2"));
        // This holder must be refused exactly like an unknown user.
        db.addHolder(QStringLiteral("Fost"), QStringLiteral("fost"), QStringLiteral("parola3"), QString(),
                     QStringLiteral("sters"), QStringLiteral("'D'"));
        Settings settings = db.programSettings();
        settings.siteCode = QStringLiteral("vesta1");
        // Port 0 leaves the choice to listen(), whose result is the port the browsers use.
        settings.web.port = 0;
        // Matches the clock steps in loginSessionsAndLogout: 15 minutes plus one millisecond of
        // idle time ends a session.
        settings.web.idleMinutes = 15;
        settings.web.baseUrl = baseUrl;
        server = std::make_unique<web::WebServer>(settings);
        // The lambda captures this, so the server must not outlive the rig; it is a member and
        // goes with it.
        server->setClock([this] { return clock; });
        port = server->listen();
    }

    int rows() const { return db.value(QStringLiteral("SELECT COUNT(*) FROM pozorder")).toInt(); }
    // Every pozorder row as ridadr|data|codart|cant|remark|sters, in row_id order and separated by
    // ';'. A single comparison then catches any insert, update or deletion.
    QString stored() const
    {
        return db.value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|',ridadr,data,codart,cant,remark,sters) "
                                       "ORDER BY row_id SEPARATOR ';') FROM pozorder"))
            .toString();
    }
};

} // namespace

class tst_web : public QObject {
    Q_OBJECT
private slots:
    void routesAndHeaders_data();
    void routesAndHeaders();
    void loginSessionsAndLogout_data();
    void loginSessionsAndLogout();
    void loginAttemptsAreLimited();
    void pagesEscapeWhatTheyShow();
    void badChangesChangeNothing_data();
    void badChangesChangeNothing();
    void figuresEqualTheCore();
};

void tst_web::routesAndHeaders_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("location");
    // Columns: whether to log in first, method, path, expected status, and expected Location
    // (empty when none).
    QTest::newRow("login page") << false << "GET" << "/login" << 200 << "";
    QTest::newRow("week, not logged in") << false << "GET" << "/" << 303 << "/login";
    QTest::newRow("day, not logged in") << false << "GET" << "/day/2021-05-13" << 303 << "/login";
    QTest::newRow("change, not logged in") << false << "POST" << "/add" << 303 << "/login";
    QTest::newRow("no such page") << false << "GET" << "/etc/passwd" << 404 << "";
    QTest::newRow("style sheet") << false << "GET" << "/style.css" << 200 << "";
    QTest::newRow("week") << true << "GET" << "/" << 200 << "";
    QTest::newRow("login page, logged in") << true << "GET" << "/login" << 303 << "/";
    QTest::newRow("day of the week") << true << "GET" << "/day/2021-05-14" << 200 << "";
    QTest::newRow("day of another week") << true << "GET" << "/day/2021-05-20" << 404 << "";
    QTest::newRow("not a day") << true << "GET" << "/day/14.05.2021" << 404 << "";
    QTest::newRow("change by GET") << true << "GET" << "/add" << 405 << "";
    QTest::newRow("week by POST") << true << "POST" << "/" << 405 << "";
}

void tst_web::routesAndHeaders()
{
    QFETCH(bool, loggedIn);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QString, location);
    WebRig rig(QStringLiteral("web_routes"));
    Browser b(rig.port);
    if (loggedIn)
        QCOMPARE(b.login(QStringLiteral("ion"), QStringLiteral("parola2")).status, 303);
    // Non-GET requests go through submit, so a valid token is sent and the status depends only on
    // the route, the method and the login.
    const Reply r = method == QLatin1String("GET") ? b.get(path) : b.submit(path, "x=1");
    QCOMPARE(r.status, status);
    QCOMPARE(QString::fromUtf8(r.header("Location")), location);
    // A wrong method is told which ones the path takes.
    if (status == 405)
        QCOMPARE(r.header("Allow"), method == QLatin1String("GET") ? QByteArray("POST") : QByteArray("GET"));
    // These headers are expected on every response, including redirects and errors.
    QCOMPARE(r.header("Content-Security-Policy"), QByteArray("default-src 'self'; frame-ancestors 'none'; form-action 'self'"));
    QCOMPARE(r.header("X-Frame-Options"), QByteArray("DENY"));
    QCOMPARE(r.header("Referrer-Policy"), QByteArray("same-origin"));
    QCOMPARE(r.header("X-Content-Type-Options"), QByteArray("nosniff"));
    // The style sheet is the one response not expected to carry no-store.
    if (path == QLatin1String("/style.css")) {
        QVERIFY(r.header("Content-Type").startsWith("text/css"));
        QVERIFY(r.body.contains("@media"));
    } else {
        QCOMPARE(r.header("Cache-Control"), QByteArray("no-store"));
    }
    if (status == 200 && path != QLatin1String("/style.css")) {
        // No script and no inline style anywhere: the policy above holds without exceptions.
        QVERIFY(r.header("Content-Type").startsWith("text/html"));
        QVERIFY(!r.body.contains("<script") && !r.body.contains("style=") && !r.body.contains("<style"));
    }
}

void tst_web::loginSessionsAndLogout_data()
{
    QTest::addColumn<QString>("baseUrl");
    QTest::addColumn<bool>("secure");
    // The scheme of baseUrl alone decides whether the cookie is marked Secure.
    QTest::newRow("plain http") << "http://canteen.example" << false;
    QTest::newRow("behind TLS") << "https://canteen.example" << true;
}

void tst_web::loginSessionsAndLogout()
{
    QFETCH(QString, baseUrl);
    QFETCH(bool, secure);
    WebRig rig(QStringLiteral("web_sessions"), baseUrl);
    Browser b(rig.port);

    // Unknown user, wrong password and a deleted holder get one and the same answer.
    QString refusal;
    // The three refusals cover an unknown name, a wrong password and a deleted holder.
    for (const auto &[user, password] : {std::pair{"nimeni", "parola1"}, {"ana", "gresit"}, {"fost", "parola3"}}) {
        const Reply r = b.login(QLatin1String(user), QLatin1String(password));
        QCOMPARE(r.status, 403);
        const QString notice = capture(r, QStringLiteral("<p id=\"notice\" role=\"alert\">(.*?)</p>"));
        QVERIFY(notice.startsWith(QLatin1String("Utilizator sau parola gresita")));
        // Each refusal's notice must equal the previous one.
        QVERIFY(refusal.isEmpty() || notice == refusal);
        refusal = notice;
    }
    // Whatever id the browser held before logging in, possibly empty.
    const QByteArray before = b.session;
    const Reply in = b.login(QStringLiteral("ana"), QStringLiteral("parola1"));
    QCOMPARE(in.status, 303);
    QCOMPARE(in.header("Location"), QByteArray("/"));
    // A successful login must issue a new 64-character id.
    QVERIFY(b.session.size() == 64 && b.session != before);
    QVERIFY(b.setCookie.contains("; HttpOnly") && b.setCookie.contains("; SameSite=Strict"));
    QCOMPARE(b.setCookie.contains("; Secure"), secure);
    // The id known before the login opens nothing.
    Browser fixated(rig.port);
    fixated.session = before;
    QCOMPARE(fixated.get(QStringLiteral("/")).status, 303);

    // Idle: a request within the idle time keeps the session; longer ends it.
    rig.clock += 14 * 60 * 1000;
    QCOMPARE(b.get(QStringLiteral("/")).status, 200);
    rig.clock += 14 * 60 * 1000;
    QCOMPARE(b.get(QStringLiteral("/")).status, 200);
    rig.clock += 15 * 60 * 1000 + 1;
    QCOMPARE(b.get(QStringLiteral("/")).header("Location"), QByteArray("/login"));

    QCOMPARE(b.login(QStringLiteral("ana"), QStringLiteral("parola1")).status, 303);
    const QByteArray live = b.session;
    QCOMPARE(b.get(QStringLiteral("/")).status, 200);
    // With no fields, the body is just the token followed by '&'.
    const Reply out = b.submit(QStringLiteral("/logout"), "");
    QCOMPARE(out.status, 303);
    QCOMPARE(out.header("Location"), QByteArray("/login"));
    QVERIFY(b.setCookie.contains("Max-Age=0"));
    // Replays the id that was valid before logout; it must no longer open the week.
    b.session = live;
    QCOMPARE(b.get(QStringLiteral("/")).header("Location"), QByteArray("/login"));
    // No session may remain, neither the expired one nor the logged-out one.
    QCOMPARE(rig.server->sessionCount(), 0);
}

void tst_web::loginAttemptsAreLimited()
{
    WebRig rig(QStringLiteral("web_limit"));
    Browser b(rig.port);
    const auto notice = [](const Reply &r) { return capture(r, QStringLiteral("role=\"alert\">(.*?)<br>")); };
    // One user name from five addresses, then the right password is refused too.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(b.login(QStringLiteral("ana"), QStringLiteral("x"), "10.0.0." + QByteArray::number(i)).status, 403);
    Reply r = b.login(QStringLiteral("ana"), QStringLiteral("parola1"), "10.0.0.9");
    QCOMPARE(r.status, 429);
    QCOMPARE(notice(r), QStringLiteral("Prea multe incercari, asteptati un minut."));
    // Another user from a fresh address is not held up by it.
    QCOMPARE(b.login(QStringLiteral("ion"), QStringLiteral("parola2"), "10.0.0.10").status, 303);
    // Clears Ion's session so the following logins are not made as an already logged-in user.
    b.session.clear();

    // One address trying five user names, then a sixth with its right password.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(b.login(QStringLiteral("u%1").arg(i), QStringLiteral("x"), "10.0.1.1").status, 403);
    QCOMPARE(b.login(QStringLiteral("ion"), QStringLiteral("parola2"), "10.0.1.1").status, 429);

    // A minute later both may try again.
    rig.clock += 60 * 1000;
    QCOMPARE(b.login(QStringLiteral("ana"), QStringLiteral("parola1"), "10.0.1.1").status, 303);
}

void tst_web::pagesEscapeWhatTheyShow()
{
    WebRig rig(QStringLiteral("web_escape"));
    Browser b(rig.port);
    QCOMPARE(b.login(QStringLiteral("ana"), QStringLiteral("parola1")).status, 303);
    const Reply page = b.get(QStringLiteral("/day/2021-05-13"));
    QCOMPARE(page.status, 200);
    QVERIFY(page.text().contains(QStringLiteral("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;")));
    QVERIFY(page.text().contains(QStringLiteral("Pop &lt;b&gt;Ana&lt;/b&gt;")));
    QVERIFY(!page.body.contains(kScript) && !page.body.contains("<b>"));

    // Ordered, the name comes back from the table escaped as well.
    const int index = capture(page, QStringLiteral("data-codart=\"X1\">.*?name=\"index\" value=\"(\\d+)\"")).toInt();
    // The remark is percent-encoded markup, so the escaping of stored input is checked too.
    QCOMPARE(b.submit(QStringLiteral("/add"), "day=2021-05-13&group=5&index=" + QByteArray::number(index)
                                                  + "&codart=X1&quantity=1&remark=%3Ci%3E")
                 .status,
             303);
    const Reply lines = b.get(QStringLiteral("/day/2021-05-13"));
    // The first cell of the first order line holds the dish name, which must appear escaped.
    QCOMPARE(capture(lines, QStringLiteral("<tr data-line=\"\\d+\"><td>(.*?)</td>")),
             QStringLiteral("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;"));
    QVERIFY(!lines.body.contains(kScript));
}

void tst_web::badChangesChangeNothing_data()
{
    QTest::addColumn<QString>("path");
    // %O stands for the token from Ana's own session.
    QTest::addColumn<QByteArray>("body"); // %C the page's token, %L Ion's line, %A a line of Ana's
    QTest::addColumn<int>("status");
    // The token is checked before anything else: a missing, forged or foreign token, or a line
    // that is not the holder's on that day, gives 403.
    QTest::newRow("no token") << "/add" << QByteArray("day=2021-05-13&group=2&index=0&codart=M2") << 403;
    QTest::newRow("forged token") << "/add" << QByteArray("csrf=0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"
                                                          "&day=2021-05-13&group=2&index=0&codart=M2")
                                  << 403;
    QTest::newRow("another holder's token") << "/delete" << QByteArray("csrf=%O&line=%L&day=2021-05-13") << 403;
    QTest::newRow("another holder's line") << "/delete" << QByteArray("csrf=%C&line=%A&day=2021-05-13") << 403;
    QTest::newRow("the line on another day") << "/delete" << QByteArray("csrf=%C&line=%L&day=2021-05-14") << 403;
    // 409 covers requests that are well formed but clash with the calendar or the offer: a blocked
    // day, a weekend, a mismatched index, or an unknown dish.
    QTest::newRow("blocked day") << "/add" << QByteArray("csrf=%C&day=2021-05-11&group=2&index=0&codart=M2") << 409;
    QTest::newRow("weekend") << "/add" << QByteArray("csrf=%C&day=2021-05-15&group=2&index=0&codart=W1") << 409;
    QTest::newRow("dish moved in the offer") << "/add" << QByteArray("csrf=%C&day=2021-05-13&group=2&index=0&codart=M1") << 409;
    QTest::newRow("unknown dish") << "/add" << QByteArray("csrf=%C&day=2021-05-13&group=2&index=7&codart=M9") << 409;
    // 400 covers malformed requests: an unknown group or language, a negative index, bad percent
    // escapes, bytes that are not UTF-8, or a field sent twice.
    QTest::newRow("group without a control") << "/add" << QByteArray("csrf=%C&day=2021-05-13&group=9&index=0&codart=M2") << 400;
    QTest::newRow("negative index") << "/add" << QByteArray("csrf=%C&day=2021-05-13&group=2&index=-1&codart=M2") << 400;
    QTest::newRow("broken escape") << "/add" << QByteArray("csrf=%C&day=2021-05-13&group=2&index=0&codart=M%2") << 400;
    QTest::newRow("not UTF-8") << "/add" << QByteArray("csrf=%C&day=2021-05-13&group=2&index=0&codart=%FF") << 400;
    QTest::newRow("field twice") << "/add" << QByteArray("csrf=%C&day=2021-05-13&group=2&index=0&index=1&codart=M2") << 400;
    QTest::newRow("unknown language") << "/language" << QByteArray("csrf=%C&lang=DE") << 400;
    // The remark alone is kMaxBody bytes, so the whole body is over the limit.
    QTest::newRow("too large") << "/add"
                               << QByteArray("csrf=%C&day=2021-05-13&group=2&index=0&codart=M2&remark=")
            + QByteArray(web::WebServer::kMaxBody, 'a')
                               << 413;
}

void tst_web::badChangesChangeNothing()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    WebRig rig(QStringLiteral("web_refused"));
    // One line each for Ion and Ana on the same day; their row ids fill %L and %A.
    rig.db.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret) VALUES "
                               "('2021-05-13',%1,'M2','Tocana',8),('2021-05-13',%2,'M1','Snitel',12)")
                    .arg(rig.ion)
                    .arg(rig.ana));
    const QByteArray ionsLine = rig.db.value(QStringLiteral("SELECT row_id FROM pozorder WHERE codart='M2'")).toByteArray();
    const QByteArray anasLine = rig.db.value(QStringLiteral("SELECT row_id FROM pozorder WHERE codart='M1'")).toByteArray();
    // Ana logs in in a separate browser and loads a page, so other.csrf holds a token bound to her
    // session.
    Browser other(rig.port);
    QCOMPARE(other.login(QStringLiteral("ana"), QStringLiteral("parola1")).status, 303);
    QCOMPARE(other.get(QStringLiteral("/")).status, 200);
    Browser b(rig.port);
    QCOMPARE(b.login(QStringLiteral("ion"), QStringLiteral("parola2")).status, 303);
    // Loading the day gives b.csrf, the token that replaces %C.
    QCOMPARE(b.get(QStringLiteral("/day/2021-05-13")).status, 200);
    const QString before = rig.stored();

    body.replace("%C", b.csrf).replace("%O", other.csrf).replace("%L", ionsLine).replace("%A", anasLine);
    // Uses post rather than submit, so only the body's own token, or none, is sent.
    const Reply r = b.post(path, body);
    QCOMPARE(r.status, status);
    // Every refusal must come with a visible notice.
    QVERIFY(r.body.contains("role=\"alert\"") || r.body.contains("role=\"status\""));
    QCOMPARE(rig.stored(), before);
    // The session goes on as before.
    QCOMPARE(b.get(QStringLiteral("/day/2021-05-13")).status, 200);
}

void tst_web::figuresEqualTheCore()
{
    WebRig rig(QStringLiteral("web_figures"));
    // An order on an earlier day, outside the week shown.
    rig.db.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret) VALUES ('2021-05-03',%1,'M2','Tocana',8)")
                    .arg(rig.ana));
    Browser b(rig.port);
    QCOMPARE(b.login(QStringLiteral("ana"), QStringLiteral("parola1")).status, 303);
    Reply page = b.get(QStringLiteral("/"));
    // The day marked as current on the week page.
    QCOMPARE(capture(page, QStringLiteral("aria-current=\"date\"[^>]*>.*?\"date\">(.*?)<")), QStringLiteral("13.05.2021"));
    QCOMPARE(capture(page, QStringLiteral("<html lang=\"(\\w+)\"")), QStringLiteral("ro"));

    // Reads the dish's group and index from the most recent page, posts the order, and loads the
    // day page it redirects to. It returns that page's status message, or where it went instead.
    const auto add = [&](const char *codart, const QByteArray &quantity, const QByteArray &remark) -> QString {
        const QString index = capture(page, QStringLiteral("data-codart=\"%1\">.*?name=\"index\" value=\"(\\d+)\"")
                                                .arg(QLatin1String(codart)));
        const QString group = capture(page, QStringLiteral("data-codart=\"%1\">.*?name=\"group\" value=\"(\\d+)\"")
                                                .arg(QLatin1String(codart)));
        const Reply r = b.submit(QStringLiteral("/add"), "day=2021-05-13&group=" + group.toLatin1() + "&index="
                                                             + index.toLatin1() + "&codart=" + codart + "&quantity="
                                                             + quantity + "&remark=" + remark);
        if (r.header("Location") != "/day/2021-05-13")
            return QStringLiteral("went to ") + QString::fromUtf8(r.header("Location"));
        page = b.get(QStringLiteral("/day/2021-05-13"));
        return capture(page, QStringLiteral("<p id=\"message\" role=\"status\">(.*?)(?:<br>|</p>)"));
    };
    // In form encoding '+' is a space, so the remark is stored as "fara sare".
    QCOMPARE(add("M1", "2", "fara+sare"), QStringLiteral("Comanda a fost salvata."));
    QCOMPARE(add("S1", "1", ""), QStringLiteral("Comanda a fost salvata."));
    // A zero quantity is refused with a message on the day page and stores no row.
    QVERIFY(add("M2", "0", "").startsWith(QLatin1String("Cantitate gresita")));
    QCOMPARE(add("B1", "3", ""), QStringLiteral("Comanda a fost salvata."));
    // The id of the soup line, taken from the day page last loaded by add.
    const QString soup = capture(page, QStringLiteral("<tr data-line=\"(\\d+)\"><td>Ciorba"));
    QCOMPARE(b.submit(QStringLiteral("/delete"), "line=" + soup.toLatin1() + "&day=2021-05-13").status, 303);
    page = b.get(QStringLiteral("/day/2021-05-13"));
    QCOMPARE(capture(page, QStringLiteral("role=\"status\">(.*?)<br>")), QStringLiteral("Linia a fost stearsa."));
    // The deleted soup line stays in the table with sters 'D', and quantities come back with three
    // decimals.
    QCOMPARE(rig.stored(), QStringLiteral("%1|2021-05-03|M2|1.000||N;%1|2021-05-13|M1|2.000|fara sare|N;"
                                          "%1|2021-05-13|S1|1.000||D;%1|2021-05-13|B1|3.000||N")
                               .arg(rig.ana));

    // The core on a connection of its own, for the same holder and day.
    OrderConnection own(QStringLiteral("own"), rig.db.settings());
    ordering::Session core(own);
    // The site code matches the vesta1 given to the server's settings.
    core.begin(*ordering::holderByLogin(own, QStringLiteral("ana"), QStringLiteral("parola1")), QStringLiteral("vesta1"));
    core.readLines();
    core.readMonth();
    const ordering::Amounts a = core.dayAmounts();
    // 33 is 2 × 12 for M1 plus 3 × 3 for B1; the deleted soup and the refused M2 do not count.
    QCOMPARE(a.total, 33.0);
    for (const auto &[id, value] : {std::pair{"total", a.total}, {"subsidy", a.subsidy}, {"topay", a.toPay},
                                    {"month", core.monthToPay()}}) {
        // Each amount must appear, with two decimals, in the element with that id.
        QCOMPARE(capture(page, QStringLiteral("id=\"%1\">(.*?)<").arg(QLatin1String(id))), QString::number(value, 'f', 2));
    }
    QStringList lines;
    for (const ordering::Line &line : core.lines())
        lines << QStringLiteral("%1|%2|%3").arg(line.rowId).arg(line.denu).arg(line.cant);
    QStringList shown;
    const QRegularExpression row(QStringLiteral("<tr data-line=\"(\\d+)\"><td>(.*?)</td><td class=\"num\">(.*?)</td>"));
    for (auto it = row.globalMatch(page.text()); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        shown << QStringLiteral("%1|%2|%3").arg(m.captured(1), m.captured(2), m.captured(3));
    }
    // The table rows must match the core's lines in order: row id, name and quantity.
    QCOMPARE(shown, lines);

    // English: the offer's names and the page's language; the amounts stay.
    QCOMPARE(b.submit(QStringLiteral("/language"), "lang=EN").header("Location"), QByteArray("/day/2021-05-13"));
    page = b.get(QStringLiteral("/day/2021-05-13"));
    QCOMPARE(capture(page, QStringLiteral("<html lang=\"(\\w+)\"")), QStringLiteral("en"));
    // In English the dish shows its denu2 name.
    QCOMPARE(capture(page, QStringLiteral("data-codart=\"M1\">.*?<span class=\"name\">(.*?)<")), QStringLiteral("Schnitzel"));
    // The amount to pay must not change with the language.
    QCOMPARE(capture(page, QStringLiteral("id=\"topay\">(.*?)<")), QString::number(a.toPay, 'f', 2));
}

QTEST_GUILESS_MAIN(tst_web)
#include "tst_web.moc"
