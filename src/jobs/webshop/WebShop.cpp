/*
 * Implements the web shop coupling over two connections: the order database and the shop's
 * database. Every public function that touches the shop opens it through a ShopSession and closes
 * it on return or throw. Publishing first refuses a shop with untransactional tables, then empties
 * the six catalogue tables and refills them day by day inside one shop transaction. Coupling
 * withdraws the day's earlier lines and inserts the shop's ordered products inside one
 * order-database transaction, reading the shop only briefly in between. Both turn a lost commit
 * answer into a message built by reading back what was saved. The model prefix links the two
 * sides: publishing writes it before each article code, and coupling filters on it and strips it
 * again.
 */
#include "jobs/webshop/WebShop.h"

#include "context/AppError.h"
#include "jobs/webshop/WebShopSql.h"
#include "engine/ValueText.h"

#include <QHash>
#include <QSqlRecord>
#include <QStringList>

namespace webshop {

namespace {

// Weekdays run 1 (Monday) to 5 (Friday), and each day's shop category id is this same number.
constexpr int kWeekdays = 5;
constexpr int kRomanian = 1;
constexpr int kEnglish = 2;
// Length of dayPrefix's result (six digits and "_"), the same seven characters the shop queries
// compare with SUBSTRING(model,1,7).
constexpr int kPrefixLength = 7;
constexpr int kArticleLength = 20;
// Skipped products named one by one in the closing message; the rest counted.
constexpr int kSkippedShown = 10;

// The shop connection of one function: closed when the function ends, whatever happened.
class ShopSession {
public:
    // Opens in the constructor and closes in the destructor, so an exception anywhere in the
    // caller still closes the shop; copying is deleted so one open is never closed twice.
    explicit ShopSession(OrderConnection &shop) : m_shop(shop) { m_shop.open(); }
    ~ShopSession() { m_shop.close(); }
    ShopSession(const ShopSession &) = delete;
    ShopSession &operator=(const ShopSession &) = delete;

private:
    OrderConnection &m_shop;
};

// Server errors that come from a row's own values (too long, out of range, not a number, NULL
// where a value is needed): the row is skipped. Any other error ends the coupling.
bool isRowFault(const QString &serverCode)
{
    static const QStringList codes{QStringLiteral("1048"), QStringLiteral("1264"), QStringLiteral("1265"),
                                   QStringLiteral("1292"), QStringLiteral("1366"), QStringLiteral("1406")};
    return codes.contains(serverCode);
}

double amountOf(const Rows &rows)
{
    return rows.isEmpty() ? 0.0 : rows.first().value(0).toDouble();
}

// Runs before anything is deleted and outside publish's try, so its refusal reaches the caller
// with its own text, not the "kept the earlier offer" wrapper.
void checkTransactional(OrderConnection &shop)
{
    QStringList tables;
    for (const QSqlRecord &row : shop.select(sql::wsUntransactionalTables))
        tables.append(row.value(0).toString());
    if (tables.isEmpty())
        return;
    throw AppError(QStringLiteral("Oferta nu a fost publicata: tabelele magazinului web %1 nu pot anula o schimbare "
                                  "(motorul lor nu are tranzactii), asa ca o eroare la jumatate ar lasa magazinul "
                                  "fara oferta. Treceti-le pe InnoDB (ALTER TABLE ... ENGINE=InnoDB) si incercati din "
                                  "nou.")
                       .arg(tables.join(QStringLiteral(", "))));
}

void publishDay(OrderConnection &orderDb, OrderConnection &shop, int weekday, const QDate &day, const QDateTime &now,
                Published &published)
{
    const QString prefix = dayPrefix(day);
    // Ids count up from N x 100000, e.g. Wednesday gives 300000, 300001 and so on; they stay apart
    // from the next day's only while a day has fewer than 100000 products.
    int productId = firstProductId(weekday);
    const Rows offer = orderDb.select(sql::wsDayOffer, {{"d1", day}});
    for (const QSqlRecord &row : offer) {
        const QVariant denu = row.value(QStringLiteral("denu"));
        const QVariant denu2 = row.value(QStringLiteral("denu2"));
        shop.exec(sql::wsInsertProduct, {{"product_id", productId},
                                         {"price", row.value(QStringLiteral("pret")).toDouble()},
                                         {"model", prefix + row.value(QStringLiteral("codart")).toString()},
                                         {"da", now}});
        // The Romanian description takes denu as name and denu2 as meta title; the English one
        // swaps them.
        shop.exec(sql::wsInsertProductDescription,
                  {{"product_id", productId}, {"lang", kRomanian}, {"denu", denu}, {"denu2", denu2}});
        shop.exec(sql::wsInsertProductDescription,
                  {{"product_id", productId}, {"lang", kEnglish}, {"denu", denu2}, {"denu2", denu}});
        shop.exec(sql::wsInsertProductLayout, {{"product_id", productId}});
        shop.exec(sql::wsInsertProductStore, {{"product_id", productId}});
        shop.exec(sql::wsInsertProductCategory, {{"product_id", productId}, {"ii", weekday}});
        ++productId;
    }
    shop.exec(sql::wsInsertCategoryRo, {{"category_id", weekday}, {"name", categoryName(weekday, kRomanian, day)}});
    shop.exec(sql::wsInsertCategoryEn, {{"category_id", weekday}, {"name", categoryName(weekday, kEnglish, day)}});
    // Appended only after every insert of the day succeeded, so after a failure the list holds
    // complete days only.
    published.products.append(int(offer.size()));
}

// The commit of a publication was sent and its answer lost: the shop is read back to say what it
// holds now; publishing again replaces the whole catalogue, whichever way the commit went.
QString publishUncertain(OrderConnection &shop, const QDate &monday, const Published &sent, const QString &detail)
{
    QString text = QStringLiteral("Legatura cu magazinul web s-a intrerupt chiar la salvarea ofertei: oferta poate "
                                  "sa fi fost publicata sau nu.\n");
    try {
        QHash<QString, int> inShop;
        // Counts per seven-character prefix; a day with nothing in the shop has no entry, and
        // inShop.value then gives 0.
        for (const QSqlRecord &row : shop.select(sql::wsProductsPerDay))
            inShop.insert(row.value(0).toString(), row.value(1).toInt());
        text += QStringLiteral("In magazin sunt acum:");
        for (int weekday = 1; weekday <= kWeekdays; ++weekday) {
            const QDate day = monday.addDays(weekday - 1);
            // sent.products.value gives 0 for a day that publishDay never finished.
            text += QStringLiteral("\n- %1: %2 produse (trimise: %3)")
                        .arg(categoryName(weekday, kRomanian, day))
                        .arg(inShop.value(dayPrefix(day)))
                        .arg(sent.products.value(weekday - 1));
        }
    } catch (const AppError &e) {
        // The read-back uses the same connection whose commit answer was lost, so it may fail too;
        // the message then carries that error instead of the counts.
        text += QStringLiteral("Magazinul nu a putut fi recitit: ") + e.text();
    }
    return text + QStringLiteral("\nPublicarea se poate repeta fara grija: inlocuieste toata oferta din magazin.\n\n")
        + detail;
}

// The same for a coupling: the day's live coupled amount is read back from the order database.
QString coupleUncertain(OrderConnection &orderDb, const QDate &day, double sent, const QString &detail)
{
    QString text = QStringLiteral("Legatura cu baza de date s-a intrerupt chiar la salvarea cuplarii: comenzile web "
                                  "pot sa fi fost cuplate sau nu.\n");
    try {
        // The live sum after whatever the commit did, set beside SENT, the sum of the lines
        // inserted before the commit.
        text += QStringLiteral("Acum sunt comenzi cuplate de %1 (cuplarea aceasta: %2).")
                    .arg(valuetext::localNumber(amountOf(orderDb.select(sql::wsCoupledAfter, {{"d1", day}}))),
                         valuetext::localNumber(sent));
    } catch (const AppError &e) {
        text += QStringLiteral("Suma cuplata nu a putut fi recitita: ") + e.text();
    }
    return text + QStringLiteral("\nCuplarea se poate repeta fara grija: inlocuieste cuplarea de dinainte a zilei.\n\n")
        + detail;
}

QString customerOf(const QSqlRecord &row)
{
    // Trimmed after joining, so a missing first or last name leaves no stray space, and a customer
    // with neither is empty, which coupleDoneMessage then omits.
    return QStringList{row.value(QStringLiteral("firstname")).toString(), row.value(QStringLiteral("lastname")).toString()}
        .join(QLatin1Char(' '))
        .trimmed();
}

} // namespace

QString dayPrefix(const QDate &day)
{
    // Character positions 1-2, 4-5 and 9-10 of the written date.
    const QString text = valuetext::date(day);
    // For 30.11.2026 the cuts are 30, 11 and 26, giving 301126_.
    return text.mid(0, 2) + text.mid(3, 2) + text.mid(8, 2) + QLatin1Char('_');
}

int firstProductId(int weekday)
{
    return 100000 * weekday;
}

QString articleOf(const QString &model)
{
    // E.g. 301126_ABC gives ABC; a model no longer than the prefix gives an empty string.
    return model.mid(kPrefixLength, kArticleLength);
}

QString categoryName(int weekday, int language, const QDate &day)
{
    static const char *const romanian[] = {"Luni ", "Marti ", "Miercuri ", "Joi ", "Vineri "};
    static const char *const english[] = {"Monday ", "Tuesday ", "Wednesday ", "Thursday ", "Friday "};
    // Outside 1..5 there is no name to look up, so only the date is returned.
    if (weekday < 1 || weekday > kWeekdays)
        return valuetext::date(day);
    const char *name = language == kEnglish ? english[weekday - 1] : romanian[weekday - 1];
    return QLatin1String(name) + valuetext::date(day);
}

std::optional<int> holderOf(const QVariant &lastName)
{
    if (lastName.isNull())
        return std::nullopt;
    bool ok = false;
    // Blanks around the number are accepted (" 42 " gives 42); an empty or non-numeric name fails
    // toInt and gives no holder.
    const int holder = lastName.toString().trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return holder;
}

Published publish(OrderConnection &orderDb, OrderConnection &shop, const QDate &monday, const QDateTime &now)
{
    Published published;
    // Opened before the check and still open in the catch handlers below, which read the shop
    // back.
    ShopSession session(shop);
    checkTransactional(shop);
    try {
        Transaction catalogue(shop);
        // Deletes and inserts share the one transaction, so the shop never commits an empty
        // catalogue on its own.
        for (const QString *statement : {&sql::wsDeleteProducts, &sql::wsDeleteProductDescriptions,
                                         &sql::wsDeleteProductLayouts, &sql::wsDeleteProductStores,
                                         &sql::wsDeleteProductCategories, &sql::wsDeleteCategoryDescriptions})
            shop.exec(*statement);
        for (int weekday = 1; weekday <= kWeekdays; ++weekday)
            publishDay(orderDb, shop, weekday, monday.addDays(weekday - 1), now, published);
        catalogue.commit();
    } catch (const ChangeUncertain &e) {
        throw AppError(publishUncertain(shop, monday, published, e.detail()));
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("Oferta nu a fost publicata: magazinul web a pastrat oferta de dinainte.\n\n")
                       + e.text());
    }
    return published;
}

