/*
 * Exercises the reports form's web-shop functions end to end: the pure rules (day prefix, article
 * of a model, holder of a customer's last name), publishing a week's offer into the shop
 * catalogue, closing a day's categories, and coupling a day's web orders into the order table.
 * Each test builds a fresh order database and a shop database from the schema file, seeds rows,
 * then drives the form through ShopRig, which scripts the access-code prompt, the question boxes
 * and the clock, and records every box shown. Results are checked by reading whole tables back as
 * "|"-joined rows, so the column lists and ORDER BY clauses of the queries fix what the
 * expectations look like. The fault tests send one connection through FaultProxy to break a
 * statement, to cut the link right after the COMMIT, or to hold another run midway while the form
 * starts the same job.
 */
#include "context/AppError.h"
#include "jobs/Jobs.h"
#include "reports/Trapoarte.h"
#include "jobs/webshop/WebShop.h"
#include "support/FaultProxy.h"
#include "support/FormRig.h"
#include "support/ReportRecorders.h"
#include "support/Scripted.h"
#include "support/TestDb.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTest>

#include <future>
#include <thread>

namespace {

// Thursday: the week published is the next one, from Monday 30.11.2026.
const QDateTime kNow(QDate(2026, 11, 26), QTime(10, 15));
// The first day after kNow's Thursday; publishWeek checks that DateTimePicker1 opens on it and
// that every published model of that day starts with 301126_.
const QDate kMonday(2026, 11, 30);
// The day the seeded web orders belong to (prefix 011226_), used by coupling and closing.
const QDate kTuesday(2026, 12, 1);

// A web shop database on the test server, made from our schema file, dropped at the end.
class ShopDb : public TestDb {
public:
    // The database name gets a "shop_" prefix, so ShopDb("publish") is shop_publish, and its
    // tables come from the web shop schema file.
    explicit ShopDb(const QString &name)
        : TestDb(QStringLiteral("shop_") + name, QStringLiteral(PRANDIX_WEBSHOP_SCHEMA_FILE))
    {
    }
    // ShopRig puts this name in ctx.siteCode, which is how the form finds the shop database;
    // failedCouplingKeepsTheEarlierOne puts a name no database has there to make the shop
    // unreachable.
    QString name() const { return settings().database; }
    // Every row of SQL, its columns joined by "|".
    QStringList rows(const QString &sql) const { return rowsOf(admin(), sql); }

    // Static so that orderRows can read the order database in the same format.
    static QStringList rowsOf(const QSqlDatabase &db, const QString &sql)
    {
        QSqlQuery q(db);
        QStringList rows;
        // A failing query is only warned about and yields an empty list, so the test then fails at
        // its comparison with the query and server message in the log.
        if (!q.exec(sql)) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return rows;
        }
        while (q.next()) {
            QStringList values;
            // Every column goes through toString; the callers cast price and quantity AS DOUBLE so
            // that expectations can write them as 19, 0.5 or 21.65.
            for (int i = 0; i < q.record().count(); ++i)
                values.append(q.value(i).toString());
            // The seeded values contain no "|", so each joined row reads back unambiguously.
            rows.append(values.join(QLatin1Char('|')));
        }
        return rows;
    }
};

// The reports form on a test order database and a test shop, boxes and clock scripted.
struct ShopRig : FormRig<Trapoarte> {
    // ADJUST runs after the shop settings are filled in, so it can override them; the fault tests
    // use it to point one connection at the proxy's port.
    ShopRig(const TestDb &orders, const ShopDb &shop, bool enabled = false,
            const std::function<void(Settings &)> &adjust = {})
        : FormRig(kNow)
    {
        useDatabase(orders, [&](Settings &s) {
            s.webShopDb = shop.server();
            s.webShopEnabled = enabled;
            if (adjust)
                adjust(s);
        });
        // The context is filled before make(), so the form is built with this site and operator.
        ctx.siteCode = shop.name();
        ctx.operatorName = QStringLiteral("mivdel");
        // Shown so that isVisible() in groupsFollowTheSetting reflects the form's own choice; a
        // widget of a hidden window is never visible.
        make().show();
    }
    // Runs HANDLER after the access code, answering the boxes after it with ANSWERS.
    void run(void (Trapoarte::*handler)(), std::optional<QString> code = QStringLiteral("961"),
             QList<Answer> answers = {})
    {
        // An empty optional plays a cancelled prompt; "961" is the code the handlers accept, while
        // "961 " and "96" are refused in the tests below.
        dialogs.inputs.enqueue(code);
        // Answers are consumed in order by the question boxes that follow the prompt.
        for (Answer a : answers)
            dialogs.answers.enqueue(a);
        // The handler is called through the member pointer on the live form, so every box it opens
        // is served from the queues just filled.
        runGuarded(&dialogs, form.get(), [&] { (form.get()->*handler)(); });
    }
    // The access-code prompts are left out, so the tests compare only the questions, results and
    // errors, each as "kind:text".
    QStringList boxes() const
    {
        QStringList list;
        for (const ScriptedDialogs::Shown &s : dialogs.shown) {
            if (s.kind != QLatin1String("input"))
                list.append(s.kind + QLatin1Char(':') + s.text);
        }
        return list;
    }
};

// Reads the order database through its admin connection, in the same "|"-joined form as the shop
// rows.
QStringList orderRows(const TestDb &db, const QString &sql)
{
    return ShopDb::rowsOf(db.admin(), sql);
}

