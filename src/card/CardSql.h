#pragma once

#include <QString>

namespace sql {

// Enrollment: the first letters of every name on file (deleted and blocked holders included).
inline const QString enrollLetters = QStringLiteral(
    R"(select substring(nume,1,1) as ss from cards  group by ss ORDER BY ss)");

// Enrollment: the holders whose name starts with the letter ss.
inline const QString enrollNames = QStringLiteral(
    R"(select nume,row_id,cod2,codcard,snume,spass from cards  WHERE substring(nume,1,1)=:ss ORDER BY nume)");

// The operator's chooser: the first letters of the active, unblocked holders (blocking puts "ZZ"
// in front of the name and the login, which still match: a blocked holder must not be offered).
inline const QString chooserLetters = QStringLiteral(
    R"(select substring(nume,1,1) as ss from cards WHERE sters='N' AND nume NOT LIKE BINARY 'ZZ%' group by ss ORDER BY ss)");

// The operator's chooser: the active, unblocked holders whose name starts with the letter ss.
inline const QString chooserNames = QStringLiteral(
    R"(select nume,row_id,cod2,codcard,snume,spass from cards WHERE substring(nume,1,1)=:ss AND sters='N' AND nume NOT LIKE BINARY 'ZZ%' ORDER BY nume)");

// Enrollment: binds the presented card to the chosen holder.
inline const QString astai = QStringLiteral(R"(UPDATE cards SET cod2=:cc WHERE row_id=:rid)");

} // namespace sql
