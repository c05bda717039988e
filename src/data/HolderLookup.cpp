/*
 * Turns card holder queries into HolderRow values and maps the stored subsidy text to a letter.
 * byLogin and byCard refuse empty input before asking the database, then pass the result through
 * first(), which reads only the first row.
 */
#include "data/HolderLookup.h"

namespace holders {

namespace {

// No row gives nullopt. The column names must match the SELECT lists of sql::q2 and sql::qk.
std::optional<HolderRow> first(const Rows &rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    const QSqlRecord &r = rows.first();
    HolderRow h;
    h.rowId = r.value(QStringLiteral("row_id")).toInt();
    h.nume = r.value(QStringLiteral("nume")).toString();
    h.limba = r.value(QStringLiteral("limba")).toString();
    h.subventie = r.value(QStringLiteral("subventie")).toString();
    h.cardmcant = r.value(QStringLiteral("cardmcant")).toString();
    h.email = r.value(QStringLiteral("email")).toString();
    return h;
}

} // namespace

QString subsidyFlag(const QString &subventie)
{
    // The comparison is exact: "Nu" or " nu" gives "D".
    if (subventie == QLatin1String("nu") || subventie == QLatin1String("NU"))
        return QStringLiteral("N");
    return QStringLiteral("D");
}

std::optional<HolderRow> byLogin(OrderConnection &db, const QString &user, const QString &password)
{
    // Returns before any query is sent, so an empty password never reaches the database.
    if (password.isEmpty())
        return std::nullopt;
    return first(db.select(sql::q2, {{"sn", user}, {"sp", password}}));
}

std::optional<HolderRow> byCard(OrderConnection &db, const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    return first(db.select(sql::qk, {{"sn", code}}));
}

} // namespace holders
