/*
 * Reads the deployment values of one installation from an INI file on top of the built-in values.
 * load() starts from defaults() and walks tables that pair a key name with a member pointer
 * (kTextKeys, kMailKeys, kDbKeys), passing each member's current value as the QSettings fallback,
 * so a key the file lacks keeps its default. Every number is checked after reading, and a bad one
 * throws AppError naming the file and the key. secrets(), keyName(), secretName() and the
 * notSetNotice functions let callers name a credential the site has not set when they refuse a
 * login.
 */
#include "context/Settings.h"

#include "context/AppError.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <utility>

namespace {

// The working directory used when the file has no paths/workdir. It is a fixed folder on Windows
// and a folder under the home directory elsewhere, both ending in a separator.
QString defaultWorkDir()
{
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\prandix\\");
#else
    return QDir::homePath() + QStringLiteral("/prandix/");
#endif
}

// One INI key, already qualified with its section, and the Settings member it fills, so that
// load() reads all these text keys in one loop.
struct Key {
    const char *name;
    QString Settings::*field;
};

// Keys of [mail]; its port is handled apart.
struct MailKey {
    const char *name;
    QString MailSettings::*field;
};

// The names here have no section; load() puts "mail/" in front of each one.
const MailKey kMailKeys[] = {
    {"host", &MailSettings::host},
    {"user", &MailSettings::user},
    {"password", &MailSettings::password},
    {"from", &MailSettings::from},
    {"fromName", &MailSettings::fromName},
    {"serviceMailbox", &MailSettings::serviceMailbox},
    {"distributionList", &MailSettings::distributionList},
    {"caFile", &MailSettings::caFile},
};

// Text keys outside [orderdb]; the port is the one number and is handled apart.
const Key kTextKeys[] = {
    {"site/code", &Settings::siteCode},
    {"site/label", &Settings::siteLabel},
    {"paths/workdir", &Settings::workDir},
    {"access/reportsUser1", &Settings::reportsUser1},
    {"access/reportsPassword1", &Settings::reportsPassword1},
    {"access/reportsUser2", &Settings::reportsUser2},
    {"access/reportsPassword2", &Settings::reportsPassword2},
    {"access/personnelUser", &Settings::personnelUser},
    {"access/personnelPassword", &Settings::personnelPassword},
    {"access/terminalUser", &Settings::terminalUser},
    {"access/terminalPassword", &Settings::terminalPassword},
    {"access/operatorCode", &Settings::operatorAccessCode},
    {"access/reportsCode1", &Settings::reportsAccessCode1},
    {"access/reportsCode2", &Settings::reportsAccessCode2},
    {"export/encoding", &Settings::exportEncoding},
    {"export/recipients", &Settings::exportRecipients},
};

// A value as text. An address list written without quotes comes back as a list: its commas were
// separators.
QString text(const QVariant &value)
{
    // With IniFormat, QSettings reads an unquoted value containing commas as a QStringList.
    // Joining the items with ", " turns it back into one text, so a@x,b@y comes back as "a@x,
    // b@y".
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(QStringLiteral(", ")) : value.toString();
}

// Same pairing as Key, but for the members of one DbSettings, so that readDb() can serve any
// database section.
struct DbKey {
    const char *name;
    QString DbSettings::*field;
};

const DbKey kDbKeys[] = {
    {"host", &DbSettings::host},
    {"database", &DbSettings::database},
    {"user", &DbSettings::user},
    {"password", &DbSettings::password},
};

// The keys of one database section ([orderdb], [webshop], [restaurantdb], [pricedb]) over the values DB
// already holds.
void readDb(const QSettings &ini, const QString &file, const QString &section, DbSettings &db)
{
    // Each key is qualified with the section, for example "orderdb/host". The field's current
    // value is the fallback, so a section missing from the file leaves DB as it was.
    for (const DbKey &k : kDbKeys) {
        const QString key = section + QLatin1Char('/') + QLatin1String(k.name);
        const QVariant value = ini.value(key, db.*k.field);
        // An unquoted value with commas (a list of hosts) comes back as a list.
        db.*k.field = value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                                : value.toString();
    }
    // toInt(&ok) clears ok for text that is not a number. A missing key yields db.port itself,
    // which passes the check.
    bool ok = true;
    const int port = ini.value(section + QStringLiteral("/port"), db.port).toInt(&ok);
    // Only 1 to 65535 is accepted: "0", "70000" or "abc" throws, naming the section, for example
    // "orderdb/port".
    if (!ok || port <= 0 || port > 65535)
        throw AppError(QStringLiteral("Settings file %1: %2/port is not a port number").arg(file, section));
    db.port = port;
    // ok is reused here; toInt resets it on every call. Zero or a negative timeout is refused.
    const int timeout = ini.value(section + QStringLiteral("/timeout"), db.timeoutSeconds).toInt(&ok);
    if (!ok || timeout <= 0)
        throw AppError(QStringLiteral("Settings file %1: %2/timeout is not a number of seconds").arg(file, section));
    db.timeoutSeconds = timeout;
}

} // namespace

