#include "mail/SmtpSender.h"

#include "context/AppError.h"

#include <QDateTime>
#include <QLocale>
#include <QUuid>

#include <curl/curl.h>

#include <memory>

namespace {

QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

bool isPlainAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

QByteArray rfc5322Date(const QDateTime &when)
{
    const QLocale c = QLocale::c();
    const int offset = when.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    return (c.toString(when, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")) + zone).toLatin1();
}

// The server's replies, seen through libcurl's debug hook; only incoming lines are looked at, so
// nothing the client sends (the login) is ever kept.
struct Transcript {
    QByteArray lastRefusal; // the last 4xx or 5xx reply
};

int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    if (type != CURLINFO_HEADER_IN)
        return 0;
    const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
    if (line.startsWith('4') || line.startsWith('5'))
        static_cast<Transcript *>(user)->lastRefusal = line;
    return 0;
}

struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime *m) const { curl_mime_free(m); }
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

void check(CURLcode code, const char *what)
{
    if (code != CURLE_OK)
        throw AppError(QStringLiteral("E-mail: %1: %2").arg(QLatin1String(what), QString::fromUtf8(curl_easy_strerror(code))));
}

} // namespace

namespace smtp {

QByteArray headerText(const QString &text)
{
    const QString line = oneLine(text);
    if (isPlainAscii(line))
        return line.toLatin1();
    // An encoded word may be at most 75 characters long: a longer text (a statement subject with
    // a holder's name in it) goes as several words, each of whole characters, which readers join.
    constexpr qsizetype kMaxBytes = 45; // 60 base64 characters, 72 with the frame
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < line.size();) {
        const qsizetype n = line.at(i).isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QByteArray bytes = line.mid(i, n).toUtf8();
        if (chunk.size() + bytes.size() > kMaxBytes) {
            words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
            chunk.clear();
        }
        chunk += bytes;
        i += n;
    }
    words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
    return words.join(' ');
}

} // namespace smtp

// The account's values and what libcurl reports, alive for one connection.
struct SmtpSender::Connection {
    std::unique_ptr<CURL, CurlDeleter> curl;
    QByteArray url;
    QByteArray user;
    QByteArray password;
    QByteArray caFile;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    Transcript transcript;
};

void SmtpSender::checkAccount() const
{
    if (m_settings.host.trimmed().isEmpty())
        throw AppError(QStringLiteral("E-mail: serverul SMTP nu este setat ([mail] host)."));
    // A login without its password is the site's omission: nothing is ever sent in its place.
    if (!m_settings.user.isEmpty() && m_settings.password.isEmpty())
        throw AppError(QStringLiteral("E-mail: parola contului SMTP nu este setata ([mail] password); "
                                      "nu s-a trimis nimic."));
}

// Server, STARTTLS required, certificate checked, login and timeouts: what every connection shares.
void SmtpSender::configure(Connection &k) const
{
    k.curl.reset(curl_easy_init());
    if (!k.curl)
        throw AppError(QStringLiteral("E-mail: libcurl cannot be started."));
    CURL *c = k.curl.get();
    k.url = QStringLiteral("smtp://%1:%2").arg(m_settings.host.trimmed()).arg(m_settings.port).toUtf8();
    k.user = m_settings.user.toUtf8();
    k.password = m_settings.password.toUtf8();
    k.caFile = m_settings.caFile.toLocal8Bit();

    check(curl_easy_setopt(c, CURLOPT_URL, k.url.constData()), "URL");
    check(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L), "NOSIGNAL");
    // STARTTLS before anything else; a server that does not offer it is refused.
    check(curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL)), "USE_SSL");
    check(curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2)), "SSLVERSION");
    check(curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L), "SSL_VERIFYPEER");
    check(curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L), "SSL_VERIFYHOST");
    if (!k.caFile.isEmpty())
        check(curl_easy_setopt(c, CURLOPT_CAINFO, k.caFile.constData()), "CAINFO");
    if (!k.user.isEmpty()) {
        check(curl_easy_setopt(c, CURLOPT_USERNAME, k.user.constData()), "USERNAME");
        check(curl_easy_setopt(c, CURLOPT_PASSWORD, k.password.constData()), "PASSWORD");
    }
    check(curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(m_connectTimeout)), "CONNECTTIMEOUT");
    // A stalled transfer ends instead of blocking the form (or a scheduled run) for ever.
    check(curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L), "LOW_SPEED_LIMIT");
    check(curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L), "LOW_SPEED_TIME");
    check(curl_easy_setopt(c, CURLOPT_ERRORBUFFER, k.errorBuffer), "ERRORBUFFER");
    check(curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, onDebug), "DEBUGFUNCTION");
    check(curl_easy_setopt(c, CURLOPT_DEBUGDATA, &k.transcript), "DEBUGDATA");
    check(curl_easy_setopt(c, CURLOPT_VERBOSE, 1L), "VERBOSE");
}

