/*
 * Exercises the report mailer. The `reportmail` helpers split recipient lists, choose MIME types
 * and build messages, `smtp::headerText` encodes header values, and `SmtpSender` connects, starts
 * TLS, logs in and delivers. Most tests start an `SmtpTestServer` and take its `MailSettings`:
 * host, port, CA file and account. They then read back `received()`, one JSON object per accepted
 * message, so the assertions look at the message as the server parsed it. Failures are checked
 * through the `AppError` text: a fixed Romanian prefix, then the server's reply or a libcurl
 * number in parentheses, and never a password. A Python subprocess stands in for a server that
 * greets and then falls silent.
 */
#include "context/AppError.h"
#include "mail/ReportMail.h"
#include "mail/SmtpSender.h"
#include "support/SmtpTestServer.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QProcess>
#include <QTest>

namespace {

QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

QByteArray randomBytes(int n)
{
    // `n` bytes, each drawn uniformly from 0 to 255, so attachments carry arbitrary binary values,
    // including NUL, CR and LF.
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(QRandomGenerator::global()->bounded(256));
    return b;
}

// The error text of sending, empty when it went out.
QString sendError(const MailSettings &settings, const QStringList &files = {}, int timeoutSeconds = 10)
{
    // Built from the same settings that `send` reads, so server, account and sender always agree.
    SmtpSender sender(settings);
    // In seconds; the default of 10 covers a normal exchange, and the stalling test cuts it to 2.
    sender.setConnectTimeout(timeoutSeconds);
    try {
        // Always addresses the service mailbox, which the recipient-refusal row makes the server
        // reject.
        reportmail::send(sender, settings, QStringLiteral("Probe"), settings.serviceMailbox, files);
    } catch (const AppError &e) {
        return e.text();
    }
    return QString();
}

} // namespace

class tst_smtp : public QObject {
    Q_OBJECT
private slots:
    void recipientsAndContentTypes();
    void messageArrivesWithAttachmentsInOrder();
    void everySendIsAFreshMessage();
    void refusals_data();
    void refusals();
    void missingAttachmentIsNamed();
    void settingsMustNameServerAndSender();
    void serverStallingAfterItsGreetingEndsTheSend();
    void mailSettingsFromTheSettingsFile();
};

void tst_smtp::recipientsAndContentTypes()
{
    // Entries are trimmed, empty ones from doubled or trailing commas are dropped, and order is
    // kept: `" a, b,,c ,"` gives three addresses.
    QCOMPARE(reportmail::recipients(QStringLiteral(" a@x.test, b@x.test,,c@x.test ,")),
             (QStringList{QStringLiteral("a@x.test"), QStringLiteral("b@x.test"), QStringLiteral("c@x.test")}));
    QCOMPARE(reportmail::recipients(QString()), QStringList());
    QCOMPARE(reportmail::contentType(QStringLiteral("/w/total.pdf")), QStringLiteral("application/pdf"));
    // The extension is matched without regard to case.
    QCOMPARE(reportmail::contentType(QStringLiteral("/w/hr_totalpeom.CSV")), QStringLiteral("text/csv"));
    QCOMPARE(reportmail::contentType(QStringLiteral("/w/x.bin")), QStringLiteral("application/octet-stream"));
    // Plain ASCII goes out unchanged, even with `=` and double spaces.
    QCOMPARE(smtp::headerText(QStringLiteral("Comenzi VESTA 1= Brenivo  ATENTIE 02.12.2026")),
             QByteArray("Comenzi VESTA 1= Brenivo  ATENTIE 02.12.2026"));
    // Non-ASCII text becomes a single UTF-8 base64 encoded word. CR and LF each become a space
    // first, which is where the two spaces before `Bcc:` come from, so no new header line can be
    // injected.
    QCOMPARE(smtp::headerText(QStringLiteral("Ciorbă\r\nBcc: x@y")), QByteArray("=?UTF-8?B?") + QStringLiteral("Ciorbă  Bcc: x@y").toUtf8().toBase64() + "?=");

    // A long text goes as several encoded words of at most 75 characters, none splitting a letter.
    const QString statement = QStringLiteral("Cont cantina KELMAR. ATENTIE - nefinal ! Dumitrescu Ștefan-Țăndărică 😀");
    // Encoded words are separated by single spaces.
    const QList<QByteArray> words = smtp::headerText(statement).split(' ');
    QVERIFY(words.size() > 1);
    QByteArray joined;
    for (const QByteArray &w : words) {
        QVERIFY2(w.size() <= 75 && w.startsWith("=?UTF-8?B?") && w.endsWith("?="), w.constData());
        // `mid(10, size-12)` strips the 10-character `=?UTF-8?B?` prefix and the 2-character `?=`
        // suffix.
        const QByteArray bytes = QByteArray::fromBase64(w.mid(10, w.size() - 12));
        // The round trip matches only when no multi-byte sequence is cut at either end; a cut one
        // would decode to a replacement character.
        QVERIFY(QString::fromUtf8(bytes).toUtf8() == bytes); // whole characters only
        joined += bytes;
    }
    // Concatenating the words must rebuild the exact original, so nothing is lost or doubled at a
    // word boundary.
    QCOMPARE(QString::fromUtf8(joined), statement);
}