// Members not set here keep the initializers of the struct, for example a 30-second database
// timeout and a 180-second job lease. Every secret in secrets() stays empty.
Settings Settings::defaults()
{
    Settings s;
    s.orderDb.host = QStringLiteral("127.0.0.1");
    s.orderDb.port = 3366;
    s.orderDb.database = QStringLiteral("corvisan_order_vesta1");
    s.orderDb.user = QStringLiteral("corvisan");
    s.siteCode = QStringLiteral("vesta1");
    // The shop's server on MySQL's own port; its database name comes from the site code when used.
    s.webShopDb.host = QStringLiteral("127.0.0.1");
    // The web shop's server is reached on 3306, unlike the order database's default port.
    s.webShopDb.port = 3306;
    s.webShopDb.database = QStringLiteral("kel2");
    s.webShopDb.user = QStringLiteral("kelmar");
    s.workDir = defaultWorkDir();
    // The operators' names only: their passwords, the terminal account and the access codes are
    // the site's to set (secrets()).
    s.reportsUser1 = QStringLiteral("mivdel");
    s.reportsUser2 = QStringLiteral("quesk");
    s.personnelUser = QStringLiteral("zu");
    s.mail.port = 587;
    s.mail.fromName = QStringLiteral("Corvisan Software");
    s.enrollUntil = QDate(2018, 12, 31);
    s.exportEncoding = QStringLiteral("windows-1250");
    // The restaurant server's tunnel address is the site's to set; its database has no password
    // unless the site gives one.
    s.restaurantDb.port = 3306;
    s.restaurantDb.database = QStringLiteral("tavernix");
    s.restaurantDb.user = QStringLiteral("root");
    s.priceDb.port = 3306;
    s.priceDb.database = QStringLiteral("prandix_vesta1");
    s.priceDb.user = QStringLiteral("kelmar");
    return s;
}

// The list is a function-local static built on first use, so the returned reference stays valid
// for the rest of the program. Each entry holds the INI key, the member it fills, what it opens
// and the demo value.
const QList<Settings::Secret> &Settings::secrets()
{
    // The terminal account has no password of its own in the usual setup: its name is what opens it.
    static const QList<Secret> list{
        {"access/reportsPassword1", &Settings::reportsPassword1, "the reports form for reportsUser1", "raport1"},
        {"access/reportsPassword2", &Settings::reportsPassword2, "the caterer's reports form for reportsUser2",
         "raport2"},
        {"access/personnelPassword", &Settings::personnelPassword,
         "card holder administration (every holder's login and password)", "plov"},
        {"access/terminalUser", &Settings::terminalUser, "the card screen from the login form (with the admin switch)",
         "plov"},
        {"access/operatorCode", &Settings::operatorAccessCode,
         "the \"?\" chooser (any holder's order form without a password) and the admin switch", "73"},
        {"access/reportsCode1", &Settings::reportsAccessCode1,
         "the reports functions that change data (day parameters, translation, web shop)", "961"},
        {"access/reportsCode2", &Settings::reportsAccessCode2, "the restaurant transfer and the price correction",
         "935"},
    };
    return list;
}

QString Settings::keyName(const QString &key)
{
    // Only the first slash splits the key: "access/operatorCode" becomes "[access] operatorCode".
    // A key without a slash is returned unchanged.
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    return slash < 0 ? key : QStringLiteral("[%1] %2").arg(key.left(slash), key.mid(slash + 1));
}

QString Settings::notSetNotice(const QString &name)
{
    // The refusal in Romanian, with the setting's name put in.
    return QStringLiteral("Refuzat: setarea %1 nu este completata in fisierul de setari.").arg(name);
}

QString Settings::notSetNoticeForHolders(const QString &name)
{
    // The Romanian refusal, then its English line after a line break.
    return notSetNotice(name)
        + QStringLiteral("\nRefused: the setting %1 is not set in the settings file.").arg(name);
}

QString Settings::secretName(const QString &field) const
{
    // This matches by address, not by text: FIELD must be a member of this very object. A copy of
    // the value, or a different member with the same text, gives an empty result.
    for (const Secret &s : secrets()) {
        if (&(this->*s.field) == &field)
            return keyName(QLatin1String(s.key));
    }
    return QString();
}

