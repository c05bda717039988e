// The load benchmark's terminals for five minutes (BENCH_CHAOS_SECONDS for a trial run) while things
// break: they reach the server through a loopback proxy of ours that drops every connection at
// random moments, and the benchmark server itself is killed (SIGKILL) and started again at random
// moments, at least five times. At the end the journals of what the holders were told are compared
// with the table: lost (told saved, not stored), doubled, stored although told NOT saved, and the
// longest time a terminal could not take an order after the server was back. The seed (BENCH_SEED)
// repeats the schedule of faults.
#include "TerminalRun.h"
#include "support/FaultProxy.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QTextStream>

#include <algorithm>
#include <csignal>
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

struct Fault {
    qint64 at = 0;     // ms after the start
    bool kill = false; // else a cut of every proxied connection
    qint64 downMs = 0; // how long the server stays down
};

// The benchmark server, killed and started again the way bench/run.sh started it.
class Server {
public:
    Server()
        : m_dir(qEnvironmentVariable("PRANDIX_BENCH_DB_DIR"))
        , m_port(qEnvironmentVariableIntValue("PRANDIX_BENCH_DB_PORT"))
    {
        if (m_dir.isEmpty()) {
            out() << "PRANDIX_BENCH_DB_DIR is not set: run the benchmark through bench/run.sh" << Qt::endl;
            std::exit(2);
        }
    }