// Offer of the week: Wednesday has none; Monday's second dish has no English name; the groups
// sort before the names.
void insertOffer(const TestDb &db)
{
    // Dates 30.11 to 04.12 fall in the published week, 07.12 does not and must not appear; MAIN0
    // is marked 'D' yet publishWeek expects it published.
    db.exec(QStringLiteral(
        "INSERT INTO pozoferta (data,grupa,codart,denu,denu2,pret,sters) VALUES "
        "('2026-11-30','S','SUP1','Ciorba de burta','Tripe soup',12.5,'N'),"
        "('2026-11-30','F1','MAIN1','Snitel de pui','',21.65,'N'),"
        "('2026-11-30','F1','MAIN0','Ardei umpluti','Stuffed peppers',19,'D'),"
        "('2026-12-01','D','DES1','Papanasi','Doughnuts',9.5,'N'),"
        "('2026-12-03','F2','MAIN2','Tocanita','Stew',18,'N'),"
        "('2026-12-04','S','SUP2','Ciorba de perisoare','Meatball soup',11,'N'),"
        "('2026-12-07','S','SUP3','Supa crema','Cream soup',10,'N')"));
}

// A catalogue as an earlier publication left it.
void insertOldCatalogue(const ShopDb &shop)
{
    // Ids 100000 and 100001 collide with the ids a new publication gives Monday, so leftovers
    // would show up in the comparison.
    shop.exec(QStringLiteral("INSERT INTO oc_product (product_id,price,model,quantity,shipping,date_available,minimum,"
                             "status) VALUES (100000,7,'231126_OLD1',1000,1,'2026-11-19',1,1),"
                             "(100001,8,'231126_OLD2',1000,1,'2026-11-19',1,1)"));
    shop.exec(QStringLiteral("INSERT INTO oc_product_description VALUES (100000,1,'Vechi','Old'),(100000,2,'Old','Vechi'),"
                             "(100001,1,'Vechi 2','Old 2'),(100001,2,'Old 2','Vechi 2')"));
    shop.exec(QStringLiteral("INSERT INTO oc_product_to_layout VALUES (100000,0),(100001,0)"));
    shop.exec(QStringLiteral("INSERT INTO oc_product_to_store VALUES (100000,0),(100001,0)"));
    // Product 100001 sits in category 11, a category no new publication fills, so only a full wipe
    // removes it.
    shop.exec(QStringLiteral("INSERT INTO oc_product_to_category VALUES (100000,1),(100001,11)"));
    // Category 1 is named for the previous Monday, 23.11; a publication must rename it to 30.11.
    shop.exec(QStringLiteral("INSERT INTO oc_category_description VALUES (1,1,'Luni 23.11.2026','Luni 23.11.2026'),"
                             "(1,2,'Monday 23.11.2026','Monday 23.11.2026')"));
}

// The whole catalogue, table by table, as one list to compare.
QStringList catalogue(const ShopDb &shop)
{
    // Each table is read in key order and the link tables are tagged with a literal, so equal id
    // pairs from layout, store and category rows cannot be mistaken for one another in the single
    // list.
    return shop.rows(QStringLiteral("SELECT product_id,model,CAST(price AS DOUBLE),quantity,shipping,date_available,"
                                    "minimum,status FROM oc_product ORDER BY product_id"))
        + shop.rows(QStringLiteral("SELECT * FROM oc_product_description ORDER BY product_id,language_id"))
        + shop.rows(QStringLiteral("SELECT 'layout',product_id,store_id FROM oc_product_to_layout ORDER BY product_id"))
        + shop.rows(QStringLiteral("SELECT 'store',product_id,store_id FROM oc_product_to_store ORDER BY product_id"))
        + shop.rows(QStringLiteral("SELECT 'category',product_id,category_id FROM oc_product_to_category "
                                   "ORDER BY product_id"))
        + shop.rows(QStringLiteral("SELECT * FROM oc_category_description ORDER BY category_id,language_id"));
}

// Web orders of Tuesday 01.12.2026 (prefix 011226_) for holder HOLDER:
// - order 1 (confirmed): a soup, half a main course with an article code of 25 characters, and
//   a product whose model is the bare day prefix;
// - order 2 (status 0, a checkout never confirmed): left out;
// - order 3 (shipped) of a customer whose last name is no holder's number: skipped;
// - order 4 (confirmed): a name longer than the order table holds: skipped;
// - a product of another day in order 1: not Tuesday's.
void insertWebOrders(const ShopDb &shop, int holder)
{
    // Customer 1's last name is the holder number, which is how a web customer is matched to a
    // card holder; customer 2's last name is not a number.
    shop.exec(QStringLiteral("INSERT INTO oc_customer (customer_id,firstname,lastname) VALUES "
                             "(1,'Ana','%1'),(2,'Ion','Popescu')")
                  .arg(holder));
    // Statuses 1 and 2 are expected to be coupled, 0 left out; order 3 is dropped for its
    // customer, order 4 for its name.
    shop.exec(QStringLiteral("INSERT INTO oc_order (order_id,customer_id,order_status_id) VALUES "
                             "(1,1,1),(2,1,0),(3,2,3),(4,1,2)"));
    // Product 300000 carries Wednesday's prefix 021226_, so a Tuesday coupling must pass it over;
    // quantity 0.5 checks that fractional quantities survive.
    shop.exec(QStringLiteral(
        "INSERT INTO oc_order_product (order_id,product_id,name,model,quantity,price) VALUES "
        "(1,200000,'Ciorba de burta','011226_SUP1',1,12.5),"
        "(1,200001,'Snitel de pui','011226_ABCDEFGHIJKLMNOPQRSTUVWXY',0.5,21.65),"
        "(1,200002,'Fara cod','011226_',2,3),"
        "(1,300000,'Tocanita','021226_MAIN2',1,18),"
        "(2,200000,'Ciorba de burta','011226_SUP1',3,12.5),"
        "(3,200000,'Ciorba de burta','011226_SUP1',1,12.5),"
        "(4,200003,REPEAT('x',240),'011226_LONG',1,5)"));
}

// COM_QUERY: the commands a transaction begins and ends with (the statements go prepared).
constexpr int kTextCommand = 3;

