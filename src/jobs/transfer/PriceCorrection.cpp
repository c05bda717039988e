#include "jobs/transfer/PriceCorrection.h"

#include "context/AppError.h"
#include "jobs/transfer/TransferSql.h"

namespace pricecorrection {

namespace {

// A correction was sent and its answer lost: it may have been written. What is still to correct
// is read back; the correction writes the same prices again, so running it once more is safe.
QString mayBeSaved(OrderConnection &db, int changed)
{
    QString text = QStringLiteral("Legatura s-a intrerupt chiar la salvarea unei corecturi: poate sa fi fost salvata "
                                  "sau nu. Linii modificate sigur: %1.")
                       .arg(changed);
    try {
        // The correction's session is gone with its answer: the read-back goes over a new one.
        db.keepSession(false);
        const Rows left = db.select(sql::correctionsLeft);
        text += QStringLiteral("\nMai sunt de corectat: %1 linii.").arg(left.isEmpty() ? 0 : left.first().value(0).toInt());
    } catch (const AppError &e) {
        text += QStringLiteral("\nCe a ramas de corectat nu a putut fi recitit: ") + e.text();
    }
    return text + QStringLiteral("\nCorectura se poate repeta fara grija: scrie din nou aceleasi preturi.");
}

} // namespace

int apply(OrderConnection &db)
{
    int changed = 0;
    const Rows corrections = db.select(sql::priceCorrections);
    for (const QSqlRecord &row : corrections) {
        try {
            changed += db.exec(sql::correctLinePrice, {{"rr", row.value(QStringLiteral("row_id")).toInt()},
                                                       {"pp", row.value(QStringLiteral("opret")).toDouble()}});
        } catch (const ChangeUncertain &e) {
            throw ChangeUncertain(mayBeSaved(db, changed) + QStringLiteral("\n\n") + e.detail(), e.detail());
        }
    }
    return changed;
}

} // namespace pricecorrection
