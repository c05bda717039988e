/*
 * Applies each active row of the price-correction table to the order line it names, setting that
 * line's price to the row's opret value.
 */
#include "reports/PriceCorrection.h"

#include "reports/TransferSql.h"

namespace pricecorrection {

int apply(OrderConnection &db)
{
    int changed = 0;
    const Rows corrections = db.select(sql::priceCorrections);
    for (const QSqlRecord &row : corrections) {
        // Adds up what exec returns for each correction, so apply returns 0 when no correction is
        // active.
        changed += db.exec(sql::correctLinePrice, {{"rr", row.value(QStringLiteral("row_id")).toInt()},
                                                   {"pp", row.value(QStringLiteral("opret")).toDouble()}});
    }
    return changed;
}

} // namespace pricecorrection