// The number of the COMMIT among the commands of RUN: the last text command of a run that goes
// through (counted on a second run: the first of a process checks the client library once).
int commitOf(FaultProxy &proxy, const std::function<void()> &run)
{
    // waitQuiet lets the first run's traffic end before count(), so the command list read below
    // covers only the second run.
    run();
    proxy.waitQuiet();
    proxy.count();
    run();
    proxy.waitQuiet();
    // The statements go as prepared commands, so the last text command of a run that succeeds is
    // its COMMIT; arm(CutAfter, commit) relies on the next run sending the same sequence of
    // commands.
    return int(proxy.commandTypes().lastIndexOf(kTextCommand));
}

// Ordered by row_id so withdrawn, kept and new lines appear in insert order; the id column tells
// them apart in the expectations: 0 on the kiosk line, 3 on coupled lines, 6 on withdrawn ones.
const QString kCoupledLines = QStringLiteral(
    "SELECT ridadr,data,id,codart,denu,CAST(cant AS DOUBLE),CAST(pret AS DOUBLE),gest,sters FROM pozorder "
    "ORDER BY row_id");

} // namespace

// Each slot with a _data partner runs once per row added there, reading the row with QFETCH.
class tst_webshop : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void holderOfLastName_data();
    void holderOfLastName();
    void groupsFollowTheSetting_data();
    void groupsFollowTheSetting();
    void publishWeek();
    void publishNeedsCodeAndYes_data();
    void publishNeedsCodeAndYes();
    void failedPublishingKeepsTheCatalogue_data();
    void failedPublishingKeepsTheCatalogue();
    void closeDay_data();
    void closeDay();
    void coupleTwice();
    void failedCouplingKeepsTheEarlierOne_data();
    void failedCouplingKeepsTheEarlierOne();
    void secondOperatorIsRefused_data();
    void secondOperatorIsRefused();
};

// A prefix is the day as DDMMYY plus "_", e.g. 15.04.2021 gives "150421_"; the article is what
// follows the prefix, cut to 20 characters, so 25 letters keep the first 20 and a bare prefix
// gives an empty article.
void tst_webshop::rules_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("article");
    QTest::newRow("15 April 2021") << QDate(2021, 4, 15) << "150421_" << "150421_SUP1" << "SUP1";
    QTest::newRow("first day of 2000") << QDate(2000, 1, 1) << "010100_" << "010100_" << "";
    QTest::newRow("last day of 2099") << QDate(2099, 12, 31) << "311299_" << "311299_ABCDEFGHIJKLMNOPQRSTUVWXY"
                                      << "ABCDEFGHIJKLMNOPQRST";
    // An article of exactly 20 characters is kept whole, the edge of the cut.
    QTest::newRow("exactly 20") << QDate(2026, 12, 1) << "011226_" << "011226_12345678901234567890"
                                << "12345678901234567890";
}

void tst_webshop::rules()
{
    QFETCH(QDate, day);
    QFETCH(QString, prefix);
    QFETCH(QString, model);
    QFETCH(QString, article);
    QCOMPARE(webshop::dayPrefix(day), prefix);
    QCOMPARE(webshop::articleOf(model), article);
}

void tst_webshop::holderOfLastName_data()
{
    // A QVariant, so a null value can stand for a customer with no row as well as for an empty
    // name.
    QTest::addColumn<QVariant>("lastName");
    QTest::addColumn<int>("holder");
    QTest::newRow("number") << QVariant(QStringLiteral("12345")) << 12345;
    QTest::newRow("blanks around") << QVariant(QStringLiteral(" 17 ")) << 17;
    // Blanks around the digits are accepted and leading zeros dropped, while letters after the
    // digits or a decimal fraction give no holder.
    QTest::newRow("leading zeros") << QVariant(QStringLiteral("007")) << 7;
    QTest::newRow("a name") << QVariant(QStringLiteral("Popescu")) << -1;
    QTest::newRow("digits then letters") << QVariant(QStringLiteral("12a")) << -1;
    QTest::newRow("a fraction") << QVariant(QStringLiteral("12.5")) << -1;
    QTest::newRow("empty") << QVariant(QStringLiteral("")) << -1;
    QTest::newRow("no customer") << QVariant() << -1;
}

void tst_webshop::holderOfLastName()
{
    QFETCH(QVariant, lastName);
    QFETCH(int, holder);
    const std::optional<int> got = webshop::holderOf(lastName);
    // value_or(-1) maps "no holder" to -1 so the data table can hold a plain int.
    QCOMPARE(got.value_or(-1), holder);
}

void tst_webshop::groupsFollowTheSetting_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::newRow("default: hidden") << false;
    QTest::newRow("a site with a shop") << true;
}

void tst_webshop::groupsFollowTheSetting()
{
    QFETCH(bool, enabled);
    TestDb orders(QStringLiteral("ws_groups"));
    ShopDb shop(QStringLiteral("groups"));
    ShopRig rig(orders, shop, enabled);
    // The setting is off by default, so a site without a shop never sees these controls.
    QVERIFY(!Settings::defaults().webShopEnabled);
    for (QWidget *w : std::initializer_list<QWidget *>{rig.form->GroupBox5, rig.form->GroupBox6, rig.form->Button12,
                                                      rig.form->Button13, rig.form->Button14}) {
        // Both visibility and enabled state follow the setting, so a hidden button cannot be
        // triggered from the keyboard either.
        QCOMPARE(w->isVisible(), enabled);
        QCOMPARE(w->isEnabled(), enabled);
    }
    // DateTimePicker1 opens on the Monday that will be published; DateTimePicker2 on 27.11, the
    // day after kNow.
    QCOMPARE(rig.form->DateTimePicker1->date(), QDate(2026, 11, 30));
    QCOMPARE(rig.form->DateTimePicker2->date(), QDate(2026, 11, 27));
    // The stored dates beside the day-parameter groups are not hidden under the shop's groups.
    for (QLabel *date : {rig.form->Label4, rig.form->Label5}) {
        for (QGroupBox *g : {rig.form->GroupBox5, rig.form->GroupBox6})
            QVERIFY(!enabled || !date->geometry().intersects(g->geometry()));
        QVERIFY(date->isVisible());
    }
}

