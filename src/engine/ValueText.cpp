/*
 * Turns database values into report text: of picks the form by the value's type, sending dates to
 * the shared date format, date-times to a fixed pattern and floating numbers through number and
 * localNumber.
 */
#include "engine/ValueText.h"

#include "context/DateText.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace valuetext {

QString date(const QDate &day)
{
    return datetext::format(day);
}

QString number(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    // 15 significant digits hide the binary noise of sums (0.1 + 0.2 gives 0.3).
    QString text = QString::number(value, 'g', 15);
    // Exponent form is rewritten with enough decimals for 15 significant digits, then trailing
    // zeros and the point go: 1.5e-7 has floor(log10) of -7, so 21 decimals, leaving 0.00000015;
    // 1e20 gets 0 decimals.
    if (text.contains(QLatin1Char('e'))) {
        // Large amounts in full rather than as an exponent.
        text = QString::number(value, 'f', std::max(0, 14 - int(std::floor(std::log10(std::fabs(value))))));
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    }
    return text;
}

QString localNumber(double value)
{
    QString text = number(value);
    const QString point = QLocale().decimalPoint();
    // The general format always writes a point, so only that one character is swapped.
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

QString of(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return date(value.toDate());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        return localNumber(value.toDouble());
    default:
        return value.toString();
    }
}

} // namespace valuetext
