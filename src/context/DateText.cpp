/*
 * Formats and parses dates for people in the one fixed form dd.MM.yyyy.
 */
#include "context/DateText.h"

namespace datetext {

namespace {
const QString kFormat = QStringLiteral("dd.MM.yyyy");
}

QString format(const QDate &date)
{
    return date.isValid() ? date.toString(kFormat) : QString();
}

QDate parse(const QString &text)
{
    // The text is not trimmed, and any other form gives an invalid date.
    return QDate::fromString(text, kFormat);
}

} // namespace datetext
