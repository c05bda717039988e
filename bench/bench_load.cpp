// Ten emulated terminals (bench_terminal, each its own process with its own connections and the
// order form's own code path) ordering on the scale set at 300 taps a minute together for two
// minutes, while one more process writes the daily lists every 20 s. Prints the tap latency per
// terminal, the lines the holders were told were saved against the lines stored, the server's
// connections before, during and after, and the errors. BENCH_LOAD_SECONDS shortens a trial run.
#include "TerminalRun.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    bench::TerminalPlan plan;
    plan.seconds = qEnvironmentVariableIsSet("BENCH_LOAD_SECONDS") ? qEnvironmentVariableIntValue("BENCH_LOAD_SECONDS") : 120;
    plan.listsEverySeconds = 20;
    plan.seed = bench::TerminalRun::seedFromEnvironment();
    out << "seed " << plan.seed << Qt::endl;

    bench::TerminalRun run(QStringLiteral("load"));
    run.prepare();
    const int before = run.threadsConnected();
    const qint64 startAt = run.start(plan);
    bench::TerminalRun::pump(startAt + 10000 - QDateTime::currentMSecsSinceEpoch());
    const int during = run.threadsConnected();
    const bench::Ending e = run.end(startAt + plan.seconds * 1000 + 60000);
    const QStringList &stuck = e.stuck;
    const int atEnd = e.atEnd;
    const int after = e.after;
    const bench::Comparison &c = e.comparison;
    run.printResults(e);
    const qint64 slotCount = qint64(plan.tapsPerMinute * plan.seconds / 60);
    out << "tap slots in the run " << slotCount << ", taps made " << c.taps << Qt::endl;
    out << "server connections (Threads_connected, the benchmark's own included): before " << before
        << ", 10 s into the run " << during << ", at the end with the terminals still up " << atEnd
        << ", after they ended " << after << Qt::endl;
    run.printProcessNotes();
    if (!stuck.isEmpty())
        out << "NOT DONE in time: " << stuck.join(QLatin1String(", ")) << Qt::endl;
    const bool ok = stuck.isEmpty() && c.lost == 0 && c.doubled == 0 && c.storedNotSaved == 0 && c.strangers == 0
        && c.linesStored == c.acknowledged && c.errors == 0 && during == atEnd && after == before;
    out << (ok ? "target met" : "TARGET MISSED")
        << " (lines stored = lines acknowledged, nothing lost, doubled or stored behind a NOT saved box, no "
           "error box, connections back to their start)"
        << Qt::endl;
    return 0;
}