void tst_webshop::publishWeek()
{
    TestDb orders(QStringLiteral("ws_publish"));
    ShopDb shop(QStringLiteral("publish"));
    insertOffer(orders);
    insertOldCatalogue(shop);
    ShopRig rig(orders, shop, true);
    QCOMPARE(rig.form->DateTimePicker1->date(), kMonday);

    // Through the button, as the operator does it.
    rig.dialogs.inputs.enqueue(QStringLiteral("961"));
    // Clicked with the mouse so that the button's wiring to its handler is exercised, not only the
    // handler.
    QTest::mouseClick(rig.form->Button12, Qt::LeftButton);
    // Two information boxes: the question before publishing and the final one; no error box
    // appears.
    QCOMPARE(rig.boxes(), QStringList({QStringLiteral("information:Sigur cuplam oferta order in magazinul web ?\?!"),
                                       QStringLiteral("information:Gata ! Rog verificati!! ")}));

    // Ids are the weekday number times 100000 plus the position in group then name order: Monday's
    // F1 dishes Ardei (MAIN0) and Snitel (MAIN1) come before group S, giving 100000, 100001,
    // 100002; Tuesday starts at 200000, Thursday at 400000. The model is the day prefix plus the
    // article, and date_available is kNow's date.
    const QStringList expected{
        // Each weekday counts from its own multiple of 100000, in group and name order; the deleted
        // offer row is published too (the offer is taken as it stands); Wednesday has no products.
        "100000|301126_MAIN0|19|1000|1|2026-11-26|1|1",
        "100001|301126_MAIN1|21.65|1000|1|2026-11-26|1|1",
        "100002|301126_SUP1|12.5|1000|1|2026-11-26|1|1",
        "200000|011226_DES1|9.5|1000|1|2026-11-26|1|1",
        "400000|031226_MAIN2|18|1000|1|2026-11-26|1|1",
        "500000|041226_SUP2|11|1000|1|2026-11-26|1|1",
        // Romanian name with the English title, then the other way round; no English name: empty.
        "100000|1|Ardei umpluti|Stuffed peppers", "100000|2|Stuffed peppers|Ardei umpluti",
        "100001|1|Snitel de pui|", "100001|2||Snitel de pui",
        "100002|1|Ciorba de burta|Tripe soup", "100002|2|Tripe soup|Ciorba de burta",
        "200000|1|Papanasi|Doughnuts", "200000|2|Doughnuts|Papanasi",
        "400000|1|Tocanita|Stew", "400000|2|Stew|Tocanita",
        "500000|1|Ciorba de perisoare|Meatball soup", "500000|2|Meatball soup|Ciorba de perisoare",
        "layout|100000|0", "layout|100001|0", "layout|100002|0", "layout|200000|0", "layout|400000|0", "layout|500000|0",
        "store|100000|0", "store|100001|0", "store|100002|0", "store|200000|0", "store|400000|0", "store|500000|0",
        "category|100000|1", "category|100001|1", "category|100002|1", "category|200000|2", "category|400000|4",
        "category|500000|5",
        // Every weekday gets its category, an empty Wednesday too.
        "1|1|Luni 30.11.2026|Luni 30.11.2026", "1|2|Monday 30.11.2026|Monday 30.11.2026",
        "2|1|Marti 01.12.2026|Marti 01.12.2026", "2|2|Tuesday 01.12.2026|Tuesday 01.12.2026",
        "3|1|Miercuri 02.12.2026|Miercuri 02.12.2026", "3|2|Wednesday 02.12.2026|Wednesday 02.12.2026",
        "4|1|Joi 03.12.2026|Joi 03.12.2026", "4|2|Thursday 03.12.2026|Thursday 03.12.2026",
        "5|1|Vineri 04.12.2026|Vineri 04.12.2026", "5|2|Friday 04.12.2026|Friday 04.12.2026"};
    // The old catalogue is gone entirely.
    QCOMPARE(catalogue(shop), expected);
    // The shop connection is closed again once the handler returns.
    QVERIFY(!rig.form->mycws1().isOpen());

    // Published again after the offer changed: the second replaces the first.
    orders.exec(QStringLiteral("UPDATE pozoferta SET pret=13 WHERE codart='SUP1'"));
    // One price changed and Thursday's only dish removed, so the second publication must both
    // update and drop rows.
    orders.exec(QStringLiteral("DELETE FROM pozoferta WHERE codart='MAIN2'"));
    rig.run(&Trapoarte::Button12Click);
    QStringList second = expected;
    // Index 2 is SUP1's product row, whose price becomes 13.
    second.replace(2, QStringLiteral("100002|301126_SUP1|13|1000|1|2026-11-26|1|1"));
    // Thursday loses its product, names and links, but its category description "4" stays, since
    // every weekday gets a category even when empty.
    for (const QString &gone : {QStringLiteral("400000|031226_MAIN2|18|1000|1|2026-11-26|1|1"),
                                QStringLiteral("400000|1|Tocanita|Stew"), QStringLiteral("400000|2|Stew|Tocanita"),
                                QStringLiteral("layout|400000|0"), QStringLiteral("store|400000|0"),
                                QStringLiteral("category|400000|4")})
        second.removeOne(gone);
    QCOMPARE(catalogue(shop), second);
    QCOMPARE(rig.dialogs.texts(QStringLiteral("error")), QStringList());
}

