/*
 * Turns an SQL script file into single statements and runs them one after another on a database
 * connection. statements splits the text line by line; applyFile reads the file as UTF-8, splits
 * it and executes each piece through one QSqlQuery, stopping at the first failure.
 */
#include "data/Schema.h"

#include "context/AppError.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace schema {

QStringList statements(const QString &script)
{
    QStringList result;
    QString current;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            continue;
        // The untrimmed line is kept, so a statement spread over several lines keeps its layout. A
        // comment line between its lines is still dropped.
        current += line + QLatin1Char('\n');
        if (trimmed.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            // Trimming first makes the semicolon the last character, so chop removes exactly it:
            // "CREATE TABLE t(a);" becomes "CREATE TABLE t(a)".
            current.chop(1);
            result.append(current);
            current.clear();
        }
    }
    // A final statement without a closing semicolon is still returned.
    if (!current.trimmed().isEmpty())
        result.append(current.trimmed());
    return result;
}

void applyFile(QSqlDatabase db, const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot read %1: %2").arg(file, f.errorString()));
    const QStringList list = statements(QString::fromUtf8(f.readAll()));
    QSqlQuery q(db);
    for (const QString &sql : list) {
        // Nothing here rolls back the statements that already ran before a failing one.
        if (!q.exec(sql))
            throw AppError(QStringLiteral("%1: %2").arg(file, q.lastError().text()));
    }
}

} // namespace schema