void tst_smtp::messageArrivesWithAttachmentsInOrder()
{
    SmtpTestServer server;
    QTemporaryDir dir;
    // A large binary attachment, to show its base64 transfer survives in full.
    const QByteArray pdf = "%PDF-1.4\n" + randomBytes(70000);
    const QByteArray csv = "marca;nume;\r\n12;Pop Ana;\r\n";
    const QByteArray second = randomBytes(3);
    const QStringList files = {write(dir, QStringLiteral("total.pdf"), pdf),
                               write(dir, QStringLiteral("hr_totalpeom.csv"), csv),
                               write(dir, QStringLiteral("cinece.pdf"), second)};
    const MailSettings settings = server.settings();
    const QString subject = QStringLiteral("Comenzi VESTA 1= Brenivo  ATENTIE 02.12.2026");
    SmtpSender sender(settings);
    // Sent to the server's distribution list; the envelope recipients below must follow that
    // list's order.
    reportmail::send(sender, settings, subject, settings.distributionList, files);

    const QList<QJsonObject> mails = server.received();
    QCOMPARE(mails.size(), 1);
    const QJsonObject m = mails.first();
    // The server reports that the session was upgraded to TLS and logged in before the message
    // arrived.
    QCOMPARE(m[QStringLiteral("tls")].toBool(), true);
    QCOMPARE(m[QStringLiteral("authenticated")].toBool(), true);
    QCOMPARE(m[QStringLiteral("mail_from")].toString(), QStringLiteral("no-reply@canteen.test"));
    QCOMPARE(m[QStringLiteral("rcpt_tos")].toArray().toVariantList(),
             (QVariantList{QStringLiteral("orders@caterer.test"), QStringLiteral("chef@caterer.test"),
                           QStringLiteral("boss@customer.test")}));
    // The From header joins the display name with the sender address.
    QCOMPARE(m[QStringLiteral("from")].toString(), QStringLiteral("Corvisan Software <no-reply@canteen.test>"));
    QCOMPARE(m[QStringLiteral("subject")].toString(), subject);
    QCOMPARE(m[QStringLiteral("content_type")].toString(), QStringLiteral("multipart/mixed"));
    // The body repeats the subject; it is trimmed because of the line ending the server leaves on
    // it.
    QCOMPARE(m[QStringLiteral("body")].toString().trimmed(), subject);
    QVERIFY(!m[QStringLiteral("date")].toString().isEmpty());

    const QJsonArray parts = m[QStringLiteral("attachments")].toArray();
    QCOMPARE(parts.size(), 3);
    const QStringList names = {QStringLiteral("total.pdf"), QStringLiteral("hr_totalpeom.csv"),
                               QStringLiteral("cinece.pdf")};
    const QStringList types = {QStringLiteral("application/pdf"), QStringLiteral("text/csv"),
                               QStringLiteral("application/pdf")};
    const QList<QByteArray> bytes = {pdf, csv, second};
    // Attachments are compared by position, so `send` must keep the order of `files`.
    for (int i = 0; i < 3; ++i) {
        const QJsonObject a = parts[i].toObject();
        QCOMPARE(a[QStringLiteral("filename")].toString(), names[i]);
        QCOMPARE(a[QStringLiteral("content_type")].toString(), types[i]);
        QCOMPARE(a[QStringLiteral("encoding")].toString(), QStringLiteral("base64"));
        QCOMPARE(attachmentData(a), bytes[i]);
    }
}

