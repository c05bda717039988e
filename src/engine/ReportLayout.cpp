/*
 * Builds the Content values and band items that templates are assembled from. Each content helper
 * sets only its kind and the members that kind reads, leaving the rest empty. Band::text and
 * Band::rule append an item and return the band, so one template can chain its calls.
 */
#include "engine/ReportLayout.h"

namespace report {

Content literal(const QString &text)
{
    Content c;
    c.kind = Content::Kind::Literal;
    c.text = text;
    return c;
}

Content field(const QString &name)
{
    // An empty dataset name makes the field read from the current master row.
    return field(QString(), name);
}

Content field(const QString &dataset, const QString &name)
{
    Content c;
    c.kind = Content::Kind::Field;
    c.dataset = dataset;
    c.field = name;
    return c;
}

Content sum(const QString &name)
{
    Content c;
    c.kind = Content::Kind::Sum;
    c.field = name;
    return c;
}

Content pageNumber()
{
    Content c;
    c.kind = Content::Kind::PageNumber;
    return c;
}

Content printDate()
{
    Content c;
    c.kind = Content::Kind::PrintDate;
    return c;
}

Content printTime()
{
    Content c;
    c.kind = Content::Kind::PrintTime;
    return c;
}

Band &Band::text(const QRectF &rect, const Content &content, const Font &font, Align align, bool wrap)
{
    texts.append(TextItem{rect, content, font, align, wrap});
    return *this;
}

Band &Band::rule(qreal y, qreal x1, qreal x2)
{
    rules.append(RuleItem{y, x1, x2});
    return *this;
}

} // namespace report
