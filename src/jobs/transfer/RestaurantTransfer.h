#pragma once

#include "data/OrderConnection.h"

#include <QDate>

// The copy of a day's order lines into the restaurant system's database ("Cuplare Data").
namespace restaurant {

// The day's total of the active order lines (cant times pret); 0 without lines.
double orderTotal(OrderConnection &orders, const QDate &day);
// Replaces the restaurant's copy of DAY with the day's active order lines: the earlier copy is
// withdrawn and the lines copied in one transaction, so an error leaves the earlier copy whole.
// Lines the restaurant holds under another id are not touched. A restaurant table that cannot undo
// a change is refused before anything is withdrawn. Returns the number of lines copied; throws
// ChangeUncertain when the answer to the commit was lost.
int copyDay(OrderConnection &orders, OrderConnection &restaurant, const QDate &day);
// The total of the restaurant's active copy of DAY; 0 without lines.
double copiedTotal(OrderConnection &restaurant, const QDate &day);
// The message of a copy whose commit got no answer: it may have been saved; the restaurant's total
// read back beside ORDERED; copying again is safe.
QString copyMayBeSaved(double ordered, OrderConnection &restaurant, const QDate &day);

} // namespace restaurant