// Two sends through one sender must each be a new message, carrying neither the first one's
// recipient nor its attachment.
void tst_smtp::everySendIsAFreshMessage()
{
    SmtpTestServer server;
    QTemporaryDir dir;
    const MailSettings settings = server.settings();
    SmtpSender sender(settings);
    const QString a = write(dir, QStringLiteral("account.pdf"), "first");
    const QString b = write(dir, QStringLiteral("account2.pdf"), "second");
    reportmail::send(sender, settings, QStringLiteral("Cont cantina ă"), QStringLiteral("one@x.test"), {a});
    // Long enough that its header must be split into several encoded words, which the server
    // decodes back into one subject.
    const QString longSubject = QStringLiteral("Cont cantina KELMAR. ATENTIE - nefinal ! Dumitrescu Ștefan-Țăndărică");
    reportmail::send(sender, settings, longSubject, QStringLiteral("two@x.test"), {b});
    const QList<QJsonObject> mails = server.received();
    QCOMPARE(mails.size(), 2);
    QCOMPARE(mails[0][QStringLiteral("subject")].toString(), QStringLiteral("Cont cantina ă"));
    QCOMPARE(mails[1][QStringLiteral("subject")].toString(), longSubject);
    QCOMPARE(mails[0][QStringLiteral("rcpt_tos")].toArray().size(), 1);
    QCOMPARE(mails[1][QStringLiteral("rcpt_tos")].toArray().first().toString(), QStringLiteral("two@x.test"));
    QCOMPARE(mails[1][QStringLiteral("attachments")].toArray().size(), 1);
    QCOMPARE(attachmentData(mails[1][QStringLiteral("attachments")].toArray().first().toObject()),
             QByteArray("second"));
}

void tst_smtp::refusals_data()
{
    // Each row sets whether STARTTLS is offered, an optional TLS version ceiling, one change to
    // the setup, and a fragment the error must contain.
    QTest::addColumn<bool>("starttls");
    QTest::addColumn<QString>("tlsMax");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected");

    // The server never offers STARTTLS, and the sender stops instead of carrying on without
    // encryption.
    QTest::newRow("server without STARTTLS") << false << "" << "" << "(libcurl 64)";
    QTest::newRow("certificate from an unrelated CA") << true << "" << "wrong ca" << "(libcurl 60)";
    QTest::newRow("trusted certificate for another host") << true << "" << "other host" << "(libcurl 60)";
    QTest::newRow("server stuck at TLS 1.1") << true << "1.1" << "" << "(libcurl 35)";
    // A failed login reports the server's own 535 reply.
    QTest::newRow("wrong password: the server's answer") << true << "" << "password" << "535";
    // A refused recipient shows the server's whole reply line to the operator.
    QTest::newRow("refused recipient: the server's answer") << true << "" << "recipient"
                                                            << "550 5.1.1 <service@canteen.test>: mailbox unavailable";
    QTest::newRow("nobody listening") << true << "" << "port" << "(libcurl 7)";
}

