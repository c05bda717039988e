#pragma once

#include <QDate>
#include <QString>

// The one way the program writes a date for people: dd.mm.yyyy.
namespace datetext {

// DATE as dd.mm.yyyy; empty for no date.
QString format(const QDate &date);
// The date in a text written by format; invalid when it is not one.
QDate parse(const QString &text);

} // namespace datetext