void tst_webshop::publishNeedsCodeAndYes_data()
{
    QTest::addColumn<std::optional<QString>>("code");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QStringList>("boxes");
    const QString question = QStringLiteral("information:Sigur cuplam oferta order in magazinul web ?\?!");
    // The code with a trailing blank is refused before any box, as is a cancelled prompt;
    // cancelling the question shows only the question.
    QTest::newRow("wrong code") << std::optional<QString>(QStringLiteral("961 ")) << QList<Answer>() << QStringList();
    QTest::newRow("prompt cancelled") << std::optional<QString>() << QList<Answer>() << QStringList();
    QTest::newRow("question cancelled") << std::optional<QString>(QStringLiteral("961"))
                                        << QList<Answer>{Answer::Cancel} << QStringList{question};
}

void tst_webshop::publishNeedsCodeAndYes()
{
    QFETCH(std::optional<QString>, code);
    QFETCH(QList<Answer>, answers);
    QFETCH(QStringList, boxes);
    TestDb orders(QStringLiteral("ws_guard"));
    ShopDb shop(QStringLiteral("guard"));
    insertOffer(orders);
    insertOldCatalogue(shop);
    const QStringList before = catalogue(shop);
    // The shop groups are hidden here; the handler is called directly, so only the code and the
    // answer stand between it and the catalogue.
    ShopRig rig(orders, shop);
    rig.run(&Trapoarte::Button12Click, code, answers);
    QCOMPARE(rig.boxes(), boxes);
    // In every case the catalogue, old rows included, is left exactly as it was.
    QCOMPARE(catalogue(shop), before);
}

void tst_webshop::failedPublishingKeepsTheCatalogue_data()
{
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("commitCut");
    // Thursday's first product fails after Monday to Wednesday went in.
    QTest::newRow("insert fails midway")
        << "CREATE TRIGGER fail_thursday BEFORE INSERT ON oc_product_to_category FOR EACH ROW "
           "IF NEW.product_id=400000 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='disc plin'; END IF"
        << "disc plin" << false;
    // A table that cannot undo a change would keep a half-made catalogue: refused before anything.
    QTest::newRow("table without transactions") << "ALTER TABLE oc_product_to_store ENGINE=MyISAM"
                                                << "tabelele magazinului web oc_product_to_store nu pot anula" << false;
    // The connection breaks right after the COMMIT left: the server kept the new catalogue, and the
    // operator is told it may be there, what the shop holds, and that publishing again is safe.
    QTest::newRow("answer to the commit lost")
        << QString() << "\n- Luni 30.11.2026: 3 produse (trimise: 3)\n- Marti 01.12.2026: 1 produse (trimise: 1)\n"
        << true;
}

void tst_webshop::failedPublishingKeepsTheCatalogue()
{
    QFETCH(QString, breakage);
    QFETCH(QString, said);
    QFETCH(bool, commitCut);
    TestDb orders(QStringLiteral("ws_pubfail"));
    ShopDb shop(QStringLiteral("pubfail"));
    insertOffer(orders);
    insertOldCatalogue(shop);
    // The breakage is applied before the snapshot, so the snapshot is the state any failed run
    // must leave.
    if (!breakage.isEmpty())
        shop.exec(breakage);
    const QStringList before = catalogue(shop);
    FaultProxy proxy(TestDb::server().port);
    // Only the shop connection goes through the proxy; the order database is reached directly.
    ShopRig rig(orders, shop, false, [&](Settings &s) { s.webShopDb.port = proxy.port(); });
    if (commitCut) {
        // Two full publications run here, both successful; the second gives the index of its
        // COMMIT.
        const int commit = commitOf(proxy, [&] { rig.run(&Trapoarte::Button12Click); });
        const QStringList published = catalogue(shop);
        QVERIFY(published != before);
        // Back to the old catalogue: what the shop holds afterwards shows that the COMMIT went through.
        for (const char *table : {"oc_product", "oc_product_description", "oc_product_to_layout", "oc_product_to_store",
                                  "oc_product_to_category", "oc_category_description"})
            shop.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // The old catalogue is put back so that a committed third run can be told apart from one
        // that never reached the server.
        insertOldCatalogue(shop);
        QCOMPARE(catalogue(shop), before);
        // Cleared so that only the third run's boxes are counted.
        rig.dialogs.shown.clear();
        proxy.waitQuiet();
        // The third run is cut right after its COMMIT is sent, before the answer comes back.
        proxy.arm(FaultProxy::Fault::CutAfter, commit);
        rig.run(&Trapoarte::Button12Click);
        QVERIFY(proxy.fired());
        const QStringList errors = rig.dialogs.texts(QStringLiteral("error"));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(QLatin1String("Legatura cu magazinul web s-a intrerupt chiar la salvarea "
                                                         "ofertei: oferta poate sa fi fost publicata sau nu.\n")),
                 qPrintable(errors.first()));
        QVERIFY2(errors.first().contains(said), qPrintable(errors.first()));
        QVERIFY2(errors.first().contains(QLatin1String("\nPublicarea se poate repeta fara grija")), qPrintable(errors.first()));
        // The shop holds the new catalogue: the server committed, although the client saw the link
        // break.
        QCOMPARE(catalogue(shop), published);
        QVERIFY(!rig.form->mycws1().isOpen());
        return;
    }
    // A single run that fails partway or is refused up front.
    rig.run(&Trapoarte::Button12Click);

    const QStringList errors = rig.dialogs.texts(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QLatin1String("Oferta nu a fost publicata")), qPrintable(errors.first()));
    QVERIFY2(errors.first().contains(said), qPrintable(errors.first()));
    // The question was shown and answered, and no success box followed it.
    QCOMPARE(rig.dialogs.texts(QStringLiteral("information")),
             QStringList{QStringLiteral("Sigur cuplam oferta order in magazinul web ?\?!")});
    QCOMPARE(catalogue(shop), before);
    QVERIFY(!rig.form->mycws1().isOpen());
}

