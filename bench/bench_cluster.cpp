// The load benchmark's terminals and the daily lists on a three-node Galera cluster of our own while
// one node after another is killed (SIGKILL) and brought back (its position recovered, then an
// incremental transfer), for five minutes (BENCH_CHAOS_SECONDS for a trial run). Each terminal lists
// all three nodes, starting at a different one, so the load spreads. The same terminals run first
// against the single benchmark server, with nothing broken, as the reference for tap latency.
// The cluster runs twice: with Galera's default failure detection (evs.suspect_timeout PT5S) and
// with a shorter one (BENCH_CLUSTER_FAST_OPTIONS, by default PT2S, evs.inactive_timeout PT6S and
// evs.keepalive_period PT0.5S: Galera refuses a keepalive period of a third of the suspect timeout or more).
// Reported per run: lost, doubled and stored behind a NOT saved box (journals against the table),
// the time from each kill until the survivors dropped the node, the longest time a terminal could
// not take an order after a node died, and tap latency p50/p95. The seed (BENCH_SEED) repeats the
// schedule of kills.
#include "TerminalRun.h"
#include "support/GaleraCluster.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <random>

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString fileText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out() << "cannot read " << path << Qt::endl;
        std::exit(2);
    }
    return QString::fromUtf8(f.readAll());
}

struct Kill {
    int node = 0;
    qint64 killed = 0;   // epoch ms
    qint64 dropped = 0;  // the survivors' view without it
    qint64 back = 0;     // synced again
};

struct Figures {
    QString name;
    bench::Stats latency;
    bench::Stats latencyAway; // taps that began away from any kill (before it, or 2 s after the node was dropped)
    int taps = 0;
    bench::Comparison comparison;
    QList<Kill> kills;
    qint64 longestDetection = 0;
    qint64 longestOutage = 0; // kill to a terminal's next acknowledged tap, worst of all
    qint64 longestOverDetection = 0; // the same less that kill's detection time
    QString outageWhere;
    double longestTapMs = 0;
    QStringList stuck;
    QStringList never;
};

bench::TerminalPlan basePlan(quint64 seed, qint64 seconds)
{
    bench::TerminalPlan plan;
    plan.seconds = seconds;
    plan.listsEverySeconds = 20;
    plan.seed = seed;
    return plan;
}

QList<double> latencies(const QList<bench::Tap> &taps)
{
    QList<double> ms;
    for (const bench::Tap &t : taps)
        ms.append(t.ms);
    return ms;
}

Figures referenceRun(quint64 seed, qint64 seconds)
{
    out() << "== single server (the benchmark server), nothing broken" << Qt::endl;
    Figures f;
    f.name = QStringLiteral("single server");
    bench::TerminalRun run(QStringLiteral("cluster-ref"));
    run.prepare();
    const qint64 startAt = run.start(basePlan(seed, seconds));
    const bench::Ending e = run.end(startAt + seconds * 1000 + 120000);
    run.printResults(e);
    run.printProcessNotes();
    f.latency = bench::stats(latencies(e.taps));
    f.latencyAway = f.latency;
    f.taps = int(e.taps.size());
    f.comparison = e.comparison;
    f.stuck = e.stuck;
    return f;
}

// Waits until every node but DEAD lists a cluster of SIZE; the moment it was so (epoch ms).
qint64 waitSize(GaleraCluster &cluster, int dead, int size)
{
    const qint64 limit = nowMs() + 60000;
    while (nowMs() < limit) {
        bool all = true;
        for (int i = 0; i < cluster.nodes() && all; ++i) {
            if (i != dead)
                all = cluster.sql(i, QStringLiteral("SHOW GLOBAL STATUS LIKE 'wsrep_cluster_size';")).endsWith(QString::number(size));
        }
        if (all)
            return nowMs();
        bench::TerminalRun::pump(50);
    }
    return 0;
}

// Ends the run, leaving no node of the cluster behind.
[[noreturn]] void fail(GaleraCluster &cluster, const QString &what)
{
    out() << what << Qt::endl;
    for (int i = 0; i < cluster.nodes(); ++i)
        cluster.kill(i);
    std::exit(2);
}

