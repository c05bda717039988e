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

// Price-correction database: the active corrections, and one order line's new price.
inline const QString priceCorrections = QStringLiteral(R"(SELECT * FROM zz_altpret230421 WHERE sters='N')");
inline const QString correctLinePrice = QStringLiteral(R"(UPDATE pozorder SET pret=:pp WHERE row_id=:rr)");

} // namespace sql
