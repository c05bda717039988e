#pragma once

#include "context/Settings.h"

#include <QList>
#include <QString>

#include <functional>

namespace bench {

// The scale database named by PRANDIX_BENCH_DB_HOST, _PORT, _USER, _PASSWORD, _NAME (set by bench/run.sh).
DbSettings database();

struct Stats {
    double median = 0;
    double p95 = 0;
};

// Runs WORK N times after a warm-up and returns the wall time per run in milliseconds.
Stats measure(int n, const std::function<void(int)> &work);
Stats stats(QList<double> samplesMs);
// One result line: "name  median  p95  (extra)".
void report(const QString &name, const Stats &s, const QString &extra = QString());

} // namespace bench
