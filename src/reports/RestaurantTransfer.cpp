/*
 * Copies one day's active order lines from the order database into the restaurant database and
 * reports both totals, so the caller can compare them. Copied lines are marked with id 3. Each
 * copy first withdraws the earlier id-3 lines of that day, so running it twice for a day replaces
 * the first copy and does not double it.
 */
#include "reports/RestaurantTransfer.h"

#include "reports/TransferSql.h"

namespace restaurant {

namespace {

// Reads the ss column of the statement's single SUM row, with :dd bound to the given day.
double total(OrderConnection &db, const QString &statement, const QDate &day)
{
    const Rows rows = db.select(statement, {{"dd", day}});
    // SUM over no lines is NULL.
    return rows.isEmpty() ? 0.0 : rows.first().value(QStringLiteral("ss")).toDouble();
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
    // Withdrawal and inserts run inside one restaurant transaction, so a copy that fails partway
    // does not leave the day both withdrawn and half copied.
    restaurant.transaction([&] {
        restaurant.exec(sql::restaurantWithdrawDay, {{"dd", day}});
        for (const QSqlRecord &line : lines) {
            // Each copied line gets its own new row from the insert statement: orderok "N", id 3,
            // and the source values of holder, day, article, name, quantity, price and gest.
            restaurant.exec(sql::restaurantCopyLine, {{"ridadr", line.value(QStringLiteral("ridadr")).toInt()},
                                                     {"data", line.value(QStringLiteral("data")).toDate()},
                                                     {"codart", line.value(QStringLiteral("codart")).toString()},
                                                     {"denu", line.value(QStringLiteral("denu")).toString()},
                                                     {"cant", line.value(QStringLiteral("cant")).toDouble()},
                                                     {"pret", line.value(QStringLiteral("pret")).toDouble()},
                                                     {"gest", line.value(QStringLiteral("gest")).toInt()}});
        }
    });
    // Counts the lines read from the order database, including a day with no lines, which gives 0
    // and still withdraws the earlier copy.
    return int(lines.size());
}

double copiedTotal(OrderConnection &restaurant, const QDate &day)
{
    return total(restaurant, sql::restaurantCopiedTotal, day);
}

} // namespace restaurant
