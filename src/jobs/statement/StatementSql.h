#pragma once

#include <QString>

// Statements of the monthly account statement, as its query runs them.
namespace sql {

// One holder's order lines of one month, in day order. :rr the holder's row id, :mm the month
// (1..12), :yy the year; all integers.
inline const QString raport2e = QStringLiteral(
    R"(SELECT p.data,p.denu,p.pret,p.cant,p.cant*p.pret AS valoare,p.remark,c.nume FROM pozorder p LEFT JOIN cards c ON c.row_id=p.ridadr WHERE ridadr=:rr AND Month(data)=:mm AND year(data)=:yy AND p.sters='N' ORDER BY p.data,p.ridadr)");

} // namespace sql
