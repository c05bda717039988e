// The three daily lists of "email_3+2 liste" at canteen scale: read, laid out and written as PDF
// files (no mail), against the same statements alone. Target: all three under 1 s, within 3x of
// the SQL. The day is one of the scale set as it stands (its line and holder counts are printed).
#include "BenchSupport.h"
#include "jobs/lists/DailyLists.h"
#include "jobs/ReportSql.h"
#include "engine/PdfExport.h"
#include "engine/ReportOutput.h"
#include "engine/ReportRenderer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <atomic>

namespace {

// Counts the pages written instead of previewing; files are written for real.
class CountingOutput : public report::ReportOutput {
public:
    std::atomic<int> pages = 0;
    void preview(QWidget *, const report::Document &) override {}
    bool print(QWidget *, const report::Document &) override { return true; }
    void exportPdf(const report::Document &doc, const QString &path, const report::PdfInfo &info) override
    {
        report::writePdf(doc, path, info);
        pages += doc.pageCount();
    }
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir work;
    Settings settings = Settings::defaults();
    settings.orderDb = bench::database();
    settings.workDir = work.path();

    const QDate day(2026, 6, 3); // a Wednesday
    OrderConnection db(QStringLiteral("bench.lists"), settings.orderDb);
    const Rows counts = db.select(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT ridadr) FROM pozorder "
                                                 "WHERE data=:dd AND sters='N'"),
                                  {{"dd", day}});
    out << "day " << day.toString(Qt::ISODate) << ": " << counts.first().value(0).toInt() << " order lines from "
        << counts.first().value(1).toInt() << " holders\n";
    out.flush();
    db.close();

    const int runs = 9;
    // The statements of the function alone, each row fetched, on a fresh connection like the function's.
    const bench::Stats sql = bench::measure(runs, [&](int) {
        db.open();
        for (const QString *s : {&sql::personsCount, &sql::totalsPerDish, &sql::personsCount, &sql::totalsPerCompany,
                                 &sql::personsCount, &sql::dishesPerPerson, &sql::orderLines})
            db.select(*s, {{"dd", day}});
        db.close();
    });

    CountingOutput output;
    DailyLists lists(db, settings, output);
    int pages = 0;
    const bench::Stats all = bench::measure(runs, [&](int) {
        output.pages = 0;
        const DailyLists::Plan plan = lists.writeAll(day, QDateTime::currentDateTime());
        if (plan.attach.size() != 3)
            qFatal("the lists were not all written");
        pages = output.pages;
    });

    // The statements with their rows turned into report data.
    const bench::Stats loads = bench::measure(runs, [&](int) {
        db.open();
        for (DailyLists::List l : DailyLists::kAll)
            lists.load(l, day, QDateTime::currentDateTime());
        db.close();
    });

    // Where the time goes: layout and PDF of the who/what list alone.
    db.open();
    const DailyLists::Loaded who = lists.load(DailyLists::List::WhoWhat, day, QDateTime::currentDateTime());
    db.close();
    report::Document doc;
    const bench::Stats layout = bench::measure(runs, [&](int) { doc = DailyLists::document(DailyLists::List::WhoWhat, who.data); });
    const bench::Stats pdf = bench::measure(runs, [&](int) { report::pdfBytes(doc, report::PdfInfo()); });

    bench::report(QStringLiteral("SQL of the three lists"), sql);
    bench::report(QStringLiteral("three lists to PDF files"), all,
                  QStringLiteral("%1 pages, %2 pages/s, %3x the SQL")
                      .arg(pages)
                      .arg(pages / (all.median / 1000), 0, 'f', 0)
                      .arg(all.median / sql.median, 0, 'f', 2));
    bench::report(QStringLiteral("SQL read as report data"), loads);
    bench::report(QStringLiteral("who/what: layout"), layout, QStringLiteral("%1 pages").arg(doc.pageCount()));
    bench::report(QStringLiteral("who/what: PDF"), pdf);
    out << (all.median < 1000 && all.median <= 3 * sql.median ? "target met" : "TARGET MISSED")
        << " (under 1000 ms, within 3x of the SQL)\n";
    return 0;
}
