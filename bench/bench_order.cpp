// The order form at canteen scale: from an identified holder to the form fully populated, and one
// dish tap to the line and totals shown again, beside the same statements replayed without widgets.
#include "BenchSupport.h"
#include "ordering/OrderSql.h"
#include "order/Torder.h"
#include "ui/TileGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

// Stands in for the message boxes so the timed loops never stop for a click: warnings and
// information boxes are answered Ok at once, input boxes get no text, and errors are printed to
// stderr so a failing step still shows in the output.
class SilentDialogs : public Dialogs {
public:
    Answer warning(QWidget *, const QString &) override { return Answer::Ok; }
    Answer information(QWidget *, const QString &) override { return Answer::Ok; }
    void error(QWidget *, const QString &text) override { QTextStream(stderr) << "error: " << text << '\n'; }
    std::optional<QString> input(QWidget *, const QString &, const QString &, bool) override { return std::nullopt; }
    void closeOpen(QWidget *) override {}
};

// Reads the server's global Questions counter, the second column of the SHOW row. Because it is
// global, statements from any other client during a step are counted as well, and each reading is
// itself counted as one statement.
qint64 questions(OrderConnection &admin)
{
    return admin.select(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Questions'")).first().value(1).toLongLong();
}

QString perRun(qint64 statements, int runs)
{
    return QStringLiteral("%1 statements per run (server Questions)").arg(double(statements) / runs, 0, 'f', 1);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const DbSettings dbs = bench::database();
    OrderConnection admin(QStringLiteral("admin"), dbs);
    const int holder = 5000;
    // BENCH_RUNS sets the number of timed runs, 300 by default. Both form loops also make 20
    // untimed warm-up passes before these.
    const int n = qEnvironmentVariableIsSet("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS") : 300;

    LoginContext ctx;
    ctx.serverHost = dbs.host;
    ctx.databaseName = dbs.database;
    ctx.siteCode = QStringLiteral("vesta1");
    ctx.holderId = holder;
    ctx.holderName = QStringLiteral("Georgescu Florin A.");
    ctx.holderLanguage = QStringLiteral("RO");
    ctx.subsidyFlag = QStringLiteral("D");
    ctx.quantityChoice = QStringLiteral("N");
    SilentDialogs dialogs;
    SystemClock clock;
    Settings settings = Settings::defaults();
    settings.orderDb = dbs;
    // One form is built and created once, then shown and closed again for every run, so its own
    // state carries over from visit to visit.
    Torder form(ctx, settings, Platform{&dialogs, &clock});
    form.FormCreate();
    // The highest line id before any tap; the cleanup at the end deletes every line above it.
    const qint64 lastLine = admin.select(QStringLiteral("SELECT MAX(row_id) FROM pozorder")).first().value(0).toLongLong();

    QTextStream out(stdout);
    // Opening: show (which runs the opening), let it lay out and paint, then finish the visit.
    QList<double> open;
    qint64 openStatements = 0;
    QElapsedTimer t;
    // Passes with i below zero warm caches and connections; only passes from i == 0 on are
    // recorded.
    for (int i = -20; i < n; ++i) {
        const qint64 before = questions(admin);
        t.start();
        form.show();
        QCoreApplication::processEvents();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const qint64 sent = questions(admin) - before - 1; // less the SHOW STATUS itself
        form.Button1Click();
        QCoreApplication::processEvents();
        if (i >= 0) {
            open.append(ms);
            openStatements += sent;
        }
    }
    // The day the form chose during its openings; the floor statements below query that same day,
    // so both sides read the same rows.
    const QDate day = form.selectedDay();

    // A tap on a dish of the open form.
    form.show();
    QCoreApplication::processEvents();
    out << "holder " << holder << ", selected day " << day.toString(Qt::ISODate) << ", dishes in the main grid "
        << form.grids[2]->count() << "\n";
    QList<double> tap;
    qint64 tapStatements = 0;
    for (int i = -20; i < n; ++i) {
        const qint64 before = questions(admin);
        t.start();
        // Taps tiles 5 to 9 of the main grid in turn: i = 0 taps tile 5, i = 4 taps tile 9, and i
        // = 5 taps tile 5 again.
        form.addDish(2, i % 5 + 5);
        QCoreApplication::processEvents();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const qint64 sent = questions(admin) - before - 1;
        if (i >= 0) {
            tap.append(ms);
            tapStatements += sent;
        }
        // Keep the day at a holder's usual few lines: the tapped line is taken back, untimed.
        admin.exec(QStringLiteral("UPDATE pozorder SET sters='D' WHERE row_id=(SELECT MAX(row_id) FROM pozorder)"));
    }
    // Ends the visit opened before the tap loop, so the floor runs without the form in the middle
    // of a visit.
    form.Button1Click();

    // The floor: the same statements back to back on one connection, no widgets.
    OrderConnection floor(QStringLiteral("floor"), dbs);
    // The same language as the holder's context, so the menu statements return the rows the form
    // saw.
    const QVariant l = QStringLiteral("RO");
    // Replays the opening's statements in sequence on one connection: MyQuery8, then MyQuery1 to
    // MyQuery6 bound to the day and language, then the holder's lines and the month's totals.
    const bench::Stats openFloor = bench::measure(n, [&](int) {
        floor.select(sql::MyQuery8);
        for (const QString *q : {&sql::MyQuery1, &sql::MyQuery2, &sql::MyQuery3, &sql::MyQuery4, &sql::MyQuery5, &sql::MyQuery6})
            floor.select(*q, {{"data", day}, {"l", l}});
        floor.select(sql::MyQuery7, {{"data", day}, {"ridadr", holder}});
        floor.select(sql::q10, {{"rr", holder}, {"mm", day.month()}, {"yy", day.year()}});
    });
    QList<double> floorTap;
    for (int i = -20; i < n; ++i) {
        t.start();
        // Timed as a tap without widgets: insert one line, then read the lines and totals again.
        // The dish code and name are fixed.
        floor.exec(sql::insertPlain, {{"data", day}, {"ridadr", holder}, {"codart", QStringLiteral("X")},
                                      {"denu", QStringLiteral("x")}, {"gest", 2}, {"pret", 1.0},
                                      {"known", QDate(1000, 1, 1)}});
        floor.select(sql::MyQuery7, {{"data", day}, {"ridadr", holder}});
        floor.select(sql::q10, {{"rr", holder}, {"mm", day.month()}, {"yy", day.year()}});
        if (i >= 0)
            floorTap.append(double(t.nsecsElapsed()) / 1e6);
        // Like the tap loop, marks the newest line as deleted so the day keeps few live lines. The
        // row itself stays until the final DELETE.
        admin.exec(QStringLiteral("UPDATE pozorder SET sters='D' WHERE row_id=(SELECT MAX(row_id) FROM pozorder)"));
    }
    const bench::Stats tapFloor = bench::stats(floorTap);

    const bench::Stats o = bench::stats(open);
    const bench::Stats tp = bench::stats(tap);
    // Each ratio is the widget median over the floor median; 12 ms against 4 ms prints 3.00.
    bench::report(QStringLiteral("opening (form fully populated)"), o, perRun(openStatements, n));
    bench::report(QStringLiteral("opening floor (statements only)"), openFloor,
                  QStringLiteral("ratio %1").arg(o.median / openFloor.median, 0, 'f', 2));
    bench::report(QStringLiteral("dish tap (line and totals shown)"), tp, perRun(tapStatements, n));
    bench::report(QStringLiteral("dish tap floor (statements only)"), tapFloor,
                  QStringLiteral("ratio %1").arg(tp.median / tapFloor.median, 0, 'f', 2));

    // The benchmark's own lines do not stay in the scale set.
    admin.exec(QStringLiteral("DELETE FROM pozorder WHERE row_id > :last"), {{"last", lastLine}});
    return 0;
}