void tst_webshop::closeDay_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("times");
    QTest::addColumn<QStringList>("categories");
    // Categories 1 to 3 are open weekdays; 13 belongs to a product already closed on Wednesday.
    const QStringList open{"100000|1", "100001|1", "200000|2", "300000|3", "300001|13"};
    // Closing Tuesday moves its products from category 2 to 12, weekday n to n plus 10; other days
    // are untouched.
    QTest::newRow("Tuesday") << kTuesday << 1 << QStringList{"100000|1", "100001|1", "200000|12", "300000|3", "300001|13"};
    // The products already closed stay where they are.
    QTest::newRow("Wednesday twice") << QDate(2026, 12, 2) << 2
                                     << QStringList{"100000|1", "100001|1", "200000|2", "300000|13", "300001|13"};
    // Saturday and Sunday have no category of their own, so nothing moves.
    QTest::newRow("Saturday") << QDate(2026, 12, 5) << 1 << open;
    QTest::newRow("Sunday") << QDate(2026, 12, 6) << 1 << open;
}

void tst_webshop::closeDay()
{
    QFETCH(QDate, day);
    QFETCH(int, times);
    QFETCH(QStringList, categories);
    TestDb orders(QStringLiteral("ws_close"));
    ShopDb shop(QStringLiteral("close"));
    shop.exec(QStringLiteral("INSERT INTO oc_product_to_category VALUES "
                             "(100000,1),(100001,1),(200000,2),(300000,3),(300001,13)"));
    ShopRig rig(orders, shop);
    for (int i = 0; i < times; ++i) {
        // The day is set before each run, since the handler reads it from DateTimePicker2.
        rig.form->DateTimePicker2->setDate(day);
        rig.run(&Trapoarte::Button13Click);
    }
    QCOMPARE(shop.rows(QStringLiteral("SELECT product_id,category_id FROM oc_product_to_category ORDER BY product_id")),
             categories);
    // No message, either way.
    QCOMPARE(rig.boxes(), QStringList());
    QVERIFY(!rig.form->mycws1().isOpen());

    // Without the code nothing moves.
    rig.form->DateTimePicker2->setDate(QDate(2026, 11, 30));
    // With the refused code, Monday's category 1 would have become 11; none did.
    rig.run(&Trapoarte::Button13Click, QStringLiteral("96"));
    QCOMPARE(shop.rows(QStringLiteral("SELECT COUNT(*) FROM oc_product_to_category WHERE category_id=11")),
             QStringList{QStringLiteral("0")});
}

void tst_webshop::coupleTwice()
{
    TestDb orders(QStringLiteral("ws_couple"));
    ShopDb shop(QStringLiteral("couple"));
    // The holder's number becomes customer 1's last name in insertWebOrders.
    const int holder = orders.addHolder(QStringLiteral("Albu Ana"), QStringLiteral("ana"), QStringLiteral("x"));
    // A kiosk line of the same day, which no coupling touches.
    orders.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret,cant,gest) VALUES "
                               "('2026-12-01',%1,'DES1','Papanasi',9.5,1,2)")
                    .arg(holder));
    insertWebOrders(shop, holder);
    ShopRig rig(orders, shop);
    rig.form->DateTimePicker2->setDate(kTuesday);
    // Default code and no queued answer; the question is expected to proceed.
    rig.run(&Trapoarte::Button14Click);

    const QString h = QString::number(holder);
    const QStringList kiosk{h + "|2026-12-01|0|DES1|Papanasi|1|9.5|2|N"};
    const QStringList first{h + "|2026-12-01|3|SUP1|Ciorba de burta|1|12.5|2|N",
                            h + "|2026-12-01|3|ABCDEFGHIJKLMNOPQRST|Snitel de pui|0.5|21.65|2|N",
                            h + "|2026-12-01|3||Fara cod|2|3|2|N"};
    // Only order 1's Tuesday products are coupled: the 25-letter article is cut to 20 and the bare
    // prefix gives an empty article; the kiosk line is untouched.
    QCOMPARE(orderRows(orders, kCoupledLines), kiosk + first);
    // 12.5 + 0.5 x 21.65 + 2 x 3 = 29.325; the two products skipped are named with their reason.
    QCOMPARE(rig.dialogs.shown.size(), 3);
    QCOMPARE(rig.dialogs.shown.at(1).text, QStringLiteral("Cuplam date webShop in webOrder ? Sunt comenzi cuplate de 0!!!"));
    QCOMPARE(rig.dialogs.shown.at(2).kind, QStringLiteral("warning"));
    // Five lines: the new amount, one line not checked here, the count of skipped products and one
    // reason line per skipped product.
    const QStringList done = rig.dialogs.shown.at(2).text.split(QLatin1Char('\n'));
    QCOMPARE(done.size(), 5);
    QCOMPARE(done.at(0), QStringLiteral("Gata ! Sunt comenzi cuplate de 29.325!!!"));
    QCOMPARE(done.at(2), QStringLiteral("Nu s-au cuplat 2 produse comandate:"));
    QCOMPARE(done.at(3), QStringLiteral("- Ciorba de burta (011226_SUP1), client \"Ion Popescu\": numele de familie al "
                                        "clientului nu este numarul unui titular de card"));
    // The over-long product is named with its full 240-character name, model and client, and the
    // reason mentions the denu column.
    QVERIFY2(done.at(4).startsWith(QStringLiteral("- %1 (011226_LONG), client \"Ana %2\": ")
                                       .arg(QString(240, QLatin1Char('x')), h)),
             qPrintable(done.at(4)));
    QVERIFY2(done.at(4).contains(QLatin1String("denu")), qPrintable(done.at(4)));
    // Both connections are closed once the handler returns.
    QVERIFY(!rig.form->Myc().isOpen());
    QVERIFY(!rig.form->mycws1().isOpen());

    // The customer orders once more; a new coupling withdraws the first and takes all again.
    shop.exec(QStringLiteral("INSERT INTO oc_order_product (order_id,product_id,name,model,quantity,price) VALUES "
                             "(1,200004,'Papanasi','011226_DES1',1,9.5)"));
    rig.dialogs.shown.clear();
    rig.run(&Trapoarte::Button14Click);
    // The earlier lines are withdrawn in place (id 6, sters 'D') rather than deleted, and the new
    // coupling appends all lines afresh.
    const QStringList withdrawn{h + "|2026-12-01|6|SUP1|Ciorba de burta|1|12.5|2|D",
                                h + "|2026-12-01|6|ABCDEFGHIJKLMNOPQRST|Snitel de pui|0.5|21.65|2|D",
                                h + "|2026-12-01|6||Fara cod|2|3|2|D"};
    QCOMPARE(orderRows(orders, kCoupledLines),
             kiosk + withdrawn + first + QStringList{h + "|2026-12-01|3|DES1|Papanasi|1|9.5|2|N"});
    // The question reports what is coupled before the run; the result adds Papanasi: 29.325 + 9.5
    // = 38.825.
    QCOMPARE(rig.dialogs.shown.at(1).text,
             QStringLiteral("Cuplam date webShop in webOrder ? Sunt comenzi cuplate de 29.325!!!"));
    QVERIFY(rig.dialogs.shown.at(2).text.startsWith(QLatin1String("Gata ! Sunt comenzi cuplate de 38.825!!!\n")));

    // Cancelled at the question: nothing changes.
    const QStringList kept = orderRows(orders, kCoupledLines);
    // Cancel at the question leaves every line, withdrawn or live, as it was.
    rig.run(&Trapoarte::Button14Click, QStringLiteral("961"), {Answer::Cancel});
    QCOMPARE(orderRows(orders, kCoupledLines), kept);
}