void tst_smtp::refusals()
{
    QFETCH(bool, starttls);
    QFETCH(QString, tlsMax);
    QFETCH(QString, change);
    QFETCH(QString, expected);

    SmtpTestServer::Options options;
    options.starttls = starttls;
    options.tlsMax = tlsMax;
    // The rejected address is the service mailbox, which `sendError` always writes to.
    if (change == QLatin1String("recipient"))
        options.rejectRecipients = {QStringLiteral("service@canteen.test")};
    options.otherHostCertificate = change == QLatin1String("other host");
    SmtpTestServer server(options);
    MailSettings settings = server.settings();
    // A CA that did not sign the server's certificate, so verification fails.
    if (change == QLatin1String("wrong ca"))
        settings.caFile = SmtpTestServer::wrongCaFile();
    if (change == QLatin1String("password"))
        settings.password = QStringLiteral("wrong-secret");
    if (change == QLatin1String("port")) {
        // Gives a port that was bound a moment earlier and has no listener once the block ends.
        SmtpTestServer other;
        settings.port = other.port();
    } // the other server is gone: its port is closed

    const QString error = sendError(settings);
    QVERIFY2(error.contains(expected), qPrintable(error));
    // The fixed prefix every sending failure starts with, ahead of the reason.
    QVERIFY2(error.startsWith(QLatin1String("E-mailul nu a fost trimis")), qPrintable(error));
    // Neither password is ever part of what the operator sees.
    QVERIFY(!error.contains(QLatin1String("pa55-word")));
    QVERIFY(!error.contains(QLatin1String("wrong-secret")));
    QVERIFY(server.received().isEmpty());

    // The settings check's connection: refused the same way up to the login; a server that would
    // refuse only a recipient accepts it. It never sends anything.
    SmtpSender checker(settings);
    if (change == QLatin1String("recipient")) {
        // Must not throw: the check stops before any recipient is named.
        checker.verify();
    } else {
        try {
            checker.verify();
            QFAIL("the check passed");
        } catch (const AppError &e) {
            // The check fails with the same fragment as the send did.
            QVERIFY2(e.text().contains(expected), qPrintable(e.text()));
        }
    }
    QVERIFY(server.received().isEmpty());
}

void tst_smtp::serverStallingAfterItsGreetingEndsTheSend()
{
    // Greets, then never answers: the reports form must not wait for it forever.
    QProcess stall;
    // Listens on an ephemeral loopback port, prints the port number, accepts one client, sends an
    // SMTP greeting and then sleeps for 30 seconds without reading.
    stall.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import socket,time\n"
                                "s=socket.socket(); s.bind(('127.0.0.1',0)); s.listen()\n"
                                "print(s.getsockname()[1], flush=True)\n"
                                "c,_=s.accept(); c.sendall(b'220 mail.test ESMTP\\r\\n'); time.sleep(30)\n")});
    // Waits for the printed port line before connecting.
    QVERIFY(stall.waitForReadyRead(10000));
    SmtpTestServer server; // only for its settings: the CA and the account
    MailSettings settings = server.settings();
    // `toInt()` returns 0 on a malformed line, which the next check catches.
    settings.port = stall.readLine().trimmed().toInt();
    QVERIFY(settings.port > 0);
    // A two-second timeout, so the error has to come from the sender giving up long before the
    // script's sleep ends.
    const QString error = sendError(settings, {}, 2);
    QVERIFY2(error.startsWith(QLatin1String("E-mailul nu a fost trimis")), qPrintable(error));
    QVERIFY2(error.contains(QLatin1String("(libcurl 28)")), qPrintable(error));
    // Killed so the test does not wait out the rest of the sleep.
    stall.kill();
    stall.waitForFinished();
}

void tst_smtp::missingAttachmentIsNamed()
{
    SmtpTestServer server;
    QTemporaryDir dir;
    // The attachment path names a file that was never written.
    const QString error = sendError(server.settings(), {dir.filePath(QStringLiteral("total_pefirme.pdf"))});
    // The error names the missing file, and nothing reaches the server.
    QVERIFY2(error.contains(QLatin1String("total_pefirme.pdf")), qPrintable(error));
    QVERIFY(server.received().isEmpty());
}