    qint64 pid() const
    {
        QFile f(m_dir + QStringLiteral("/mysqld.pid"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }

    // Kills the server and waits until the process is gone (or only a zombie is left).
    void kill()
    {
        const qint64 p = pid();
        if (p <= 0 || ::kill(pid_t(p), SIGKILL) != 0) {
            out() << "cannot kill the server (pid " << p << ")" << Qt::endl;
            std::exit(2);
        }
        for (int i = 0; i < 200 && alive(p); ++i)
            bench::TerminalRun::pump(25);
        // A dead server whose parent has not reaped it still answers kill -0: its pid file goes.
        QFile::remove(m_dir + QStringLiteral("/mysqld.pid"));
    }

    // Starts the server with scripts/lib.sh's db_start; returns the moment it first answered a
    // connection (epoch ms).
    qint64 restart()
    {
        QProcess start;
        start.setStandardInputFile(QProcess::nullDevice());
        start.setProcessChannelMode(QProcess::MergedChannels);
        start.start(QStringLiteral("bash"),
                    {QStringLiteral("-c"), QStringLiteral("source \"$0\" && db_start \"$1\" \"$2\""),
                     QStringLiteral(PRANDIX_SOURCE_DIR "/scripts/lib.sh"), m_dir, QString::number(m_port)});
        qint64 back = 0;
        const qint64 limit = nowMs() + 120000;
        while (nowMs() < limit) {
            if (!back && answers())
                back = nowMs();
            if (start.state() == QProcess::NotRunning && (back || start.exitCode() != 0))
                break;
            bench::TerminalRun::pump(20);
        }
        if (start.state() != QProcess::NotRunning || start.exitCode() != 0 || !back) {
            out() << "the server did not start again: " << start.readAll() << Qt::endl;
            std::exit(2);
        }
        return back;
    }

private:
    static bool alive(qint64 p)
    {
        QFile f(QStringLiteral("/proc/%1/stat").arg(p));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray stat = f.readAll();
        const qsizetype close = stat.lastIndexOf(')');
        return close >= 0 && stat.mid(close + 2, 1) != "Z";
    }

    bool answers() const
    {
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("bench.probe"));
            const DbSettings s = bench::database();
            db.setHostName(s.host);
            db.setPort(s.port);
            db.setUserName(s.user);
            db.setPassword(s.password);
            db.setDatabaseName(s.database);
            db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=1"));
            ok = db.open();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench.probe"));
        return ok;
    }

    QString m_dir;
    int m_port = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::TerminalPlan plan;
    plan.seconds = qEnvironmentVariableIsSet("BENCH_CHAOS_SECONDS") ? qEnvironmentVariableIntValue("BENCH_CHAOS_SECONDS") : 300;
    plan.listsEverySeconds = 20;
    plan.seed = bench::TerminalRun::seedFromEnvironment();
    out() << "seed " << plan.seed << " (BENCH_SEED=" << plan.seed << " repeats the schedule of faults)" << Qt::endl;

    // The schedule: kills spread over the run, each in the first half of its own stretch so the
    // terminals have the rest of it to come back; cuts anywhere, about every 20 s.
    std::mt19937_64 rng(plan.seed);
    const auto uniform = [&rng](qint64 from, qint64 to) { return from + qint64(rng() % quint64(to - from + 1)); };
    const qint64 runMs = plan.seconds * 1000;
    const int kills = std::max<int>(5, int(plan.seconds / 50));
    const qint64 stretch = (runMs - 10000) / kills;
    QList<Fault> faults;
    for (int k = 0; k < kills; ++k)
        faults.append({5000 + k * stretch + uniform(0, stretch / 2), true, uniform(500, 5000)});
    const int cuts = std::max<int>(3, int(plan.seconds / 20));
    for (int k = 0; k < cuts; ++k)
        faults.append({uniform(3000, runMs - 3000), false, 0});
    // Each fault lands on a tap slot of a random terminal, a few milliseconds in: where a tap's
    // statements are on their way (a tap takes 2-3 ms), rather than mostly in the quiet time between taps.
    const qint64 interval = qint64(60000.0 * plan.terminals / plan.tapsPerMinute);
    for (Fault &f : faults) {
        const qint64 offset = qint64(rng() % quint64(plan.terminals)) * interval / plan.terminals;
        f.at = offset + std::max<qint64>(0, (f.at - offset) / interval) * interval + uniform(0, 3);
    }
    std::sort(faults.begin(), faults.end(), [](const Fault &a, const Fault &b) { return a.at < b.at; });

    Server server;
    FaultProxy proxy(qEnvironmentVariableIntValue("PRANDIX_BENCH_DB_PORT"));
    plan.port = proxy.port();

    bench::TerminalRun run(QStringLiteral("chaos"));
    run.prepare();
    const int before = run.threadsConnected();
    const qint64 startAt = run.start(plan);

    struct Restart {
        qint64 killed = 0;
        qint64 back = 0;
    };
    QList<Restart> restarts;
    QList<std::pair<qint64, QString>> struck; // when each fault struck, and what it was
    for (const Fault &f : std::as_const(faults)) {
        bench::TerminalRun::pump(startAt + f.at - nowMs());
        struck.append({nowMs(), f.kill ? QStringLiteral("kill") : QStringLiteral("cut")});
        if (!f.kill) {
            proxy.cutAll();
            out() << "  +" << (nowMs() - startAt) / 1000.0 << " s: every proxied connection cut" << Qt::endl;
            continue;
        }
        Restart r;
        r.killed = nowMs();
        server.kill();
        bench::TerminalRun::pump(f.downMs);
        r.back = server.restart();
        restarts.append(r);
        out() << "  +" << (r.killed - startAt) / 1000.0 << " s: server killed, answering again after "
              << (r.back - r.killed) / 1000.0 << " s" << Qt::endl;
    }
    const bench::Ending e = run.end(startAt + runMs + 120000);
    const QStringList &stuck = e.stuck;
    const int atEnd = e.atEnd;
    const int after = e.after;
    const QList<bench::Tap> &taps = e.taps;
    const bench::Comparison &c = e.comparison;
    run.printResults(e);

    // The taps a fault caught on their way, and what their holders were told.
    QMap<QString, QMap<QString, int>> caught;
    for (const auto &[at, what] : std::as_const(struck)) {
        for (const bench::Tap &tap : taps) {
            if (tap.at <= at && at <= tap.end())
                ++caught[what][tap.outcome];
        }
    }
    for (auto it = caught.cbegin(); it != caught.cend(); ++it) {
        QStringList told;
        for (auto o = it.value().cbegin(); o != it.value().cend(); ++o)
            told.append(QStringLiteral("%1 %2").arg(o.value()).arg(o.key()));
        out() << "taps under way when a " << it.key() << " struck: " << told.join(QLatin1String(", ")) << Qt::endl;
    }

    // After each restart: from the server's first answer to each terminal's next acknowledged tap.
    qint64 longest = 0;
    QString longestWhere;
    QStringList never;
    for (int i = 0; i < restarts.size(); ++i) {
        const Restart &r = restarts.at(i);
        qint64 worst = 0;
        for (int t = 1; t <= plan.terminals; ++t) {
            qint64 next = -1;
            for (const bench::Tap &tap : taps) {
                if (tap.terminal == t && tap.outcome == QLatin1String("ACK") && tap.end() >= r.back
                    && (next < 0 || tap.end() < next))
                    next = tap.end();
            }
            if (next < 0) {
                never.append(QStringLiteral("T%1 after restart %2").arg(t).arg(i + 1));
                continue;
            }
            worst = std::max(worst, next - r.back);
            if (next - r.back > longest) {
                longest = next - r.back;
                longestWhere = QStringLiteral("T%1 after restart %2").arg(t).arg(i + 1);
            }
        }
        // Taps refused although the server already answered: the program, not the server, held them up.
        int refusedAfter = 0;
        for (const bench::Tap &tap : taps) {
            if (tap.at >= r.back && tap.outcome != QLatin1String("ACK")) {
                bool beforeItsAck = true;
                for (const bench::Tap &ack : taps) {
                    if (ack.terminal == tap.terminal && ack.outcome == QLatin1String("ACK") && ack.end() >= r.back
                        && ack.at < tap.at)
                        beforeItsAck = false;
                }
                refusedAfter += beforeItsAck ? 1 : 0;
            }
        }
        out() << "restart " << i + 1 << " (+" << (r.back - startAt) / 1000.0 << " s): every terminal took an order again within "
              << worst / 1000.0 << " s; taps refused after the server answered again: " << refusedAfter << Qt::endl;
    }
    out() << "server killed and restarted " << restarts.size() << " times, connections cut " << cuts << " times"
          << Qt::endl;
    out() << "longest time a terminal could not take an order after the server was back: " << longest / 1000.0
          << " s (" << longestWhere << "; taps come every " << 60000.0 * plan.terminals / plan.tapsPerMinute / 1000
          << " s per terminal)" << Qt::endl;
    if (!never.isEmpty())
        out() << "NO ORDER TAKEN AGAIN: " << never.join(QLatin1String(", ")) << Qt::endl;
    out() << "server connections (Threads_connected): before " << before << ", at the end with the terminals still up "
          << atEnd << ", after they ended " << after << Qt::endl;
    run.printProcessNotes();
    if (!stuck.isEmpty())
        out() << "NOT DONE in time: " << stuck.join(QLatin1String(", ")) << Qt::endl;
    const bool ok = stuck.isEmpty() && never.isEmpty() && c.lost == 0 && c.doubled == 0 && c.storedNotSaved == 0
        && c.strangers == 0 && restarts.size() >= 5;
    out() << (ok ? "target met" : "TARGET MISSED")
          << " (nothing lost, doubled or stored behind a NOT saved box; every terminal takes orders again)" << Qt::endl;
    return 0;
}
