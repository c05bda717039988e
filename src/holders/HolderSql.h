#pragma once

#include <QString>

namespace sql {

// The active holders whose name contains the name filter and whose card code, in either column,
// contains the code filter (:code the filter as typed, :cc the same within "%"). An empty code filter
// lists every active holder: one enrolled at the kiosk may have no code in cod2 (NULL).
inline const QString holderList = QStringLiteral(
    R"(SELECT * FROM cards WHERE sters='N' AND (nume like :nn) AND (:code='' OR cod2 LIKE :cc OR codcard LIKE :cc) ORDER BY nume)");

// Whoever carries a card code, in either column, deleted holders included (the active first).
inline const QString holderDuplicate = QStringLiteral(
    R"(SELECT nume,row_id,cod2,sters FROM cards WHERE ((cod2=:cc) OR (codcard=:cc)) ORDER BY sters<>'N',row_id DESC)");

// Another active holder with this card code, or with this login (a change must not take them over).
inline const QString holderCodeTaken = QStringLiteral(
    R"(SELECT nume,row_id FROM cards WHERE sters='N' AND row_id<>:rid AND ((cod2=:cc) OR (codcard=:cc)) LIMIT 1)");
inline const QString holderLoginTaken = QStringLiteral(
    R"(SELECT row_id FROM cards WHERE sters='N' AND row_id<>:rid AND snume=:sn LIMIT 1)");

// Adding and changing also set the company, the language, the subsidy and the quantity choice.
inline const QString holderAdd = QStringLiteral(
    R"(INSERT INTO cards (nume,cod2,marca,email,snume,spass,firma,limba,subventie,cardmcant)  VALUES (:nume,:cod2,:marca,:email,:snume,:spass,:firma,:limba,:subventie,:cardmcant))");

inline const QString holderChange = QStringLiteral(
    R"(UPDATE cards SET nume=:nume,cod2=:cod2,marca=:marca,email=:email,snume=:snume,spass=:spass,firma=:firma,limba=:limba,subventie=:subventie,cardmcant=:cardmcant WHERE row_id=:rid)");

// The companies already recorded, offered when a holder's company is typed.
inline const QString holderCompanies = QStringLiteral(
    R"(SELECT DISTINCT firma FROM cards WHERE firma<>'' ORDER BY firma)");

// Blocking: every card code and the login stop matching; the name sorts among the Z names.
inline const QString holderBlock = QStringLiteral(
    R"(UPDATE cards SET nume=CONCAT("ZZ",nume),cod2=CONCAT("ZZ",cod2),snume=CONCAT("ZZ",snume),spass=CONCAT("ZZ",spass),codcard=CONCAT("ZZ",codcard) WHERE row_id=:rid)");

} // namespace sql