Settings Settings::load(const QString &file)
{
    // Checked first because QSettings reports no error for a file that does not exist and would
    // quietly return only defaults.
    if (!QFileInfo::exists(file))
        throw AppError(QStringLiteral("Settings file not found: %1").arg(file));
    QSettings ini(file, QSettings::IniFormat);
    // Catches a file that exists but cannot be opened or parsed as INI.
    if (ini.status() != QSettings::NoError)
        throw AppError(QStringLiteral("Settings file cannot be read: %1").arg(file));

    // Each read below uses the member it overwrites as its fallback, so defaults must be in place
    // first.
    Settings s = defaults();
    readDb(ini, file, QStringLiteral("orderdb"), s.orderDb);
    readDb(ini, file, QStringLiteral("webshop"), s.webShopDb);
    // The section's enabled flag is read alongside readDb() of the same section; an absent key
    // keeps false.
    s.webShopEnabled = ini.value(QStringLiteral("webshop/enabled"), s.webShopEnabled).toBool();
    bool ok = true;
    // These keys carry their own section, so they are passed through as they are.
    for (const Key &k : kTextKeys) {
        s.*k.field = text(ini.value(QLatin1String(k.name), s.*k.field));
    }
    for (const MailKey &k : kMailKeys) {
        const QString key = QStringLiteral("mail/") + QLatin1String(k.name);
        s.mail.*k.field = text(ini.value(key, s.mail.*k.field));
    }
    // The mail port gets the same 1 to 65535 check as the database ports.
    const int mailPort = ini.value(QStringLiteral("mail/port"), s.mail.port).toInt(&ok);
    if (!ok || mailPort <= 0 || mailPort > 65535)
        throw AppError(QStringLiteral("Settings file %1: mail/port is not a port number").arg(file));
    s.mail.port = mailPort;
    s.listsMailTheRest = ini.value(QStringLiteral("lists/mailTheRest"), s.listsMailTheRest).toBool();
    s.statementButton = ini.value(QStringLiteral("order/statementButton"), s.statementButton).toBool();
    // The date is replaced only when the key is present. A present but empty value does not parse
    // as dd.MM.yyyy and throws instead of keeping the default.
    const QString enrollKey = QStringLiteral("card/enrollUntil");
    if (ini.contains(enrollKey)) {
        const QString text = ini.value(enrollKey).toString().trimmed();
        s.enrollUntil = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        if (!s.enrollUntil.isValid())
            throw AppError(QStringLiteral("Settings file %1: card/enrollUntil is not a date (dd.mm.yyyy)").arg(file));
    }
    // Each readDb() call can throw for its own section, so a bad port in [restaurantdb] stops
    // loading before [pricedb] is read.
    readDb(ini, file, QStringLiteral("restaurantdb"), s.restaurantDb);
    s.restaurantTransfer = ini.value(QStringLiteral("restaurantdb/enabled"), s.restaurantTransfer).toBool();
    readDb(ini, file, QStringLiteral("pricedb"), s.priceDb);
    s.priceCorrection = ini.value(QStringLiteral("pricedb/enabled"), s.priceCorrection).toBool();
    // Each pair holds a key and a pointer to the int member it fills; the value is written through
    // the pointer only after it passes the check for a positive number.
    for (const auto &[key, value] : {std::pair{"jobs/lease", &s.jobLeaseSeconds}, std::pair{"jobs/timeout", &s.jobTimeoutSeconds}}) {
        const int seconds = ini.value(QLatin1String(key), *value).toInt(&ok);
        if (!ok || seconds <= 0)
            throw AppError(QStringLiteral("Settings file %1: %2 is not a number of seconds").arg(file, QLatin1String(key)));
        *value = seconds;
    }
    // The address strings are trimmed; the port and idle minutes below are checked like the
    // others.
    s.web.listen = ini.value(QStringLiteral("web/listen"), s.web.listen).toString().trimmed();
    s.web.baseUrl = ini.value(QStringLiteral("web/baseUrl"), s.web.baseUrl).toString().trimmed();
    const int webPort = ini.value(QStringLiteral("web/port"), s.web.port).toInt(&ok);
    if (!ok || webPort <= 0 || webPort > 65535)
        throw AppError(QStringLiteral("Settings file %1: web/port is not a port number").arg(file));
    s.web.port = webPort;
    // The idle time must be a positive number of minutes.
    const int idle = ini.value(QStringLiteral("web/idleMinutes"), s.web.idleMinutes).toInt(&ok);
    if (!ok || idle <= 0)
        throw AppError(QStringLiteral("Settings file %1: web/idleMinutes is not a number of minutes").arg(file));
    s.web.idleMinutes = idle;
    return s;
}

// The generic config folder followed by prandix/prandix.ini; on Linux this is usually
// ~/.config/prandix/prandix.ini.
QString Settings::defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/prandix/prandix.ini");
}
