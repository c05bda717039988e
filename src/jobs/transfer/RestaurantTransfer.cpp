/*
 * Copies one day's order lines from the order database into the restaurant's pozorder table and
 * reads back both sides' totals to compare them. copyDay reads the lines first and refuses a
 * restaurant table that cannot undo a change. Then, inside one restaurant transaction, it
 * withdraws the day's earlier copy and inserts every line, so a repeated transfer replaces the
 * copy and does not double it. orderTotal and copiedTotal give the two sums. copyMayBeSaved words
 * the message for a save whose answer was lost.
 */
#include "jobs/transfer/RestaurantTransfer.h"

#include "context/AppError.h"
#include "jobs/transfer/TransferSql.h"
#include "engine/ValueText.h"

namespace restaurant {

namespace {

double total(OrderConnection &db, const QString &statement, const QDate &day)
{
    // Both statements must name their sum ss, and any rows after the first are ignored.
    const Rows rows = db.select(statement, {{"dd", day}});
    // SUM over no lines is NULL.
    return rows.isEmpty() ? 0.0 : rows.first().value(QStringLiteral("ss")).toDouble();
}

void copyLines(OrderConnection &restaurant, const Rows &lines, const QDate &day)
{
    // The withdrawal goes first, so the day's earlier copy never stays next to the new lines.
    restaurant.transaction([&] {
        restaurant.exec(sql::restaurantWithdrawDay, {{"dd", day}});
        for (const QSqlRecord &line : lines) {
            restaurant.exec(sql::restaurantCopyLine, {{"ridadr", line.value(QStringLiteral("ridadr")).toInt()},
                                                     {"data", line.value(QStringLiteral("data")).toDate()},
                                                     {"codart", line.value(QStringLiteral("codart")).toString()},
                                                     {"denu", line.value(QStringLiteral("denu")).toString()},
                                                     {"cant", line.value(QStringLiteral("cant")).toDouble()},
                                                     {"pret", line.value(QStringLiteral("pret")).toDouble()},
                                                     {"gest", line.value(QStringLiteral("gest")).toInt()}});
        }
    });
}

} // namespace

double orderTotal(OrderConnection &orders, const QDate &day)
{
    return total(orders, sql::transferOrderTotal, day);
}

int copyDay(OrderConnection &orders, OrderConnection &restaurant, const QDate &day)
{
    // Read first: the restaurant's transaction stays open only as long as its own writes take.
    const Rows lines = orders.select(sql::transferOrderLines, {{"dd", day}});
    // A table that cannot undo would keep the earlier copy withdrawn and the day half copied.
    if (!restaurant.select(sql::restaurantUntransactional).isEmpty())
        throw AppError(QStringLiteral("Tabela pozorder a restaurantului nu poate anula o schimbare (motorul ei nu are "
                                      "tranzactii), asa ca o eroare la jumatate ar lasa ziua copiata pe jumatate. "
                                      "Treceti-o pe InnoDB (ALTER TABLE pozorder ENGINE=InnoDB) si incercati din nou."));
    copyLines(restaurant, lines, day);
    // A day without orders returns 0 but still withdraws the restaurant's earlier copy of that
    // day.
    return int(lines.size());
}

double copiedTotal(OrderConnection &restaurant, const QDate &day)
{
    return total(restaurant, sql::restaurantCopiedTotal, day);
}

QString copyMayBeSaved(double ordered, OrderConnection &restaurant, const QDate &day)
{
    QString copied;
    // A failed read-back does not stop the message: the copied sum becomes "?" followed by the
    // error text in brackets.
    try {
        copied = valuetext::localNumber(copiedTotal(restaurant, day));
    } catch (const AppError &e) {
        copied = QStringLiteral("? (") + e.text() + QLatin1Char(')');
    }
    // The ordered and copied sums are shown side by side, so the operator can see whether the copy
    // arrived whole before deciding to repeat the transfer.
    return QStringLiteral("Legatura cu restaurantul s-a intrerupt chiar la salvarea copiei: ziua poate sa fi fost "
                          "copiata sau nu.\nSume egale? !! ")
        + valuetext::localNumber(ordered) + QStringLiteral(" => ") + copied
        + QStringLiteral("\nTransferul se poate repeta fara grija: inlocuieste copia de dinainte a zilei.");
}

} // namespace restaurant
