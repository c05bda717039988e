#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace order {

// The week shown by the order form and where ordering may start.
struct WeekPlan {
    std::array<QDate, 7> weekDates;   // slot 1..7 = index 0..6, starting at the week's first day
    QDate selectedDay;                // first orderable day (Monday..Friday, maybe in the next week)
    int selectedWeekday = 1;          // its weekday, Monday 1 .. Friday 5
    std::array<bool, 7> slotEnabled;  // slots 1..4 close before the selected weekday; 5..7 never close
};

// The week that starts at WEEKSTART with every day up to LASTCLOSEDDAY closed for ordering.
// An invalid LASTCLOSEDDAY closes nothing.
WeekPlan planWeek(const QDate &weekStart, const QDate &lastClosedDay);

// The day after which the administrator's week navigation lifts the lock.
QDate navigationLockDay();

// What the employer pays of one day's total: the total minus the holder's share of 3, at most
// 14.5 at site "vesta1" and 16 elsewhere, never below 0.
double daySubsidy(double dayTotal, const QString &siteCode);
// What the holder pays for a month, from the month's day totals.
double monthToPay(const QList<double> &dayTotals, const QString &siteCode);

// An amount as "#,##0.00" with the machine's decimal and grouping separators.
QString formatAmount(double amount);
// A date as the form shows it: dd.mm.yyyy.
QString dateText(const QDate &date);
// The date in a text written by dateText; invalid when it is not one.
QDate parseDateText(const QString &text);

// A quantity typed in the quantity dialog: a whole number above 0 that an order line can hold, or nothing.
std::optional<int> parseQuantity(const QString &text);

// Names of the weekdays (Monday 1 .. Sunday 7).
QString romanianDayName(int weekday);
QString englishDayName(int weekday);

} // namespace order
