#pragma once

#include "context/Settings.h"

#include <QProcess>
#include <QTemporaryDir>

// A MariaDB server of one test's own (its data in a temporary folder, a free loopback port) that
// the test may stop and start again without disturbing the shared test server.
class PrivateServer {
public:
    PrivateServer();
    ~PrivateServer();

    // Initialises the data folder and starts the server; false (with the reason in error()) when it cannot.
    bool start();
    void stop();
    // Ends the server as a crash would (SIGKILL): no clean shutdown, the server recovers on the next start.
    void crash();
    // The server's process id, for a fault that kills it from another thread.
    qint64 pid() const { return m_server.processId(); }
    int port() const { return m_port; }
    // The server's local socket (the account "root" with no password is reachable there).
    QString socket() const { return m_dir.filePath(QStringLiteral("s.sock")); }
    QString error() const { return m_error; }
    // An account with every right, and the database DB, reachable over 127.0.0.1.
    DbSettings settings() const;

private:
    bool run(const QString &program, const QStringList &arguments, const QByteArray &input = QByteArray());

    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
    bool m_initialised = false;
    QString m_error;
};
