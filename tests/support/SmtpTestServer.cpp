/*
 * Starts a Python SMTP server script as a child process, with arguments built from Options and
 * from environment variables, then reads the port it listens on from the first line it prints.
 * Received messages are stored by the script as mail-*.json files in the temporary directory,
 * which received() reads back. settings() hands out the same login that the constructor passed to
 * the script. The destructor closes the script's input and waits, killing it only if it has not
 * exited within five seconds.
 */
#include "support/SmtpTestServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace {

// Reads a required variable; an unset or empty value aborts the whole test process with qFatal,
// not just the current case.
QString env(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        qFatal("%s is not set: run the tests through the test command (see README)", name);
    return value;
}

} // namespace

SmtpTestServer::SmtpTestServer() : SmtpTestServer(Options()) {}

SmtpTestServer::SmtpTestServer(const Options &options)
{
    // This user and password must match those returned by settings(), or the program's login is
    // refused.
    QStringList args = {env("PRANDIX_TEST_SMTP_SCRIPT"), QStringLiteral("--outdir"), m_dir.path(),
                        QStringLiteral("--user"), QStringLiteral("reports@canteen.test"), QStringLiteral("--password"),
                        QStringLiteral("pa55-word")};
    const char *cert = options.otherHostCertificate ? "PRANDIX_TEST_SMTP_OTHER_CERT" : "PRANDIX_TEST_SMTP_CERT";
    const char *key = options.otherHostCertificate ? "PRANDIX_TEST_SMTP_OTHER_KEY" : "PRANDIX_TEST_SMTP_KEY";
    if (options.starttls)
        args << QStringLiteral("--cert") << env(cert) << QStringLiteral("--key") << env(key);
    else
        args << QStringLiteral("--no-starttls");
    if (!options.tlsMax.isEmpty())
        args << QStringLiteral("--tls-max") << options.tlsMax;
    for (const QString &r : options.rejectRecipients)
        args << QStringLiteral("--reject") << r;
    // Debian's interpreter carries aiosmtpd; another python3 first on PATH may not.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    // The script's first output line is expected to be the port; the 20 s wait covers its startup.
    if (!m_process.waitForStarted(10000) || !m_process.waitForReadyRead(20000))
        qFatal("the test SMTP server did not start");
    // A line that is not a number gives 0, which the next check rejects.
    m_port = m_process.readLine().trimmed().toInt();
    if (m_port <= 0)
        qFatal("the test SMTP server gave no port");
}

SmtpTestServer::~SmtpTestServer()
{
    // Closing stdin lets the script end on its own; kill is the fallback after 5 s.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

MailSettings SmtpTestServer::settings() const
{
    MailSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = m_port;
    s.user = QStringLiteral("reports@canteen.test");
    s.password = QStringLiteral("pa55-word");
    s.from = QStringLiteral("no-reply@canteen.test");
    s.fromName = QStringLiteral("Corvisan Software");
    s.serviceMailbox = QStringLiteral("service@canteen.test");
    s.distributionList = QStringLiteral("orders@caterer.test, chef@caterer.test,boss@customer.test");
    s.caFile = caFile();
    return s;
}

QList<QJsonObject> SmtpTestServer::received() const
{
    QList<QJsonObject> list;
    const QDir dir(m_dir.path());
    // Files that cannot be opened are skipped, and a file that is not a JSON object yields an
    // empty object.
    for (const QString &name : dir.entryList({QStringLiteral("mail-*.json")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            list.append(QJsonDocument::fromJson(f.readAll()).object());
    }
    return list;
}

QString SmtpTestServer::caFile()
{
    return env("PRANDIX_TEST_SMTP_CA");
}

QString SmtpTestServer::wrongCaFile()
{
    return env("PRANDIX_TEST_SMTP_WRONG_CA");
}

QByteArray attachmentData(const QJsonObject &attachment)
{
    // A missing or non-text "data" field decodes to an empty byte array.
    return QByteArray::fromBase64(attachment.value(QStringLiteral("data")).toString().toLatin1());
}