void tst_webshop::failedCouplingKeepsTheEarlierOne_data()
{
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<bool>("shopGone");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("commitCut");
    // The second product's insert is refused by the server, not for its own values.
    QTest::newRow("insert refused midway")
        << "CREATE TRIGGER fail_main BEFORE INSERT ON pozorder FOR EACH ROW "
           "IF NEW.codart='ABCDEFGHIJKLMNOPQRST' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='server oprit'; END IF"
        << false << "server oprit" << false;
    // The shop cannot be reached after the earlier lines were withdrawn.
    QTest::newRow("shop unreachable") << QString() << true << "Unknown database" << false;
    // The connection breaks right after the COMMIT left: the server kept the new coupling, and the
    // operator is told it may be there, the amount now coupled, and that coupling again is safe.
    QTest::newRow("answer to the commit lost")
        << QString() << false << "\nAcum sunt comenzi cuplate de 38.825 (cuplarea aceasta: 38.825).\n" << true;
}

void tst_webshop::failedCouplingKeepsTheEarlierOne()
{
    QFETCH(QString, breakage);
    QFETCH(bool, shopGone);
    QFETCH(QString, said);
    QFETCH(bool, commitCut);
    TestDb orders(QStringLiteral("ws_couplefail"));
    ShopDb shop(QStringLiteral("couplefail"));
    // Customer 1's last name is 7; the first coupling still yields three lines.
    insertWebOrders(shop, 7);
    FaultProxy proxy(TestDb::server().port);
    ShopRig rig(orders, shop, false, [&](Settings &s) { s.orderDb.port = proxy.port(); });
    rig.form->DateTimePicker2->setDate(kTuesday);
    rig.run(&Trapoarte::Button14Click);
    const QStringList earlier = orderRows(orders, kCoupledLines);
    QCOMPARE(earlier.size(), 3);

    // A fourth product, so that a run which goes through changes the lines.
    shop.exec(QStringLiteral("INSERT INTO oc_order_product (order_id,product_id,name,model,quantity,price) VALUES "
                             "(1,200004,'Papanasi','011226_DES1',1,9.5)"));
    if (!breakage.isEmpty())
        orders.exec(breakage);
    if (shopGone)
        rig.ctx.siteCode = QStringLiteral("ws_missing_shop");
    if (commitCut) {
        // Live lines are those not withdrawn, i.e. ending in "|N".
        const auto live = [&] {
            return orderRows(orders, kCoupledLines).filter(QRegularExpression(QStringLiteral("\\|N$")));
        };
        const int commit = commitOf(proxy, [&] { rig.run(&Trapoarte::Button14Click); });
        const QStringList coupled = live();
        // The two successful runs leave four live lines: three earlier products plus Papanasi.
        QCOMPARE(coupled.size(), 4);
        // The total including withdrawn lines, to show below how many the cut run added.
        const int rows = int(orderRows(orders, kCoupledLines).size());
        rig.dialogs.shown.clear();
        proxy.waitQuiet();
        proxy.arm(FaultProxy::Fault::CutAfter, commit);
        rig.run(&Trapoarte::Button14Click);
        QVERIFY(proxy.fired());
        const QStringList errors = rig.dialogs.texts(QStringLiteral("error"));
        QVERIFY2(errors.size() == 1, qPrintable(rig.boxes().join(QStringLiteral(" | "))));
        QVERIFY2(errors.first().startsWith(QLatin1String("Legatura cu baza de date s-a intrerupt chiar la salvarea "
                                                         "cuplarii: comenzile web pot sa fi fost cuplate sau nu.\n")),
                 qPrintable(errors.first()));
        QVERIFY2(errors.first().contains(said), qPrintable(errors.first()));
        QVERIFY2(errors.first().contains(QLatin1String("\nCuplarea se poate repeta fara grija")), qPrintable(errors.first()));
        // The run went through on the server: the four lines withdrawn and coupled again, once.
        QCOMPARE(live(), coupled);
        // The cut run withdrew the four live lines in place and inserted four new ones, so the
        // total grows by exactly four.
        QCOMPARE(int(orderRows(orders, kCoupledLines).size()), rows + 4);
        return;
    }
    rig.dialogs.shown.clear();
    rig.run(&Trapoarte::Button14Click);
    const QStringList errors = rig.dialogs.texts(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QLatin1String("Comenzile web nu au fost cuplate: cuplarea de dinainte a ramas "
                                                     "cum era.")),
             qPrintable(errors.first()));
    QVERIFY2(errors.first().contains(said), qPrintable(errors.first()));
    QCOMPARE(orderRows(orders, kCoupledLines), earlier);
    // The coupled amount of Tuesday is still that of the first coupling.
    QCOMPARE(webshop::coupledAmount(rig.form->Myc(), kTuesday), 29.325);
}

