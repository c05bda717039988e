/*
 * Coordinates a terminal benchmark against the scale database. prepare saves every para row and
 * the highest pozorder row_id, then sets the ordering week. start launches bench_terminal children
 * and waits for their READY lines. end waits for DONE, stops the children, reads their journals
 * and compares them with the pozorder rows that carry this run's remark prefix. cleanup deletes
 * those rows and restores para, and the destructor calls it too. Child stdout is parsed only while
 * an event loop runs, as in pump, so the ready and done flags change only then.
 */
#include "TerminalRun.h"

#include "context/AppError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSet>
#include <QTextStream>
#include <QTimer>

#include <csignal>

namespace bench {

namespace {

// A week of the scale set with an offer on every working day; opened whole for the run.
const QDate kWeek(2026, 12, 7);

QTextStream &out()
{
    // One static stream serves the whole file, so a line built over several statements, as in
    // start's summary, goes out as one piece at Qt::endl.
    static QTextStream s(stdout);
    return s;
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString tagPrefix(const QString &run)
{
    // Run 12345 gives "L12345-T". cleanup and compare match remarks against this prefix followed
    // by %.
    return QStringLiteral("L") + run + QStringLiteral("-T");
}

} // namespace

// The run id is epoch seconds modulo 100000000, so at most eight digits. The admin connection
// comes from database(), which exits the program when the port is unset.
TerminalRun::TerminalRun(const QString &name)
    : m_name(name)
    , m_run(QString::number(QDateTime::currentSecsSinceEpoch() % 100000000))
    , m_admin(std::make_unique<OrderConnection>(QStringLiteral("bench.admin"), database()))
{
    m_folder = QCoreApplication::applicationDirPath() + QStringLiteral("/journals/%1-%2").arg(name, m_run);
    QDir().mkpath(m_folder);
}

TerminalRun::~TerminalRun()
{
    // Children still running are killed and given 3 s to end before cleanup. Any exception from
    // cleanup is printed, not rethrown, because a destructor must not throw.
    for (auto &p : m_procs) {
        if (p->process->state() != QProcess::NotRunning) {
            p->process->kill();
            p->process->waitForFinished(3000);
        }
    }
    try {
        cleanup();
    } catch (const std::exception &e) {
        out() << "cleanup failed: " << e.what() << Qt::endl;
    }
}

void TerminalRun::prepare()
{
    // Every para row is saved as row_id plus its two dates, so cleanup can restore each row by its
    // id.
    for (const QSqlRecord &r : m_admin->select(QStringLiteral("SELECT row_id, dataazi, datalastanulare FROM para")))
        m_para.append({r.value(0), r.value(1), r.value(2)});
    // COALESCE gives 0 on an empty table. Only rows above this id count as the run's, so older
    // rows with a matching remark are never touched.
    m_lastLine = m_admin->select(QStringLiteral("SELECT COALESCE(MAX(row_id),0) FROM pozorder")).first().value(0).toLongLong();
    // Closed up to the Sunday before: every day of the week is open, Monday is selected.
    m_admin->exec(QStringLiteral("UPDATE para SET dataazi=:d, datalastanulare=:c"), {{"d", kWeek}, {"c", kWeek.addDays(-1)}});
    // m_prepared is set only after the UPDATE succeeds. If prepare never ran or failed earlier,
    // cleanup does nothing.
    m_prepared = true;
    m_day = kWeek;
    // Counts the offer rows of the five days from kWeek. The count is only printed.
    const Rows offer = m_admin->select(
        QStringLiteral("SELECT COUNT(*) FROM pozoferta WHERE data BETWEEN :a AND :b AND sters='N'"),
        {{"a", kWeek}, {"b", kWeek.addDays(4)}});
    out() << "ordering week " << kWeek.toString(Qt::ISODate) << " (" << offer.first().value(0).toInt()
          << " offer rows), run " << m_run << ", journals in " << m_folder << Qt::endl;
}

void TerminalRun::cleanup()
{
    // Cleanup runs at most once, so the destructor's call after an explicit one is a no-op.
    if (m_cleaned || !m_prepared)
        return;
    // The connection may have been dropped by a restarted server: a read opens it again first.
    for (int attempt = 0;; ++attempt) {
        // There are up to 102 probes with 200 ms of events between them, about 20 s, before the
        // last error is rethrown.
        try {
            m_admin->select(QStringLiteral("SELECT 1"));
            break;
        } catch (const AppError &) {
            if (attempt > 100)
                throw;
            pump(200);
        }
    }
    // Only rows above m_lastLine whose remark starts with this run's prefix are deleted.
    const int deleted = m_admin->exec(QStringLiteral("DELETE FROM pozorder WHERE row_id > :last AND remark LIKE :p"),
                                      {{"last", m_lastLine}, {"p", tagPrefix(m_run) + QLatin1Char('%')}});
    // Each saved para row gets its old values back, matched by row_id.
    for (const QList<QVariant> &row : std::as_const(m_para))
        m_admin->exec(QStringLiteral("UPDATE para SET dataazi=:d, datalastanulare=:c WHERE row_id=:id"),
                      {{"d", row.at(1)}, {"c", row.at(2)}, {"id", row.at(0)}});
    m_cleaned = true;
    out() << "cleanup: " << deleted << " lines of the run deleted, the ordering week put back" << Qt::endl;
}

// The stdout handler appends to partial and splits off each complete line. READY and DONE set the
// flags, and any other line is kept for printProcessNotes. An unfinished tail waits for more
// output. The raw Proc pointer stays valid because each Proc is heap-owned by m_procs, and the
// connection dies with the QProcess it is tied to.
void TerminalRun::launch(Proc &p, const QStringList &args)
{
    p.process = std::make_unique<QProcess>();
    // Qt's own warnings of a headless process go to a file beside the journal.
    p.process->setStandardErrorFile(m_folder + QLatin1Char('/') + p.name + QStringLiteral(".stderr"));
    QProcess *process = p.process.get();
    Proc *proc = &p;
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, [process, proc] {
        proc->partial += process->readAllStandardOutput();
        qsizetype nl;
        while ((nl = proc->partial.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(proc->partial.left(nl));
            proc->partial.remove(0, nl + 1);
            if (line == QLatin1String("READY"))
                proc->ready = true;
            else if (line == QLatin1String("DONE"))
                proc->done = true;
            else
                proc->lines.append(line);
        }
    });
    // bench_terminal is expected next to this executable.
    process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_terminal"), args);
}

// All children share a start 4 s ahead. For example, 300 taps/min on 10 terminals gives 30 each,
// one every 2000 ms. The offsets i*2000/10 = 0, 200 … 1800 ms stagger the terminals evenly. The
// 10000 holders are split into contiguous ranges: T1 gets 1-1000 and T10 gets 9001-10000.
qint64 TerminalRun::start(const TerminalPlan &plan)
{
    const qint64 startAt = nowMs() + 4000;
    const double perTerminal = plan.tapsPerMinute / plan.terminals;
    const qint64 interval = qint64(60000.0 / perTerminal);
    const int holders = 10000;
    for (int i = 0; i < plan.terminals; ++i) {
        auto p = std::make_unique<Proc>();
        p->name = QStringLiteral("T%1").arg(i + 1);
        p->journal = m_folder + QStringLiteral("/T%1.journal").arg(i + 1);
        QStringList args{QStringLiteral("--index"), QString::number(i + 1),
                         QStringLiteral("--run"), m_run,
                         QStringLiteral("--holders"),
                         QStringLiteral("%1-%2").arg(i * holders / plan.terminals + 1).arg((i + 1) * holders / plan.terminals),
                         QStringLiteral("--rate"), QString::number(perTerminal, 'f', 6),
                         QStringLiteral("--offset-ms"), QString::number(i * interval / plan.terminals),
                         QStringLiteral("--start-at"), QString::number(startAt),
                         QStringLiteral("--seconds"), QString::number(plan.seconds),
                         QStringLiteral("--journal"), p->journal,
                         QStringLiteral("--seed"), QString::number(plan.seed * 1000 + quint64(i) + 1)};
        // Port and hosts are passed only when set. Hosts are dealt round-robin by terminal index.
        if (plan.port)
            args << QStringLiteral("--port") << QString::number(plan.port);
        if (!plan.hosts.isEmpty())
            args << QStringLiteral("--hosts") << plan.hosts.at(i % plan.hosts.size());
        if (plan.busySeconds > 0)
            args << QStringLiteral("--busy-seconds") << QString::number(plan.busySeconds)
                 << QStringLiteral("--quiet-seconds") << QString::number(plan.quietSeconds);
        launch(*p, args);
        m_procs.push_back(std::move(p));
    }
    // The lists process orders for m_day, which prepare sets, with a fixed 5000 ms offset and no
    // hosts.
    if (plan.listsEverySeconds > 0) {
        auto p = std::make_unique<Proc>();
        p->name = QStringLiteral("lists");
        p->journal = m_folder + QStringLiteral("/lists.journal");
        QStringList args{QStringLiteral("--lists"), QString::number(plan.listsEverySeconds),
                         QStringLiteral("--date"), m_day.toString(Qt::ISODate),
                         QStringLiteral("--offset-ms"), QStringLiteral("5000"),
                         QStringLiteral("--start-at"), QString::number(startAt),
                         QStringLiteral("--seconds"), QString::number(plan.seconds),
                         QStringLiteral("--journal"), p->journal};
        if (plan.port)
            args << QStringLiteral("--port") << QString::number(plan.port);
        launch(*p, args);
        m_procs.push_back(std::move(p));
    }
    // Waits until every child has printed READY or the common start arrives, whichever comes
    // first. The 50 ms pumps let the stdout handlers run.
    while (nowMs() < startAt) {
        pump(50);
        bool all = true;
        for (const auto &p : m_procs)
            all = all && p->ready;
        if (all)
            break;
    }
    for (const auto &p : m_procs) {
        // The warning shows whatever lines the child printed so far.
        if (!p->ready)
            out() << "warning: " << p->name << " was not ready at the start: " << p->lines.join(QLatin1String(" / "))
                  << Qt::endl;
    }
    out() << plan.terminals << " terminals at " << perTerminal << " taps/min each (one every " << interval
          << " ms), " << plan.tapsPerMinute << " taps/min together, for " << plan.seconds << " s";
    if (plan.listsEverySeconds > 0)
        out() << "; daily lists every " << plan.listsEverySeconds << " s";
    if (plan.busySeconds > 0)
        out() << "; cycles of " << plan.busySeconds << " s busy and " << plan.quietSeconds << " s quiet";
    out() << Qt::endl;
    return startAt;
}

// Runs a nested event loop for ms milliseconds with a precise timer. A negative value is clamped
// to 0, so a deadline already past returns after one pass.
void TerminalRun::pump(qint64 ms)
{
    QEventLoop loop;
    QTimer::singleShot(int(std::max<qint64>(ms, 0)), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// A child that exited without DONE is listed with " (ended)". The loop returns early once no
// unfinished child is still running, instead of waiting out the limit.
QStringList TerminalRun::waitDone(qint64 limit)
{
    QStringList notDone;
    for (;;) {
        notDone.clear();
        for (const auto &p : m_procs) {
            if (!p->done)
                notDone.append(p->name + (p->process->state() == QProcess::NotRunning ? QStringLiteral(" (ended)")
                                                                                      : QString()));
        }
        if (notDone.isEmpty() || nowMs() >= limit)
            return notDone;
        bool anyRunning = false;
        for (const auto &p : m_procs)
            anyRunning = anyRunning || (!p->done && p->process->state() != QProcess::NotRunning);
        if (!anyRunning)
            return notDone;
        pump(100);
    }
}

// "quit" is written to each running child's stdin first, then each gets up to 10 s before being
// killed.
void TerminalRun::finish()
{
    for (auto &p : m_procs) {
        if (p->process->state() == QProcess::Running)
            p->process->write("quit\n");
    }
    for (auto &p : m_procs) {
        if (!p->process->waitForFinished(10000)) {
            out() << "warning: " << p->name << " did not end; killed" << Qt::endl;
            p->process->kill();
            p->process->waitForFinished(3000);
        }
        // Output still buffered, including an unfinished line, is kept as one trimmed note.
        p->partial += p->process->readAllStandardOutput();
        if (!p->partial.isEmpty())
            p->lines.append(QString::fromUtf8(p->partial).trimmed());
        p->partial.clear();
    }
}

QList<qint64> TerminalRun::terminalPids() const
{
    QList<qint64> pids;
    for (const auto &p : m_procs) {
        // The lists process is told apart only by its name.
        if (p->name != QLatin1String("lists"))
            pids.append(p->process->processId());
    }
    return pids;
}

// Parses a /proc status line such as "VmRSS:  12345 kB" into 12345. A missing file or line gives
// 0.
qint64 TerminalRun::rssKb(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// Column 1 is the Value column of SHOW STATUS. There are up to 52 tries 200 ms apart, about 10 s,
// and then -1.
int TerminalRun::threadsConnected()
{
    for (int attempt = 0;; ++attempt) {
        try {
            return m_admin->select(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Threads_connected'")).first().value(1).toInt();
        } catch (const AppError &) {
            if (attempt > 50)
                return -1;
            pump(200);
        }
    }
}

// Only journal lines of exactly four space-separated fields count: tag, outcome, epoch ms and
// handler ms. The terminal number comes from the name, so "T7" gives 7. A journal that cannot be
// opened is skipped.
QList<Tap> TerminalRun::taps() const
{
    QList<Tap> list;
    for (const auto &p : m_procs) {
        if (p->name == QLatin1String("lists"))
            continue;
        QFile f(p->journal);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const int terminal = p->name.mid(1).toInt();
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            if (parts.size() != 4)
                continue;
            list.append({QString::fromLatin1(parts[0]), QString::fromLatin1(parts[1]), parts[2].toLongLong(),
                         parts[3].toDouble(), terminal});
        }
    }
    return list;
}

Comparison TerminalRun::compare(const QList<Tap> &taps)
{
    Comparison c;
    // Maps each stored remark of this run to its row count. The retry loop matches
    // threadsConnected but rethrows in the end.
    QHash<QString, int> stored;
    for (int attempt = 0;; ++attempt) {
        try {
            m_admin->read(QStringLiteral("SELECT remark, COUNT(*) FROM pozorder WHERE row_id > :last AND remark LIKE :p "
                                         "GROUP BY remark"),
                          {{"last", m_lastLine}, {"p", tagPrefix(m_run) + QLatin1Char('%')}},
                          [&](const QSqlQuery &q) { stored.insert(q.value(0).toString(), q.value(1).toInt()); });
            break;
        } catch (const AppError &) {
            if (attempt > 50)
                throw;
            pump(200);
        }
    }
    // Examples share one limit of 20 across all fault kinds, so the earliest faults fill it.
    const auto example = [&](const QString &what, const Tap &t, int count) {
        if (c.examples.size() < 20)
            c.examples.append(QStringLiteral("%1: T%2 journal \"%3 %4 %5 %6\", stored %7 time(s)")
                                  .arg(what)
                                  .arg(t.terminal)
                                  .arg(t.tag, t.outcome)
                                  .arg(t.at)
                                  .arg(t.ms, 0, 'f', 3)
                                  .arg(count));
    };
    QSet<QString> journalled;
    // An absent tag gives 0. Each journal line is judged on its own, so a tag journalled twice
    // counts as two taps.
    for (const Tap &t : taps) {
        journalled.insert(t.tag);
        const int n = stored.value(t.tag);
        ++c.taps;
        if (n > 1) {
            ++c.doubled;
            example(QStringLiteral("doubled"), t, n);
        }
        if (t.outcome == QLatin1String("ACK")) {
            ++c.acknowledged;
            if (n == 0) {
                ++c.lost;
                example(QStringLiteral("lost"), t, n);
            }
        } else if (t.outcome == QLatin1String("NOT")) {
            ++c.notSaved;
            if (n > 0) {
                ++c.storedNotSaved;
                example(QStringLiteral("stored although told NOT saved"), t, n);
            }
        } else if (t.outcome == QLatin1String("UNK")) {
            ++c.unknown;
            if (n > 0)
                ++c.unknownStored;
        } else {
            ++c.errors;
            if (n > 0)
                ++c.errorsStored;
            example(QStringLiteral("error box"), t, n);
        }
    }
    // linesStored counts every row, duplicates included. A stored remark found in no journal
    // counts as a stranger.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        c.linesStored += it.value();
        if (!journalled.contains(it.key())) {
            ++c.strangers;
            if (c.examples.size() < 20)
                c.examples.append(QStringLiteral("stored, in no journal: %1 (%2 time(s))").arg(it.key()).arg(it.value()));
        }
    }
    return c;
}

void TerminalRun::printLatencies(const QList<Tap> &taps) const
{
    // The QMap keys are terminal numbers, so T1…T10 print in numeric order.
    QMap<int, QList<double>> byTerminal;
    QList<double> all;
    for (const Tap &t : taps) {
        byTerminal[t.terminal].append(t.ms);
        all.append(t.ms);
    }
    for (auto it = byTerminal.cbegin(); it != byTerminal.cend(); ++it)
        report(QStringLiteral("tap latency T%1").arg(it.key()), stats(it.value()),
               QStringLiteral("%1 taps").arg(it.value().size()));
    report(QStringLiteral("tap latency, all terminals"), stats(all), QStringLiteral("%1 taps").arg(all.size()));
}

void TerminalRun::printLists() const
{
    for (const auto &p : m_procs) {
        if (p->name != QLatin1String("lists"))
            continue;
        // In a lists journal, field 2 is the run time and field 3 is OK on success. Lines with
        // fewer than 4 fields are skipped, and at most 5 failures are printed.
        QFile f(p->journal);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return;
        QList<double> ms;
        int ok = 0;
        QStringList failures;
        for (const QByteArray &raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            const QStringList parts = line.split(QLatin1Char(' '));
            if (parts.size() < 4)
                continue;
            ms.append(parts.at(2).toDouble());
            if (parts.at(3) == QLatin1String("OK"))
                ++ok;
            else if (failures.size() < 5)
                failures.append(line);
        }
        report(QStringLiteral("daily lists (three PDFs)"), stats(ms),
               QStringLiteral("%1 runs, %2 written, %3 failed").arg(ms.size()).arg(ok).arg(ms.size() - ok));
        for (const QString &line : std::as_const(failures))
            out() << "  lists: " << line << Qt::endl;
    }
}

void TerminalRun::printProcessNotes() const
{
    for (const auto &p : m_procs) {
        for (const QString &line : p->lines)
            out() << "  " << p->name << ": " << line << Qt::endl;
    }
}

quint64 TerminalRun::seedFromEnvironment()
{
    // A non-numeric BENCH_SEED parses to 0. Without the variable, the seed is the epoch ms modulo
    // 1000000.
    return qEnvironmentVariableIsSet("BENCH_SEED") ? qEnvironmentVariable("BENCH_SEED").toULongLong()
                                                   : quint64(QDateTime::currentMSecsSinceEpoch() % 1000000);
}

// The order matters. whileUp and atEnd run while the children still hold their connections. finish
// stops them, and the 500 ms pump gives the server time before after is read. The journals are
// read only once the children have ended.
Ending TerminalRun::end(qint64 limit, const std::function<void()> &whileUp)
{
    Ending e;
    e.stuck = waitDone(limit);
    if (whileUp)
        whileUp();
    e.atEnd = threadsConnected();
    finish();
    pump(500);
    e.after = threadsConnected();
    e.taps = taps();
    e.comparison = compare(e.taps);
    return e;
}

void TerminalRun::printResults(const Ending &e) const
{
    printLatencies(e.taps);
    printLists();
    printComparison(e.comparison);
}

void TerminalRun::printComparison(const Comparison &c) const
{
    out() << QStringLiteral("taps %1: acknowledged %2, NOT saved %3, unknown %4, error boxes %5")
                 .arg(c.taps)
                 .arg(c.acknowledged)
                 .arg(c.notSaved)
                 .arg(c.unknown)
                 .arg(c.errors)
          << Qt::endl;
    // The expected line count is the acknowledged count, one row per ACK tap.
    out() << QStringLiteral("lines expected (acknowledged) %1, lines stored %2")
                 .arg(c.acknowledged)
                 .arg(c.linesStored)
          << Qt::endl;
    out() << QStringLiteral("lost %1, doubled %2, stored although told NOT saved %3, unknown taps stored %4 of %5, "
                            "error taps stored %6 of %7, stored with no journal line %8")
                 .arg(c.lost)
                 .arg(c.doubled)
                 .arg(c.storedNotSaved)
                 .arg(c.unknownStored)
                 .arg(c.unknown)
                 .arg(c.errorsStored)
                 .arg(c.errors)
                 .arg(c.strangers)
          << Qt::endl;
    for (const QString &e : c.examples)
        out() << "  " << e << Qt::endl;
}

} // namespace bench
