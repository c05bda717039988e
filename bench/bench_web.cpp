// The browser front-end at the rush before a cut-off: 500 holders log in to prandix-web and order
// on the scale set while 10 emulated terminals (bench_terminal) order on the same database. The
// ten minutes before a cut-off are compressed into BENCH_WEB_SECONDS (120 by default): the same
// visits (login, the week's first day, another day, one to three dishes, sometimes a line deleted,
// mostly a logout), with the holders' pauses between pages shortened fivefold.
//
// Every holder is a browser of its own: its own connection from an address of its own on the
// loopback network, its own session cookie, each form sent with all its fields as the page gave
// them. Each dish carries a remark unique to it, and what the page said of it is journalled, so
// the table tells afterwards what was lost or doubled, as in the terminal benchmarks.
//
// Before the rush, in a quiet phase, each request type is timed against its bare statements (the
// ordering core's SQL on one connection, no HTTP); after it, a few browsers without pauses show
// the orders per second the server sustains on this machine.
#include "TerminalRun.h"

#include "context/AppError.h"
#include "data/HolderLookup.h"
#include "ordering/OrderSql.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <random>
#include <thread>

namespace {

// One stdout stream serves every report line; the function-local static is built on first use and
// stays for the whole program.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// Wall-clock milliseconds since the epoch. The visits' start times are compared with the value
// run.start returns, and each dish's tap records this as the moment it was sent.
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// --- a browser's HTTP, one keep-alive connection ---------------------------------------------

struct Reply {
    // Stays 0 when the transport fails before a status line arrives, and also when the status line
    // is malformed.
    int status = 0;
    // The raw Location header; pathOf strips any scheme and host before the redirect is followed.
    QByteArray location;
    QString body;
    QString error; // transport failure
    // Milliseconds from building the request to a complete reply or a failure, including any
    // connect, so a reconnect counts against the request that needed it.
    double ms = 0;
};

// One simulated browser: a keep-alive TCP connection bound to its own local address, plus the
// session cookie the server last set. Requests go strictly one after another, each reply read in
// full before the next request is written; each Visit owns one Browser and uses it from a single
// thread.
class Browser {
public:
    // LOCAL is the source address the socket binds before connecting, so the server sees each
    // browser arriving from a different loopback address; PORT is the server's.
    Browser(const QHostAddress &local, quint16 port) : m_local(local), m_port(port) {}

    Reply get(const QByteArray &path) { return send("GET", path, {}); }
    // Encodes the fields as application/x-www-form-urlencoded, in the given order with duplicates
    // kept. For example {user, "a b"} and {password, "x&y"} become user=a%20b&password=x%26y,
    // because toPercentEncoding writes a space as %20.
    Reply post(const QByteArray &path, const QList<std::pair<QString, QString>> &fields)
    {
        QByteArray body;
        for (const auto &[name, value] : fields) {
            if (!body.isEmpty())
                body += '&';
            body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        }
        return send("POST", path, body);
    }

private:
    // Builds the HTTP/1.1 request by hand, opens a connection only when none is live, and fills
    // the Reply. After a transport failure the socket is dropped, so the next request starts on a
    // fresh connection.
    Reply send(const QByteArray &method, const QByteArray &path, const QByteArray &body)
    {
        Reply r;
        QElapsedTimer t;
        t.start();
        QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_port)
            + "\r\nUser-Agent: bench_web\r\nAccept: text/html\r\n";
        // The cookie is sent only once a Set-Cookie has been seen, so the first GET of the login
        // page goes without one.
        if (!m_cookie.isEmpty())
            request += "Cookie: prandix_session=" + m_cookie + "\r\n";
        // A POST carries an Origin equal to the Host, as a browser's same-site form would. It also
        // carries an exact Content-Length, which tells the server where the body ends on the
        // kept-alive connection.
        if (method == "POST")
            request += "Origin: http://127.0.0.1:" + QByteArray::number(m_port)
                + "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n";
        request += "\r\n" + body;
        if (!connect(r) || !exchange(request, r)) {
            m_socket.reset();
            r.ms = double(t.nsecsElapsed()) / 1e6;
            return r;
        }
        r.ms = double(t.nsecsElapsed()) / 1e6;
        return r;
    }

    // Keeps using the socket while it is still connected; otherwise it makes a new one. A
    // connection the server has closed is therefore replaced before the next write.
    bool connect(Reply &r)
    {
        if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
            return true;
        m_socket = std::make_unique<QTcpSocket>();
        // Binding to m_local before connecting is what gives each browser its own source address.
        m_socket->bind(m_local);
        m_socket->connectToHost(QHostAddress::LocalHost, m_port);
        // A connect slower than kTimeoutMs ends up as a transport error in r.error.
        if (!m_socket->waitForConnected(kTimeoutMs)) {
            r.error = QStringLiteral("connect: ") + m_socket->errorString();
            return false;
        }
        return true;
    }

