/*
 * Builds the reports form's default date and its mail subjects, each subject being the site rule's
 * prefix followed by the label and the formatted date.
 */
#include "jobs/ReportRules.h"

#include "context/Site.h"
#include "engine/ValueText.h"

namespace reportrules {

QDate nextWorkingDay(const QDate &today)
{
    QDate day = today.addDays(1);
    // From Saturday, tomorrow is Sunday, so Monday is two days on; from Friday, tomorrow is
    // Saturday, so Monday is three days on.
    if (day.dayOfWeek() == Qt::Sunday)
        day = today.addDays(2);
    if (day.dayOfWeek() == Qt::Saturday)
        day = today.addDays(3);
    return day;
}

QString listsSubject(const QString &siteCode, const QString &siteLabel, const QDate &day)
{
    return site::rule(siteCode).listsSubject + siteLabel + QStringLiteral(" ATENTIE ") + valuetext::date(day);
}

QString serviceSubject(const QString &siteCode, const QDate &tomorrow)
{
    return site::rule(siteCode).serviceSubject + valuetext::date(tomorrow);
}

} // namespace reportrules
