#pragma once

#include <QDate>
#include <QString>

// The employer's subsidy of one holder's day, as the payroll export works it out.
namespace payroll {

// The amounts of a site: the holder's own share per day, the subsidy cap C and the daily budget C + share.
struct DayConstants {
    double share = 3.00;
    double cap = 14.50;
    double budget = 17.50;
};

// The day's amounts: T the total ordered, S the subsidy, P what the holder pays, M how far T stays
// below the daily budget.
struct DayAmounts {
    double total = 0;
    double subsidy = 0;
    double toPay = 0;
    double belowBudget = 0;
};

// Cap 14.50 at the first site ("vesta1"), 16.00 elsewhere.
DayConstants constantsFor(const QString &siteCode);
// VALUE to cents: the nearest multiple of 0.01 of the double, an exact half to the even cent.
double toCents(double value);
// S, P and M for a day whose order lines total TOTAL. S and M are in cents; P is TOTAL - S as it comes.
// A holder without subsidy (SUBSIDISED false) pays the whole total and has no daily budget: S and M are 0.
DayAmounts day(double total, const DayConstants &constants, bool subsidised = true);

// Subject (and body line) of the export's mail for the period FROM - TO.
QString mailSubject(const QString &siteCode, const QDate &from, const QDate &to);

} // namespace payroll