    // Writes the request, then reads until one response is fully framed: by Content-Length, by
    // chunked encoding, by a bodyless 204 or 304, or by the server closing the connection. Headers
    // are parsed once, as soon as the blank line after them arrives.
    bool exchange(const QByteArray &request, Reply &r)
    {
        m_socket->write(request);
        QByteArray data;
        qsizetype headerEnd = -1;
        qsizetype length = -1;
        bool chunked = false;
        bool close = false;
        QElapsedTimer t;
        t.start();
        for (;;) {
            // The assignment inside the condition runs only while the headers are still unseen.
            // Once they are found, headerEnd points at the blank line, and it is moved past that
            // line further down.
            if (headerEnd < 0 && (headerEnd = data.indexOf("\r\n\r\n")) >= 0) {
                // Splits on \n only; the trimmed() below removes the \r left at the end of each
                // line.
                const QList<QByteArray> head = data.left(headerEnd).split('\n');
                // From "HTTP/1.1 303 See Other" the second word gives 303.
                const QList<QByteArray> statusLine = head.value(0).split(' ');
                r.status = statusLine.value(1).toInt();
                for (qsizetype i = 1; i < head.size(); ++i) {
                    const QByteArray line = head.at(i).trimmed();
                    // A line without a colon gives colon = -1, so both the name and the value
                    // become the whole line, and such a line matches none of the header names
                    // below.
                    const qsizetype colon = line.indexOf(':');
                    const QByteArray name = line.left(colon).trimmed().toLower();
                    const QByteArray value = line.mid(colon + 1).trimmed();
                    if (name == "content-length")
                        length = value.toLongLong();
                    else if (name == "transfer-encoding" && value.toLower().contains("chunked"))
                        chunked = true;
                    else if (name == "connection" && value.toLower() == "close")
                        close = true;
                    else if (name == "location")
                        r.location = value;
                    else if (name == "set-cookie" && value.startsWith("prandix_session=")) {
                        // 16 is the length of "prandix_session="; the cookie value runs to the
                        // first ';' or to the end, so "prandix_session=abc; Path=/" gives "abc". A
                        // later Set-Cookie replaces the stored value, so the session the server
                        // hands out after login takes over from the one before it.
                        const QByteArray cookie = value.mid(16, value.indexOf(';') < 0 ? -1 : value.indexOf(';') - 16);
                        m_cookie = cookie;
                    }
                }
                // Skips the four bytes of the blank line, so headerEnd now indexes the first body
                // byte.
                headerEnd += 4;
            }
            if (headerEnd >= 0) {
                // Copied again after every read, because the body can arrive in pieces.
                const QByteArray rest = data.mid(headerEnd);
                // Any bytes beyond Content-Length are dropped together with data when the loop
                // ends.
                if (length >= 0 && rest.size() >= length) {
                    r.body = QString::fromUtf8(rest.left(length));
                    break;
                }
                // The whole chunked body is decoded again each time more data arrives; dechunk
                // returns false until the final zero-size chunk and its ending are present.
                if (chunked) {
                    QByteArray body;
                    if (dechunk(rest, body)) {
                        r.body = QString::fromUtf8(body);
                        break;
                    }
                }
                // These statuses carry no body, so the headers alone complete the response.
                if (length < 0 && !chunked && (r.status == 204 || r.status == 304)) {
                    break;
                }
            }
            // The 30 s budget covers the whole read, not each single wait, so a server that
            // trickles bytes still runs into the timeout.
            const qint64 left = kTimeoutMs - t.elapsed();
            if (left <= 0 || !m_socket->waitForReadyRead(int(left))) {
                // Without Content-Length or chunking, the body ends when the server closes the
                // connection. That case counts as a complete reply, and the closed socket is
                // dropped.
                if (m_socket->state() != QAbstractSocket::ConnectedState && headerEnd >= 0 && length < 0 && !chunked) {
                    r.body = QString::fromUtf8(data.mid(headerEnd));
                    m_socket.reset();
                    return true;
                }
                // Any other stall, or a close before the response is framed, is a transport
                // failure.
                r.error = QStringLiteral("read: ") + m_socket->errorString();
                return false;
            }
            data += m_socket->readAll();
        }
        // Honours Connection: close by discarding the socket; connect() opens a new one for the
        // next request.
        if (close)
            m_socket.reset();
        return true;
    }

    // Decodes a chunked body, returning false while any part is still missing so that the caller
    // reads more. Each chunk is a hex size line (anything after ';' is ignored), CRLF, that many
    // bytes, then CRLF. For example "5\r\nhello\r\n0\r\n\r\n" yields "hello".
    static bool dechunk(const QByteArray &data, QByteArray &body)
    {
        qsizetype at = 0;
        for (;;) {
            const qsizetype eol = data.indexOf("\r\n", at);
            if (eol < 0)
                return false;
            bool ok = false;
            // The size is read in base 16, so "1a" means 26 bytes. A size line that is not hex
            // makes the decode fail for now, and the caller keeps reading until its timeout.
            const qsizetype size = data.mid(at, eol - at).split(';').first().trimmed().toLongLong(&ok, 16);
            if (!ok)
                return false;
            // The zero-size chunk ends the body once an empty line has arrived at or after its
            // CRLF, or once the data reaches four bytes past the start of that CRLF. Trailer lines
            // are not added to the body.
            if (size == 0)
                return data.indexOf("\r\n\r\n", eol) >= 0 || data.size() >= eol + 4;
            // A chunk is taken only when its bytes and its closing CRLF have all arrived.
            if (data.size() < eol + 2 + size + 2)
                return false;
            body += data.mid(eol + 2, size);
            at = eol + 2 + size + 2;
        }
    }

    // Limits both the connect and the whole read of one reply.
    static constexpr int kTimeoutMs = 30000;
    QHostAddress m_local;
    quint16 m_port;
    // Null before the first request and after any drop; connect() creates the socket on demand.
    std::unique_ptr<QTcpSocket> m_socket;
    // Empty until the server sets a session cookie.
    QByteArray m_cookie;
};

// --- what a page holds ----------------------------------------------------------------------

