#pragma once

#include "context/Settings.h"

#include <QProcess>
#include <QTemporaryDir>

// A MariaDB server of one test's own (its data in a temporary folder, a free loopback port) that
// the test may stop and start again without disturbing the shared test server. Private like the
// scripts' servers: root only through the socket of the account running the test, in a folder no
// other account may enter; files through the server only in a folder of its own.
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
    // The folder of its data and socket, and the socket (root gets in there by socket authentication only).
    QString folder() const { return m_dir.path(); }
    QString socket() const { return m_dir.filePath(QStringLiteral("s.sock")); }
    QString error() const { return m_error; }
    // An account with every right but FILE (a generated password), and the database DB, reachable over 127.0.0.1.
    DbSettings settings() const;

private:
    bool run(const QString &program, const QStringList &arguments, const QByteArray &input = QByteArray());

    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_password;
    int m_port = 0;
    bool m_initialised = false;
    QString m_error;
};
