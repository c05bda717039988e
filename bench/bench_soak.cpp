// Lunch after lunch: the load benchmark's ten terminals in cycles of four busy minutes (300 taps a
// minute together) and one quiet minute (the kiosks idle, their connections left standing), with
// the daily lists every minute, for 30 minutes (BENCH_SOAK_MINUTES sets longer or shorter). Prints
// each terminal's resident memory after the warm-up and at the end (target: growth under 5%) and
// the server's connections at the start and at the end (target: back to the start).
#include "TerminalRun.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

#include <algorithm>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    bench::TerminalPlan plan;
    const double minutes = qEnvironmentVariableIsSet("BENCH_SOAK_MINUTES")
        ? qEnvironmentVariable("BENCH_SOAK_MINUTES").toDouble()
        : 30.0;
    plan.seconds = qint64(minutes * 60);
    plan.listsEverySeconds = 60;
    plan.busySeconds = 240;
    plan.quietSeconds = 60;
    plan.seed = bench::TerminalRun::seedFromEnvironment();
    out << "seed " << plan.seed << Qt::endl;
    // Memory is compared from the end of the first lunch on: caches and pools fill during it.
    const qint64 warmUp = std::min<qint64>(plan.seconds / 5, 300);

    bench::TerminalRun run(QStringLiteral("soak"));
    run.prepare();
    const int before = run.threadsConnected();
    const qint64 startAt = run.start(plan);
    bench::TerminalRun::pump(startAt + warmUp * 1000 - QDateTime::currentMSecsSinceEpoch());
    const QList<qint64> pids = run.terminalPids();
    QList<qint64> warm;
    for (qint64 pid : pids)
        warm.append(bench::TerminalRun::rssKb(pid));
    const int atStart = run.threadsConnected();
    out << "after the warm-up (" << warmUp << " s): resident memory and connections taken" << Qt::endl;

    QList<qint64> end;
    const bench::Ending e = run.end(startAt + plan.seconds * 1000 + 60000, [&] {
        for (qint64 pid : pids)
            end.append(bench::TerminalRun::rssKb(pid));
    });
    const QStringList &stuck = e.stuck;
    const int atEnd = e.atEnd;
    const int after = e.after;

    double worst = -100;
    for (int i = 0; i < pids.size(); ++i) {
        const double growth = warm.at(i) > 0 ? 100.0 * double(end.at(i) - warm.at(i)) / double(warm.at(i)) : 0;
        worst = std::max(worst, growth);
        out << QStringLiteral("T%1 resident memory: %2 kB after the warm-up, %3 kB at the end, growth %4%")
                   .arg(i + 1)
                   .arg(warm.at(i))
                   .arg(end.at(i))
                   .arg(growth, 0, 'f', 2)
            << Qt::endl;
    }
    const bench::Comparison &c = e.comparison;
    run.printResults(e);
    out << "largest memory growth " << QString::number(worst, 'f', 2) << "% (target under 5%)" << Qt::endl;
    out << "server connections (Threads_connected): before the terminals " << before << ", after the warm-up "
        << atStart << ", at the end with the terminals still up " << atEnd << ", after they ended " << after
        << Qt::endl;
    run.printProcessNotes();
    if (!stuck.isEmpty())
        out << "NOT DONE in time: " << stuck.join(QLatin1String(", ")) << Qt::endl;
    const bool ok = stuck.isEmpty() && worst < 5.0 && atEnd == atStart && after == before && c.lost == 0
        && c.doubled == 0 && c.linesStored == c.acknowledged;
    out << (ok ? "target met" : "TARGET MISSED")
        << " (memory growth under 5%, connections back to their start, every acknowledged line stored once)"
        << Qt::endl;
    return 0;
}
