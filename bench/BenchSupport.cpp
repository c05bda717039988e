/*
 * Reads the benchmark database settings from environment variables and times repeated work.
 * measure runs some untimed warm-up calls, then timed calls whose millisecond samples stats
 * reduces to a median and 95th percentile, and report prints one aligned line.
 */
#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>

namespace bench {

DbSettings database()
{
    DbSettings s;
    s.host = qEnvironmentVariable("PRANDIX_BENCH_DB_HOST", QStringLiteral("127.0.0.1"));
    s.port = qEnvironmentVariableIntValue("PRANDIX_BENCH_DB_PORT");
    s.user = qEnvironmentVariable("PRANDIX_BENCH_DB_USER", QStringLiteral("root"));
    s.password = qEnvironmentVariable("PRANDIX_BENCH_DB_PASSWORD");
    s.database = qEnvironmentVariable("PRANDIX_BENCH_DB_NAME", QStringLiteral("prandix_scale"));
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so either
    // case exits with code 2.
    if (s.port == 0) {
        QTextStream(stderr) << "PRANDIX_BENCH_DB_PORT is not set: run the benchmarks through bench/run.sh\n";
        std::exit(2);
    }
    return s;
}

Stats stats(QList<double> samples)
{
    Stats s;
    if (samples.isEmpty())
        return s;
    std::sort(samples.begin(), samples.end());
    // For an even count this takes the upper middle: with 4 sorted samples it is index 2.
    s.median = samples.at(samples.size() / 2);
    // The index is truncated and clamped to the last sample: 10 samples give index 9, 100 give 95,
    // and 1 gives 0.
    s.p95 = samples.at(std::min<qsizetype>(samples.size() - 1, samples.size() * 95 / 100));
    return s;
}

Stats measure(int n, const std::function<void(int)> &work)
{
    // The warm-up is n/10+1 runs, at most 50: n=100 gives 11 untimed runs. It uses indices from 0,
    // the same ones the timed runs see.
    for (int i = 0; i < std::min(n / 10 + 1, 50); ++i)
        work(i);
    QList<double> samples;
    samples.reserve(n);
    QElapsedTimer t;
    for (int i = 0; i < n; ++i) {
        t.start();
        work(i);
        // nsecsElapsed is in nanoseconds, so dividing by 1e6 stores milliseconds.
        samples.append(double(t.nsecsElapsed()) / 1e6);
    }
    return stats(samples);
}

void report(const QString &name, const Stats &s, const QString &extra)
{
    QTextStream(stdout) << QStringLiteral("%1  median %2 ms  p95 %3 ms  %4\n")
                               .arg(name, -34)
                               .arg(s.median, 0, 'f', 3)
                               .arg(s.p95, 0, 'f', 3)
                               .arg(extra);
}

} // namespace bench