bool closeDay(OrderConnection &shop, const QDate &day)
{
    // Qt numbers days from Monday 1 to Sunday 7, so 6 and 7 stop here without opening the shop.
    const int weekday = day.dayOfWeek();
    if (weekday > kWeekdays)
        return false;
    ShopSession session(shop);
    // Adds 10 to the weekday's category id, e.g. Wednesday's products move from category 3 to 13.
    shop.exec(sql::wsCloseDay, {{"id", weekday}});
    return true;
}

double coupledAmount(OrderConnection &orderDb, const QDate &day)
{
    return amountOf(orderDb.select(sql::wsCoupledBefore, {{"dd", day}}));
}

Coupling couple(OrderConnection &orderDb, OrderConnection &shop, const QDate &day)
{
    Coupling coupling;
    double sent = 0;
    try {
        Transaction lines(orderDb);
        // The withdrawal is inside the transaction, so an undone coupling leaves the earlier lines
        // live.
        orderDb.exec(sql::wsWithdrawCoupling, {{"dd", day}});
        Rows ordered;
        {
            // The shop stays open only for this read and is closed before the inserts on the order
            // database.
            ShopSession session(shop);
            ordered = shop.select(sql::wsOrderedProducts, {{"pp", dayPrefix(day)}});
        }
        for (const QSqlRecord &row : ordered) {
            Skipped skip{row.value(QStringLiteral("model")).toString(), row.value(QStringLiteral("name")).toString(),
                         customerOf(row), QString()};
            const std::optional<int> holder = holderOf(row.value(QStringLiteral("lastname")));
            bool quantityOk = false;
            bool priceOk = false;
            const double quantity = row.value(QStringLiteral("quantity")).toDouble(&quantityOk);
            const double price = row.value(QStringLiteral("price")).toDouble(&priceOk);
            if (!holder) {
                // The LEFT JOINs leave lastname null when the order has no customer row; this case
                // is told apart from a name that is not a number.
                skip.reason = row.value(QStringLiteral("lastname")).isNull()
                    ? QStringLiteral("comanda nu are client")
                    : QStringLiteral("numele de familie al clientului nu este numarul unui titular de card");
            } else if (!quantityOk || !priceOk) {
                skip.reason = QStringLiteral("cantitatea sau pretul nu este un numar");
            } else {
                try {
                    orderDb.exec(sql::wsInsertCoupledLine, {{"ridadr", *holder},
                                                            {"data", day},
                                                            {"codart", articleOf(skip.model)},
                                                            {"denu", skip.name},
                                                            {"cant", quantity},
                                                            {"pret", price}});
                    ++coupling.lines;
                    sent += quantity * price;
                    // Skips the append below, so only rows that fail to get here are listed as
                    // skipped.
                    continue;
                } catch (const AppError &e) {
                    // Only errors from the row's own values become a skip; anything else leaves
                    // the transaction uncommitted and reports the whole coupling as undone.
                    if (!isRowFault(e.serverCode()))
                        throw;
                    skip.reason = e.text();
                }
            }
            coupling.skipped.append(skip);
        }
        lines.commit();
    } catch (const ChangeUncertain &e) {
        throw AppError(coupleUncertain(orderDb, day, sent, e.detail()));
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("Comenzile web nu au fost cuplate: cuplarea de dinainte a ramas cum era.\n\n")
                       + e.text());
    }
    // Read after the commit and outside the try, so an error here is not reported as an undone
    // coupling.
    coupling.amount = amountOf(orderDb.select(sql::wsCoupledAfter, {{"d1", day}}));
    return coupling;
}

