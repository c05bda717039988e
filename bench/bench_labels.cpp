// The kitchen labels at canteen scale: the per-holder sheet ("Etichete F2+G") and the six passes of
// "etichete_toate" as one PDF file, each beside the time of its statements alone; and the
// holder-by-holder way of filling the per-holder table (a read and up to four updates per holder)
// against the single statement that replaced it, with a check that both leave the same table.
// Target: the per-holder sheet under 1 s, within 3x of its SQL.
#include "BenchSupport.h"
#include "jobs/labels/KitchenLabels.h"
#include "jobs/ReportSql.h"
#include "engine/PdfExport.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const QString kSnapshot = QStringLiteral(
    "SELECT ridadr,nume,marka,email,denu1,denu2,denu3,denu4 FROM zz2eg ORDER BY ridadr");

// The per-holder table filled holder by holder; returns the statements sent.
int fillOneByOne(OrderConnection &db, const QDate &day)
{
    const QString *setDish[] = {&sql::setDish1, &sql::setDish2, &sql::setDish3, &sql::setDish4};
    db.exec(sql::clearHolders);
    db.exec(sql::fillHolders, {{"dd", day}});
    const Rows holders = db.select(sql::labelHolderList);
    int statements = 3;
    for (const QSqlRecord &h : holders) {
        const int rr = h.value(0).toInt();
        const Rows dishes = db.select(sql::labelHolderDishes, {{"dd", day}, {"rr", rr}});
        ++statements;
        for (int i = 0; i < dishes.size() && i < 4; ++i) {
            db.exec(*setDish[i], {{"de", dishes[i].value(0)}, {"rr", rr}});
            ++statements;
        }
    }
    return statements;
}

QStringList snapshot(OrderConnection &db)
{
    QStringList rows;
    for (const QSqlRecord &r : db.select(kSnapshot)) {
        QStringList fields;
        for (int i = 0; i < r.count(); ++i)
            fields.append(r.value(i).toString());
        rows.append(fields.join(QLatin1Char('|')));
    }
    return rows;
}

// The six passes into one document, as the lists command writes them; returns the labels.
int allPasses(OrderConnection &db, const QDate &day, report::Document *doc)
{
    labels::Run run(db);
    run.clearHolders();
    int count = 0;
    for (const labels::Pass &pass : labels::allPasses()) {
        const report::Dataset rows = run.dishes(pass.table, pass.group, day);
        count += rows.size();
        if (!doc || rows.isEmpty())
            continue;
        const report::Document sheet = labels::dishSheet(rows);
        if (doc->pages.isEmpty())
            *doc = sheet;
        else
            doc->pages.append(sheet.pages);
    }
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir work;
    const QDate day(2026, 6, 3); // a Wednesday
    OrderConnection db(QStringLiteral("bench.labels"), bench::database());

    const Rows counts = db.select(
        QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT p.ridadr), SUM(a.grupa IN ('F2','G')), "
                       "COUNT(DISTINCT IF(a.grupa IN ('F2','G'), p.ridadr, NULL)) "
                       "FROM pozorder p LEFT JOIN art a ON a.codart=p.codart WHERE p.data=:dd AND p.sters='N'"),
        {{"dd", day}});
    out << "day " << day.toString(Qt::ISODate) << ": " << counts.first().value(0).toInt() << " order lines from "
        << counts.first().value(1).toInt() << " holders; " << counts.first().value(2).toInt() << " F2/G lines from "
        << counts.first().value(3).toInt() << " holders\n";
    out.flush();

    // Holder by holder, as a reference: its time, its statements and the table it leaves.
    int statements = 0;
    const bench::Stats oneByOne = bench::measure(3, [&](int) {
        db.open();
        statements = fillOneByOne(db, day);
        db.close();
    });
    const QStringList expected = snapshot(db);

    // The statements of the per-holder sheet alone, on a fresh connection like the function's.
    int holders = 0;
    const bench::Stats holderSql = bench::measure(15, [&](int) {
        labels::Run run(db);
        holders = run.holders(day).size();
    });
    const bool same = snapshot(db) == expected;
    db.close();

    // The whole sheet: statements, layout and the PDF file.
    const QString pdf = QDir(work.path()).filePath(QStringLiteral("cinece.pdf"));
    int pages = 0;
    const bench::Stats holderSheet = bench::measure(15, [&](int) {
        report::Dataset rows;
        {
            labels::Run run(db);
            rows = run.holders(day);
        }
        const report::Document doc = labels::holderSheet(rows);
        report::writePdf(doc, pdf, labels::pdfInfo(doc, day));
        pages = doc.pageCount();
    });

    int dishLabels = 0;
    const bench::Stats passesSql = bench::measure(9, [&](int) { dishLabels = allPasses(db, day, nullptr); });
    int passPages = 0;
    const bench::Stats passes = bench::measure(9, [&](int) {
        report::Document doc;
        allPasses(db, day, &doc);
        report::writePdf(doc, pdf, labels::pdfInfo(doc, day));
        passPages = doc.pageCount();
    });

    bench::report(QStringLiteral("per holder: one by one (reference)"), oneByOne,
                  QStringLiteral("%1 statements").arg(statements));
    bench::report(QStringLiteral("per holder: SQL of the sheet"), holderSql,
                  QStringLiteral("%1 holders, table %2 the reference's").arg(holders).arg(same ? "same as" : "DIFFERS FROM"));
    bench::report(QStringLiteral("per holder: sheet to PDF"), holderSheet,
                  QStringLiteral("%1 pages, %2 labels/s, %3x the SQL")
                      .arg(pages)
                      .arg(holders / (holderSheet.median / 1000), 0, 'f', 0)
                      .arg(holderSheet.median / holderSql.median, 0, 'f', 2));
    bench::report(QStringLiteral("six passes: SQL"), passesSql, QStringLiteral("%1 labels").arg(dishLabels));
    bench::report(QStringLiteral("six passes: one PDF"), passes,
                  QStringLiteral("%1 pages, %2 labels/s, %3x the SQL")
                      .arg(passPages)
                      .arg(dishLabels / (passes.median / 1000), 0, 'f', 0)
                      .arg(passes.median / passesSql.median, 0, 'f', 2));
    const bool met = same && holderSheet.median < 1000 && holderSheet.median <= 3 * holderSql.median;
    out << (met ? "target met" : "TARGET MISSED") << " (per holder under 1000 ms, within 3x of its SQL, same table)\n";
    return 0;
}