Figures clusterRun(const QString &name, const QString &options, quint64 seed, qint64 seconds)
{
    out() << "== three-node cluster, " << name << Qt::endl;
    Figures f;
    f.name = name;
    GaleraCluster cluster(3);
    cluster.setProviderOptions(options);
    qint64 t0 = nowMs();
    if (!cluster.start())
        fail(cluster, QStringLiteral("the cluster did not start: ") + cluster.error());
    out() << "cluster synced in " << (nowMs() - t0) / 1000.0 << " s" << Qt::endl;

    // The scale set, with the newest part of the order history only (the whole takes minutes to
    // load and copy between nodes; the terminals' reads touch the ordering week and its month).
    const int lines = qEnvironmentVariableIsSet("BENCH_CLUSTER_ORDER_LINES")
        ? qEnvironmentVariableIntValue("BENCH_CLUSTER_ORDER_LINES")
        : 200000;
    QString data = fileText(QStringLiteral(PRANDIX_SOURCE_DIR "/bench/scale-data.sql"));
    data.replace(QStringLiteral("seq_0_to_1999999"), QStringLiteral("seq_%1_to_1999999").arg(2000000 - std::clamp(lines, 1, 2000000)));
    t0 = nowMs();
    // In the collation the benchmark server's databases get (the scale set's work tables compare with it).
    if (cluster.sql(0, QStringLiteral("ALTER DATABASE db CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;\nUSE db;\n") + fileText(QStringLiteral(PRANDIX_SOURCE_DIR "/src/data/schema.sql")) + data
                           + QStringLiteral("\nANALYZE TABLE cards, art, arten, artceco, pozoferta, pozorder, para;\n"),
                    900000)
            .isNull())
        fail(cluster, QStringLiteral("the scale set did not load: ") + cluster.error());
    out() << "scale set (" << lines << " order lines) loaded in " << (nowMs() - t0) / 1000.0 << " s" << Qt::endl;

    // Every process of the run (and the admin connection) reaches the cluster through its list.
    QStringList all;
    for (int i = 0; i < 3; ++i)
        all << QStringLiteral("127.0.0.1:%1").arg(cluster.port(i));
    const DbSettings node = cluster.nodeSettings(0);
    qputenv("PRANDIX_BENCH_DB_HOST", all.join(QLatin1Char(',')).toUtf8());
    qputenv("PRANDIX_BENCH_DB_PORT", QByteArray::number(node.port));
    qputenv("PRANDIX_BENCH_DB_USER", node.user.toUtf8());
    qputenv("PRANDIX_BENCH_DB_PASSWORD", node.password.toUtf8());
    qputenv("PRANDIX_BENCH_DB_NAME", node.database.toUtf8());

    bench::TerminalPlan plan = basePlan(seed, seconds);
    for (int first = 0; first < 3; ++first) {
        QStringList order;
        for (int i = 0; i < 3; ++i)
            order << all.at((first + i) % 3);
        plan.hosts << order.join(QLatin1Char(','));
    }
    bench::TerminalRun run(QStringLiteral("cluster"));
    run.prepare();
    const qint64 startAt = run.start(plan);

    // The schedule: a quiet stretch, a node killed at a tap slot a few ms in (where a tap's statements
    // are on their way), down for a while after the others dropped it, brought back; again until the end.
    std::mt19937_64 rng(seed);
    const auto uniform = [&rng](qint64 from, qint64 to) { return from + qint64(rng() % quint64(to - from + 1)); };
    const qint64 interval = qint64(60000.0 * plan.terminals / plan.tapsPerMinute);
    const qint64 endAt = startAt + seconds * 1000;
    qint64 next = startAt + 5000;
    for (;;) {
        const qint64 offset = qint64(rng() % quint64(plan.terminals)) * interval / plan.terminals;
        qint64 at = next - startAt;
        at = offset + std::max<qint64>(0, (at - offset) / interval) * interval + uniform(0, 3);
        const int victim = int(rng() % 3);
        const qint64 downMs = uniform(500, 4000);
        const qint64 pauseMs = uniform(3000, 10000);
        // A kill needs room for the detection and the way back before the end.
        if (startAt + at + 20000 > endAt)
            break;
        bench::TerminalRun::pump(startAt + at - nowMs());
        Kill k;
        k.node = victim;
        k.killed = nowMs();
        cluster.kill(victim);
        k.dropped = waitSize(cluster, victim, 2);
        bench::TerminalRun::pump(downMs);
        if (!cluster.rejoin(victim))
            fail(cluster, QStringLiteral("node %1 did not come back: %2").arg(victim + 1).arg(cluster.error()));
        k.back = nowMs();
        f.kills.append(k);
        out() << "  +" << (k.killed - startAt) / 1000.0 << " s: node " << victim + 1 << " killed, dropped by the others after "
              << (k.dropped - k.killed) / 1000.0 << " s, synced again after " << (k.back - k.killed) / 1000.0 << " s"
              << Qt::endl;
        next = k.back + pauseMs;
    }
    const bench::Ending e = run.end(endAt + 120000);
    run.printResults(e);
    run.printProcessNotes();
    f.comparison = e.comparison;
    f.stuck = e.stuck;
    f.taps = int(e.taps.size());
    f.latency = bench::stats(latencies(e.taps));
    QList<double> away;
    for (const bench::Tap &t : e.taps) {
        bool near = false;
        for (const Kill &k : std::as_const(f.kills))
            near = near || (t.end() >= k.killed && t.at <= k.dropped + 2000);
        if (!near)
            away.append(t.ms);
        f.longestTapMs = std::max(f.longestTapMs, t.ms);
    }
    f.latencyAway = bench::stats(away);

    // After each kill: until each terminal's next acknowledged tap (no server came back meanwhile:
    // the node rejoins only after the others dropped it and a tap slot or more passed).
    for (int i = 0; i < f.kills.size(); ++i) {
        const Kill &k = f.kills.at(i);
        f.longestDetection = std::max(f.longestDetection, k.dropped - k.killed);
        qint64 worst = 0;
        for (int t = 1; t <= plan.terminals; ++t) {
            qint64 first = -1;
            for (const bench::Tap &tap : e.taps) {
                if (tap.terminal == t && tap.outcome == QLatin1String("ACK") && tap.end() >= k.killed
                    && (first < 0 || tap.end() < first))
                    first = tap.end();
            }
            if (first < 0) {
                f.never.append(QStringLiteral("T%1 after kill %2").arg(t).arg(i + 1));
                continue;
            }
            worst = std::max(worst, first - k.killed);
            if (first - k.killed > f.longestOutage) {
                f.longestOutage = first - k.killed;
                f.outageWhere = QStringLiteral("T%1 after kill %2").arg(t).arg(i + 1);
            }
            f.longestOverDetection = std::max(f.longestOverDetection, first - k.dropped);
        }
        out() << "kill " << i + 1 << " (node " << k.node + 1 << "): dropped after " << (k.dropped - k.killed) / 1000.0
              << " s, every terminal took an order again within " << worst / 1000.0 << " s of the kill" << Qt::endl;
    }
    return f;
}

