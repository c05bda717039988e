#include "jobs/labels/LabelTemplates.h"

using namespace report;

namespace templates {

namespace {

ReportTemplate labelSheet(const QString &name, const QString &title, const Band &label)
{
    ReportTemplate t;
    t.name = name;
    t.title = title;
    t.pageSize = QPageSize::A4;
    t.orientation = QPageLayout::Portrait;
    t.margins = QMarginsF(1, 2, 1, 2);
    t.columns = Columns{4, 52.5};
    t.master = Band(); // zero height: each row is drawn by its label band
    t.detail = label;
    return t;
}

} // namespace

ReportTemplate frxReport4()
{
    Band label;
    label.height = 21;
    label.text(QRectF(2.8, 3, 10, 4.5), field(QStringLiteral("marka")), font(9, true));
    label.text(QRectF(13, 3, 37.7, 4.5), field(QStringLiteral("nume")), font(9, true));
    label.text(QRectF(2.2, 8, 48, 4), field(QStringLiteral("denu1")), font(7));
    label.text(QRectF(2.2, 11.5, 48, 4), field(QStringLiteral("denu2")), font(7));
    label.text(QRectF(2.2, 15, 48, 4), field(QStringLiteral("denu3")), font(7));
    label.text(QRectF(2.2, 18.5, 48, 1.6), field(QStringLiteral("denu4")), font(5));
    return labelSheet(QStringLiteral("frxReport4"), QStringLiteral("Etichete F2+G"), label);
}

ReportTemplate frxReport5()
{
    Band label;
    label.height = 21;
    // Three lines of the dish at most, then the remark on a line of its own, cut at the label's edge.
    label.text(QRectF(2.2, 3, 48, 11), field(QStringLiteral("denu")), font(9, true), Align::Left, true);
    label.text(QRectF(2.2, 15, 48, 3.5), field(QStringLiteral("remark")), font(7));
    return labelSheet(QStringLiteral("frxReport5"), QStringLiteral("Etichete"), label);
}

} // namespace templates
