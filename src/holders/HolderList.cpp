#include "holders/HolderList.h"

#include "context/AppError.h"
#include "holders/HolderSql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace holderlist {

namespace {

const char *const kColumns[] = {"row_id", "nume", "cod2", "marca", "snume", "spass", "email", "codcard"};

QString contains(const QString &text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}

QString describe(const QSqlError &error)
{
    const QString text = error.databaseText();
    return text.isEmpty() ? error.driverText() : text;
}

bool isGone(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("2006") || code == QLatin1String("2013");
}

// One attempt on the open connection; false with ERROR set when the statement failed.
bool attempt(OrderConnection &db, const QString &nn, const QString &cc, QList<HolderListRow> &rows, QSqlError &error)
{
    db.open();
    QSqlQuery q(QSqlDatabase::database(db.name(), false));
    q.setForwardOnly(true);
    if (!q.prepare(sql::holderList)) {
        error = q.lastError();
        return false;
    }
    q.bindValue(QStringLiteral(":nn"), nn);
    q.bindValue(QStringLiteral(":cc"), cc);
    if (!q.exec()) {
        error = q.lastError();
        return false;
    }
    const QSqlRecord columns = q.record();
    int at[std::size(kColumns)];
    for (std::size_t c = 0; c < std::size(kColumns); ++c)
        at[c] = columns.indexOf(QString::fromLatin1(kColumns[c]));
    while (q.next()) {
        HolderListRow h;
        h.rowId = q.value(at[0]).toInt();
        h.nume = q.value(at[1]).toString();
        h.cod2 = q.value(at[2]).toString();
        h.marca = q.value(at[3]).toString();
        h.snume = q.value(at[4]).toString();
        h.spass = q.value(at[5]).toString();
        h.email = q.value(at[6]).toString();
        h.codcard = q.value(at[7]).toString();
        rows.append(std::move(h));
    }
    if (q.lastError().isValid()) {
        error = q.lastError();
        return false;
    }
    return true;
}

} // namespace

QList<HolderListRow> read(OrderConnection &db, const QString &nameFilter, const QString &codeFilter)
{
    const QString nn = contains(nameFilter);
    const QString cc = contains(codeFilter);
    QList<HolderListRow> rows;
    QSqlError error;
    if (attempt(db, nn, cc, rows, error))
        return rows;
    if (isGone(error)) {
        // The server dropped the connection: a read may be sent once more on a fresh one.
        db.close();
        rows.clear();
        if (attempt(db, nn, cc, rows, error))
            return rows;
        if (isGone(error))
            db.close();
    }
    throw AppError(describe(error));
}

} // namespace holderlist
