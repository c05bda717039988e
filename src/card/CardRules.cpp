#include "card/CardRules.h"

namespace card {

QString subsidyFlag(const QString &subventie)
{
    if (subventie == QLatin1String("nu") || subventie == QLatin1String("NU"))
        return QStringLiteral("N");
    return QStringLiteral("D");
}

bool enrollmentOpen(const QDateTime &now, const QDate &until)
{
    return until.isValid() && now < QDateTime(until, QTime(0, 0), now.timeSpec());
}

} // namespace card
