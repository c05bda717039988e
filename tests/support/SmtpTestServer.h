#pragma once

#include "context/Settings.h"

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A local SMTP server for one test process: STARTTLS and login required (unless told otherwise),
// certificate from the CA that the test command makes. It stops with the object, or when the
// test process ends.
class SmtpTestServer {
public:
    struct Options {
        bool starttls = true;
        QString tlsMax;              // "1.1": offers nothing newer
        QStringList rejectRecipients; // refused at RCPT with 550
        bool otherHostCertificate = false; // signed by the test CA, but for mail.elsewhere.test
    };

    SmtpTestServer();
    explicit SmtpTestServer(const Options &options);
    ~SmtpTestServer();

    int port() const { return m_port; }
    // Mail settings that reach this server with the right login and the test CA.
    MailSettings settings() const;
    // The messages received so far, oldest first (see smtp_server.py for the fields).
    QList<QJsonObject> received() const;

    // CA files made by the test command: the one that signed the server, and an unrelated one.
    static QString caFile();
    static QString wrongCaFile();

private:
    QProcess m_process;
    QTemporaryDir m_dir;
    int m_port = 0;
};

// The bytes of an attachment as the server received them.
QByteArray attachmentData(const QJsonObject &attachment);