void summary(const Figures &f, qint64 interval)
{
    const bench::Comparison &c = f.comparison;
    out() << f.name << ": " << f.taps << " taps, p50 " << f.latency.median << " ms, p95 " << f.latency.p95
          << " ms (away from the kills: p50 " << f.latencyAway.median << " ms, p95 " << f.latencyAway.p95 << " ms)";
    if (!f.kills.isEmpty()) {
        out() << "; " << f.kills.size() << " kills, detection up to " << f.longestDetection / 1000.0
              << " s; longest time a terminal could not take an order after its node died " << f.longestOutage / 1000.0
              << " s (" << f.outageWhere << "), at most " << f.longestOverDetection / 1000.0
              << " s after the node was dropped (taps come every " << interval / 1000.0
              << " s per terminal); longest single tap " << f.longestTapMs / 1000.0 << " s";
    }
    out() << "; lost " << c.lost << ", doubled " << c.doubled << ", stored behind a NOT saved box " << c.storedNotSaved
          << ", unknown " << c.unknown << " (stored " << c.unknownStored << "), error boxes " << c.errors
          << ", strangers " << c.strangers << Qt::endl;
    if (!f.never.isEmpty())
        out() << "  NO ORDER TAKEN AGAIN: " << f.never.join(QLatin1String(", ")) << Qt::endl;
    if (!f.stuck.isEmpty())
        out() << "  NOT DONE in time: " << f.stuck.join(QLatin1String(", ")) << Qt::endl;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 seconds = qEnvironmentVariableIsSet("BENCH_CHAOS_SECONDS") ? qEnvironmentVariableIntValue("BENCH_CHAOS_SECONDS") : 300;
    const quint64 seed = bench::TerminalRun::seedFromEnvironment();
    const QString missing = GaleraCluster::missing();
    if (!missing.isEmpty()) {
        out() << "no Galera cluster on this machine, missing: " << missing << Qt::endl;
        return 2;
    }
    const QString fast = qEnvironmentVariableIsSet("BENCH_CLUSTER_FAST_OPTIONS")
        ? qEnvironmentVariable("BENCH_CLUSTER_FAST_OPTIONS")
        : QStringLiteral("evs.suspect_timeout=PT2S;evs.inactive_timeout=PT6S;evs.keepalive_period=PT0.5S");
    out() << "seed " << seed << " (BENCH_SEED=" << seed << " repeats the schedule of kills), " << seconds << " s a run"
          << Qt::endl;
    bench::database(); // the reference server must be there (bench/run.sh)

    QList<Figures> runs;
    runs.append(referenceRun(seed, seconds));
    runs.append(clusterRun(QStringLiteral("evs.suspect_timeout PT5S (default)"), QString(), seed, seconds));
    runs.append(clusterRun(fast, fast, seed, seconds));

    const bench::TerminalPlan plan;
    const qint64 interval = qint64(60000.0 * plan.terminals / plan.tapsPerMinute);
    out() << "== summary" << Qt::endl;
    bool ok = true;
    for (const Figures &f : std::as_const(runs)) {
        summary(f, interval);
        ok = ok && f.comparison.lost == 0 && f.comparison.doubled == 0 && f.comparison.storedNotSaved == 0
            && f.comparison.strangers == 0 && f.never.isEmpty() && f.stuck.isEmpty();
        if (!f.kills.isEmpty())
            ok = ok && f.longestOverDetection <= 1000 + interval;
    }
    out() << (ok ? "target met" : "TARGET MISSED")
          << " (nothing lost, doubled or stored behind a NOT saved box; a terminal takes orders again within the "
             "detection plus 1 s, plus the wait for its next tap slot)"
          << Qt::endl;
    return 0;
}
