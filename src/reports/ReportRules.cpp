/*
 * Holds the date and mail-subject rules of the reports: the next working day after a given day,
 * and the subject lines for list and service mails, which differ between the vesta1 site and every
 * other site.
 */
#include "reports/ReportRules.h"

#include "reports/engine/ValueText.h"

namespace reportrules {

namespace {

bool firstSite(const QString &siteCode)
{
    return siteCode == QLatin1String("vesta1");
}

} // namespace

QDate nextWorkingDay(const QDate &today)
{
    // Weekend results move on to Monday. From Friday, +1 gives Saturday, so it becomes today+3.
    // From Saturday, +1 gives Sunday, so it becomes today+2. Any other day gives the next day.
    QDate day = today.addDays(1);
    if (day.dayOfWeek() == Qt::Sunday)
        day = today.addDays(2);
    if (day.dayOfWeek() == Qt::Saturday)
        day = today.addDays(3);
    return day;
}

QString listsSubject(const QString &siteCode, const QString &siteLabel, const QDate &day)
{
    // Any site code other than vesta1 gets the second prefix, including an empty code.
    const QString prefix =
        firstSite(siteCode) ? QStringLiteral("Comenzi VESTA 1= Brenivo ") : QStringLiteral("Comenzi VESTA 2= Talmo ");
    return prefix + siteLabel + QStringLiteral(" ATENTIE ") + valuetext::date(day);
}

QString serviceSubject(const QString &siteCode, const QDate &tomorrow)
{
    const QString prefix = firstSite(siteCode) ? QStringLiteral("Comenzi VESTA 1 BRENIVO : ATENTIE ")
                                               : QStringLiteral("Comenzi VESTA 2 TALMO     : ATENTIE ");
    return prefix + valuetext::date(tomorrow);
}

} // namespace reportrules
