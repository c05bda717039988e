#pragma once

#include <QString>

// Where one database lives and how to log in to it.
struct DbSettings {
    QString host;
    int port = 3366;
    QString database;
    QString user;
    QString password;
};

// The deployment values of one installation, read from one INI file.
// Every secret here is only ever handed to the component that uses it; none is logged or shown.
struct Settings {
    DbSettings orderDb;
    QString siteCode;
    QString siteLabel;
    QString workDir;

    // Operator credentials and access codes (exact, case-sensitive comparisons).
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

    // The built-in values, as an installation without a settings file gets them.
    static Settings defaults();
    // Reads FILE (missing keys keep their defaults). An unreadable file is an error.
    static Settings load(const QString &file);
    // The settings file used when none is named on the command line.
    static QString defaultFile();
};
