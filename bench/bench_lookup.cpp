// Card holder lookups at canteen scale: by login and by card code, against the round trip of a
// prepared SELECT 1 on the same connection. The index should do the work: each lookup within 2x.
#include "BenchSupport.h"
#include "data/HolderLookup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <QTextStream>

#include <functional>

namespace {

void explain(OrderConnection &db, const QString &name, const QString &sql, Binds binds)
{
    const Rows rows = db.select(QStringLiteral("EXPLAIN ") + sql, binds);
    QTextStream out(stdout);
    for (const QSqlRecord &r : rows) {
        out << QStringLiteral("  plan %1: table %2 type %3 key %4 rows %5 %6\n")
                   .arg(name, r.value(QStringLiteral("table")).toString(), r.value(QStringLiteral("type")).toString(),
                        r.value(QStringLiteral("key")).toString(), r.value(QStringLiteral("rows")).toString(),
                        r.value(QStringLiteral("Extra")).toString());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    OrderConnection db(QStringLiteral("bench"), bench::database());
    db.open();
    const int holders = db.select(QStringLiteral("SELECT COUNT(*) FROM cards")).first().value(0).toInt();
    QTextStream(stdout) << "cards: " << holders << " rows\n";
    const int n = 3000;

    const auto user = [](int i) { return QStringLiteral("user%1").arg(1 + (i * 37) % 10000, 5, 10, QLatin1Char('0')); };
    const auto pass = [](int i) { return QStringLiteral("pw%1").arg(1 + (i * 37) % 10000, 5, 10, QLatin1Char('0')); };
    // Holder n carries cod2 "C" + (100000000 + 7919 n) and, for even n, codcard 104729 n in 10 digits.
    const auto card = [](int i) {
        const qint64 n = 1 + (i * 37) % 10000;
        return n % 2 ? QStringLiteral("C%1").arg(100000000 + n * 7919)
                     : QStringLiteral("%1").arg(n * 104729, 10, 10, QLatin1Char('0'));
    };

    // The three are timed in turn, so that a change in the machine's load touches all alike.
    QList<double> ping, login, byCard;
    int foundLogin = 0;
    int foundCard = 0;
    QElapsedTimer t;
    const auto timed = [&t](QList<double> &samples, const std::function<void()> &work) {
        t.start();
        work();
        samples.append(double(t.nsecsElapsed()) / 1e6);
    };
    for (int i = -100; i < n; ++i) {
        timed(ping, [&] { db.select(QStringLiteral("SELECT 1")); });
        timed(login, [&] { foundLogin += holders::byLogin(db, user(i), pass(i)) ? 1 : 0; });
        timed(byCard, [&] { foundCard += holders::byCard(db, card(i)) ? 1 : 0; });
        if (i == -1) { // warm-up done
            ping.clear();
            login.clear();
            byCard.clear();
            foundLogin = foundCard = 0;
        }
    }
    const bench::Stats p = bench::stats(ping);
    const bench::Stats l = bench::stats(login);
    const bench::Stats c = bench::stats(byCard);
    bench::report(QStringLiteral("prepared SELECT 1 (round trip)"), p);
    bench::report(QStringLiteral("holder by login (q2)"), l,
                  QStringLiteral("ratio %1, found %2 of %3").arg(l.median / p.median, 0, 'f', 2).arg(foundLogin).arg(n));
    bench::report(QStringLiteral("holder by card code (qk)"), c,
                  QStringLiteral("ratio %1, found %2 of %3").arg(c.median / p.median, 0, 'f', 2).arg(foundCard).arg(n));

    explain(db, QStringLiteral("q2"), sql::q2, {{"sn", user(5)}, {"sp", pass(5)}});
    explain(db, QStringLiteral("qk"), sql::qk, {{"sn", card(5)}});
    return 0;
}
