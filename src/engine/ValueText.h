#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// How values read from the database are written in reports, files and mail texts when no display
// format is asked for: dates dd.mm.yyyy, numbers in the general format.
namespace valuetext {

// dd.mm.yyyy
QString date(const QDate &day);
// Up to 15 significant digits, no thousands separator, no trailing zeros (12.5, 12, 0.3).
QString number(double value);
// The general format with the decimal separator of the machine's regional settings (the same
// locale the screens use): "12,5" on a Romanian machine, "12.5" on an English one.
QString localNumber(double value);
// Any value as a report shows it: null as empty text, dates as above, numbers as localNumber, the
// rest as text.
QString of(const QVariant &value);

} // namespace valuetext
