#pragma once

#include "context/Settings.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// A fresh order database on the test server for one test case, built from the schema file.
// The server comes from PRANDIX_TEST_DB_HOST, _PORT, _USER and _PASSWORD (set by the test command).
class TestDb {
public:
    // Drops and re-creates the database NAME (made unique per test process) with every table.
    explicit TestDb(const QString &name);
    // The same with the tables of another schema file (another system's database).
    TestDb(const QString &name, const QString &schemaFile);
    // The order database on another server (a test's own, which it may stop and start).
    TestDb(const QString &name, const DbSettings &server);
    ~TestDb();

    // Connection settings that address this database.
    DbSettings settings() const { return m_settings; }
    // Settings of the whole program pointing at this database, with the demo's access values.
    Settings programSettings() const;
    // Runs SQL on an administrative connection to this database. Fails the test on error.
    void exec(const QString &sql) const;
    // The first column of the first row of SQL.
    QVariant value(const QString &sql) const;
    // Inserts a card holder and returns its row_id.
    int addHolder(const QString &nume, const QString &snume, const QString &spass, const QString &cod2 = QString(),
                  const QString &extraColumns = QString(), const QString &extraValues = QString()) const;
    // The administrative connection (a server account that may create databases).
    QSqlDatabase admin() const;
    // Opens the administrative connection again (after its server was restarted).
    void reconnect() const;

    // The server settings without a database.
    static DbSettings server();

private:
    void create(const DbSettings &server, const QString &name, const QString &schemaFile);

    DbSettings m_settings;
    QString m_connection;
};
