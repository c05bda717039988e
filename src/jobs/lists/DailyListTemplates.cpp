/*
 * Builds the three daily order lists as band layouts for the report engine: two totals lists on US
 * Letter that share a title, a summary and a page footer made by the helpers here, and a who/what
 * list on A4 grouped by card holder. Each function returns a fresh ReportTemplate whose bands
 * place literals, fields, sums and page numbers in rectangles measured in millimetres. The
 * headings in a title band sit at the same x positions as the values in the detail or master band
 * beneath them, so a column moved in one band must be moved in the other.
 */
#include "jobs/lists/DailyListTemplates.h"

using namespace report;

namespace templates {

namespace {

// Name of the extra dataset that holds the persons count and the day. It must equal the key under
// which DailyLists stores that dataset, which DailyLists defines separately.
const QString kPersons = QStringLiteral("frxDBDataset2");
// Column name of that dataset's count as the statement returns it. The value is read from the
// dataset's first row.
const QString kPersonsCount = QStringLiteral("COUNT(DISTINCT ridadr)");

// A right-aligned column of WIDTH mm ending at END mm.
QRectF endingAt(qreal end, qreal y, qreal height, qreal width = 21)
{
    // The rectangle ends at END and starts WIDTH earlier. For example, endingAt(147, 8.5, 5) gives
    // x 126, y 8.5, 21 wide and 5 high, so right-aligned text ends at 147 mm.
    return QRectF(end - width, y, width, height);
}

// The common page of the two totals lists: US Letter with 10 mm margins on every side. The caller
// adds the bands.
ReportTemplate letterPage(const QString &name, const QString &title)
{
    ReportTemplate t;
    t.name = name;
    t.title = title;
    t.pageSize = QPageSize::Letter;
    t.margins = QMarginsF(10, 10, 10, 10);
    return t;
}

Band pageFooter(qreal pageWidth)
{
    Band b;
    b.height = 6;
    // The page number fills the last 40 mm of PAGEWIDTH, right-aligned. With the 195.9 mm
    // printable width of Letter it spans 155.9 to 195.9 mm.
    b.text(QRectF(pageWidth - 40, 1, 40, 5), pageNumber(), font(8), Align::Right);
    return b;
}

// Title of the two totals lists: the text, the day in bold, rules at 7 and 14 mm.
Band totalsTitle()
{
    Band b;
    b.height = 19;
    b.text(QRectF(42, 1.5, 63, 5), literal(QStringLiteral("Raport comenzi 'online' ptr data de : ")), font(9));
    // The day is taken from the persons dataset, not from the list's own rows.
    b.text(QRectF(105, 1, 40, 5.5), field(kPersons, QStringLiteral("data")), font(10, true));
    b.rule(7).rule(14);
    return b;
}

// Summary of the two totals lists: persons and the sum of the values.
Band totalsSummary()
{
    Band b;
    b.height = 13;
    b.rule(5);
    b.text(QRectF(23, 7, 31, 5), literal(QStringLiteral("Total persoane =")), font(8));
    // The persons count is read from the persons dataset and placed beside its label.
    b.text(QRectF(54, 7, 30, 5), field(kPersons, kPersonsCount), font(8));
    b.text(QRectF(142, 7, 22, 5), literal(QStringLiteral("Total suma =")), font(8));
    // The total of the sval column, bold and right-aligned so that it ends at 195 mm.
    b.text(QRectF(164, 6.5, 31, 5.5), sum(QStringLiteral("sval")), font(10, true), Align::Right);
    return b;
}

} // namespace

ReportTemplate frxReport1()
{
    ReportTemplate t = letterPage(QStringLiteral("frxReport1"), QStringLiteral("Lista total produse / zi"));
    // Letter width 215.9 mm less the two 10 mm margins gives the printable width, which is used
    // only to place the page number.
    const qreal width = 215.9 - 20;

    Band title = totalsTitle();
    // The headings go at 8.5 mm, between the title's rules at 7 and 14 mm.
    const qreal h = 8.5;
    title.text(QRectF(1, h, 21, 5), literal(QStringLiteral("Cod")), font(8));
    title.text(QRectF(23, h, 60, 5), literal(QStringLiteral("Denumire")), font(8));
    title.text(endingAt(147, h, 5), literal(QStringLiteral("Pret")), font(8), Align::Right);
    title.text(endingAt(170, h, 5), literal(QStringLiteral("Cantitate")), font(8), Align::Right);
    title.text(endingAt(193, h, 5), literal(QStringLiteral("Valoare")), font(8), Align::Right);
    t.reportTitle = title;

    t.master = Band(); // zero height: the detail band prints each row
    // Each row of the list's statement becomes one 6 mm detail band.
    Band detail;
    detail.height = 6;
    detail.text(QRectF(1, 0.5, 21, 5), field(QStringLiteral("codart")), font(8));
    detail.text(QRectF(23, 0.5, 103, 5), field(QStringLiteral("denu")), font(8));
    detail.text(endingAt(147, 0.5, 5), field(QStringLiteral("pret")), font(8), Align::Right);
    // The quantity is the only value in bold 10 pt, so it is set 0.5 mm higher and drawn taller
    // than its neighbours.
    detail.text(endingAt(170, 0, 5.5), field(QStringLiteral("scant")), font(10, true), Align::Right);
    detail.text(endingAt(193, 0.5, 5), field(QStringLiteral("sval")), font(8), Align::Right);
    t.detail = detail;

    t.summary = totalsSummary();
    t.pageFooter = pageFooter(width);
    return t;
}

ReportTemplate frxReport6()
{
    ReportTemplate t = letterPage(QStringLiteral("frxReport6"), QStringLiteral("Lista total produse / firma"));
    const qreal width = 215.9 - 20;

    Band title = totalsTitle();
    const qreal h = 8.5;
    // There are two "Cod" headings: the first stands over the company column, the second over the
    // dish code.
    title.text(QRectF(1, h, 15, 5), literal(QStringLiteral("Cod")), font(8));
    title.text(QRectF(16, h, 25, 5), literal(QStringLiteral("Cod")), font(8));
    title.text(QRectF(41, h, 60, 5), literal(QStringLiteral("Denumire")), font(8));
    title.text(endingAt(154, h, 5), literal(QStringLiteral("Pret")), font(8), Align::Right);
    title.text(endingAt(170, h, 5), literal(QStringLiteral("Cantitate")), font(8), Align::Right);
    title.text(endingAt(193, h, 5), literal(QStringLiteral("Valoare")), font(8), Align::Right);
    t.reportTitle = title;

    t.master = Band();
    Band detail;
    detail.height = 6;
    // The company column takes x 1 to 16, which pushes the code and name columns right; the price
    // column then ends at 154 mm instead of 147.
    detail.text(QRectF(1, 0.5, 15, 5), field(QStringLiteral("firma")), font(8));
    detail.text(QRectF(16, 0.5, 25, 5), field(QStringLiteral("codart")), font(8));
    detail.text(QRectF(41, 0.5, 103, 5), field(QStringLiteral("denu")), font(8));
    detail.text(endingAt(154, 0.5, 5), field(QStringLiteral("pret")), font(8), Align::Right);
    detail.text(endingAt(170, 0, 5.5), field(QStringLiteral("scant")), font(10, true), Align::Right);
    detail.text(endingAt(193, 0.5, 5), field(QStringLiteral("sval")), font(8), Align::Right);
    t.detail = detail;

    Band summary = totalsSummary();
    // A second sum of sval is drawn at the top of the summary band, above its rule at 5 mm. It is
    // added alongside the one totalsSummary already puts at 6.5 mm.
    summary.text(QRectF(164, 0, 31, 5), sum(QStringLiteral("sval")), font(10, true), Align::Right);
    t.summary = summary;
    t.pageFooter = pageFooter(width);
    return t;
}

ReportTemplate frxReport2()
{
    // Built without letterPage: A4 with the same 10 mm margins, and with its own title and summary
    // instead of the shared helpers.
    ReportTemplate t;
    t.name = QStringLiteral("frxReport2");
    t.title = QStringLiteral("Lista cine/ce");
    t.pageSize = QPageSize::A4;
    t.margins = QMarginsF(10, 10, 10, 10);
    // A4 width 210 mm less the margins gives 190 mm, so the page number spans 150 to 190 mm.
    const qreal width = 210 - 20;

    Band title;
    title.height = 19;
    title.text(QRectF(42, 1.5, 64, 5), literal(QStringLiteral("Raport comenzi 'cine-ce'/'online' ptr data de : ")),
               font(8));
    // The day is read from field "data" given without a dataset name, as the row fields are,
    // rather than from the persons dataset.
    title.text(QRectF(106, 1, 40, 5.5), field(QStringLiteral("data")), font(10, true));
    title.rule(7).rule(14);
    const qreal h = 8.5;
    title.text(QRectF(23, h, 60, 5), literal(QStringLiteral("Denumire")), font(8));
    title.text(endingAt(146, h, 5), literal(QStringLiteral("Pret")), font(8), Align::Right);
    title.text(endingAt(168, h, 5), literal(QStringLiteral("Cantitate")), font(8), Align::Right);
    title.text(endingAt(193, h, 5), literal(QStringLiteral("Valoare")), font(8), Align::Right);
    t.reportTitle = title;

    // Rows are grouped on ridadr, and each group opens with a header showing marka and nume in
    // bold.
    t.groupField = QStringLiteral("ridadr");
    Band header;
    header.height = 6;
    header.text(QRectF(4, 0.5, 12, 5.5), field(QStringLiteral("marka")), font(10, true));
    header.text(QRectF(16.4, 0.5, 120, 5.5), field(QStringLiteral("nume")), font(10, true));
    t.groupHeader = header;

    Band master;
    // One master band is printed per dish row of a holder, indented under the group header.
    master.height = 7;
    master.text(QRectF(19, 1, 110, 5), field(QStringLiteral("denu")), font(8));
    master.text(endingAt(144, 1, 5), field(QStringLiteral("pret")), font(8), Align::Right);
    master.text(endingAt(165, 0.5, 5.5), field(QStringLiteral("scant")), font(10, true), Align::Right);
    master.text(endingAt(186, 1, 5), field(QStringLiteral("sval")), font(8), Align::Right);
    t.master = master;

    // The remarks of the dish's lines, under it; no room taken where there are none.
    Band remark;
    remark.height = 4;
    remark.onlyWith = QStringLiteral("remark");
    remark.text(QRectF(23, 0, 110, 4), field(QStringLiteral("remark")), font(7));
    t.detail = remark;

    Band footer;
    // An empty 3 mm band that only leaves a gap after each holder's group.
    footer.height = 3;
    t.groupFooter = footer;

    // The same layout as totalsSummary, but with the sum label and total moved left to fit the
    // narrower A4 page.
    Band summary;
    summary.height = 13;
    summary.rule(5);
    summary.text(QRectF(23, 7, 31, 5), literal(QStringLiteral("Total persoane =")), font(8));
    summary.text(QRectF(54, 7, 30, 5), field(kPersons, kPersonsCount), font(8));
    summary.text(QRectF(133, 7, 22, 5), literal(QStringLiteral("Total suma =")), font(8));
    summary.text(QRectF(155, 6.5, 33, 5.5), sum(QStringLiteral("sval")), font(10, true), Align::Right);
    t.summary = summary;
    t.pageFooter = pageFooter(width);
    return t;
}

} // namespace templates
