// The payroll export of the busiest month of the scale set (all holders): the whole export to the
// three CSV files beside its bare statements (the CREATE ... SELECT and the three SELECTs, rows
// fetched). Target: within 2x of the bare statements. Also the holder-days sent one INSERT at a
// time, as a row-by-row export would, checked to leave the same table to the cent as the batches;
// and the CSV bytes per second.
#include "BenchSupport.h"
#include "context/AppError.h"
#include "jobs/payroll/CsvFile.h"
#include "jobs/payroll/PayrollExport.h"
#include "jobs/payroll/PayrollRules.h"
#include "jobs/ReportSql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

// The one-row INSERT of a row-by-row export, into a table beside tmp_exportoz2.
const QString kRowInsert = QStringLiteral(
    "INSERT INTO bench_exportoz2 (marca,nume,data,totpezi,subventia,deplata,subminim,ridadr)  "
    "VALUES (:marca,:nume,:data,:totpezi,:subventia,:deplata,:subminim,:ridadr) ");

// Reads every row of the statement and discards each one in the callback, so the time covers
// execution and transfer but no processing.
void fetchAll(OrderConnection &db, const QString &statement)
{
    db.read(statement, {}, [](const QSqlQuery &) {});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir work;
    Settings settings = Settings::defaults();
    settings.orderDb = bench::database();
    settings.workDir = work.path();
    const int runs = qEnvironmentVariableIsSet("BENCH_RUNS") ? qEnvironmentVariableIntValue("BENCH_RUNS") : 5;

    OrderConnection db(QStringLiteral("bench.payroll"), settings.orderDb);
    // Picks the month with the most live order lines. DATE_FORMAT turns every date into the first
    // of its month, so grouping on it counts lines per month.
    const Rows busiest = db.select(QStringLiteral(
        "SELECT DATE_FORMAT(data,'%Y-%m-01') AS m, COUNT(*), COUNT(DISTINCT ridadr) FROM pozorder WHERE sters='N' "
        "GROUP BY m ORDER BY COUNT(*) DESC LIMIT 1"));
    const QDate from = QDate::fromString(busiest.first().value(0).toString(), Qt::ISODate);
    // One month on, less a day, gives the month's last day whatever its length.
    const QDate to = from.addMonths(1).addDays(-1);
    out << "period " << from.toString(Qt::ISODate) << " - " << to.toString(Qt::ISODate) << ": "
        << busiest.first().value(1).toInt() << " order lines from " << busiest.first().value(2).toInt()
        << " holders\n";
    out.flush();
    // Closed so that the export and each bare run start on a connection they open themselves.
    db.close();

    PayrollExport payroll(db, settings, settings.siteCode);
    PayrollExport::Result result;
    const bench::Stats whole = bench::measure(runs, [&](int) {
        result = payroll.write(from, to);
        // A busy or partial export aborts the benchmark, so no timing of an incomplete run is ever
        // reported.
        if (result.busy || result.files.size() != 3)
            qFatal("the export did not finish");
    });

    // The bare statements on a fresh connection, as the export's: tmp_exportoz2 as the export left it.
    const bench::Stats bare = bench::measure(runs, [&](int) {
        db.open();
        // Any AppError from the DROP is swallowed so the CREATE ... SELECT still runs on every
        // pass.
        try {
            db.exec(sql::dropExportLines);
        } catch (const AppError &) {
        }
        db.exec(sql::createExportLines, {{"dd1", from}, {"dd2", to}});
        fetchAll(db, sql::exportLines);
        fetchAll(db, sql::exportDays);
        fetchAll(db, sql::exportEmployees);
        db.close();
    });

    // The encoding and writing of the order-line file alone, from rows already in memory.
    QList<QStringList> lineRows;
    // This connection stays open for everything below until the final close.
    db.open();
    db.read(sql::exportLines, {}, [&](const QSqlQuery &q) {
        QStringList row;
        // Each row is kept as its first eight columns in text, so the timed loop only encodes and
        // writes.
        for (int i = 0; i < 8; ++i)
            row.append(q.value(i).toString());
        lineRows.append(row);
    });
    qint64 csvBytes = 0;
    // Each run rewrites the same file. The byte count is taken after commit and used for the MB/s
    // figure.
    const bench::Stats csvOnly = bench::measure(runs, [&](int) {
        csv::Encoder encoder(settings.exportEncoding);
        csv::File file(work.filePath(QStringLiteral("lines.csv")), encoder);
        for (const QStringList &row : lineRows)
            file.line(row);
        file.commit();
        csvBytes = file.bytes();
    });

    // The holder-days one INSERT at a time (once: tens of seconds), then compared with the batches.
    struct Day {
        QString marca, nume;
        QDate data;
        payroll::DayAmounts a;
        int ridadr;
    };
    QList<Day> days;
    const payroll::DayConstants constants = payroll::constantsFor(settings.siteCode);
    db.read(sql::exportDays, {}, [&](const QSqlQuery &q) {
        days.append({q.value(4).toString(), q.value(3).toString(), q.value(0).toDate(),
                     payroll::day(q.value(1).toDouble(), constants), q.value(2).toInt()});
    });
    db.exec(QStringLiteral("DROP TABLE IF EXISTS bench_exportoz2"));
    // Created LIKE the export's table, so both tables share column types and round to the same
    // cents; the comparison then tests only the values.
    db.exec(QStringLiteral("CREATE TABLE bench_exportoz2 LIKE tmp_exportoz2"));
    // Counts mismatches by stacking both tables with UNION ALL and grouping on every column. A row
    // present once in each table makes a group of 2. Any other group size is counted, so a row off
    // by one cent gives two groups of 1 and adds 2. A row found twice in both tables also gives a
    // group of 4 and is counted.
    const auto differing = [&] {
        return db.select(QStringLiteral(
                             "SELECT COUNT(*) FROM (SELECT 1 FROM (SELECT * FROM tmp_exportoz2 UNION ALL SELECT * FROM "
                             "bench_exportoz2) u GROUP BY marca,nume,data,totpezi,subventia,deplata,subminim,ridadr "
                             "HAVING COUNT(*)<>2) d"))
            .first()
            .value(0)
            .toInt();
    };
    // In batches of 1000, as the export sends them.
    QElapsedTimer t;
    t.start();
    // 2500 holder-days are sent as batches of 1000, 1000 and 500.
    for (qsizetype first = 0; first < days.size(); first += 1000) {
        const qsizetype count = std::min<qsizetype>(1000, days.size() - first);
        QString statement = QStringLiteral("INSERT INTO bench_exportoz2 (marca,nume,data,totpezi,subventia,deplata,subminim,ridadr)  VALUES ");
        QVariantList values;
        for (qsizetype i = first; i < first + count; ++i) {
            const Day &d = days.at(i);
            // One value group per day, with a comma before every group but the first. The values
            // follow, eight per day, in the order of the column list.
            statement += (i > first ? QStringLiteral(",") : QString()) + sql::exportDayRow;
            values << d.marca << d.nume << d.data << d.a.total << d.a.subsidy << d.a.toPay << d.a.belowBudget << d.ridadr;
        }
        db.execValues(statement, values);
    }
    const double batchedMs = double(t.nsecsElapsed()) / 1e6;
    const int batchedDiffering = differing();
    // Emptied so the row-by-row pass starts from nothing and its mismatch count is its own.
    db.exec(QStringLiteral("TRUNCATE TABLE bench_exportoz2"));
    t.start();
    for (const Day &d : days)
        db.exec(kRowInsert, {{"marca", d.marca}, {"nume", d.nume}, {"data", d.data}, {"totpezi", d.a.total},
                             {"subventia", d.a.subsidy}, {"deplata", d.a.toPay}, {"subminim", d.a.belowBudget},
                             {"ridadr", d.ridadr}});
    const double rowByRowMs = double(t.nsecsElapsed()) / 1e6;
    const int rowDiffering = differing();
    db.exec(QStringLiteral("DROP TABLE bench_exportoz2"));
    db.close();

    bench::report(QStringLiteral("bare CREATE ... SELECT + 3 SELECTs"), bare);
    // MB/s is bytes over seconds over 1e6: 20e6 bytes at a median of 400 ms gives 50.00.
    bench::report(QStringLiteral("whole export, three CSV files"), whole,
                  QStringLiteral("%1 lines, %2 holder-days, %3 holders, %4 bytes; %5x the bare statements; %6 MB/s")
                      .arg(result.lines)
                      .arg(result.days)
                      .arg(result.employees)
                      .arg(result.bytes)
                      .arg(whole.median / bare.median, 0, 'f', 2)
                      .arg(result.bytes / (whole.median / 1000) / 1e6, 0, 'f', 2));
    bench::report(QStringLiteral("order-line file alone (encode+write)"), csvOnly,
                  QStringLiteral("%1 bytes, %2 MB/s").arg(csvBytes).arg(csvBytes / (csvOnly.median / 1000) / 1e6, 0, 'f', 1));
    // A field width of -34 pads the label on the right to 34 characters, so the two lines line up.
    out << QStringLiteral("%1  %2 ms once  %3 rows in batches of 1000; rows differing from the export's table: %4\n")
               .arg(QStringLiteral("holder-days, batched INSERTs"), -34)
               .arg(batchedMs, 0, 'f', 0)
               .arg(days.size())
               .arg(batchedDiffering);
    out << QStringLiteral("%1  %2 ms once  %3 rows one INSERT each; rows differing from the export's table: %4\n")
               .arg(QStringLiteral("holder-days, one INSERT each"), -34)
               .arg(rowByRowMs, 0, 'f', 0)
               .arg(days.size())
               .arg(rowDiffering);
    // Both ways of inserting must rebuild the export's table exactly for the target to count as
    // met.
    const bool same = batchedDiffering == 0 && rowDiffering == 0;
    out << (whole.median <= 2 * bare.median && same ? "target met" : "TARGET MISSED")
        << " (within 2x of the bare statements; batches and single rows store the same cents)\n";
    return 0;
}
