/*
 * Builds a throwaway MySQL database for each TestDb: a new connection with a random name reaches
 * the server, the database is dropped and re-created, and the schema file is applied. The database
 * is named after the test name and the process id, so parallel test processes do not collide. Two
 * TestDb objects with the same name in one process, however, share and drop one database. admin()
 * finds the connection again by its name, and exec, value, addHolder and reconnect all run through
 * it. The destructor drops the database and removes the connection.
 */
#include "support/TestDb.h"

#include "data/Schema.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

#include <cstdlib>

DbSettings TestDb::server()
{
    DbSettings s;
    s.host = qEnvironmentVariable("PRANDIX_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
    s.port = qEnvironmentVariableIntValue("PRANDIX_TEST_DB_PORT");
    s.user = qEnvironmentVariable("PRANDIX_TEST_DB_USER", QStringLiteral("root"));
    s.password = qEnvironmentVariable("PRANDIX_TEST_DB_PASSWORD");
    if (s.port == 0)
        qFatal("PRANDIX_TEST_DB_PORT is not set: run the tests through the test command (see README)");
    return s;
}

TestDb::TestDb(const QString &name) : TestDb(name, QStringLiteral(PRANDIX_SCHEMA_FILE))
{
}

TestDb::TestDb(const QString &name, const QString &schemaFile)
{
    create(server(), name, schemaFile);
}

TestDb::TestDb(const QString &name, const DbSettings &server)
{
    create(server, name, QStringLiteral(PRANDIX_SCHEMA_FILE));
}

void TestDb::create(const DbSettings &server, const QString &name, const QString &schemaFile)
{
    m_settings = server;
    // For example, "conn_tx" in process 4242 becomes t_conn_tx_4242.
    m_settings.database = QStringLiteral("t_%1_%2").arg(name).arg(QCoreApplication::applicationPid());
    // A random name lets several TestDb objects keep separate connections in one process instead
    // of replacing each other's.
    m_connection = QStringLiteral("testdb-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_connection);
    db.setHostName(m_settings.host);
    db.setPort(m_settings.port);
    db.setUserName(m_settings.user);
    db.setPassword(m_settings.password);
    if (!db.open())
        qFatal("cannot reach the test database server: %s", qPrintable(db.lastError().text()));
    QSqlQuery q(db);
    // Dropping first clears a database of the same name left behind earlier, so the schema always
    // lands on empty tables.
    if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_settings.database))
        || !q.exec(QStringLiteral("CREATE DATABASE `%1`").arg(m_settings.database))
        || !q.exec(QStringLiteral("USE `%1`").arg(m_settings.database)))
        qFatal("cannot create the test database: %s", qPrintable(q.lastError().text()));
    db.setDatabaseName(m_settings.database); // for a later reconnect()
    schema::applyFile(db, schemaFile);
}

TestDb::~TestDb()
{
    {
        // The inner scope destroys these handles before removeDatabase, which otherwise finds the
        // connection still in use.
        QSqlDatabase db = admin();
        QSqlQuery q(db);
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_settings.database));
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

Settings TestDb::programSettings() const
{
    Settings s = Settings::defaults();
    s.orderDb = m_settings;
    // The program has no credentials of its own: the tests' site sets the demo's.
    s.personnelPassword = QStringLiteral("plov");
    s.terminalUser = QStringLiteral("plov");
    s.operatorAccessCode = QStringLiteral("73");
    s.reportsAccessCode1 = QStringLiteral("961");
    s.reportsAccessCode2 = QStringLiteral("935");
    return s;
}

void TestDb::reconnect() const
{
    QSqlDatabase db = admin();
    db.close();
    // QFAIL returns from this function and fails the running test.
    if (!db.open())
        QFAIL(qPrintable(db.lastError().text()));
}

QSqlDatabase TestDb::admin() const
{
    return QSqlDatabase::database(m_connection);
}

void TestDb::exec(const QString &sql) const
{
    QSqlQuery q(admin());
    if (!q.exec(sql))
        QFAIL(qPrintable(QStringLiteral("%1\n%2").arg(sql, q.lastError().text())));
}

QVariant TestDb::value(const QString &sql) const
{
    QSqlQuery q(admin());
    // Unlike exec(), an error or an empty result gives a null QVariant and a warning, not a test
    // failure.
    if (!q.exec(sql) || !q.next()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return QVariant();
    }
    return q.value(0);
}

int TestDb::addHolder(const QString &nume, const QString &snume, const QString &spass, const QString &cod2,
                      const QString &extraColumns, const QString &extraValues) const
{
    QSqlQuery q(admin());
    // With "cardmcant" and "'N'" this gives "INSERT INTO cards (nume,snume,spass,cod2,cardmcant)
    // VALUES (?,?,?,?,'N')". The extra values are SQL text, not bound.
    QString sql = QStringLiteral("INSERT INTO cards (nume,snume,spass,cod2%1) VALUES (?,?,?,?%2)")
                      .arg(extraColumns.isEmpty() ? QString() : QLatin1Char(',') + extraColumns,
                           extraValues.isEmpty() ? QString() : QLatin1Char(',') + extraValues);
    q.prepare(sql);
    q.addBindValue(nume);
    q.addBindValue(snume);
    q.addBindValue(spass);
    // A null cod2 is stored as SQL NULL; an empty but non-null string is stored as ''.
    q.addBindValue(cod2.isNull() ? QVariant() : QVariant(cod2));
    // On failure the caller gets 0 and a warning, not a failed test.
    if (!q.exec()) {
        qWarning("%s", qPrintable(q.lastError().text()));
        return 0;
    }
    return q.lastInsertId().toInt();
}
