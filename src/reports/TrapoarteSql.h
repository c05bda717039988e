#pragma once

#include <QString>

// Statements of the reports form's own handlers. :dd is always a day, bound as a date.
namespace sql {

// Day parameters: the last day closed for ordering.
inline const QString setBlockedDate = QStringLiteral(R"(UPDATE para SET datalastanulare=:dd,datalastexport=:dd )");
inline const QString readBlockedDate = QStringLiteral(R"(SELECT datalastanulare FROM  para  )");

// Day parameters: the Monday that starts the offer week.
inline const QString setMonday = QStringLiteral(R"(UPDATE para SET dataazi=:dd )");
inline const QString readMonday = QStringLiteral(R"(SELECT dataazi FROM  para  )");

// Offer translation: every offer row of an article gets the English name that arten holds for it.
inline const QString englishNames = QStringLiteral(R"(SELECT codart,denu,denu2 FROM arten )");
inline const QString setOfferEnglishName = QStringLiteral(R"(UPDATE pozoferta SET denu2=:d2 WHERE codart=:ca )");

} // namespace sql
