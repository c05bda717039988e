// The web shop coupling at canteen scale: publishing the week of 30.11.2026 (the scale set's offer,
// about 300 dishes with the standing groups) to a shop database beside the scale set, and coupling
// a day with 2,000 web order lines, each beside its bare statements (the same statements through
// plain prepared queries on connections kept open, one after the other without a transaction, as a
// bare loop runs them).
// Target: within 3x of the bare statements.
#include "BenchSupport.h"
#include "data/OrderConnection.h"
#include "data/Schema.h"
#include "jobs/webshop/WebShop.h"
#include "jobs/webshop/WebShopSql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

namespace {

const QDate kMonday(2026, 11, 30);
// The coupled day is the second published day, kMonday plus one. The fill statements and the
// cleanup write the same day as a string literal, so they have to change together with this
// constant.
const QDate kCoupledDay(2026, 12, 1);
// The same timestamp is bound as :da on every product row of the bare publication and is passed to
// webshop::publish, so both sides write identical values.
const QDateTime kNow(QDate(2026, 11, 26), QTime(10, 0));
// This is 1,000 orders times two dishes each. main aborts when the fill makes a different count,
// and the target also requires coupling.lines to equal it.
constexpr int kWebLines = 2000;

// Opens a named QMYSQL connection and aborts the process when it cannot open, so callers always
// get an open handle. Each caller passes its own name because addDatabase replaces any connection
// already registered under that name.
QSqlDatabase plainConnection(const QString &name, const DbSettings &s)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    db.setHostName(s.host);
    db.setPort(s.port);
    db.setUserName(s.user);
    db.setPassword(s.password);
    db.setDatabaseName(s.database);
    if (!db.open())
        qFatal("%s", qPrintable(db.lastError().text()));
    return db;
}

// Executes an already prepared and bound query. A failure aborts with the statement text and the
// driver error, so a failing statement cannot simply shorten a timed run.
void run(QSqlQuery &q)
{
    if (!q.exec())
        qFatal("%s: %s", qPrintable(q.lastQuery()), qPrintable(q.lastError().text()));
}

// The query is forward-only, which lets the driver stream the result instead of keeping it for
// backward seeks. A failed prepare aborts.
QSqlQuery prepared(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q;
}