QString coupleQuestion(double before)
{
    return QStringLiteral("Cuplam date webShop in webOrder ? Sunt comenzi cuplate de ") + valuetext::localNumber(before)
        + QStringLiteral("!!!");
}

QString coupleDoneMessage(const Coupling &coupling)
{
    QString text = QStringLiteral("Gata ! Sunt comenzi cuplate de ") + valuetext::localNumber(coupling.amount)
        + QStringLiteral("!!!");
    if (coupling.skipped.isEmpty())
        return text;
    text += QStringLiteral("\n\nNu s-au cuplat %1 produse comandate:").arg(coupling.skipped.size());
    // With 13 skipped products, the first 10 are listed and a last line says 3 more.
    for (qsizetype i = 0; i < coupling.skipped.size() && i < kSkippedShown; ++i) {
        const Skipped &s = coupling.skipped.at(i);
        const QString customer = s.customer.isEmpty() ? QString() : QStringLiteral(", client \"%1\"").arg(s.customer);
        text += QStringLiteral("\n- %1 (%2)%3: %4").arg(s.name, s.model, customer, s.reason);
    }
    if (coupling.skipped.size() > kSkippedShown)
        text += QStringLiteral("\n... si inca %1").arg(coupling.skipped.size() - kSkippedShown);
    return text;
}

} // namespace webshop