QString unescape(QString s)
{
    // Undoes the five escapes a page uses in text and attribute values. &amp; comes last so that
    // "&amp;lt;" turns into "&lt;" and not into "<".
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&#39;"), QLatin1String("'"));
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

// Reads name="value" pairs from the inside of a tag, lowercasing the names and unescaping the
// values. Only double-quoted values are matched, so unquoted or single-quoted attributes are
// missing from the result. A repeated name keeps its last value.
QHash<QString, QString> attributes(const QString &tag)
{
    static const QRegularExpression attr(QStringLiteral(R"re(([a-zA-Z_:][-a-zA-Z0-9_:.]*)\s*=\s*"([^"]*)")re"));
    QHash<QString, QString> a;
    for (auto it = attr.globalMatch(tag); it.hasNext();) {
        const auto m = it.next();
        a.insert(m.captured(1).toLower(), unescape(m.captured(2)));
    }
    return a;
}

// A form as a browser would send it: the form tag's own attributes, such as action, and its named
// inputs in page order.
struct Form {
    QHash<QString, QString> attrs;
    QList<std::pair<QString, QString>> fields; // inputs as the page gave them
};

// Lists every form on the page with its named inputs. The lazy match stops at the first </form>,
// so forms are read as not nested. Only <input> elements are collected, and an input without a
// value attribute is sent with an empty value.
QList<Form> forms(const QString &html)
{
    static const QRegularExpression formRe(QStringLiteral(R"re(<form\b([^>]*)>(.*?)</form>)re"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression inputRe(QStringLiteral(R"re(<input\b([^>]*)>)re"));
    QList<Form> list;
    for (auto it = formRe.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        Form f;
        f.attrs = attributes(m.captured(1));
        // Inputs are searched only between a form's own tags, so each small form keeps its own
        // hidden fields.
        for (auto in = inputRe.globalMatch(m.captured(2)); in.hasNext();) {
            const QHash<QString, QString> a = attributes(in.next().captured(1));
            if (a.contains(QStringLiteral("name")))
                f.fields.append({a.value(QStringLiteral("name")), a.value(QStringLiteral("value"))});
        }
        list.append(f);
    }
    return list;
}

// The path of a redirect (the server may name itself in it).
QByteArray pathOf(const QByteArray &location)
{
    const qsizetype scheme = location.indexOf("://");
    if (scheme < 0)
        return location;
    const qsizetype slash = location.indexOf('/', scheme + 3);
    return slash < 0 ? QByteArray("/") : location.mid(slash);
}

// Ids of the order lines on a page, read from data-line attributes inside <tr> tags. Comparing the
// set before and after an add reveals the line that the add created.
QSet<int> lineIds(const QString &html)
{
    static const QRegularExpression re(QStringLiteral(R"re(<tr\b[^>]*data-line="(\d+)")re"));
    QSet<int> ids;
    for (auto it = re.globalMatch(html); it.hasNext();)
        ids.insert(it.next().captured(1).toInt());
    return ids;
}

// The unescaped inner text of the paragraph with id="message", or an empty string when the page
// has none. Any inner tags are kept as they are.
QString message(const QString &html)
{
    static const QRegularExpression re(QStringLiteral(R"re(<p\b[^>]*id="message"[^>]*>(.*?)</p>)re"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(html);
    return m.hasMatch() ? unescape(m.captured(1)) : QString();
}

// ACK, NOT (not saved), UNK (the server broke off: look at the list), REF (the day closed), ERR.
QString outcome(const QString &text)
{
    // The order of the tests matters. A not-saved or not-deleted message is REF when it also
    // mentions the closed day, and NOT otherwise; each check accepts either wording.
    if (text.contains(QLatin1String("NU a fost salvat")) || text.contains(QLatin1String("NOT saved"))
        || text.contains(QLatin1String("NU a fost sters")) || text.contains(QLatin1String("NOT deleted")))
        return text.contains(QLatin1String("inchisa")) || text.contains(QLatin1String("closed for orders"))
            ? QStringLiteral("REF")
            : QStringLiteral("NOT");
    if (text.contains(QLatin1String("intrerupt")) || text.contains(QLatin1String("connection to the server broke")))
        return QStringLiteral("UNK");
    if (text.contains(QLatin1String("Cantitate gresita")) || text.contains(QLatin1String("Wrong quantity")))
        return QStringLiteral("ERR");
    // Anything unmatched counts as ACK, including an empty message, so a page after a change that
    // shows no message is taken as acknowledged.
    return QStringLiteral("ACK");
}

// --- the visits -------------------------------------------------------------------------------

struct HolderLogin {
    // The card's row_id; it also appears in each dish tag.
    int id = 0;
    QString user;
    QString password;
};

// State that every visit thread writes. Times, taps, deletes and faults are guarded by the mutex,
// while the two counters are atomics that are bumped without it. main copies and clears these
// fields between phases, when no visit is running.
struct Shared {
    quint16 port = 0;
    QString run;
    // The run's order day; each visit picks one of the four days after it.
    QDate week;
    QMutex mutex;
    QHash<QString, QList<double>> times; // by request type
    QList<bench::Tap> taps;              // dishes: tag, outcome, when, how long
    QStringList deletes;                 // "tag outcome" of each deleted line
    QStringList faults;                  // the first few unexpected answers
    // Dishes the page acknowledged (ACK) in the current phase.
    std::atomic<int> adds{0};
    // Counts every fault, including those beyond the 20 kept as text.
    std::atomic<int> errors{0};

    // Appends one latency under its request type; failed requests are timed too.
    void time(const QString &type, const Reply &r)
    {
        QMutexLocker lock(&mutex);
        times[type].append(r.ms);
    }
    void fault(const QString &text)
    {
        // Every fault is counted, but only the first 20 texts are kept, so a flood of failures
        // cannot grow the list without bound.
        ++errors;
        QMutexLocker lock(&mutex);
        if (faults.size() < 20)
            faults.append(text);
    }
};

// One holder's visit; PAUSE gives the pause before each page (0: none). TAG names the dishes.
class Visit {
public:
    Visit(Shared &shared, const HolderLogin &holder, int browser, quint64 seed, const QString &tagPrefix,
          std::function<int(std::mt19937_64 &)> pause)
        : m_s(shared), m_h(holder), m_rng(seed), m_tagPrefix(tagPrefix), m_pause(std::move(pause)),
          m_browser(QHostAddress(QStringLiteral("127.1.%1.%2").arg(browser / 200).arg(2 + browser % 200)), shared.port)
    {
    }

    // Walks through the login page, the login post, the page it redirects to, one chosen day,
    // WANTED adds, optionally one delete of a line it added, and optionally the logout. Each step
    // reads its forms from the page the previous step left in m_page, and the first failed step
    // ends the visit.
    void run(int wanted, bool mayDelete, bool logout)
    {
        if (!page(QStringLiteral("login page"), "/login"))
            return;
        const Form *form = formTo(QStringLiteral("/login"));
        if (!form) {
            m_s.fault(QStringLiteral("no login form"));
            return;
        }
        QList<std::pair<QString, QString>> fields;
        for (const auto &[name, value] : form->fields)
            fields.append({name, name == QLatin1String("user") ? m_h.user : name == QLatin1String("password") ? m_h.password : value});
        think();
        const Reply login = m_browser.post("/login", fields);
        // A successful login answers 303. Anything else, including a 200 error page, is a fault
        // and ends the visit.
        if (!request(QStringLiteral("login"), login, 303))
            return;
        // The redirect target is fetched and timed as a first view; without a Location header the
        // site root is used.
        if (!page(QStringLiteral("day page, first view"), login.location.isEmpty() ? QByteArray("/") : login.location))
            return;
        think();
        // Another day of the week than the terminals' (they order for its Monday).
        const QDate day = m_s.week.addDays(1 + int(m_rng() % 4));
        if (!page(QStringLiteral("day page, first view"), "/day/" + day.toString(Qt::ISODate).toLatin1()))
            return;
        QList<std::pair<int, QString>> added; // line, tag
        // Each add reloads m_page from its redirect, so the next add chooses from the refreshed
        // page.
        for (int i = 0; i < wanted; ++i) {
            think();
            add(day, added);
        }
        // Only a line this visit saw appear can be deleted, so a visit whose adds all failed
        // deletes nothing.
        if (mayDelete && !added.isEmpty()) {
            think();
            remove(day, added.at(int(m_rng() % quint64(added.size()))));
        }
        if (logout) {
            think();
            // The logout form is looked up on the last page loaded. If that page has no such form,
            // the logout is skipped without a fault.
            const Form *f = formTo(QStringLiteral("/logout"));
            if (f)
                request(QStringLiteral("logout"), m_browser.post("/logout", f->fields), 303);
        }
    }

private:
    void think()
    {
        // Each draw advances m_rng, so changing a pause function also shifts every later choice of
        // days, dishes and lines.
        const int ms = m_pause(m_rng);
        if (ms > 0)
            QThread::msleep(ulong(ms));
    }

    // Times the reply under TYPE, then checks it. A transport error, or a status other than
    // STATUS, becomes a fault that names the holder and gives the error or the first 200
    // characters of the body.
    bool request(const QString &type, const Reply &r, int status)
    {
        m_s.time(type, r);
        if (!r.error.isEmpty() || r.status != status) {
            m_s.fault(QStringLiteral("%1 (%2): %3 %4").arg(type, m_h.user).arg(r.status).arg(r.error.isEmpty() ? r.body.left(200) : r.error));
            return false;
        }
        return true;
    }

    // Follows a path or an absolute Location and expects 200; the reply then becomes the current
    // page and its forms replace the old ones. On failure the previous page and forms stay in
    // place.
    bool page(const QString &type, const QByteArray &path)
    {
        const Reply r = m_browser.get(pathOf(path));
        if (!request(type, r, 200))
            return false;
        m_page = r.body;
        m_forms = forms(m_page);
        return true;
    }

    // Returns a pointer into m_forms, which stays valid only until the next page() call replaces
    // that list.
    const Form *formTo(const QString &action) const
    {
        for (const Form &f : m_forms) {
            if (f.attrs.value(QStringLiteral("action")) == action)
                return &f;
        }
        return nullptr;
    }

    // A dish of the day menus, with quantity 1 and the tag as its remark.
    void add(const QDate &day, QList<std::pair<int, QString>> &added)
    {
        // A form counts as a dish when it posts to /add and has a group input whose value is 1 to
        // 5; other /add forms are ignored.
        QList<const Form *> dishes;
        for (const Form &f : m_forms) {
            if (f.attrs.value(QStringLiteral("action")) != QLatin1String("/add"))
                continue;
            for (const auto &[name, value] : f.fields) {
                if (name == QLatin1String("group") && value.toInt() >= 1 && value.toInt() <= 5)
                    dishes.append(&f);
            }
        }
        if (dishes.isEmpty()) {
            m_s.fault(QStringLiteral("no dish of the day menus on the page of %1 for %2").arg(day.toString(Qt::ISODate), m_h.user));
            return;
        }
        // The dish is chosen with the visit's own generator, so the same seed chooses the same
        // dishes from the same pages.
        const Form &form = *dishes.at(int(m_rng() % quint64(dishes.size())));
        // Prefix, holder id, a dash, then the visit's running count. With prefix "L7-TW", holder
        // 42 and the second dish, this gives "L7-TW42-2".
        const QString tag = QStringLiteral("%1%2-%3").arg(m_tagPrefix).arg(m_h.id).arg(++m_count);
        QList<std::pair<QString, QString>> fields;
        // Every input of the form is sent in page order; only quantity and remark are overwritten.
        for (const auto &[name, value] : form.fields) {
            if (name == QLatin1String("quantity"))
                fields.append({name, QStringLiteral("1")});
            else if (name == QLatin1String("remark"))
                fields.append({name, tag});
            else
                fields.append({name, value});
        }
        // The lines shown before the add, kept so the new line can be found after the redirect.
        const QSet<int> before = lineIds(m_page);
        // Taken just before the post, so the journal records when the dish was sent.
        const qint64 at = nowMs();
        const Reply r = m_browser.post("/add", fields);
        m_s.time(QStringLiteral("add"), r);
        QString told = QStringLiteral("ERR");
        // Only a 303 whose target page then loads counts as an answer, and the message on that
        // page decides the outcome. A failed post or a failed follow-up page leaves the outcome at
        // ERR.
        if (r.error.isEmpty() && r.status == 303 && page(QStringLiteral("day page, after a change"), r.location)) {
            told = outcome(message(m_page));
            const QSet<int> now = lineIds(m_page);
            // Line ids on the new page that were not on the old one.
            const QList<int> fresh = QSet<int>(now).subtract(before).values();
            // The line is remembered for a delete only when the page acknowledged the dish and
            // showed exactly one new line. An ACK with zero or several new lines is a fault, and
            // that dish cannot be deleted.
            if (told == QLatin1String("ACK") && fresh.size() == 1)
                added.append({fresh.first(), tag});
            else if (told == QLatin1String("ACK"))
                m_s.fault(QStringLiteral("%1: saved, %2 new lines shown").arg(tag).arg(fresh.size()));
            if (told != QLatin1String("ACK"))
                m_s.fault(QStringLiteral("%1: %2").arg(tag, message(m_page).left(200)));
        } else {
            m_s.fault(QStringLiteral("%1: %2 %3").arg(tag).arg(r.status).arg(r.error.isEmpty() ? r.body.left(200) : r.error));
        }
        // Counted only on ACK, so the rush and saturation rates count confirmed dishes only.
        if (told == QLatin1String("ACK"))
            ++m_s.adds;
        QMutexLocker lock(&m_s.mutex);
        // Every attempt is journalled with its tag, outcome, send time and post latency, whatever
        // the outcome. This lets the comparison with the table spot a dish that was stored despite
        // an ERR or NOT answer.
        m_s.taps.append({tag, told, at, r.ms, 0});
    }

    // Deletes a remembered line by posting the /delete form whose line input equals its id, with
    // all that form's fields as given. If several forms match, the last one found is used.
    void remove(const QDate &day, const std::pair<int, QString> &line)
    {
        const QString id = QString::number(line.first);
        const Form *form = nullptr;
        for (const Form &f : m_forms) {
            if (f.attrs.value(QStringLiteral("action")) != QLatin1String("/delete"))
                continue;
            for (const auto &[name, value] : f.fields) {
                if (name == QLatin1String("line") && value == id)
                    form = &f;
            }
        }
        if (!form) {
            m_s.fault(QStringLiteral("%1: no delete form for line %2 on %3").arg(line.second, id, day.toString(Qt::ISODate)));
            return;
        }
        const Reply r = m_browser.post("/delete", form->fields);
        m_s.time(QStringLiteral("delete"), r);
        QString told = QStringLiteral("ERR");
        if (r.error.isEmpty() && r.status == 303 && page(QStringLiteral("day page, after a change"), r.location)) {
            told = outcome(message(m_page));
            // The page acknowledged the delete yet still lists the line; this is recorded as a
            // fault, while the delete still counts as ACK.
            if (told == QLatin1String("ACK") && lineIds(m_page).contains(line.first))
                m_s.fault(QStringLiteral("%1: deleted, still shown").arg(line.second));
        }
        if (told != QLatin1String("ACK"))
            m_s.fault(QStringLiteral("delete %1: %2 %3").arg(line.second).arg(r.status).arg(message(m_page).left(200)));
        QMutexLocker lock(&m_s.mutex);
        // Journalled as "tag outcome"; main splits this on the space, so it relies on the tag
        // holding no space.
        m_s.deletes.append(line.second + QLatin1Char(' ') + told);
    }

    // Held by reference, so the Shared must outlive the visit.
    Shared &m_s;
    HolderLogin m_h;
    std::mt19937_64 m_rng;
    QString m_tagPrefix;
    std::function<int(std::mt19937_64 &)> m_pause;
    Browser m_browser;
    // The last page loaded; add and remove compare their results against it.
    QString m_page;
    QList<Form> m_forms;
    // Numbers this visit's dishes from 1. Tags are therefore unique only per prefix, holder and
    // visit, which is why the saturation phase puts the visit number into the prefix.
    int m_count = 0;
};

// --- the server and the bare statements ---------------------------------------------------------

int freePort()
{
    // The system picks a free loopback port while the probe server listens, and its number is
    // returned after the probe closes. If listening fails, 0 is returned.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// prandix-web on the benchmark database, with the settings file it reads.
class WebServer {
public:
    // Writes an INI settings file into the given folder, starts the server executable with
    // --config pointing at it, and polls the port for up to 30 s. up() turns true only after a TCP
    // connect succeeds, and polling stops early if the process exits.
    explicit WebServer(const QString &folder)
    {
        m_port = freePort();
        const QString config = folder + QStringLiteral("/web.ini");
        {
            // The QSettings object is scoped so that its destructor writes the file before the
            // permissions change and the server starts.
            const DbSettings db = bench::database();
            QSettings ini(config, QSettings::IniFormat);
            ini.setValue(QStringLiteral("orderdb/host"), db.host);
            ini.setValue(QStringLiteral("orderdb/port"), db.port);
            ini.setValue(QStringLiteral("orderdb/database"), db.database);
            ini.setValue(QStringLiteral("orderdb/user"), db.user);
            ini.setValue(QStringLiteral("orderdb/password"), db.password);
            ini.setValue(QStringLiteral("site/code"), QStringLiteral("vesta1"));
            ini.setValue(QStringLiteral("paths/workdir"), folder);
            ini.setValue(QStringLiteral("web/listen"), QStringLiteral("127.0.0.1"));
            ini.setValue(QStringLiteral("web/port"), m_port);
        }
        // Owner read and write only, since the file holds the database password.
        QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The server's output goes to files in the journal folder; main points to the .err file
        // when startup fails.
        m_process.setStandardOutputFile(folder + QStringLiteral("/prandix-web.out"));
        m_process.setStandardErrorFile(folder + QStringLiteral("/prandix-web.err"));
        m_process.start(QStringLiteral(PRANDIX_WEB_EXE), {QStringLiteral("--config"), config});
        const qint64 until = nowMs() + 30000;
        while (nowMs() < until && m_process.state() != QProcess::NotRunning) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, quint16(m_port));
            // Each try waits up to 500 ms for the connect, then sleeps 100 ms before the next one.
            if (probe.waitForConnected(500)) {
                m_up = true;
                return;
            }
            QThread::msleep(100);
        }
    }
    ~WebServer()
    {
        // Asks the server to stop, kills it if it has not ended within 10 s, then waits up to 3 s
        // more.
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }
    bool up() const { return m_up; }
    quint16 port() const { return quint16(m_port); }
    // Printed in the header line so the process can be found while the benchmark runs.
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    int m_port = 0;
    bool m_up = false;
};

// The statements the ordering core runs for each request type, on one connection of their own.
QHash<QString, QList<double>> bareStatements(const QList<HolderLogin> &logins, const QDate &week, const QString &tagPrefix)
{
    // For each given holder, times the statements behind each request type on one dedicated
    // connection, without HTTP. The keys are the same type names the web timings use, so main can
    // pair the medians; login page and logout have no bare counterpart.
    OrderConnection db(QStringLiteral("bench.bare"), bench::database());
    QHash<QString, QList<double>> times;
    QElapsedTimer t;
    // One timer is reused and restarted on each call, so only the work inside is measured.
    const auto timed = [&](const QString &type, const std::function<void()> &work) {
        t.start();
        work();
        times[type].append(double(t.nsecsElapsed()) / 1e6);
    };
    // The two reads that every page showing a day runs again: by holder and day, and by holder,
    // month and year.
    const auto linesAndMonth = [&](int holder, const QDate &day) {
        db.select(sql::MyQuery7, {{"data", day}, {"ridadr", holder}});
        db.select(sql::q10, {{"rr", holder}, {"mm", day.month()}, {"yy", day.year()}});
    };
    for (int n = 0; n < logins.size(); ++n) {
        const HolderLogin &h = logins.at(n);
        // The same kind of day as the visits, chosen deterministically: holder n uses week + 1 + n
        // % 4.
        const QDate day = week.addDays(1 + n % 4);
        timed(QStringLiteral("login"), [&] {
            holders::byLogin(db, h.user, h.password);
            db.select(sql::MyQuery8);
        });
        timed(QStringLiteral("day page, first view"), [&] {
            for (const QString *q : {&sql::MyQuery1, &sql::MyQuery2, &sql::MyQuery3, &sql::MyQuery4, &sql::MyQuery5, &sql::MyQuery6})
                db.select(*q, {{"data", day}, {"l", QStringLiteral("RO")}});
            for (const QString *q : {&sql::mveg, &sql::msal, &sql::mporc, &sql::mpui, &sql::mpeste})
                db.select(*q, {{"l", QStringLiteral("RO")}});
            linesAndMonth(h.id, day);
        });
        // Read outside the timing. Its first row supplies the article code, price and name from
        // columns 0, 1 and 2, so the query must return at least one row.
        const Rows dish = db.select(sql::MyQuery2, {{"data", day}, {"l", QStringLiteral("RO")}});
        qint64 line = 0;
        timed(QStringLiteral("add"), [&] {
            db.exec(sql::insertWithQuantity, {{"data", day}, {"ridadr", h.id}, {"codart", dish.first().value(0)},
                                              {"denu", dish.first().value(2)}, {"gest", 2}, {"pret", dish.first().value(1)},
                                              {"cant", 1}, {"remark", tagPrefix + QString::number(n)},
                                              {"known", week.addDays(-1)}});
            // The new line's id feeds the timed delete below, so the add has to run first.
            line = db.lastInsertId();
            linesAndMonth(h.id, day);
        });
        timed(QStringLiteral("day page, after a change"), [&] { linesAndMonth(h.id, day); });
        timed(QStringLiteral("delete"), [&] {
            db.exec(sql::deleteLine, {{"rid", line}, {"known", week.addDays(-1)}});
            linesAndMonth(h.id, day);
        });
    }
    // Removes this pass's lines by remark prefix, so they do not show up in the later comparison
    // with the table.
    db.exec(QStringLiteral("DELETE FROM pozorder WHERE remark LIKE :p"), {{"p", tagPrefix + QLatin1Char('%')}});
    return times;
}

// The order in which request types are reported; these names must match the keys used by Visit and
// bareStatements.
const QStringList kTypes = {QStringLiteral("login page"), QStringLiteral("login"), QStringLiteral("day page, first view"),
                            QStringLiteral("day page, after a change"), QStringLiteral("add"), QStringLiteral("delete"),
                            QStringLiteral("logout")};

// Runs VISITS (start time ms, work) on THREADS threads, each visit not before its time; the
// coordinator's events (the terminals' output) run meanwhile. LATEMS: the latest start.
void runVisits(QList<std::pair<qint64, std::function<void()>>> visits, int threads, qint64 &lateMs)
{
    // Sorted by start time, so threads take visits in the order they fall due. A shared atomic
    // index hands out each visit once.
    std::sort(visits.begin(), visits.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::atomic<int> next{0};
    std::atomic<int> ended{0};
    std::atomic<qint64> late{0};
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i)
        pool.emplace_back([&] {
            // next++ returns the old value, so each index is claimed by exactly one thread.
            for (int k; (k = next++) < visits.size();) {
                // A visit whose time has passed starts at once, and its delay raises the maximum
                // lateness if larger. When every thread is busy with long visits, later visits
                // start late, and late reports how late.
                const qint64 wait = visits.at(k).first - nowMs();
                if (wait > 0)
                    QThread::msleep(ulong(wait));
                else if (-wait > late)
                    late = -wait;
                visits.at(k).second();
            }
            ++ended;
        });
    // The calling thread keeps calling pump(200) until every worker has finished; the join below
    // then only reaps the threads.
    while (ended < threads)
        bench::TerminalRun::pump(200);
    for (auto &th : pool)
        th.join();
    // The largest start delay in ms over all visits; 0 when every visit began on time.
    lateMs = late;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The rush defaults to 120 s and the saturation phase to 30 s; a set but non-numeric value
    // reads as 0.
    const qint64 seconds = qEnvironmentVariableIsSet("BENCH_WEB_SECONDS") ? qEnvironmentVariableIntValue("BENCH_WEB_SECONDS") : 120;
    const qint64 saturation = qEnvironmentVariableIsSet("BENCH_WEB_SATURATION_SECONDS")
        ? qEnvironmentVariableIntValue("BENCH_WEB_SATURATION_SECONDS")
        : 30;
    const quint64 seed = bench::TerminalRun::seedFromEnvironment();
    // The seed is printed first so that a run can be repeated with the same choices.
    out() << "seed " << seed << Qt::endl;

    bench::TerminalRun run(QStringLiteral("web"));
    run.prepare();
    // Started after prepare(); the server's settings and output files go into the run's journal
    // folder.
    WebServer server(run.journalFolder());
    if (!server.up()) {
        out() << "prandix-web did not start: see " << run.journalFolder() << "/prandix-web.err" << Qt::endl;
        return 1;
    }
    Shared shared;
    shared.port = server.port();
    shared.run = run.runId();
    shared.week = run.orderDay();

    // The holders who choose quantities: their dishes carry a remark, which tells each one apart.
    QList<HolderLogin> holders;
    // Up to 500 holders in row_id order whose cards have cardmcant D, sters N and a login name.
    // The quiet phase indexes the first 40 of them, so it needs at least 40.
    for (const QSqlRecord &r : run.admin().select(
             QStringLiteral("SELECT row_id,snume,spass FROM cards WHERE cardmcant='D' AND sters='N' AND snume IS NOT NULL "
                            "ORDER BY row_id LIMIT 500")))
        holders.append({r.value(0).toInt(), r.value(1).toString(), r.value(2).toString()});
    out() << holders.size() << " holders who choose quantities log in on the web; prandix-web pid " << server.pid()
          << ", port " << server.port() << Qt::endl;

    // 1. Quiet: each request type one browser at a time, then the same work as bare statements.
    const QString quietTag = QStringLiteral("L%1-Q").arg(run.runId());
    {
        const int visits = 40;
        for (int n = 0; n < visits; ++n) {
            // Forty visits, one after another and without pauses, each adding two dishes, deleting
            // one and logging out, so every request type is timed without contention.
            Visit v(shared, holders.at(n), n, seed + quint64(n), quietTag, [](std::mt19937_64 &) { return 0; });
            v.run(2, true, true);
        }
    }
    const QHash<QString, QList<double>> quiet = shared.times;
    const int quietErrors = shared.errors;
    // The same 40 holders on the bare connection, with a tag suffix of their own, so both sets of
    // lines fall under the quiet tag prefix.
    const QHash<QString, QList<double>> bare = bareStatements(holders.mid(0, 40), shared.week, quietTag + QStringLiteral("S"));
    // Clears the quiet phase's web lines by prefix, so the comparison at the end sees only rush
    // and saturation dishes.
    run.admin().exec(QStringLiteral("DELETE FROM pozorder WHERE remark LIKE :p"), {{"p", quietTag + QLatin1Char('%')}});
    {
        // Resets the shared results under the mutex; no visit runs at this point.
        QMutexLocker lock(&shared.mutex);
        shared.times.clear();
        shared.taps.clear();
        shared.deletes.clear();
        shared.faults.clear();
        shared.errors = 0;
        shared.adds = 0;
    }
    out() << "quiet phase: request types one browser at a time against the same statements on one connection"
          << (quietErrors ? QStringLiteral(" (%1 faults)").arg(quietErrors) : QString()) << Qt::endl;
    // The quiet goal needs no fault and each type's web median at most three times its bare
    // median. For example, 6.0 ms against 2.5 ms gives 2.40x and passes; a zero bare median gives
    // a ratio of 0, which also passes.
    bool ratioMet = quietErrors == 0;
    for (const QString &type : kTypes) {
        const bench::Stats r = bench::stats(quiet.value(type));
        // Types with no bare statements are reported by count only and do not affect the goal.
        if (!bare.contains(type)) {
            bench::report(QStringLiteral("  ") + type, r, QStringLiteral("%1 requests").arg(quiet.value(type).size()));
            continue;
        }
        const bench::Stats s = bench::stats(bare.value(type));
        const double ratio = s.median > 0 ? r.median / s.median : 0;
        ratioMet = ratioMet && ratio <= 3;
        bench::report(QStringLiteral("  ") + type, r,
                      QStringLiteral("statements median %1 ms p95 %2 ms: %3x")
                          .arg(s.median, 0, 'f', 3)
                          .arg(s.p95, 0, 'f', 3)
                          .arg(ratio, 0, 'f', 2));
    }

    // 2. The rush: 500 visits spread over the run, the terminals ordering meanwhile.
    bench::TerminalPlan plan;
    plan.seconds = seconds;
    plan.listsEverySeconds = 0;
    plan.seed = seed;
    // The terminal run's start time, on the same millisecond clock as nowMs; every visit's start
    // time is an offset from it.
    const qint64 startAt = run.start(plan);
    const QString rushTag = QStringLiteral("L%1-TW").arg(run.runId());
    QList<std::pair<qint64, std::function<void()>>> visits;
    std::mt19937_64 rng(seed);
    // The visits begin over the run but its last 25 s, which they need to end (pauses of 0.4 to 2.4 s:
    // a holder's 2 to 12 s, fivefold shorter).
    const qint64 spread = std::max<qint64>(1000, seconds * 1000 - 25000);
    for (int n = 0; n < holders.size(); ++n) {
        // Start time, dish count (1 to 3), delete (3 in 10) and logout (7 in 10) are drawn in this
        // order from one generator seeded with the run seed, so the same seed gives the same plan.
        const qint64 at = startAt + qint64(rng() % quint64(spread));
        const int wanted = 1 + int(rng() % 3);
        const bool del = rng() % 10 < 3;
        const bool logout = rng() % 10 < 7;
        const HolderLogin h = holders.at(n);
        // Each holder gets a seed of its own, so each visit draws its own days, dishes and pauses.
        const quint64 visitSeed = seed * 7919 + quint64(n);
        // The holder, tags and flags are captured as copies; only shared is captured by reference,
        // and it outlives runVisits.
        visits.append({at, [&shared, h, n, visitSeed, rushTag, wanted, del, logout] {
                           Visit v(shared, h, n, visitSeed, rushTag,
                                   [](std::mt19937_64 &r) { return 400 + int(r() % 2001); });
                           v.run(wanted, del, logout);
                       }});
    }
    qint64 late = 0;
    const qint64 rushStart = nowMs();
    // Each visit spends most of its time pausing, so many must be in progress at once. Too few
    // threads would show up as a large late value.
    runVisits(visits, 150, late);
    const qint64 rushEnd = nowMs();
    // Waits for the terminals until one minute past the run's planned end; terminals not done by
    // then are listed in e.stuck.
    const bench::Ending e = run.end(startAt + seconds * 1000 + 60000);
    // The rush results are copied before the saturation phase clears them.
    const QHash<QString, QList<double>> rush = shared.times;
    const QList<bench::Tap> webTaps = shared.taps;
    const QStringList webDeletes = shared.deletes;
    const QStringList rushFaults = shared.faults;
    const int rushErrors = shared.errors;
    const int rushAdds = shared.adds;

    // 3. Saturation: browsers without pauses, one after another, for a while after the rush.
    {
        // Taps are not cleared here, so allWebTaps below holds the rush's and the saturation's
        // dishes together for the comparison.
        QMutexLocker lock(&shared.mutex);
        shared.times.clear();
        shared.faults.clear();
        shared.errors = 0;
        shared.adds = 0;
    }
    const QString satTag = QStringLiteral("L%1-TX").arg(run.runId());
    const int satThreads = 8;
    // Each thread runs whole visits until this deadline passes. A visit already under way is
    // finished, so the phase can run past the deadline; satSeconds measures the real time.
    const qint64 satEnd = nowMs() + saturation * 1000;
    std::atomic<int> satVisits{0};
    std::vector<std::thread> sat;
    for (int i = 0; i < satThreads; ++i)
        sat.emplace_back([&, i] {
            // Thread i takes visit numbers i, i+8, i+16 and so on. Visit n uses holder n modulo
            // the holder count and browser address 400+i, so each thread keeps one source address.
            for (int n = i; nowMs() < satEnd; n += satThreads) {
                // A holder comes back once the visits pass the holders: the visit's number keeps its tags apart.
                Visit v(shared, holders.at(n % holders.size()), 400 + i, seed + 1000003 + quint64(n),
                        satTag + QString::number(n) + QLatin1Char('-'),
                        [](std::mt19937_64 &) { return 0; });
                // Three adds, no delete, then a logout, so each visit closes its session.
                v.run(3, false, true);
                ++satVisits;
            }
        });
    const qint64 satStart = nowMs();
    for (auto &th : sat)
        th.join();
    // The sustained rate printed below is the number of acknowledged dishes divided by this.
    const double satSeconds = double(nowMs() - satStart) / 1000.0;
    const QHash<QString, QList<double>> satTimes = shared.times;
    const QList<bench::Tap> allWebTaps = shared.taps;
    const int satAdds = shared.adds;
    const int satErrors = shared.errors;

    // Journals against the table: the terminals', the rush's and the saturation's dishes together.
    QList<bench::Tap> everything = e.taps;
    // Terminal taps plus every web dish of the rush and the saturation phase; the quiet phase's
    // taps were cleared and its lines deleted.
    everything += allWebTaps;
    const bench::Comparison c = run.compare(everything);
    int deletesWrong = 0;
    for (const QString &d : webDeletes) {
        const QStringList parts = d.split(QLatin1Char(' '));
        // Each journalled delete is checked through its unique remark. Exactly one row must exist,
        // with sters D if the page acknowledged the delete and N otherwise; a missing or
        // duplicated row counts as wrong too.
        const Rows rows = run.admin().select(QStringLiteral("SELECT sters FROM pozorder WHERE remark=:r"), {{"r", parts.at(0)}});
        const QString want = parts.at(1) == QLatin1String("ACK") ? QStringLiteral("D") : QStringLiteral("N");
        if (rows.size() != 1 || rows.first().value(0).toString() != want)
            ++deletesWrong;
    }

    out() << "rush: " << holders.size() << " browsers over " << seconds << " s (the ten minutes before a cut-off, "
          << "compressed fivefold), with " << plan.terminals << " terminals; the latest visit began " << late
          << " ms after its time" << Qt::endl;
    // The rush goal needs no fault and a p95 under 50 ms for every request type.
    bool p95Met = rushErrors == 0;
    for (const QString &type : kTypes) {
        const bench::Stats s = bench::stats(rush.value(type));
        p95Met = p95Met && s.p95 < 50;
        bench::report(QStringLiteral("  ") + type, s, QStringLiteral("%1 requests").arg(rush.value(type).size()));
    }
    // Measured over runVisits alone, so the wait for the terminals is excluded.
    const double rushSeconds = double(rushEnd - rushStart) / 1000.0;
    out() << QStringLiteral("  dishes saved on the web %1 in %2 s: %3 a second; lines deleted %4")
                 .arg(rushAdds)
                 .arg(rushSeconds, 0, 'f', 1)
                 .arg(rushAdds / rushSeconds, 0, 'f', 2)
                 .arg(webDeletes.size())
          << Qt::endl;
    // Only the terminals' latencies are printed here; the web latencies appear in the per-type
    // report above.
    run.printLatencies(e.taps);
    out() << "saturation: " << satThreads << " browsers without pauses for " << satSeconds << " s, " << satVisits
          << " visits" << Qt::endl;
    for (const QString &type : kTypes) {
        const bench::Stats s = bench::stats(satTimes.value(type));
        bench::report(QStringLiteral("  ") + type, s, QStringLiteral("%1 requests").arg(satTimes.value(type).size()));
    }
    out() << QStringLiteral("  orders the server sustains: %1 a second (%2 dishes saved, each an add and its page), "
                            "%3 faults")
                 .arg(satAdds / satSeconds, 0, 'f', 1)
                 .arg(satAdds)
                 .arg(satErrors)
          << Qt::endl;

    out() << "journals against the table (terminals and browsers):" << Qt::endl;
    run.printComparison(c);
    out() << "deleted lines not as the holder was told: " << deletesWrong << " of " << webDeletes.size() << Qt::endl;
    out() << "faults on the web: rush " << rushErrors << ", saturation " << satErrors << Qt::endl;
    for (const QString &f : rushFaults)
        out() << "  " << f << Qt::endl;
    run.printProcessNotes();
    if (!e.stuck.isEmpty())
        out() << "NOT DONE in time: " << e.stuck.join(QLatin1String(", ")) << Qt::endl;
    // The target needs nothing lost, doubled, stored behind a NOT page or unknown to the journals,
    // and stored lines equal to acknowledged ones. It also needs no comparison errors, deletes as
    // told, no saturation faults and no stuck terminal; rush faults count towards the p95 goal
    // instead.
    const bool journalsOk = c.lost == 0 && c.doubled == 0 && c.storedNotSaved == 0 && c.strangers == 0
        && c.linesStored == c.acknowledged && c.errors == 0 && deletesWrong == 0 && satErrors == 0 && e.stuck.isEmpty();
    out() << (p95Met ? "goal met" : "GOAL MISSED") << ": p95 under 50 ms for every request type at the rush, no fault"
          << Qt::endl;
    out() << (ratioMet ? "goal met" : "GOAL MISSED") << ": every request type within 3x its statements (medians, quiet)"
          << Qt::endl;
    out() << (journalsOk ? "target met" : "TARGET MISSED")
          << ": lines stored = lines acknowledged, nothing lost, doubled or stored behind a NOT saved page, deletes as told"
          << Qt::endl;
    // Exits 0 whenever the server started; the goals and the target are reported as text only.
    return 0;
}