void SmtpSender::perform(Connection &k, const QString &failed) const
{
    const CURLcode rc = curl_easy_perform(k.curl.get());
    if (rc == CURLE_OK)
        return;
    QString text =
        QStringLiteral("%1 (libcurl %2): %3").arg(failed).arg(int(rc)).arg(QString::fromUtf8(curl_easy_strerror(rc)));
    const QString detail = QString::fromUtf8(k.errorBuffer).trimmed();
    if (!detail.isEmpty() && detail != QString::fromUtf8(curl_easy_strerror(rc)))
        text += QStringLiteral(" (%1)").arg(detail);
    // A refusal in the SMTP dialogue: the server's own words say why.
    if (!k.transcript.lastRefusal.isEmpty())
        text += QStringLiteral("\nServerul %1 a raspuns: %2")
                    .arg(m_settings.host, QString::fromUtf8(k.transcript.lastRefusal));
    throw AppError(text);
}

void SmtpSender::verify()
{
    checkAccount();
    Connection k;
    configure(k);
    // The connection phase of SMTP is the greeting, STARTTLS and the login; it stops there.
    check(curl_easy_setopt(k.curl.get(), CURLOPT_CONNECT_ONLY, 1L), "CONNECT_ONLY");
    perform(k, QStringLiteral("Serverul SMTP nu accepta conexiunea"));
}

void SmtpSender::send(const MailMessage &message)
{
    checkAccount();
    if (message.fromAddress.trimmed().isEmpty())
        throw AppError(QStringLiteral("E-mail: adresa expeditorului nu este setata ([mail] from)."));
    if (message.to.isEmpty())
        throw AppError(QStringLiteral("E-mail: nu este niciun destinatar."));

    Connection k;
    configure(k);
    CURL *c = k.curl.get();
    const QByteArray from = '<' + oneLine(message.fromAddress.trimmed()).toUtf8() + '>';
    check(curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData()), "MAIL_FROM");

    std::unique_ptr<curl_slist, CurlDeleter> rcpt;
    QStringList toHeader;
    for (const QString &address : message.to) {
        const QByteArray a = '<' + oneLine(address.trimmed()).toUtf8() + '>';
        rcpt.reset(curl_slist_append(rcpt.release(), a.constData()));
        toHeader.append(oneLine(address.trimmed()));
    }
    check(curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get()), "MAIL_RCPT");

    QString name = oneLine(message.fromName);
    name.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    name.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    const QByteArray fromHeader = name.isEmpty()
        ? "From: " + from
        : "From: " + (isPlainAscii(name) ? '"' + name.toLatin1() + '"' : smtp::headerText(name)) + ' ' + from;
    const QList<QByteArray> headers = {
        "Date: " + rfc5322Date(QDateTime::currentDateTime()),
        fromHeader,
        "To: " + toHeader.join(QStringLiteral(", ")).toUtf8(),
        "Subject: " + smtp::headerText(message.subject),
        "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@prandix>",
    };
    std::unique_ptr<curl_slist, CurlDeleter> headerList;
    for (const QByteArray &h : headers)
        headerList.reset(curl_slist_append(headerList.release(), h.constData()));
    check(curl_easy_setopt(c, CURLOPT_HTTPHEADER, headerList.get()), "HEADER");

    // A fresh multipart/mixed message: the body line first, then every file in order, base64.
    std::unique_ptr<curl_mime, CurlDeleter> mime(curl_mime_init(c));
    curl_mimepart *bodyPart = curl_mime_addpart(mime.get());
    const QByteArray body = message.body.toUtf8() + "\r\n";
    curl_mime_data(bodyPart, body.constData(), size_t(body.size()));
    curl_mime_type(bodyPart, "text/plain; charset=UTF-8");
    curl_mime_encoder(bodyPart, "quoted-printable");
    QList<QByteArray> keep; // curl copies data and names, but keep them alive to be safe
    for (const MailAttachment &a : message.attachments) {
        curl_mimepart *part = curl_mime_addpart(mime.get());
        keep.append(a.fileName.toUtf8());
        keep.append(a.contentType.toLatin1());
        check(curl_mime_data(part, a.data.constData(), size_t(a.data.size())), "attachment");
        check(curl_mime_filename(part, keep[keep.size() - 2].constData()), "attachment name");
        check(curl_mime_type(part, keep.last().constData()), "attachment type");
        check(curl_mime_encoder(part, "base64"), "attachment encoding");
    }
    check(curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get()), "MIMEPOST");
    check(curl_easy_setopt(c, CURLOPT_UPLOAD, 1L), "UPLOAD");

    perform(k, QStringLiteral("E-mailul nu a fost trimis"));
}
