/*
 * Checks whether a settings file is fit to run with. run wraps runCheck, which parses the command
 * line, loads the settings, prints one line per finding and then a count, or "all is well".
 * findings runs four checks in a fixed order (credentials, order database, mail server, working
 * folder), each appending to one shared list. Afterwards it turns line breaks into spaces so that
 * no finding spans two printed lines. The exit status is 0 with no lines, and 1 with findings or
 * when an AppError or std::exception escapes.
 */
#include "cli/CheckCommand.h"

#include "context/AppError.h"
#include "data/OrderConnection.h"
#include "mail/SmtpSender.h"
#include "context/CommandLine.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextStream>

#include <exception>

namespace checkcommand {

namespace {

const QString kOption = QStringLiteral("check");
// The mail server gets less time than a send: the check waits for nothing but the answer.
constexpr int kMailTimeoutSeconds = 15;

// Each entry of Settings::secrets points at a QString member of Settings. A value that is empty,
// or equal to the entry's demo value, is reported together with what it opens.
void checkSecrets(const Settings &settings, QStringList &out)
{
    for (const Settings::Secret &s : Settings::secrets()) {
        const QString name = Settings::keyName(QLatin1String(s.key));
        const QString &value = settings.*s.field;
        if (value.isEmpty())
            out << QStringLiteral("%1 is not set; it opens %2").arg(name, QLatin1String(s.opens));
        else if (value == QLatin1String(s.demoValue))
            out << QStringLiteral("%1 still has the demo's published value; it opens %2")
                       .arg(name, QLatin1String(s.opens));
    }
    // The order database password is always checked, because checkOrderDb always connects.
    if (settings.orderDb.password.isEmpty())
        out << QStringLiteral("[orderdb] password is not set");
    // The other three databases count only when their feature flag is on, so a disabled one
    // without a password gives no finding.
    const struct {
        const char *section;
        bool used;
        const DbSettings &db;
    } others[] = {{"webshop", settings.webShopEnabled, settings.webShopDb},
                  {"restaurantdb", settings.restaurantTransfer, settings.restaurantDb},
                  {"pricedb", settings.priceCorrection, settings.priceDb}};
    for (const auto &o : others) {
        if (o.used && o.db.password.isEmpty())
            out << QStringLiteral("[%1] password is not set (enabled=true)").arg(QLatin1String(o.section));
    }
    // A missing mail password is reported only when a host (ignoring blanks) and a user are both
    // set. With no user, an empty password is not a finding.
    if (!settings.mail.host.trimmed().isEmpty() && !settings.mail.user.isEmpty() && settings.mail.password.isEmpty())
        out << QStringLiteral("[mail] password is not set (for [mail] user %1)").arg(settings.mail.user);
}

void checkOrderDb(const Settings &settings, QStringList &out)
{
    // Opened and closed at once only to prove the database can be reached. Any AppError becomes
    // one finding.
    OrderConnection db(QStringLiteral("check.Myc"), settings.orderDb);
    try {
        db.open();
        db.close();
    } catch (const AppError &e) {
        // An error whose text is exactly the client library notice is reported as a client library
        // finding, not as an unreachable database.
        if (e.text() == OrderConnection::clientLibraryNotice())
            out << QStringLiteral("client library: %1").arg(e.text());
        else
            out << QStringLiteral("[orderdb] the order database %1 on %2:%3 cannot be reached: %4")
                       .arg(settings.orderDb.database, settings.orderDb.host)
                       .arg(settings.orderDb.port)
                       .arg(e.text());
    }
}

void checkMail(const Settings &settings, QStringList &out)
{
    // No server to ask, or a login without its password (reported with the credentials).
    if (settings.mail.host.trimmed().isEmpty() || (!settings.mail.user.isEmpty() && settings.mail.password.isEmpty()))
        return;
    SmtpSender smtp(settings.mail);
    smtp.setConnectTimeout(kMailTimeoutSeconds);
    try {
        // A refusal from verify becomes one finding naming the trimmed host and the port.
        smtp.verify();
    } catch (const AppError &e) {
        out << QStringLiteral("[mail] the server %1:%2 refuses TLS or the login: %3")
                   .arg(settings.mail.host.trimmed())
                   .arg(settings.mail.port)
                   .arg(e.text());
    }
}

void checkWorkDir(const Settings &settings, QStringList &out)
{
    const QString folder = QDir::toNativeSeparators(settings.workDir);
    // An empty workdir is one finding, and nothing further is checked.
    if (settings.workDir.isEmpty()) {
        out << QStringLiteral("[paths] workdir is not set");
        return;
    }
    if (QFileInfo(settings.workDir).isDir()) {
        // An existing folder is proved writable by writing one byte to a uniquely named temporary
        // file. QTemporaryFile removes that file when probe goes out of scope.
        QTemporaryFile probe(QDir(settings.workDir).filePath(QStringLiteral("prandix-check-XXXXXX")));
        if (!probe.open() || probe.write("x", 1) != 1 || !probe.flush())
            out << QStringLiteral("[paths] workdir %1 cannot be written: %2").arg(folder, probe.errorString());
        return;
    }
    // The functions make a missing folder; the check only looks whether they could.
    QString existing = QDir::cleanPath(QDir(settings.workDir).absolutePath());
    // Walks up to the nearest ancestor that exists, stopping at the root. Example: /srv/p/work
    // where only /srv exists ends at /srv, which must then be a writable folder.
    while (!QFileInfo::exists(existing) && existing != QDir::rootPath())
        existing = QFileInfo(existing).path();
    const QFileInfo parent(existing);
    if (!parent.isDir() || !parent.isWritable())
        out << QStringLiteral("[paths] workdir %1 cannot be created (%2 is not a folder it may write)")
                   .arg(folder, QDir::toNativeSeparators(existing));
}

int runCheck(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Checks a settings file: credentials and access codes not set or still the demo's, the order "
        "database, the mail server (when [mail] host is set), the working folder and the MariaDB client "
        "library. Prints a line per finding.\nExit status: 0 all is well; 1 findings, or an error."));
    const QCommandLineOption config = commandline::configOption();
    const QCommandLineOption check(kOption, QStringLiteral("Check the settings."));
    parser.addOption(config);
    parser.addOption(check);
    parser.addHelpOption();
    // When parse yields an exit status (help, or bad options), the check ends with it before any
    // settings are read.
    if (const std::optional<int> done = commandline::parse(parser, arguments, out, err))
        return *done;
    const QString file = parser.isSet(config) ? parser.value(config) : Settings::defaultFile();
    QStringList lines;
    // A missing default file is itself a finding. A file named by --config is left to
    // commandline::settings to read.
    if (!parser.isSet(config) && !QFileInfo::exists(file))
        lines << QStringLiteral("no settings file %1: the built-in values hold no credentials")
                     .arg(QDir::toNativeSeparators(file));
    const Settings settings = commandline::settings(parser, config);
    out << "Settings: " << QDir::toNativeSeparators(file) << '\n';
    lines << findings(settings);
    for (const QString &line : lines)
        out << line << '\n';
    if (lines.isEmpty()) {
        out << "all is well\n";
        return 0;
    }
    // One line prints "1 finding"; three print "3 findings".
    out << lines.size() << (lines.size() == 1 ? " finding\n" : " findings\n");
    return 1;
}

} // namespace

bool wanted(const QStringList &arguments)
{
    // Only the exact argument "--check" counts; "--check=x" does not.
    return arguments.contains(QStringLiteral("--check"));
}

QStringList findings(const Settings &settings)
{
    QStringList out;
    checkSecrets(settings, out);
    checkOrderDb(settings, out);
    checkMail(settings, out);
    checkWorkDir(settings, out);
    // A line per finding: a server's own answer may come on a line of its own.
    for (QString &line : out)
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // Errors that escape runCheck, such as an unreadable settings file, print as "error:" and give
    // exit status 1.
    try {
        return runCheck(arguments, out, err);
    } catch (const AppError &e) {
        err << "error: " << e.text() << '\n';
    } catch (const std::exception &e) {
        err << "error: " << QString::fromLocal8Bit(e.what()) << '\n';
    }
    return 1;
}

} // namespace checkcommand
