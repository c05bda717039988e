// The card kiosk and the holder administration at canteen scale.
// Kiosk: a card's Enter to the order form's route reached (lookup and login context written), and on
// to the real order form shown and populated, beside the round trip and the bare card lookup.
// Administration: one keystroke in the name filter to the grid's model filled again.
#include "BenchSupport.h"
#include "card/Tzicard.h"
#include "data/HolderLookup.h"
#include "holders/HolderListModel.h"
#include "holders/Thr.h"
#include "order/Torder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextStream>

namespace {

// Stands in for the dialogs so no modal box can block the loops: warnings and information boxes
// are answered Ok without showing anything, errors go to stderr, and every input prompt is
// declined.
class SilentDialogs : public Dialogs {
public:
    // Counts the warnings answered.
    int warnings = 0;
    Answer warning(QWidget *, const QString &) override
    {
        ++warnings;
        return Answer::Ok;
    }
    Answer information(QWidget *, const QString &) override { return Answer::Ok; }
    void error(QWidget *, const QString &text) override { QTextStream(stderr) << "error: " << text << '\n'; }
    std::optional<QString> input(QWidget *, const QString &, const QString &, bool) override { return std::nullopt; }
    void closeOpen(QWidget *) override {}
};

// Holder n of the scale set: cod2 "C" + (100000000 + 7919 n); even n also carry codcard 104729 n.
QString cardOf(qint64 n)
{
    // Odd n takes the cod2 form and even n the codcard form padded to ten digits. For example, n =
    // 3 gives "C100023757" and n = 2 gives "0000209458".
    return n % 2 ? QStringLiteral("C%1").arg(100000000 + n * 7919)
                 : QStringLiteral("%1").arg(n * 104729, 10, 10, QLatin1Char('0'));
}

// The active, unblocked holders, spread over the table.
qint64 holderFor(int i)
{
    // For i from 0 upward the stride 37 spreads holders over 1..10000, with i = 1 giving 38. The
    // loop steps past numbers ending in 37 or in 555, so 537 becomes 538 and 1555 becomes 1556.
    qint64 n = 1 + (qint64(i) * 37) % 10000;
    while (n % 100 == 37 || n % 1000 == 555)
        ++n;
    return n;
}

void pressEnter(QLineEdit *edit)
{
    // sendEvent delivers the key synchronously, so the Enter handler and any route it takes have
    // finished before pressEnter returns; read relies on this to inspect reached at once.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(edit, &press);
}

void kiosk(const DbSettings &dbs, int n)
{
    QTextStream out(stdout);
    LoginContext ctx;
    ctx.serverHost = dbs.host;
    ctx.databaseName = dbs.database;
    ctx.siteCode = QStringLiteral("vesta1");
    SilentDialogs dialogs;
    SystemClock clock;
    Settings settings = Settings::defaults();
    settings.orderDb = dbs;

    OrderConnection myc(QStringLiteral("Form1.Myc"), dbs); // the login form's connection
    OrderConnection admin(QStringLiteral("admin"), dbs);
    // The highest pozorder row id before any visit, so the closing DELETE removes every order line
    // with a larger id.
    const qint64 lastLine = admin.select(QStringLiteral("SELECT MAX(row_id) FROM pozorder")).first().value(0).toLongLong();
    Torder order(ctx, settings, Platform{&dialogs, &clock});
    order.FormCreate();
    Tzicard zicard(ctx, settings, Platform{&dialogs, &clock});
    zicard.FormCreate();
    zicard.show();
    QCoreApplication::processEvents();

    QElapsedTimer t;
    double reached = 0;
    bool showForm = false;
    KioskRoutes routes;
    routes.lookup = [&](const QString &code) { return holders::byCard(myc, code); };
    // Marks the time the route is entered. In form mode that mark is overwritten after show and
    // processEvents, so a toForm sample covers the form being populated and painted; Button1Click
    // then closes the visit before the next card.
    routes.showOrder = [&] {
        reached = double(t.nsecsElapsed()) / 1e6;
        if (!showForm)
            return;
        // As the modal call would: show, let it populate, lay out and paint; then the visit ends.
        order.show();
        QCoreApplication::processEvents();
        reached = double(t.nsecsElapsed()) / 1e6;
        order.Button1Click();
        QCoreApplication::processEvents();
    };
    zicard.setRoutes(routes);

    QList<double> ping, lookup, toRoute, toForm;
    int served = 0;
    // reached starts at -1 as a "route not taken" mark. A sample and a served count are kept only
    // when the route ran and the login context holds the expected holder, so failed or wrong
    // lookups drop out of the timings.
    const auto read = [&](int i, QList<double> &samples) {
        const qint64 holder = holderFor(i);
        zicard.Edit1->setText(cardOf(holder));
        reached = -1;
        t.start();
        pressEnter(zicard.Edit1);
        if (reached >= 0 && ctx.holderId == holder) {
            samples.append(reached);
            ++served;
        }
    };
    // Rounds -50..-1 warm the connection and the forms; clearing at i == -1 leaves exactly n
    // samples per list. Each round times a bare round trip, then the lookup alone, then a full
    // Enter without the form.
    for (int i = -50; i < n; ++i) {
        t.start();
        myc.select(QStringLiteral("SELECT 1"));
        ping.append(double(t.nsecsElapsed()) / 1e6);
        const QString code = cardOf(holderFor(i));
        t.start();
        holders::byCard(myc, code);
        lookup.append(double(t.nsecsElapsed()) / 1e6);
        showForm = false;
        read(i, toRoute);
        if (i == -1) {
            ping.clear();
            lookup.clear();
            toRoute.clear();
            served = 0;
        }
    }
    const int routeServed = served;
    served = 0;
    showForm = true;
    // A fifth of the route visits also show the form: 200 for n = 1000, after ten warm-up visits.
    const int m = n / 5;
    for (int i = -10; i < m; ++i) {
        read(i, toForm);
        if (i == -1) {
            toForm.clear();
            served = 0;
        }
    }

    const bench::Stats p = bench::stats(ping);
    const bench::Stats l = bench::stats(lookup);
    const bench::Stats r = bench::stats(toRoute);
    const bench::Stats f = bench::stats(toForm);
    bench::report(QStringLiteral("prepared SELECT 1 (round trip)"), p);
    // Medians are set against the round trip's median, so 2.00 means the lookup costs two round
    // trips.
    bench::report(QStringLiteral("card lookup alone (qk)"), l, QStringLiteral("ratio %1").arg(l.median / p.median, 0, 'f', 2));
    bench::report(QStringLiteral("card Enter -> order route reached"), r,
                  QStringLiteral("ratio %1 to the round trip, served %2 of %3")
                      .arg(r.median / p.median, 0, 'f', 2)
                      .arg(routeServed)
                      .arg(n));
    bench::report(QStringLiteral("card Enter -> order form shown"), f,
                  QStringLiteral("served %1 of %2").arg(served).arg(m));
    zicard.hide();
    admin.exec(QStringLiteral("DELETE FROM pozorder WHERE row_id > :last"), {{"last", lastLine}});
}

void holderList(const DbSettings &dbs, int rounds)
{
    LoginContext ctx;
    SilentDialogs dialogs;
    SystemClock clock;
    Settings settings = Settings::defaults();
    settings.orderDb = dbs;
    Thr hr(ctx, settings, Platform{&dialogs, &clock});
    hr.FormCreate();
    hr.show(); // connects and lists every active holder
    QCoreApplication::processEvents();
    // The row count with an empty filter, reported beside the wiped-filter timings.
    const int all = hr.list()->rowCount();

    // An operator looking people up: each name typed letter by letter, then wiped.
    const QStringList typed{QStringLiteral("Georgescu Florin"), QStringLiteral("Popescu"), QStringLiteral("ana"),
                            QStringLiteral("Ionescu Maria M."), QStringLiteral("Stan"), QStringLiteral("e")};
    QList<double> keystroke, oneLetter, wiped;
    qint64 rows = 0;
    QElapsedTimer t;
    // Round -1 runs the same keystrokes but records nothing, as a warm-up.
    for (int round = -1; round < rounds; ++round) {
        for (const QString &name : typed) {
            for (int len = 1; len <= name.size(); ++len) {
                t.start();
                // The timed span ends before processEvents, so it holds only the work setText does
                // synchronously; the row count is read after events are processed.
                hr.Edit1->setText(name.left(len));
                const double ms = double(t.nsecsElapsed()) / 1e6;
                QCoreApplication::processEvents();
                if (round < 0)
                    continue;
                keystroke.append(ms);
                // Summed over all recorded keystrokes for the average row count.
                rows += hr.list()->rowCount();
                if (len == 1)
                    oneLetter.append(ms);
            }
            t.start();
            // Clearing the filter brings the list back to every holder.
            hr.Edit1->clear();
            const double ms = double(t.nsecsElapsed()) / 1e6;
            QCoreApplication::processEvents();
            if (round >= 0)
                wiped.append(ms);
        }
    }
    bench::report(QStringLiteral("name filter keystroke -> list filled"), bench::stats(keystroke),
                  QStringLiteral("%1 keystrokes, %2 rows on average")
                      .arg(keystroke.size())
                      .arg(double(rows) / std::max<qsizetype>(1, keystroke.size()), 0, 'f', 0));
    bench::report(QStringLiteral("  first letter of a name"), bench::stats(oneLetter));
    bench::report(QStringLiteral("  filter wiped (every holder)"), bench::stats(wiped), QStringLiteral("%1 rows").arg(all));
    hr.Button4Click();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const DbSettings dbs = bench::database();
    QTextStream(stdout) << "cards: "
                        << OrderConnection(QStringLiteral("count"), dbs)
                               .select(QStringLiteral("SELECT COUNT(*) FROM cards"))
                               .first()
                               .value(0)
                               .toInt()
                        << " rows\n";
    kiosk(dbs, 1000);
    // Each round types 47 prefixes over the six names, so 10 rounds record 470 keystrokes and 60
    // wipes.
    holderList(dbs, 10);
    return 0;
}
