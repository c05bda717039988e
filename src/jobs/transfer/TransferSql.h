#pragma once

#include <QString>

// Statements of the restaurant transfer ("Cuplare Data") and of the price correction
// ("service_pret150421"). :dd is a day, bound as a date.
namespace sql {

// Order database: the day's total of the active order lines, and the lines themselves.
inline const QString transferOrderTotal =
    QStringLiteral(R"(SELECT SUM(cant*pret) AS ss FROM pozorder WHERE sters="N" AND data=:dd )");
inline const QString transferOrderLines =
    QStringLiteral(R"(SELECT * FROM pozorder WHERE sters="N" AND data=:dd )");

// Restaurant database: one copied line, the earlier copy of the day withdrawn, the copied total.
inline const QString restaurantCopyLine = QStringLiteral(
    R"(INSERT INTO pozorder (ridadr,data,codart,denu,cant,pret,gest,orderok,id) VALUES (:ridadr,:data,:codart,:denu,:cant,:pret,:gest,"N",3))");
inline const QString restaurantWithdrawDay = QStringLiteral(R"(UPDATE pozorder SET sters="D" WHERE data=:dd AND id=3)");
inline const QString restaurantCopiedTotal =
    QStringLiteral(R"(SELECT SUM(cant*pret) AS ss FROM pozorder WHERE sters="N" AND data=:dd AND id=3 )");

// Restaurant database: its order table when it cannot undo a change (no transactional engine).
inline const QString restaurantUntransactional = QStringLiteral(
    R"(SELECT t.TABLE_NAME FROM information_schema.TABLES t JOIN information_schema.ENGINES e ON e.ENGINE=t.ENGINE WHERE t.TABLE_SCHEMA=DATABASE() AND t.TABLE_NAME='pozorder' AND e.TRANSACTIONS<>'YES')");

// Price-correction database: the active corrections, and one order line's new price.
inline const QString priceCorrections = QStringLiteral(R"(SELECT * FROM zz_altpret230421 WHERE sters='N')");
inline const QString correctLinePrice = QStringLiteral(R"(UPDATE pozorder SET pret=:pp WHERE row_id=:rr)");
// After a correction whose answer was lost: the order lines whose price still differs from theirs.
inline const QString correctionsLeft = QStringLiteral(
    R"(SELECT COUNT(*) FROM zz_altpret230421 z JOIN pozorder p ON p.row_id=z.row_id WHERE z.sters='N' AND p.pret<>z.opret)");

} // namespace sql