// The publication's statements, bare.
void barePublish(const QSqlDatabase &orders, const QSqlDatabase &shop)
{
    // Empties the six shop tables that the loop below refills, so every run writes the same rows
    // instead of adding to the previous run's rows.
    for (const QString *statement : {&sql::wsDeleteProducts, &sql::wsDeleteProductDescriptions,
                                     &sql::wsDeleteProductLayouts, &sql::wsDeleteProductStores,
                                     &sql::wsDeleteProductCategories, &sql::wsDeleteCategoryDescriptions}) {
        QSqlQuery q = prepared(shop, *statement);
        run(q);
    }
    // Each statement is prepared once, outside the day loop, and is only rebound per row. The bare
    // side therefore pays for execution and binding, with no repeated preparation.
    QSqlQuery offer = prepared(orders, sql::wsDayOffer);
    QSqlQuery product = prepared(shop, sql::wsInsertProduct);
    QSqlQuery description = prepared(shop, sql::wsInsertProductDescription);
    QSqlQuery layout = prepared(shop, sql::wsInsertProductLayout);
    QSqlQuery store = prepared(shop, sql::wsInsertProductStore);
    QSqlQuery category = prepared(shop, sql::wsInsertProductCategory);
    QSqlQuery categoryRo = prepared(shop, sql::wsInsertCategoryRo);
    QSqlQuery categoryEn = prepared(shop, sql::wsInsertCategoryEn);
    // Makes one pass per published day, n = 1..5. n also serves as the shop category id and
    // chooses the day's first product id.
    for (int n = 1; n <= 5; ++n) {
        const QDate day = kMonday.addDays(n - 1);
        const QString prefix = webshop::dayPrefix(day);
        int id = webshop::firstProductId(n);
        // The day's offer rows are read by position. Column 1 follows the day prefix in the model,
        // columns 2 and 3 feed the descriptions, and column 4 is the price.
        offer.bindValue(QStringLiteral(":d1"), day);
        run(offer);
        // id rises by one for each dish of the day. A day with 60 dishes therefore uses
        // firstProductId(n) through firstProductId(n)+59.
        while (offer.next()) {
            product.bindValue(QStringLiteral(":product_id"), id);
            product.bindValue(QStringLiteral(":price"), offer.value(4).toDouble());
            product.bindValue(QStringLiteral(":model"), prefix + offer.value(1).toString());
            product.bindValue(QStringLiteral(":da"), kNow);
            run(product);
            // Each product gets two descriptions, for languages 1 and 2, with columns 2 and 3
            // swapped. Language 1 binds column 2 as :denu and column 3 as :denu2, and language 2
            // binds them the other way round.
            for (int lang : {1, 2}) {
                description.bindValue(QStringLiteral(":product_id"), id);
                description.bindValue(QStringLiteral(":lang"), lang);
                description.bindValue(QStringLiteral(":denu"), offer.value(lang == 1 ? 2 : 3).toString());
                description.bindValue(QStringLiteral(":denu2"), offer.value(lang == 1 ? 3 : 2).toString());
                run(description);
            }
            // The layout and store rows take only the product id, so one bind-and-run serves both.
            for (QSqlQuery *q : {&layout, &store}) {
                q->bindValue(QStringLiteral(":product_id"), id);
                run(*q);
            }
            category.bindValue(QStringLiteral(":product_id"), id);
            category.bindValue(QStringLiteral(":ii"), n);
            run(category);
            ++id;
        }
        // Once the day's dishes are done, the day's category name is written once per language.
        categoryRo.bindValue(QStringLiteral(":category_id"), n);
        categoryRo.bindValue(QStringLiteral(":name"), webshop::categoryName(n, 1, day));
        run(categoryRo);
        categoryEn.bindValue(QStringLiteral(":category_id"), n);
        categoryEn.bindValue(QStringLiteral(":name"), webshop::categoryName(n, 2, day));
        run(categoryEn);
    }
}

