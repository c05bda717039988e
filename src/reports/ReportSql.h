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

// Payroll export: the period's active order lines (:dd1 first day, :dd2 last day, both dates) with
// the holder's name and number, and the per-day amounts, in the shared work tables.
inline const QString dropExportLines = QStringLiteral(R"(DROP TABLE tmp_exportoz )");
inline const QString createExportLines = QStringLiteral(
    R"(CREATE TABLE tmp_exportoz  SELECT p.data,p.denu,p.cant,p.pret,p.cant*p.pret AS valoare,p.ridadr,c.nume,c.marca  FROM pozorder p LEFT JOIN cards c ON c.row_id=p.ridadr  WHERE p.data>=:dd1 AND p.data<=:dd2 AND p.sters="N"  ORDER BY p.ridadr,p.data )");
inline const QString exportLines = QStringLiteral(R"(SELECT * FROM tmp_exportoz ORDER BY nume,data )");
inline const QString dropExportDays = QStringLiteral(R"(DROP TABLE tmp_exportoz2 )");
// ridadr keeps the holder's integer type: as 1234.12 it would refuse holders from 10000 on.
inline const QString createExportDays = QStringLiteral(
    R"(CREATE TABLE tmp_exportoz2  SELECT marca,nume,data,1234.12 AS totpezi,1234.12 as subventia,1234.12 AS deplata,1234.12 AS subminim,ridadr  FROM tmp_exportoz LIMIT 0 )");
// Sent in batches: this head, then one exportDayRow per holder and day, separated by commas.
inline const QString insertExportDays = QStringLiteral(
    R"(INSERT INTO tmp_exportoz2 (marca,nume,data,totpezi,subventia,deplata,subminim,ridadr)  VALUES )");
inline const QString exportDayRow = QStringLiteral(R"((?,?,?,?,?,?,?,?))");
inline const QString exportDays = QStringLiteral(
    R"(SELECT data,SUM(valoare) as totpezi,ridadr,nume,marca FROM tmp_exportoz  GROUP BY ridadr,data ORDER BY nume,data )");
inline const QString exportEmployees = QStringLiteral(
    R"(SELECT marca,nume,SUM(totpezi) as totpezi,SUM(subventia) AS subventia,SUM(deplata) AS deplata,SUM(subminim) AS subminim  FROM tmp_exportoz2 GROUP BY ridadr ORDER BY nume )");
// Only one export at a time fills the work tables of a database: a server-wide named lock, per database.
inline const QString lockExport = QStringLiteral(R"(SELECT GET_LOCK(CONCAT('prandix.tmp_exportoz.',MD5(DATABASE())),0))");
inline const QString unlockExport = QStringLiteral(R"(SELECT RELEASE_LOCK(CONCAT('prandix.tmp_exportoz.',MD5(DATABASE()))))");

} // namespace sql
