#pragma once

#include <QDate>
#include <QList>
#include <QString>

// Where one database lives and how to log in to it.
struct DbSettings {
    QString host;
    int port = 3366;
    QString database;
    QString user;
    QString password;
    // Seconds a read or write on the connection may wait: a connection a firewall dropped
    // silently fails after this instead of hanging the terminal.
    int timeoutSeconds = 30;
};

// The SMTP account and the addresses of the report mails ([mail] in the settings file).
struct MailSettings {
    QString host;
    int port = 587;
    QString user;
    QString password;
    QString from;
    QString fromName;
    QString serviceMailbox;
    QString distributionList; // comma-separated
    QString caFile;           // trusted CA certificates (PEM); empty: the system's
};

// The browser front-end prandix-web ([web]).
struct WebSettings {
    QString listen = QStringLiteral("127.0.0.1"); // address it listens on; loopback behind a proxy
    int port = 8080;
    int idleMinutes = 15;  // a holder's session without a request for this long ends
    QString baseUrl;       // the address holders open; https there makes the session cookie Secure
};

// The deployment values of one installation, read from one INI file.
// Every secret here is only ever handed to the component that uses it; none is logged or shown.
struct Settings {
    DbSettings orderDb;
    QString siteCode;
    QString siteLabel;
    QString workDir;

    // Operator credentials and access codes (exact, case-sensitive comparisons). None is built in:
    // a login or function whose value the site has not set is refused, naming the setting.
    QString reportsUser1;
    QString reportsPassword1;
    QString reportsUser2;
    QString reportsPassword2;
    QString personnelUser;
    QString personnelPassword;
    QString terminalUser;
    QString terminalPassword;
    QString operatorAccessCode;
    QString reportsAccessCode1;
    QString reportsAccessCode2;

    MailSettings mail;

    // First day on which an unknown card at the kiosk no longer leads to enrollment ([card] enrollUntil,
    // dd.mm.yyyy); a site that hands out new cards moves it forward.
    QDate enrollUntil;

    // Whether the order form offers the holder the monthly statement by mail ([order] statementButton);
    // off by default: the button is there, greyed out.
    bool statementButton = false;

    // Whether the caterer's lists mail still goes out with the other lists when one of them could
    // not be written ([lists] mailTheRest); the failure is reported either way.
    bool listsMailTheRest = true;

    // The web shop's database server ([webshop]); the database itself is named after the site code.
    DbSettings webShopDb;
    // Whether the reports form offers the web shop functions ([webshop] enabled); hidden by default.
    bool webShopEnabled = false;

    // Code page of the payroll CSV files ([export] encoding): what the personnel office's
    // spreadsheet reads; "utf-8" keeps every letter.
    QString exportEncoding;
    // Who gets the payroll mail ([export] recipients, comma-separated): names and salary deductions
    // go to the personnel office only; empty, the payroll mail is refused.
    QString exportRecipients;

    // The restaurant system's database, reached over the tunnel ([restaurantdb]), and whether the
    // reports form offers the day's transfer into it ("Cuplare Data"; off unless the site uses it).
    DbSettings restaurantDb;
    bool restaurantTransfer = false;
    // The price-correction database on the web shop's server ([pricedb]), and whether the reports
    // form shows its one-off correction ("service_pret150421"; off unless the site needs it).
    DbSettings priceDb;
    bool priceCorrection = false;

    // The jobs that rewrite shared data ([jobs]): a lease not renewed for leaseSeconds may be taken
    // over by another run; their statements may wait timeoutSeconds (the terminal's stay short).
    int jobLeaseSeconds = 180;
    int jobTimeoutSeconds = 600;
    // The order database as the jobs reach it: with the jobs' timeout.
    DbSettings jobOrderDb() const
    {
        DbSettings db = orderDb;
        db.timeoutSeconds = jobTimeoutSeconds;
        return db;
    }

    WebSettings web;

    // A credential or access code of the settings file, which the site must set itself.
    struct Secret {
        const char *key; // "access/operatorCode"
        QString Settings::*field;
        const char *opens;    // what it opens, for the settings check
        const char *demoValue; // the value the demo publishes; a site must not keep it
    };
    static const QList<Secret> &secrets();
    // "[access] operatorCode" for "access/operatorCode": how messages name a setting.
    static QString keyName(const QString &key);
    // The refusal of a login or function whose setting NAME ("[access] operatorCode") is not set.
    static QString notSetNotice(const QString &name);
    // The same for a screen card holders use: Romanian, then English.
    static QString notSetNoticeForHolders(const QString &name);
    // The name of the secret held in FIELD (one of this object's members), or empty.
    QString secretName(const QString &field) const;

    // The built-in values, as an installation without a settings file gets them.
    static Settings defaults();
    // Reads FILE (missing keys keep their defaults). An unreadable file is an error.
    static Settings load(const QString &file);
    // The settings file used when none is named on the command line.
    static QString defaultFile();
};
