#pragma once

#include "data/JobLock.h"

#include <QString>

// The leases of the jobs that rewrite shared data, one per set of data: runs that touch different
// sets may go side by side, two runs on the same set never.
namespace jobs {

// The shop's catalogue: publishing the week's offer and closing a day in the shop.
inline const QString shopCatalogue = QStringLiteral("webshop_oferta");
// A day's coupled web orders in the order lines.
inline const QString shopCoupling = QStringLiteral("webshop_cuplare");
// The restaurant database's copy of a day.
inline const QString restaurantCopy = QStringLiteral("restaurant");
// The order lines' prices from the correction table.
inline const QString priceCorrection = QStringLiteral("corectie_pret");

// Said when the job NAME is held by HOLDER.
inline QString busyText(const QString &name, const LockHolder &holder)
{
    QString what = QStringLiteral("corecteaza acum preturile");
    if (name == shopCatalogue)
        what = QStringLiteral("lucreaza acum la oferta magazinului web");
    else if (name == shopCoupling)
        what = QStringLiteral("cupleaza acum comenzile web");
    else if (name == restaurantCopy)
        what = QStringLiteral("copiaza acum comenzile in baza restaurantului");
    return QStringLiteral("Alt operator %1 (%2). Incercati din nou dupa ce termina.").arg(what, holder.describe());
}

} // namespace jobs
