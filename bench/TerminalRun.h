#pragma once

#include "BenchSupport.h"
#include "data/OrderConnection.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The coordinator side of the terminal benchmarks (load, chaos, soak): sets an ordering week on the
// scale set, starts emulated terminals (bench_terminal) and one process running the daily lists,
// each with its own connections, waits for them, and compares their journals with the table.
// Whatever the run added is deleted and the week put back at the end.
namespace bench {

struct TerminalPlan {
    int terminals = 10;
    double tapsPerMinute = 300; // all terminals together
    qint64 seconds = 120;
    int listsEverySeconds = 20;  // 0: no lists process
    int port = 0;                // where the terminals connect (a proxy); 0: the benchmark server
    QStringList hosts;           // server lists, one per terminal in turn (a cluster's nodes in different orders)
    qint64 busySeconds = 0;      // busy/quiet cycles of the terminals; 0: always busy
    qint64 quietSeconds = 0;
    quint64 seed = 1;
};

// One tap as its terminal journalled it.
struct Tap {
    QString tag;
    QString outcome; // ACK, NOT, UNK, ERR
    qint64 at = 0;   // epoch ms at the tap
    double ms = 0;   // handler wall time
    int terminal = 0;
    qint64 end() const { return at + qint64(ms); }
};

// Journals against the table.
struct Comparison {
    int taps = 0;
    int acknowledged = 0;
    int notSaved = 0;
    int unknown = 0;
    int errors = 0;
    int linesStored = 0;
    int lost = 0;           // acknowledged, not stored
    int doubled = 0;        // stored more than once
    int storedNotSaved = 0; // stored although the holder was told it was not
    int unknownStored = 0;
    int errorsStored = 0;
    int strangers = 0; // stored with a tag no journal has
    QStringList examples; // the first tags of each fault, with their journal lines
};

// How a run ended: the processes not done in time, the server's connections with the terminals
// still up and after they ended, the journals and their comparison with the table.
struct Ending {
    QStringList stuck;
    int atEnd = 0;
    int after = 0;
    QList<Tap> taps;
    Comparison comparison;
};

class TerminalRun {
public:
    // BENCH_SEED when set (to repeat a run), else a fresh one.
    static quint64 seedFromEnvironment();

    explicit TerminalRun(const QString &name);
    ~TerminalRun();
    TerminalRun(const TerminalRun &) = delete;
    TerminalRun &operator=(const TerminalRun &) = delete;

    // An admin connection straight to the benchmark server.
    OrderConnection &admin() { return *m_admin; }
    QString runId() const { return m_run; }
    QString journalFolder() const { return m_folder; }
    // The day the terminals order for (the first day of the week set for the run).
    QDate orderDay() const { return m_day; }

    // Sets the ordering week so that all its days are open; the old week is put back by cleanup().
    void prepare();
    // Starts the terminals and the lists; returns the common start (epoch ms).
    qint64 start(const TerminalPlan &plan);
    // Runs events until every process has said DONE, or until LIMIT (epoch ms); the names of the
    // processes not done.
    QStringList waitDone(qint64 limit);
    // Lets the processes end (and kills those that do not within a few seconds).
    void finish();
    // Waits for the processes until LIMIT (epoch ms), runs WHILEUP while they are still up, lets
    // them end and compares the journals with the table.
    Ending end(qint64 limit, const std::function<void()> &whileUp = {});
    // Prints the tap latencies, the lists' runs and the comparison.
    void printResults(const Ending &e) const;
    // Process ids of the terminals (not the lists).
    QList<qint64> terminalPids() const;
    // Resident memory of a process in kB, 0 when gone.
    static qint64 rssKb(qint64 pid);
    // The server's Threads_connected (the admin connection is one of them).
    int threadsConnected();
    // Events run for MS milliseconds (the processes' output is read meanwhile).
    static void pump(qint64 ms);

    QList<Tap> taps() const;
    Comparison compare(const QList<Tap> &taps);
    // Prints the tap latency per terminal and the lists' runs.
    void printLatencies(const QList<Tap> &taps) const;
    void printLists() const;
    // The summary lines the processes printed (their first errors among them).
    void printProcessNotes() const;
    void printComparison(const Comparison &c) const;

    // Deletes the lines of this run and puts the week back. Called by the destructor too.
    void cleanup();

private:
    struct Proc {
        QString name;
        QString journal;
        std::unique_ptr<QProcess> process;
        QStringList lines;
        QByteArray partial;
        bool ready = false;
        bool done = false;
    };
    void launch(Proc &p, const QStringList &args);

    QString m_name;
    QString m_run;
    QString m_folder;
    std::unique_ptr<OrderConnection> m_admin;
    QList<QList<QVariant>> m_para; // row_id, dataazi, datalastanulare as they were
    bool m_prepared = false;
    bool m_cleaned = false;
    qint64 m_lastLine = 0;
    QDate m_day;
    std::vector<std::unique_ptr<Proc>> m_procs;
};

} // namespace bench
