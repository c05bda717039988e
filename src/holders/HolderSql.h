#pragma once

#include <QString>

namespace sql {

// The active holders whose name contains the name filter and whose card code, in either column,
// contains the code filter (:code the filter as typed, :cc the same within "%"). An empty code filter
// lists every active holder: one enrolled at the kiosk may have no code in cod2 (NULL).
inline const QString holderList = QStringLiteral(
    R"(SELECT * FROM cards WHERE sters='N' AND (nume like :nn) AND (:code='' OR cod2 LIKE :cc OR codcard LIKE :cc) ORDER BY nume)");

// Whoever carries a card code, in either column, deleted holders included.
inline const QString holderDuplicate = QStringLiteral(
    R"(SELECT nume,row_id,cod2 FROM cards WHERE ((cod2=:cc) OR (codcard=:cc)))");

// Another active holder with this card code, or with this login (a change must not take them over).
inline const QString holderCodeTaken = QStringLiteral(
    R"(SELECT row_id FROM cards WHERE sters='N' AND row_id<>:rid AND ((cod2=:cc) OR (codcard=:cc)) LIMIT 1)");
inline const QString holderLoginTaken = QStringLiteral(
    R"(SELECT row_id FROM cards WHERE sters='N' AND row_id<>:rid AND snume=:sn LIMIT 1)");

inline const QString holderAdd = QStringLiteral(
    R"(INSERT INTO cards (nume,cod2,marca,email,snume,spass)  VALUES (:nume,:cod2,:marca,:email,:snume,:spass))");

inline const QString holderChange = QStringLiteral(
    R"(UPDATE cards SET nume=:nume,cod2=:cod2,marca=:marca,email=:email,snume=:snume,spass=:spass WHERE row_id=:rid)");

// Blocking: every card code and the login stop matching; the name sorts among the Z names.
inline const QString holderBlock = QStringLiteral(
    R"(UPDATE cards SET nume=CONCAT("ZZ",nume),cod2=CONCAT("ZZ",cod2),snume=CONCAT("ZZ",snume),spass=CONCAT("ZZ",spass),codcard=CONCAT("ZZ",codcard) WHERE row_id=:rid)");

} // namespace sql
