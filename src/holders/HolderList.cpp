/*
 * Reads the holder list statement into plain rows: the name filter and one copy of the code filter
 * are bound as LIKE patterns, and column positions are looked up by name once, on the first row,
 * then reused for every row.
 */
#include "holders/HolderList.h"

#include "holders/HolderSql.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace holderlist {

namespace {

// The order fixes the meaning of each at[] slot below: index 0 is row_id, 11 is cardmcant.
const char *const kColumns[] = {"row_id", "nume", "cod2", "marca", "snume", "spass", "email", "codcard",
                                "firma",  "limba", "subventie", "cardmcant"};

QString contains(const QString &text)
{
    // Wraps the filter for a contains match; % or _ typed by the user still act as LIKE wildcards,
    // and an empty filter gives %%, which matches any non-null text.
    return QLatin1Char('%') + text + QLatin1Char('%');
}

} // namespace

QList<HolderListRow> read(OrderConnection &db, const QString &nameFilter, const QString &codeFilter)
{
    QList<HolderListRow> rows;
    int at[std::size(kColumns)] = {};
    db.read(sql::holderList, {{"nn", contains(nameFilter)}, {"code", codeFilter}, {"cc", contains(codeFilter)}},
            [&](const QSqlQuery &q) {
        if (rows.isEmpty()) {
            const QSqlRecord columns = q.record();
            for (std::size_t c = 0; c < std::size(kColumns); ++c)
                at[c] = columns.indexOf(QString::fromLatin1(kColumns[c]));
        }
        HolderListRow h;
        h.rowId = q.value(at[0]).toInt();
        h.nume = q.value(at[1]).toString();
        h.cod2 = q.value(at[2]).toString();
        h.marca = q.value(at[3]).toString();
        h.snume = q.value(at[4]).toString();
        h.spass = q.value(at[5]).toString();
        h.email = q.value(at[6]).toString();
        h.codcard = q.value(at[7]).toString();
        h.firma = q.value(at[8]).toString();
        h.limba = q.value(at[9]).toString();
        h.subventie = q.value(at[10]).toString();
        h.cardmcant = q.value(at[11]).toString();
        rows.append(std::move(h));
    });
    return rows;
}

} // namespace holderlist
