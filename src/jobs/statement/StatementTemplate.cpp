/*
 * Builds the statement's band layout, with positions in millimetres on a Letter page. A title band
 * carries the holder's name, two horizontal rules and the column headings. A master band prints
 * one order line, a summary band prints the print date, the print time and the summed value, and a
 * footer band prints the page number. The price, quantity and value columns share fixed right
 * edges, so headings, rows and the total stay aligned even where their left edges differ.
 */
#include "jobs/statement/StatementTemplate.h"

using namespace report;

namespace statement {

namespace {

// A right-aligned column from LEFT to END mm.
QRectF column(qreal left, qreal end, qreal y, qreal height)
{
    // The width is end minus left, so column(90, kPriceEnd, …) is a box 12 mm wide ending at 102
    // mm.
    return QRectF(left, y, end - left, height);
}

// Right edges of the number columns, shared by headings, rows and the total.
constexpr qreal kPriceEnd = 102;
constexpr qreal kQuantityEnd = 115;
constexpr qreal kValueEnd = 133;

} // namespace

ReportTemplate frxReport1()
{
    ReportTemplate t;
    t.name = QStringLiteral("frxReport1");
    t.title = QStringLiteral("Cont cantina");
    t.pageSize = QPageSize::Letter;
    t.margins = QMarginsF(10, 10, 10, 10);
    // The Letter width of 215.9 mm minus the 10 mm left and right margins leaves 195.9 mm to print
    // on.
    const qreal width = 215.9 - 20;

    Band title;
    title.height = 19;
    title.text(QRectF(52, 1.5, 43, 5), literal(QStringLiteral("Raport comenzi 'online'  : ")), font(9));
    title.text(QRectF(95, 1, 100, 5.5), field(QStringLiteral("nume")), font(10, true));
    title.rule(7).rule(14);
    // The headings sit at 8.5 mm, between the rules at 7 and 14 mm.
    const qreal h = 8.5;
    title.text(QRectF(1, h, 21, 5), literal(QStringLiteral("Data")), font(8));
    title.text(QRectF(23, h, 60, 5), literal(QStringLiteral("Denumire")), font(8));
    title.text(column(90, kPriceEnd, h, 5), literal(QStringLiteral("Pret")), font(8), Align::Right);
    title.text(column(103, kQuantityEnd, h, 5), literal(QStringLiteral("Cantitate")), font(8), Align::Right);
    title.text(column(117, kValueEnd, h, 5), literal(QStringLiteral("Valoare")), font(8), Align::Right);
    title.text(QRectF(135, h, 59, 5), literal(QStringLiteral("Note")), font(8));
    t.reportTitle = title;

    Band line;
    line.height = 6;
    line.text(QRectF(1, 0.5, 21, 5), field(QStringLiteral("data")), font(8));
    line.text(QRectF(23, 0.5, 65, 5), field(QStringLiteral("denu")), font(8));
    line.text(column(89, kPriceEnd, 0.5, 5), field(QStringLiteral("pret")), font(8), Align::Right);
    // The quantity is the one line field in bold 10 point, so its box starts at 0 and is 5.5 mm
    // tall, where the others are 5.
    line.text(column(104, kQuantityEnd, 0, 5.5), field(QStringLiteral("cant")), font(10, true), Align::Right);
    line.text(column(116, kValueEnd, 0.5, 5), field(QStringLiteral("valoare")), font(8), Align::Right);
    line.text(QRectF(135, 0.5, 59, 5), field(QStringLiteral("remark")), font(8));
    t.master = line;

    Band summary;
    summary.height = 13;
    summary.rule(5);
    summary.text(QRectF(3, 7, 22, 5), printDate(), font(8));
    summary.text(QRectF(25, 7, 20, 5), printTime(), font(8));
    summary.text(QRectF(65, 7, 35, 5), literal(QStringLiteral("Total brutto suma =")), font(8));
    // The total sits under the value column and ends at kValueEnd, like the value of each line.
    summary.text(column(100, kValueEnd, 6.5, 5.5), sum(QStringLiteral("valoare")), font(10, true), Align::Right);
    t.summary = summary;

    Band footer;
    footer.height = 6;
    // The box runs from 155.9 to 195.9 mm, so the page number is right-aligned to the printable
    // edge.
    footer.text(QRectF(width - 40, 1, 40, 5), pageNumber(), font(8), Align::Right);
    t.pageFooter = footer;
    return t;
}

} // namespace statement
