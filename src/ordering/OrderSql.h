#pragma once

#include <QString>

// Statements of the order form, to the letter.
namespace sql {

// Day parameters: the Monday of the ordering week and the last day closed for ordering.
inline const QString MyQuery8 = QStringLiteral(R"(SELECT datalastanulare,dataazi FROM para)");

// The six day menus (bound :data and :l) and the five standing offers (bound :l).
inline const QString MyQuery1 = QStringLiteral(
    R"(SELECT p.codart,p.pret,IF(:l='EN',p.denu2,p.denu) AS denu, p.denu AS denuro,a.ceco FROM pozoferta p LEFT JOIN artceco a ON a.codart=p.codart WHERE p.data=:data AND p.grupa='F1' AND p.sters='N' ORDER BY p.pret)");
inline const QString MyQuery2 = QStringLiteral(
    R"(SELECT p.codart,p.pret,IF(:l='EN',p.denu2,p.denu) AS denu, p.denu AS denuro,a.ceco FROM pozoferta p LEFT JOIN artceco a ON a.codart=p.codart WHERE p.data=:data AND p.grupa='F2' AND p.sters='N' ORDER BY p.pret)");
inline const QString MyQuery3 = QStringLiteral(
    R"(SELECT p.codart,p.pret,IF(:l='EN',p.denu2,p.denu) AS denu, p.denu AS denuro,a.ceco FROM pozoferta p LEFT JOIN artceco a ON a.codart=p.codart WHERE p.data=:data AND p.grupa='G' AND p.sters='N' ORDER BY p.pret)");
inline const QString MyQuery4 = QStringLiteral(
    R"(SELECT p.codart,p.pret,IF(:l='EN',p.denu2,p.denu) AS denu, p.denu AS denuro,a.ceco FROM pozoferta p LEFT JOIN artceco a ON a.codart=p.codart WHERE p.data=:data AND p.grupa='S' AND p.sters='N' ORDER BY p.pret)");
inline const QString MyQuery5 = QStringLiteral(
    R"(SELECT p.codart,p.pret,IF(:l='EN',p.denu2,p.denu) AS denu, p.denu AS denuro,a.ceco FROM pozoferta p LEFT JOIN artceco a ON a.codart=p.codart WHERE p.data=:data AND p.grupa='D' AND p.sters='N' ORDER BY p.pret)");
inline const QString MyQuery6 = QStringLiteral(
    R"(SELECT p.codart,p.pret,IF(:l='EN',p.denu2,p.denu) AS denu, p.denu AS denuro,a.ceco FROM pozoferta p LEFT JOIN artceco a ON a.codart=p.codart WHERE p.data=:data AND p.grupa='T' AND p.sters='N' ORDER BY p.pret DESC)");
inline const QString mveg = QStringLiteral(
    R"(SELECT p.codart,p.pret,IF(:l='EN',p.denu2,p.denu) AS denu, p.denu AS denuro,a.ceco FROM pozoferta p LEFT JOIN artceco a ON a.codart=p.codart WHERE p.grupa LIKE 'V%' AND p.sters='N' ORDER BY p.pret,denu)");
inline const QString msal = QStringLiteral(
    R"(SELECT p.codart,p.pret,IF(:l='EN',p.denu2,p.denu) AS denu, p.denu AS denuro,a.ceco FROM pozoferta p LEFT JOIN artceco a ON a.codart=p.codart WHERE p.grupa='SA' AND p.sters='N' ORDER BY p.pret)");
inline const QString mporc = QStringLiteral(
    R"(SELECT p.codart,p.pret,IF(:l='EN',p.denu2,p.denu) AS denu, p.denu AS denuro,a.ceco FROM pozoferta p LEFT JOIN artceco a ON a.codart=p.codart WHERE p.grupa='POR' AND p.sters='N' ORDER BY p.pret DESC)");
inline const QString mpui = QStringLiteral(
    R"(SELECT p.codart,p.pret,IF(:l='EN',p.denu2,p.denu) AS denu, p.denu AS denuro,a.ceco FROM pozoferta p LEFT JOIN artceco a ON a.codart=p.codart WHERE p.grupa='PUI' AND p.sters='N' ORDER BY p.pret DESC)");
inline const QString mpeste = QStringLiteral(
    R"(SELECT p.codart,p.pret,IF(:l='EN',p.denu2,p.denu) AS denu, p.denu AS denuro,a.ceco FROM pozoferta p LEFT JOIN artceco a ON a.codart=p.codart WHERE p.grupa='PES' AND p.sters='N' ORDER BY p.pret DESC)");

// Order lines: with quantity and remark, and plain (quantity 1 by the table's default). A line is
// stored only while its day (:data) is open: not closed in the day parameters since the form read
// them (:known, the last closed day the form knows). A refused line changes no row.
inline const QString insertWithQuantity = QStringLiteral(
    R"(INSERT INTO pozorder (data,ridadr,codart,denu,gest,pret,cant,remark) SELECT :data,:ridadr,:codart,:denu,:gest,:pret,:cant,:remark FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM para WHERE datalastanulare>:known AND :data<=datalastanulare) )");
inline const QString insertPlain = QStringLiteral(
    R"(INSERT INTO pozorder (data,ridadr,codart,denu,gest,pret) SELECT :data,:ridadr,:codart,:denu,:gest,:pret FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM para WHERE datalastanulare>:known AND :data<=datalastanulare) )");

// The selected day's live lines of the holder, and the month's day totals.
inline const QString MyQuery7 = QStringLiteral(
    R"(SELECT denu,pret,cant,row_id FROM pozorder WHERE data=:data AND ridadr=:ridadr AND sters='N' ORDER BY row_id)");
inline const QString q10 = QStringLiteral(
    R"(SELECT data,sum(cant*pret) AS vzi  FROM pozorder WHERE ridadr=:rr AND sters='N' AND MONTH(data)=:mm AND year(data)=:yy GROUP BY data)");

// A deleted line stays in the table, marked; a line of a day closed since the form read the day
// parameters (:known as above) stays as it is.
inline const QString deleteLine = QStringLiteral(
    R"(UPDATE pozorder SET sters="D" WHERE row_id=:rid AND NOT EXISTS (SELECT 1 FROM para WHERE datalastanulare>:known AND pozorder.data<=datalastanulare) )");

} // namespace sql