void tst_smtp::settingsMustNameServerAndSender()
{
    MailSettings settings;
    settings.from = QStringLiteral("no-reply@canteen.test");
    // Checked in turn: a missing host is reported first, then a missing sender address.
    QVERIFY(sendError(settings).contains(QLatin1String("[mail] host")));
    settings.host = QStringLiteral("127.0.0.1");
    settings.from.clear();
    QVERIFY(sendError(settings).contains(QLatin1String("[mail] from")));
    settings.from = QStringLiteral("no-reply@canteen.test");
    // An account without its password is refused before any connection, naming the setting.
    settings.user = QStringLiteral("reports@canteen.test");
    QVERIFY(sendError(settings).contains(QLatin1String("[mail] password")));
    // `verify()` refuses the account without a password in the same way.
    QVERIFY_THROWS_EXCEPTION(AppError, SmtpSender(settings).verify());
    settings.user.clear();
    SmtpSender sender(settings);
    // With the account cleared the password rule no longer applies; this send still throws, and
    // the message is built with an empty recipient string.
    QVERIFY_THROWS_EXCEPTION(AppError, sender.send(reportmail::message(settings, QStringLiteral("x"), QString(), {})));
}

void tst_smtp::mailSettingsFromTheSettingsFile()
{
    const MailSettings d = Settings::defaults().mail;
    // Built in: the submission port 587, the display name, and no host, CA file or password.
    QCOMPARE(d.port, 587);
    QCOMPARE(d.fromName, QStringLiteral("Corvisan Software"));
    QVERIFY(d.password.isEmpty()); // no built-in account password
    QVERIFY(d.host.isEmpty());
    QVERIFY(d.caFile.isEmpty());

    QTemporaryDir dir;
    // The password is quoted and contains a semicolon, and the quoted list keeps its comma inside
    // one value.
    const QString file = write(dir, QStringLiteral("site.ini"),
                               "[mail]\nhost=smtp.example.test\nport=2525\nuser=reports@example.test\n"
                               "password=\"s;ecret\"\nfrom=no-reply@example.test\n"
                               "serviceMailbox=service@example.test\n"
                               "distributionList=\"a@example.test, b@example.test\"\ncaFile=/etc/ssl/site-ca.pem\n");
    const MailSettings m = Settings::load(file).mail;
    QCOMPARE(m.host, QStringLiteral("smtp.example.test"));
    QCOMPARE(m.port, 2525);
    QCOMPARE(m.user, QStringLiteral("reports@example.test"));
    QCOMPARE(m.password, QStringLiteral("s;ecret"));
    QCOMPARE(m.from, QStringLiteral("no-reply@example.test"));
    // The file names no display name, so the built-in one stays.
    QCOMPARE(m.fromName, QStringLiteral("Corvisan Software"));
    QCOMPARE(m.serviceMailbox, QStringLiteral("service@example.test"));
    QCOMPARE(reportmail::recipients(m.distributionList),
             (QStringList{QStringLiteral("a@example.test"), QStringLiteral("b@example.test")}));
    QCOMPARE(m.caFile, QStringLiteral("/etc/ssl/site-ca.pem"));

    // Written without quotes, the list's commas still separate its addresses.
    const QString unquoted = write(dir, QStringLiteral("list.ini"),
                                   "[mail]\ndistributionList=a@example.test, b@example.test,c@example.test\n");
    QCOMPARE(reportmail::recipients(Settings::load(unquoted).mail.distributionList),
             (QStringList{QStringLiteral("a@example.test"), QStringLiteral("b@example.test"),
                          QStringLiteral("c@example.test")}));

    const QString bad = write(dir, QStringLiteral("bad.ini"), "[mail]\nport=smtp\n");
    // A non-numeric port makes the whole load throw.
    QVERIFY_THROWS_EXCEPTION(AppError, Settings::load(bad));
}

// Runs the tests under a core application, with no display needed.
QTEST_GUILESS_MAIN(tst_smtp)
#include "tst_smtp.moc"
