#pragma once

#include <QString>

// Statements of the reports form, as its queries run them. :dd is always a day, bound as a date.
namespace sql {

// Daily lists: the day's number of distinct card holders (one row, or none without orders).
inline const QString personsCount = QStringLiteral(
    R"(SELECT data,COUNT(DISTINCT ridadr) FROM pozorder  WHERE data=:dd AND sters="N" GROUP BY data )");

// Daily lists: quantity and value per dish.
inline const QString totalsPerDish = QStringLiteral(
    R"(SELECT codart,denu,pret,SUM(cant) AS scant, SUM(pret*cant) AS sval FROM pozorder  WHERE data=:dd AND sters="N" GROUP BY codart ORDER by denu )");

// Daily lists: quantity and value per dish and company.
inline const QString totalsPerCompany = QStringLiteral(
    R"(SELECT p.codart,p.denu,p.pret,SUM(p.cant) AS scant, SUM(p.pret*p.cant) AS sval,c.firma  FROM pozorder p LEFT JOIN cards c ON c.row_id=p.ridadr  WHERE p.data=:dd AND p.sters="N" GROUP BY p.codart,c.firma ORDER by c.firma,p.denu )");

// Daily lists: who ordered what, one row per holder and dish.
inline const QString dishesPerPerson = QStringLiteral(
    R"(SELECT c.nume,c.marka,p.ridadr,p.data,p.codart,p.denu,p.pret,SUM(p.cant) AS scant, SUM(p.pret*p.cant) AS sval  FROM pozorder p LEFT JOIN cards c ON c.row_id=p.ridadr  WHERE p.sters="N" AND p.data=:dd  GROUP BY p.codart,p.ridadr ORDER by c.nume,p.row_id)");

// Daily lists: the day's order lines; tells whether the who/what list has rows.
inline const QString orderLines = QStringLiteral(
    R"(SELECT p.codart,p.denu,p.pret,p.cant AS scant,p.pret*p.cant AS sval,c.nume  FROM pozorder p LEFT JOIN cards c ON c.row_id=p.ridadr  WHERE p.data=:dd AND p.sters="N" ORDER by c.nume,p.denu )");

// Day parameters: the last day closed for ordering.
inline const QString setBlockedDate = QStringLiteral(R"(UPDATE para SET datalastanulare=:dd,datalastexport=:dd )");
inline const QString readBlockedDate = QStringLiteral(R"(SELECT datalastanulare FROM  para  )");

// Day parameters: the Monday that starts the offer week.
inline const QString setMonday = QStringLiteral(R"(UPDATE para SET dataazi=:dd )");
inline const QString readMonday = QStringLiteral(R"(SELECT dataazi FROM  para  )");

} // namespace sql
