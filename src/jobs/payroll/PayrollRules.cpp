/*
 * Works out the payroll amounts of one holder's day from the site's subsidy cap and the holder's
 * share, and builds the subject of the period's payroll mail.
 */
#include "jobs/payroll/PayrollRules.h"

#include "context/Site.h"
#include "engine/ValueText.h"

#include <cmath>

namespace payroll {

DayConstants constantsFor(const QString &siteCode)
{
    DayConstants c;
    c.cap = site::rule(siteCode).subsidyCap;
    // The budget is taken from the site's own cap, because the struct's default budget only fits
    // the default cap.
    c.budget = c.cap + c.share;
    return c;
}

double toCents(double value)
{
    // nearbyint rounds in the default mode, to nearest with halves to even.
    return std::nearbyint(value * 100) / 100;
}

DayAmounts day(double total, const DayConstants &constants, bool subsidised)
{
    DayAmounts a;
    a.total = total;
    if (!subsidised) {
        a.toPay = total;
        return a;
    }
    // With cap 14.50 and share 3.00, a total of 10.00 gives S 7.00, M 7.50 and P 3.00, and a total
    // of 20.00 gives S 14.50, M 0 and P 5.50.
    double s = total - constants.share;
    if (s > constants.cap)
        s = constants.cap;
    double m = 0;
    if (total < constants.budget)
        m = constants.budget - total;
    // A total below the share, such as 2.00, would give S -1.00, so S is lifted to 0 and the
    // holder pays the whole 2.00.
    if (s < 0)
        s = 0;
    a.subsidy = toCents(s);
    a.belowBudget = toCents(m);
    a.toPay = total - a.subsidy;
    return a;
}

QString mailSubject(const QString &siteCode, const QDate &from, const QDate &to)
{
    return site::rule(siteCode).payrollSubject + valuetext::date(from) + QStringLiteral(" - ") + valuetext::date(to);
}

} // namespace payroll
