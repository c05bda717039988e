/*
 * Pure helpers for the order form, sharing no state: planning which days of a shown week can be
 * ordered, the subsidy and monthly arithmetic, and formatting and parsing of amounts, dates,
 * quantities and weekday names. Only daySubsidy reaches outside, for the site's cap.
 */
#include "ordering/OrderRules.h"

#include "context/Site.h"
#include "context/DateText.h"

#include <QLocale>

#include <algorithm>

namespace order {

namespace {

const double kHolderShare = 3.0;
const char *const kRomanian[] = {"Luni", "Marti", "Miercuri", "Joi", "Vineri", "Sambata", "Duminica"};
const char *const kEnglish[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

} // namespace

WeekPlan planWeek(const QDate &weekStart, const QDate &lastClosedDay)
{
    WeekPlan plan;
    for (int i = 0; i < 7; ++i)
        plan.weekDates[i] = weekStart.addDays(i);
    QDate day = weekStart;
    // A closed day before the week start leaves ordering at the week's first day.
    if (lastClosedDay.isValid() && weekStart <= lastClosedDay)
        day = lastClosedDay.addDays(1);
    // Sunday first, then Saturday: the result is always a working day.
    if (day.dayOfWeek() == 7)
        day = day.addDays(1);
    if (day.dayOfWeek() == 6)
        day = day.addDays(2);
    // Example: week starting Monday, last closed day that Wednesday, so day is Thursday and
    // selectedWeekday is 4.
    plan.selectedDay = day;
    plan.selectedWeekday = day.dayOfWeek();
    for (int slot = 1; slot <= 7; ++slot)
        plan.slotEnabled[slot - 1] = slot > 4 || slot >= plan.selectedWeekday;
    return plan;
}

QDate navigationLockDay()
{
    return QDate(2017, 1, 1);
}

double daySubsidy(double dayTotal, const QString &siteCode)
{
    const double cap = site::rule(siteCode).subsidyCap;
    double subsidy = dayTotal - kHolderShare;
    // Example with a cap of 16: a total of 20 gives 17, cut to 16; a total of 2 gives -1, raised
    // to 0.
    if (subsidy > cap)
        subsidy = cap;
    if (subsidy < 0)
        subsidy = 0;
    return subsidy;
}

double monthToPay(const QList<double> &dayTotals, const QString &siteCode)
{
    double month = 0;
    // The cap applies to each day on its own. Example with a cap of 16: days of 10 and 25 pay 3
    // and 9, so 12.
    for (double total : dayTotals)
        month += total - daySubsidy(total, siteCode);
    return month;
}

QString formatAmount(double amount)
{
    return QLocale().toString(amount, 'f', 2);
}

QString dateText(const QDate &date)
{
    return datetext::format(date);
}

QDate parseDateText(const QString &text)
{
    return datetext::parse(text);
}

std::optional<int> parseQuantity(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are dropped first, so " 5 " gives 5; "0", "-3" and 10000000 give nothing.
    const int value = text.trimmed().toInt(&ok);
    // The order line holds at most 7 whole digits.
    if (!ok || value <= 0 || value > 9999999)
        return std::nullopt;
    return value;
}

QString romanianDayName(int weekday)
{
    // A weekday outside 1..7 gives an empty string.
    return weekday >= 1 && weekday <= 7 ? QString::fromLatin1(kRomanian[weekday - 1]) : QString();
}

QString englishDayName(int weekday)
{
    return weekday >= 1 && weekday <= 7 ? QString::fromLatin1(kEnglish[weekday - 1]) : QString();
}

} // namespace order
