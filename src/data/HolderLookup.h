#pragma once

#include "data/OrderConnection.h"

#include <QString>

#include <optional>

namespace sql {

// Card holder by login user name and password.
inline const QString q2 = QStringLiteral(
    R"(SELECT row_id,nume,limba,subventie,cardmcant,email FROM cards WHERE snume=:sn AND spass=:sp AND sters='N' ORDER BY row_id DESC LIMIT 1)");

// Card holder by card code, matched against both card-code columns.
inline const QString qk = QStringLiteral(
    R"(SELECT row_id,nume,limba,subventie,cardmcant,email FROM cards WHERE ((codcard=:sn) OR (cod2=:sn)) AND sters='N' ORDER BY row_id DESC LIMIT 1)");

} // namespace sql

// The values of one card holder that identification hands to the login context.
struct HolderRow {
    qint32 rowId = 0;
    QString nume;
    QString limba;
    QString subventie;
    QString cardmcant;
    QString email;
};

namespace holders {

// The subsidy letter of a holder, however identified (card or password) and in the payroll
// export: "N" only for the stored values "nu" and "NU", "D" for anything else (empty included).
QString subsidyFlag(const QString &subventie);

// The newest active holder with this user name and password. An empty password never matches.
std::optional<HolderRow> byLogin(OrderConnection &db, const QString &user, const QString &password);
// The newest active holder whose card code (either column) is CODE. An empty code never matches.
std::optional<HolderRow> byCard(OrderConnection &db, const QString &code);

} // namespace holders
