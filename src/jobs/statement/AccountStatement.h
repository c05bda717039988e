#pragma once

#include "context/HolderWording.h"
#include "data/OrderConnection.h"
#include "engine/ReportData.h"

#include <QDateTime>
#include <QString>

// The monthly account statement: the holder's order lines of a month, the address it goes to
// and the message that carries it.
namespace statement {

// The file the statement is written to in the working folder.
inline const QString kFileName = QStringLiteral("account.pdf");

// Whether TEXT is one mail address: a local part, one "@", a domain, and no blank, line break,
// control character or comma (each of which could add a recipient or a header line).
bool isOneAddress(const QString &text);
// TEXT as a whole number; AppError naming WHAT (e.g. "luna / month") in LANG when it is not one.
int wholeNumber(const QString &text, const QString &what, wording::Lang lang = wording::Lang::Both);
// Subject and one-line body of the statement mail.
QString subject(const QString &holderName);
// The recipients: the service mailbox, then ADDRESS, comma-separated.
QString recipients(const QString &serviceMailbox, const QString &address);

// The holder's order lines of MONTH of YEAR (none: an empty master), made at PRINTEDAT. Throws AppError.
report::ReportData load(OrderConnection &db, int holderId, int month, int year, const QDateTime &printedAt);

// The notices of the form, in the holder's language (both unless told).
QString badAddressNotice(wording::Lang lang = wording::Lang::Both);
QString noOrdersNotice(int month, int year, wording::Lang lang = wording::Lang::Both);

} // namespace statement
