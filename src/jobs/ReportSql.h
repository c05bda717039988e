#pragma once

#include <QString>

// Statements of the daily lists, the kitchen labels and the payroll export, which name a dish the same
// way, as their queries run them. :dd is always a day, bound as a date.
namespace sql {

// Daily lists: the day's number of distinct card holders (one row, or none without orders).
inline const QString personsCount = QStringLiteral(
    R"(SELECT data,COUNT(DISTINCT ridadr) FROM pozorder  WHERE data=:dd AND sters="N" GROUP BY data )");

// A dish goes on the caterer's lists under one name, the offer's Romanian one (that day's offer
// row, else the article's), whatever language the holder ordered it in; a line whose code has
// neither keeps its own name.
#define PRANDIX_DISH_NAME                                                                                        \
    "COALESCE((SELECT o.denu FROM pozoferta o WHERE o.codart=p.codart AND o.data=p.data AND o.sters='N' "         \
    "ORDER BY o.row_id LIMIT 1),(SELECT a.denu FROM art a WHERE a.codart=p.codart ORDER BY a.row_id LIMIT 1),"   \
    "p.denu)"

// Daily lists: quantity and value per dish.
inline const QString totalsPerDish = QStringLiteral(
    "SELECT p.codart," PRANDIX_DISH_NAME " AS denu,p.pret,SUM(p.cant) AS scant, SUM(p.pret*p.cant) AS sval "
    "FROM pozorder p  WHERE p.data=:dd AND p.sters=\"N\" GROUP BY p.codart ORDER by denu ");

// Daily lists: quantity and value per dish and company.
inline const QString totalsPerCompany = QStringLiteral(
    "SELECT p.codart," PRANDIX_DISH_NAME " AS denu,p.pret,SUM(p.cant) AS scant, SUM(p.pret*p.cant) AS sval,c.firma  "
    "FROM pozorder p LEFT JOIN cards c ON c.row_id=p.ridadr  WHERE p.data=:dd AND p.sters=\"N\" "
    "GROUP BY p.codart,c.firma ORDER by c.firma,denu ");

// Daily lists: who ordered what, one row per holder and dish, with the remarks of its lines. The
// holder's number is marka where set, else marca (the number the holder administration keeps).
inline const QString dishesPerPerson = QStringLiteral(
    "SELECT c.nume,IF(c.marka<>'',c.marka,c.marca) AS marka,p.ridadr,p.data,p.codart," PRANDIX_DISH_NAME " AS denu,"
    "p.pret,SUM(p.cant) AS scant, SUM(p.pret*p.cant) AS sval,"
    "GROUP_CONCAT(NULLIF(p.remark,'') ORDER BY p.row_id SEPARATOR '; ') AS remark  FROM pozorder p LEFT JOIN cards c ON c.row_id=p.ridadr  "
    "WHERE p.sters=\"N\" AND p.data=:dd  GROUP BY p.codart,p.ridadr ORDER by c.nume,p.row_id");

// Daily lists: the day's order lines; tells whether the who/what list has rows.
inline const QString orderLines = QStringLiteral(
    R"(SELECT p.codart,p.denu,p.pret,p.cant AS scant,p.pret*p.cant AS sval,c.nume  FROM pozorder p LEFT JOIN cards c ON c.row_id=p.ridadr  WHERE p.data=:dd AND p.sters="N" ORDER by c.nume,p.denu )");

// What the kitchen packs for one order line: the dish under its Romanian name, after the quantity
// when that is not one ("2 x ", "0.5 x ").
#define PRANDIX_LABEL_DISH                                                                                       \
    "CONCAT(IF(p.cant<>1,CONCAT(TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM p.cant)),' x '),'')," PRANDIX_DISH_NAME ")"
// The same with the line's remark in brackets, for the one-line dishes of a holder's label.
#define PRANDIX_LABEL_DISH_REMARK                                                                                \
    "CONCAT(" PRANDIX_LABEL_DISH ",IF(p.remark<>'',CONCAT(' (',p.remark,')'),''))"
// Rolls never get a dish label, whatever language the line was ordered in.
#define PRANDIX_NOT_ROLL "(NOT (" PRANDIX_DISH_NAME " like \"CHIFL%\")) "

// Labels per card holder ("Etichete F2+G"), built in zz2eg. The holder's number is marka where
// set, else marca.
inline const QString clearHolders = QStringLiteral(R"(DELETE FROM zz2eg )");
inline const QString fillHolders = QStringLiteral(
    R"(INSERT INTO zz2eg (ridadr,nume,marka,email)  SELECT p.ridadr,c.nume,IF(c.marka<>'',c.marka,c.marca) AS marka,c.email FROM pozorder p  LEFT JOIN art a ON a.codart=p.codart  LEFT JOIN cards c ON c.row_id=p.ridadr  WHERE p.data=:dd AND p.sters="N" AND ((a.grupa="F2") OR (a.grupa="G"))  GROUP BY p.ridadr ORDER bY c.nume )");
// One holder's F2 and G dishes, and the dish columns set one by one: the holder-by-holder way,
// kept as the reference the single statement below is measured and checked against.
inline const QString labelHolderDishes = QStringLiteral(
    "SELECT " PRANDIX_LABEL_DISH_REMARK R"( AS denu FROM pozorder p  LEFT JOIN art a ON a.codart=p.codart  WHERE p.data=:dd AND p.sters="N" AND p.ridadr=:rr AND ((a.grupa="F2") OR (a.grupa="G"))  ORDER bY a.grupa )");
inline const QString labelHolderList = QStringLiteral(R"(SELECT ridadr,nume,marka FROM zz2eg ORDER BY nume )");
inline const QString setDish1 = QStringLiteral(R"(UPDATE zz2eg SET denu1=:de WHERE ridadr=:rr )");
inline const QString setDish2 = QStringLiteral(R"(UPDATE zz2eg SET denu2=:de WHERE ridadr=:rr )");
inline const QString setDish3 = QStringLiteral(R"(UPDATE zz2eg SET denu3=:de WHERE ridadr=:rr )");
inline const QString setDish4 = QStringLiteral(R"(UPDATE zz2eg SET denu4=:de WHERE ridadr=:rr )");
// Every holder's first four F2 and G dishes (F2 before G, then in order of entry) into
// denu1..denu4 in one statement instead of a read and up to four updates per holder; a column
// without a dish keeps what it holds.
inline const QString setHolderDishes = QStringLiteral(
    R"(UPDATE zz2eg z JOIN (SELECT ridadr, MAX(IF(n=1,denu,NULL)) AS d1, MAX(IF(n=2,denu,NULL)) AS d2, MAX(IF(n=3,denu,NULL)) AS d3, MAX(IF(n=4,denu,NULL)) AS d4 FROM (SELECT p.ridadr, )" PRANDIX_LABEL_DISH_REMARK R"( AS denu, ROW_NUMBER() OVER (PARTITION BY p.ridadr ORDER BY a.grupa, p.row_id) AS n FROM pozorder p LEFT JOIN art a ON a.codart=p.codart WHERE p.data=:dd AND p.sters="N" AND ((a.grupa="F2") OR (a.grupa="G"))) x WHERE n<=4 GROUP BY ridadr) d ON d.ridadr=z.ridadr SET z.denu1=COALESCE(d.d1,z.denu1), z.denu2=COALESCE(d.d2,z.denu2), z.denu3=COALESCE(d.d3,z.denu3), z.denu4=COALESCE(d.d4,z.denu4))");
inline const QString holderLabels = QStringLiteral(
    R"(SELECT ridadr,nume,marka,denu1,denu2,denu3,denu4 FROM zz2eg ORDER BY nume )");

// Labels per dish ("Etichete restul" in zz2re, "etichete_toate" in zz2re2..zz2re5): a fill
// statement is its head, the join, one group line and the order, joined by one blank.
inline const QString clearDishes = QStringLiteral(R"(DELETE FROM zz2re )");
inline const QString clearDishes2 = QStringLiteral(R"(DELETE FROM zz2re2 )");
inline const QString clearDishes3 = QStringLiteral(R"(DELETE FROM zz2re3 )");
inline const QString clearDishes4 = QStringLiteral(R"(DELETE FROM zz2re4 )");
inline const QString clearDishes5 = QStringLiteral(R"(DELETE FROM zz2re5 )");
inline const QString fillDishes = QStringLiteral(
    "INSERT INTO zz2re (denu,remark)  SELECT " PRANDIX_LABEL_DISH ",p.remark FROM pozorder p ");
inline const QString fillDishes2 = QStringLiteral(
    "INSERT INTO zz2re2 (denu,remark) SELECT " PRANDIX_LABEL_DISH ",p.remark FROM pozorder p ");
inline const QString fillDishes3 = QStringLiteral(
    "INSERT INTO zz2re3 (denu,remark) SELECT " PRANDIX_LABEL_DISH ",p.remark FROM pozorder p ");
inline const QString fillDishes4 = QStringLiteral(
    "INSERT INTO zz2re4 (denu,remark) SELECT " PRANDIX_LABEL_DISH ",p.remark FROM pozorder p ");
inline const QString fillDishes5 = QStringLiteral(
    "INSERT INTO zz2re5 (denu,remark) SELECT " PRANDIX_LABEL_DISH ",p.remark FROM pozorder p ");
inline const QString fillDishesJoin = QStringLiteral(R"(LEFT JOIN art a ON a.codart=p.codart )");
inline const QString groupF1 = QStringLiteral(
    R"(WHERE p.data=:dd AND p.sters="N" AND a.grupa="F1" AND )" PRANDIX_NOT_ROLL);
inline const QString groupF2 = QStringLiteral(
    R"(WHERE p.data=:dd AND p.sters="N" AND a.grupa="F2" AND )" PRANDIX_NOT_ROLL);
inline const QString groupG = QStringLiteral(
    R"(WHERE p.data=:dd AND p.sters="N" AND a.grupa="G" AND )" PRANDIX_NOT_ROLL);
inline const QString groupS = QStringLiteral(
    R"(WHERE p.data=:dd AND p.sters="N" AND a.grupa="S" AND )" PRANDIX_NOT_ROLL);
inline const QString groupD = QStringLiteral(
    R"(WHERE p.data=:dd AND p.sters="N" AND a.grupa="D" AND )" PRANDIX_NOT_ROLL);
inline const QString groupOthers = QStringLiteral(
    R"(WHERE p.data=:dd AND p.sters="N" AND (NOT ((a.grupa="F2") OR (a.grupa="G") OR (a.grupa="F1") OR (a.grupa="S") OR (a.grupa="D") )) AND )" PRANDIX_NOT_ROLL);
inline const QString groupAllButF2G = QStringLiteral(
    R"(WHERE p.data=:dd AND p.sters="N" AND (NOT ((a.grupa="F2") OR (a.grupa="G"))) AND )" PRANDIX_NOT_ROLL);
inline const QString fillDishesOrder = QStringLiteral("ORDER bY a.grupa," PRANDIX_DISH_NAME ",p.row_id ");
inline const QString dishLabels = QStringLiteral(R"(SELECT denu,remark FROM zz2re )");
inline const QString dishLabels2 = QStringLiteral(R"(SELECT denu,remark FROM zz2re2 )");
inline const QString dishLabels3 = QStringLiteral(R"(SELECT denu,remark FROM zz2re3 )");
inline const QString dishLabels4 = QStringLiteral(R"(SELECT denu,remark FROM zz2re4 )");
inline const QString dishLabels5 = QStringLiteral(R"(SELECT denu,remark FROM zz2re5 )");

// Payroll export: the period's active order lines (:dd1 first day, :dd2 last day, both dates), each
// dish under its Romanian name, with the holder's name, number and subsidy flag, and the per-day amounts, in the shared work tables.
inline const QString dropExportLines = QStringLiteral(R"(DROP TABLE tmp_exportoz )");
// Each work table gets a key of its own (a cluster replicates a table without one unreliably);
// the key follows the order the rows were made in, so every read sees them as before.
inline const QString createExportLines = QStringLiteral(
    R"(CREATE TABLE tmp_exportoz (row_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY) SELECT p.data,)" PRANDIX_DISH_NAME R"( AS denu,p.cant,p.pret,p.cant*p.pret AS valoare,p.ridadr,c.nume,c.marca,c.subventie  FROM pozorder p LEFT JOIN cards c ON c.row_id=p.ridadr  WHERE p.data>=:dd1 AND p.data<=:dd2 AND p.sters="N"  ORDER BY p.ridadr,p.data )");
inline const QString exportLines = QStringLiteral(R"(SELECT * FROM tmp_exportoz ORDER BY nume,data )");
inline const QString dropExportDays = QStringLiteral(R"(DROP TABLE tmp_exportoz2 )");
// ridadr keeps the holder's integer type: as 1234.12 it would refuse holders from 10000 on.
inline const QString createExportDays = QStringLiteral(
    R"(CREATE TABLE tmp_exportoz2 (row_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY) SELECT marca,nume,data,1234.12 AS totpezi,1234.12 as subventia,1234.12 AS deplata,1234.12 AS subminim,ridadr  FROM tmp_exportoz LIMIT 0 )");
// Sent in batches: this head, then one exportDayRow per holder and day, separated by commas.
inline const QString insertExportDays = QStringLiteral(
    R"(INSERT INTO tmp_exportoz2 (marca,nume,data,totpezi,subventia,deplata,subminim,ridadr)  VALUES )");
inline const QString exportDayRow = QStringLiteral(R"((?,?,?,?,?,?,?,?))");
inline const QString exportDays = QStringLiteral(
    R"(SELECT data,SUM(valoare) as totpezi,ridadr,nume,marca,subventie FROM tmp_exportoz  GROUP BY ridadr,data ORDER BY nume,data )");
inline const QString exportEmployees = QStringLiteral(
    R"(SELECT marca,nume,SUM(totpezi) as totpezi,SUM(subventia) AS subventia,SUM(deplata) AS deplata,SUM(subminim) AS subminim  FROM tmp_exportoz2 GROUP BY ridadr ORDER BY nume )");

#undef PRANDIX_NOT_ROLL
#undef PRANDIX_LABEL_DISH_REMARK
#undef PRANDIX_LABEL_DISH
#undef PRANDIX_DISH_NAME

} // namespace sql