// The coupling's statements, bare.
double bareCouple(const QSqlDatabase &orders, const QSqlDatabase &shop)
{
    // This result is executed but never fetched, so only the statement's own cost enters the
    // timing.
    QSqlQuery before = prepared(orders, sql::wsCoupledBefore);
    before.bindValue(QStringLiteral(":dd"), kCoupledDay);
    run(before);
    QSqlQuery withdraw = prepared(orders, sql::wsWithdrawCoupling);
    withdraw.bindValue(QStringLiteral(":dd"), kCoupledDay);
    run(withdraw);
    QSqlQuery insert = prepared(orders, sql::wsInsertCoupledLine);
    // Shop order lines are chosen by the day's model prefix, and each fetched row becomes one
    // inserted line. Column 7 is read as text and converted to int, where non-numeric text becomes
    // 0. Column 1 goes through articleOf, and columns 2, 3 and 4 give the name, quantity and
    // price.
    QSqlQuery products = prepared(shop, sql::wsOrderedProducts);
    products.bindValue(QStringLiteral(":pp"), webshop::dayPrefix(kCoupledDay));
    run(products);
    while (products.next()) {
        insert.bindValue(QStringLiteral(":ridadr"), products.value(7).toString().toInt());
        insert.bindValue(QStringLiteral(":data"), kCoupledDay);
        insert.bindValue(QStringLiteral(":codart"), webshop::articleOf(products.value(1).toString()));
        insert.bindValue(QStringLiteral(":denu"), products.value(2).toString());
        insert.bindValue(QStringLiteral(":cant"), products.value(3).toDouble());
        insert.bindValue(QStringLiteral(":pret"), products.value(4).toDouble());
        run(insert);
    }
    QSqlQuery after = prepared(orders, sql::wsCoupledAfter);
    after.bindValue(QStringLiteral(":d1"), kCoupledDay);
    run(after);
    // Returns the first column of the first row as the amount, or 0.0 when the query yields no
    // row. main compares this value with coupling.amount.
    return after.next() ? after.value(0).toDouble() : 0.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // Gives the number of counted rounds, 5 by default. A non-numeric value reads as 0.
    const int runs = qEnvironmentVariableIsSet("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS") : 5;
    const DbSettings orderSettings = bench::database();
    // The shop uses the same server and credentials as the order database and differs only in the
    // database name. That name must match the one dropped and created below.
    DbSettings shopSettings = orderSettings;
    shopSettings.database = QStringLiteral("prandix_webshop_bench");

    // A fresh shop beside the scale set, with 2,000 web order lines of the coupled day: 1,000
    // confirmed orders of holders 1..1000, two dishes of the day each, every third a half portion.
    {
        QSqlDatabase admin = plainConnection(QStringLiteral("admin"), orderSettings);
        QSqlQuery q(admin);
        // The scoped admin connection switches to the new database with USE. The schema file and
        // the unqualified fill tables therefore land there, while scale-set tables are qualified
        // with the order database name.
        if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS prandix_webshop_bench"))
            || !q.exec(QStringLiteral("CREATE DATABASE prandix_webshop_bench"))
            || !q.exec(QStringLiteral("USE prandix_webshop_bench")))
            qFatal("%s", qPrintable(q.lastError().text()));
        schema::applyFile(admin, QStringLiteral(PRANDIX_WEBSHOP_SCHEMA_FILE));
        // Order seq takes, for k = 0 and 1, the dish at position MOD(seq*2+k, 60). Order 5, for
        // example, takes positions 10 and 11, and its quantity is 1 because MOD(5,3) is not 0. All
        // 2,000 lines appear only if the day's offer has at least 60 dishes. Models are the day
        // prefix plus codart, so the prefix search of the coupling finds them.
        const QStringList fill{
            QStringLiteral("INSERT INTO oc_customer (customer_id,firstname,lastname) SELECT seq,'C',CAST(seq AS CHAR) "
                           "FROM seq_1_to_1000"),
            QStringLiteral("INSERT INTO oc_order (order_id,customer_id,order_status_id) SELECT seq,seq,1 "
                           "FROM seq_1_to_1000"),
            QStringLiteral("INSERT INTO oc_order_product (order_id,product_id,name,model,quantity,price) "
                           "SELECT o.seq, 200000+d.pos, d.denu, CONCAT('%1',d.codart), IF(MOD(o.seq,3)=0,0.5,1), d.pret "
                           "FROM seq_1_to_1000 o JOIN seq_0_to_1 k ON 1=1 "
                           "JOIN (SELECT codart,denu,pret,ROW_NUMBER() OVER (ORDER BY grupa,denu)-1 AS pos "
                           "      FROM %2.pozoferta WHERE data='2026-12-01') d ON d.pos=MOD(o.seq*2+k.seq,60)")
                .arg(webshop::dayPrefix(kCoupledDay), orderSettings.database),
            QStringLiteral("DELETE FROM %1.pozorder WHERE data='2026-12-01' AND id IN (3,6)").arg(orderSettings.database)};
        for (const QString &sql : fill) {
            if (!q.exec(sql))
                qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        }
        // The count check aborts unless the shop holds exactly kWebLines order lines.
        q.exec(QStringLiteral("SELECT COUNT(*) FROM oc_order_product"));
        q.next();
        if (q.value(0).toInt() != kWebLines)
            qFatal("expected %d web order lines, made %d", kWebLines, q.value(0).toInt());
    }

    // The functions under test get their own OrderConnection pair, and the bare loops use separate
    // plain connections, so neither side reuses the other's handles.
    OrderConnection orders(QStringLiteral("bench.ws.orders"), orderSettings);
    OrderConnection shop(QStringLiteral("bench.ws.shop"), shopSettings);
    QSqlDatabase plainOrders = plainConnection(QStringLiteral("plain.orders"), orderSettings);
    QSqlDatabase plainShop = plainConnection(QStringLiteral("plain.shop"), shopSettings);
    // Each coupling starts from the same state: the previous coupling's 2,000 lines live, the
    // ones withdrawn before it cleared away (untimed).
    const auto clearWithdrawn = [&] {
        // This runs untimed before every coupling, for the function and the bare loop alike.
        QSqlQuery(plainOrders).exec(QStringLiteral("DELETE FROM pozorder WHERE data='2026-12-01' AND id=6"));
    };
    // The function and its bare statements take turns, so that both meet the same machine load;
    // the first round warms up and is not counted.
    webshop::Published published;
    webshop::Coupling coupling;
    double bareAmount = 0;
    QList<double> publishMs, barePublishMs, coupleMs, bareCoupleMs;
    QElapsedTimer t;
    // All timings share one QElapsedTimer. Samples are in milliseconds, so 12,500,000 ns is
    // recorded as 12.5. Only rounds with counted set append a sample.
    const auto timed = [&](QList<double> &samples, bool counted, const std::function<void()> &work) {
        t.start();
        work();
        if (counted)
            samples.append(double(t.nsecsElapsed()) / 1e6);
    };
    // Rounds run from 0 to runs inclusive. Round 0 warms up, so each list ends with exactly runs
    // samples.
    for (int i = 0; i <= runs; ++i) {
        const bool counted = i > 0;
        // The function as the form runs it: both connections opened at its start, closed at its end.
        timed(publishMs, counted, [&] {
            published = webshop::publish(orders, shop, kMonday, kNow);
            orders.close();
        });
        timed(barePublishMs, counted, [&] { barePublish(plainOrders, plainShop); });
        clearWithdrawn();
        timed(coupleMs, counted, [&] {
            coupling = webshop::couple(orders, shop, kCoupledDay);
            orders.close();
        });
        clearWithdrawn();
        timed(bareCoupleMs, counted, [&] { bareAmount = bareCouple(plainOrders, plainShop); });
    }
    const bench::Stats publish = bench::stats(publishMs);
    const bench::Stats barePublishing = bench::stats(barePublishMs);
    const bench::Stats couple = bench::stats(coupleMs);
    const bench::Stats bareCoupling = bench::stats(bareCoupleMs);
    int dishes = 0;
    // Adds up published.products to get the dish total used in the report.
    for (int n : published.products)
        dishes += n;

    // Leaves the scale set as it was.
    QSqlQuery(plainOrders).exec(QStringLiteral("DELETE FROM pozorder WHERE data='2026-12-01' AND id IN (3,6)"));
    // Dropping the shop database also removes the generated order rows and catalogue.
    QSqlQuery(plainOrders).exec(QStringLiteral("DROP DATABASE prandix_webshop_bench"));

    bench::report(QStringLiteral("publish, bare statements"), barePublishing);
    // Each dish writes 6 rows: a product, two descriptions, a layout, a store and a category link.
    // Each of the five days also adds two category names, giving the +10. For 300 dishes that is
    // 1,810 rows.
    bench::report(QStringLiteral("publish the week (one transaction)"), publish,
                  QStringLiteral("%1 dishes, %2 rows written; %3x the bare statements")
                      .arg(dishes)
                      .arg(dishes * 6 + 10)
                      .arg(publish.median / barePublishing.median, 0, 'f', 2));
    bench::report(QStringLiteral("couple, bare statements"), bareCoupling);
    bench::report(QStringLiteral("couple a day (one transaction)"), couple,
                  QStringLiteral("%1 lines, %2 skipped, amount %3 (bare %4); %5x the bare statements")
                      .arg(coupling.lines)
                      .arg(coupling.skipped.size())
                      .arg(coupling.amount, 0, 'f', 3)
                      .arg(bareAmount, 0, 'f', 3)
                      .arg(couple.median / bareCoupling.median, 0, 'f', 2));
    // The target counts as met only when both medians are within 3x of their bare loop, every web
    // line was coupled, and the two amounts agree under qFuzzyCompare.
    const bool met = publish.median <= 3 * barePublishing.median && couple.median <= 3 * bareCoupling.median
        && coupling.lines == kWebLines && qFuzzyCompare(coupling.amount, bareAmount);
    out << (met ? "target met" : "TARGET MISSED")
        << " (within 3x of the bare statements; every web line coupled, the same amount as the bare loop)\n";
    // Returns 0 whether or not the target is met, so a miss shows only in the printed line.
    return 0;
}
