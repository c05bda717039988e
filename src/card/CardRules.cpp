/*
 * Delegates the subsidy flag to the holder lookup, and compares NOW with midnight of UNTIL in
 * NOW's time spec.
 */
#include "card/CardRules.h"

#include "data/HolderLookup.h"

namespace card {

QString subsidyFlag(const QString &subventie)
{
    return holders::subsidyFlag(subventie);
}

bool enrollmentOpen(const QDateTime &now, const QDate &until)
{
    return until.isValid() && now < QDateTime(until, QTime(0, 0), now.timeSpec());
}

} // namespace card