void tst_webshop::secondOperatorIsRefused_data()
{
    QTest::addColumn<bool>("coupling"); // else publishing
    QTest::newRow("publish the offer") << false;
    QTest::newRow("couple the web orders") << true;
}

// Another operator's run (another terminal: the same job under its lease) is under way when the
// form's operator starts the same function: the form says who runs it and changes nothing; the
// data are those of the one run.
void tst_webshop::secondOperatorIsRefused()
{
    QFETCH(bool, coupling);
    TestDb orders(QStringLiteral("ws_twice"));
    ShopDb shop(QStringLiteral("twice"));
    insertOffer(orders);
    const int holder = orders.addHolder(QStringLiteral("Albu Ana"), QStringLiteral("ana"), QStringLiteral("x"));
    insertWebOrders(shop, holder);
    // The proxy sits in front of the shop only for the other thread's run; the form's connections
    // go straight to the server.
    FaultProxy proxy(shop.settings().port);
    std::promise<void> holding;
    std::promise<void> go;
    // The hook matches a statement each job sends to the shop while holding its lock; it signals
    // that the run is inside the job and blocks it until go is set.
    proxy.armOn(FaultProxy::Fault::Hook, coupling ? QByteArray("FROM oc_order_product") : QByteArray("DELETE FROM oc_product"),
                [&] {
                    holding.set_value();
                    go.get_future().wait();
                });
    QString otherError;
    // The other run uses its own connections and takes the job lock itself, as another terminal
    // would.
    std::thread other([&] {
        try {
            OrderConnection orderDb(QStringLiteral("other.orders"), orders.settings());
            DbSettings shopVia = shop.settings();
            shopVia.port = proxy.port();
            OrderConnection shopDb(QStringLiteral("other.shop"), shopVia);
            const JobLock job(orders.settings(), coupling ? jobs::shopCoupling : jobs::shopCatalogue,
                              QStringLiteral("quesk"), 180);
            // Throws so that a lock not taken shows up in otherError rather than as a silent skip.
            if (!job.taken())
                throw AppError(QStringLiteral("not taken"));
            if (coupling)
                webshop::couple(orderDb, shopDb, kTuesday);
            else
                webshop::publish(orderDb, shopDb, kMonday, kNow);
        } catch (const AppError &e) {
            otherError = e.text();
        }
    });
    // Bounded, so a hook that never fires fails the test instead of hanging it.
    const bool held = holding.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    ShopRig rig(orders, shop);
    rig.form->DateTimePicker1->setDate(kMonday);
    rig.form->DateTimePicker2->setDate(kTuesday);
    // The form is run only while the other run is certainly held inside its job.
    if (held)
        rig.run(coupling ? &Trapoarte::Button14Click : &Trapoarte::Button12Click);
    // Released before join in every case; otherwise a blocked hook would keep join waiting
    // forever.
    go.set_value();
    other.join();
    // Checked after the thread is joined, so a failure never leaves the thread running.
    QVERIFY(held);
    QCOMPARE(otherError, QString());

    const QStringList warnings = rig.dialogs.texts(QStringLiteral("warning"));
    QCOMPARE(warnings.size(), 1);
    // The warning names the other operator, quesk, the function and the host, here the same
    // machine.
    QVERIFY2(warnings.first().startsWith(QStringLiteral("Alt operator %1 (quesk pe %2, din ")
                                             .arg(coupling ? QStringLiteral("cupleaza acum comenzile web")
                                                           : QStringLiteral("lucreaza acum la oferta magazinului web"),
                                                  QSysInfo::machineHostName())),
             qPrintable(warnings.first()));
    QCOMPARE(rig.dialogs.texts(QStringLiteral("error")), QStringList());
    const QString h = QString::number(holder);
    // The form's refusal neither withdrew nor doubled the other run's lines.
    if (coupling) {
        // The other run's lines, once: nothing withdrawn, nothing doubled.
        QCOMPARE(orderRows(orders, kCoupledLines),
                 (QStringList{h + "|2026-12-01|3|SUP1|Ciorba de burta|1|12.5|2|N",
                              h + "|2026-12-01|3|ABCDEFGHIJKLMNOPQRST|Snitel de pui|0.5|21.65|2|N",
                              h + "|2026-12-01|3||Fara cod|2|3|2|N"}));
    } else {
        // The catalogue of one publication: publishing again alone gives the same.
        const QStringList once = catalogue(shop);
        QVERIFY(!once.isEmpty());
        rig.dialogs.shown.clear();
        rig.run(&Trapoarte::Button12Click);
        QCOMPARE(rig.dialogs.texts(QStringLiteral("warning")), QStringList());
        QCOMPARE(catalogue(shop), once);
    }
    // Both runs released their job locks, so no joblock row remains.
    QCOMPARE(orders.value(QStringLiteral("SELECT COUNT(*) FROM joblock")).toInt(), 0);
}

// QTEST_MAIN creates the application object the widgets need and runs every private slot.
QTEST_MAIN(tst_webshop)
#include "tst_webshop.moc"
