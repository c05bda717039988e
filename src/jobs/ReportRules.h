#pragma once

#include <QDate>
#include <QString>

// Rules of the reports form with dates and texts in them.
namespace reportrules {

// The report date offered for TODAY: the next working day (tomorrow from Sunday to Thursday,
// Monday on Friday and Saturday).
QDate nextWorkingDay(const QDate &today);

// Subject (and body line) of the mail of the three lists for DAY to the distribution list.
QString listsSubject(const QString &siteCode, const QString &siteLabel, const QDate &day);
// Subject (and body line) of the "2email" mail to the service mailbox, dated TOMORROW.
QString serviceSubject(const QString &siteCode, const QDate &tomorrow);

} // namespace reportrules
