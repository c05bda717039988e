#include "engine/ReportRenderer.h"

#include "engine/ReportFonts.h"
#include "engine/ValueText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>
#include <optional>

namespace report {

namespace {

// Walks the rows and bands and places them on pages.
class Layouter {
public:
    Layouter(const ReportTemplate &tmpl, const ReportData &data) : m_t(tmpl), m_data(data)
    {
        m_doc.name = tmpl.name;
        m_doc.title = tmpl.title;
        m_doc.pageSize = tmpl.pageSize;
        m_doc.orientation = tmpl.orientation;
        QSizeF paper = QPageSize(tmpl.pageSize).size(QPageSize::Millimeter);
        if (tmpl.orientation == QPageLayout::Landscape)
            paper.transpose();
        m_paper = paper;
        m_left = tmpl.margins.left();
        m_top = tmpl.margins.top();
        m_width = paper.width() - tmpl.margins.left() - tmpl.margins.right();
        m_bottom = paper.height() - tmpl.margins.bottom();
        m_footerHeight = tmpl.pageFooter ? tmpl.pageFooter->height : 0;
        m_columns = std::max(1, tmpl.columns.count);
        m_columnWidth = tmpl.columns.width > 0 ? tmpl.columns.width : m_width / m_columns;
    }

    Document run()
    {
        const Dataset &rows = m_data.master;
        m_row = rows.isEmpty() ? -1 : 0;
        newPage();
        if (m_t.reportTitle)
            place(*m_t.reportTitle, true);
        m_columnTop = m_y;

        const int group = m_t.groupField.isEmpty() ? -1 : rows.column(m_t.groupField);
        for (int i = 0; i < rows.size(); ++i) {
            const bool groupStarts = group >= 0 && (i == 0 || rows.value(i, group) != rows.value(i - 1, group));
            if (groupStarts && i > 0 && m_t.groupFooter) {
                m_row = i - 1;
                place(*m_t.groupFooter, false);
            }
            m_row = i;
            if (groupStarts && m_t.groupHeader) {
                // A group's header stays with its first row: a name at the foot of a page with
                // its dishes on the next would be read as nobody's.
                const qreal first = m_t.groupHeader->height + (m_t.master ? m_t.master->height : 0)
                    + (m_t.detail ? m_t.detail->height : 0);
                if (!fits(first))
                    breakColumn();
                place(*m_t.groupHeader, false);
            }
            if (m_t.master && shown(*m_t.master))
                place(*m_t.master, false);
            if (m_t.detail && shown(*m_t.detail))
                place(*m_t.detail, false);
        }
        if (group >= 0 && !rows.isEmpty() && m_t.groupFooter)
            place(*m_t.groupFooter, false);
        if (m_t.summary)
            place(*m_t.summary, true);
        finishPage();
        return m_doc;
    }

private:
    void newPage()
    {
        if (!m_doc.pages.isEmpty())
            finishPage();
        m_doc.pages.append(Page());
        m_y = m_top;
        m_column = 0;
        if (m_t.pageHeader) {
            put(*m_t.pageHeader, m_left, m_y, m_width);
            m_y += m_t.pageHeader->height;
        }
        m_columnTop = m_y;
    }

    void finishPage()
    {
        if (m_t.pageFooter)
            put(*m_t.pageFooter, m_left, m_bottom - m_footerHeight, m_width);
    }

    bool shown(const Band &band) const
    {
        return band.onlyWith.isEmpty() || !valuetext::of(m_data.master.value(m_row, band.onlyWith)).isEmpty();
    }

    // Whether HEIGHT mm still fit below the cursor (always, at the top of a column).
    bool fits(qreal height) const
    {
        return height <= 0 || m_y + height <= m_bottom - m_footerHeight + 1e-6 || m_y <= m_columnTop + 1e-6;
    }

    // Goes on at the top of the next column, or of a new page.
    void breakColumn()
    {
        if (m_column + 1 < m_columns) {
            ++m_column;
            m_y = m_columnTop;
        } else {
            newPage();
        }
    }

    // Places a band at the cursor, moving to the next column or page when it does not fit.
    void place(const Band &band, bool fullWidth)
    {
        if (!fits(band.height)) {
            if (fullWidth)
                newPage();
            else
                breakColumn();
        } else if (fullWidth && m_column > 0) {
            // A full-width band after label columns starts below them on a fresh page.
            newPage();
        }
        const qreal x = fullWidth ? m_left : m_left + m_column * m_columnWidth;
        put(band, x, m_y, fullWidth ? m_width : m_columnWidth);
        m_y += band.height;
    }

    void put(const Band &band, qreal x, qreal y, qreal width)
    {
        Page &page = m_doc.pages.last();
        for (const RuleItem &r : band.rules) {
            const qreal x2 = r.x2 < 0 ? width : r.x2;
            page.rules.append(PlacedRule{QPointF(x + r.x1, y + r.y), QPointF(x + x2, y + r.y), r.width});
        }
        for (const TextItem &t : band.texts) {
            const QString text = resolve(t.content);
            if (text.isEmpty())
                continue;
            page.texts.append(PlacedText{t.rect.translated(x, y), text, t.font, t.align, t.wrap});
        }
    }

    QString resolve(const Content &c)
    {
        switch (c.kind) {
        case Content::Kind::Literal:
            return c.text;
        case Content::Kind::Field:
            if (c.dataset.isEmpty())
                return valuetext::of(m_data.master.value(m_row, c.field));
            return valuetext::of(m_data.others.value(c.dataset).value(0, c.field));
        case Content::Kind::Sum:
            return valuetext::localNumber(total(c.field));
        case Content::Kind::PageNumber:
            return QString::number(m_doc.pages.size());
        case Content::Kind::PrintDate:
            return valuetext::date(m_data.printedAt.date());
        case Content::Kind::PrintTime:
            return m_data.printedAt.time().toString(QStringLiteral("hh:mm:ss"));
        }
        return QString();
    }

    double total(const QString &name)
    {
        auto it = m_sums.find(name);
        if (it != m_sums.end())
            return *it;
        const Dataset &rows = m_data.master;
        const int col = rows.column(name);
        // Compensated (Neumaier) summation: thousands of amounts in cents add up without the
        // rounding noise a plain running sum shows in the last printed digits.
        double s = 0;
        double c = 0;
        for (int i = 0; i < rows.size(); ++i) {
            const double v = rows.value(i, col).toDouble();
            const double t = s + v;
            c += std::fabs(s) >= std::fabs(v) ? (s - t) + v : (v - t) + s;
            s = t;
        }
        m_sums.insert(name, s + c);
        return s + c;
    }

    const ReportTemplate &m_t;
    const ReportData &m_data;
    Document m_doc;
    QSizeF m_paper;
    qreal m_left = 0, m_top = 0, m_width = 0, m_bottom = 0, m_footerHeight = 0;
    int m_columns = 1;
    qreal m_columnWidth = 0;
    int m_column = 0;
    qreal m_y = 0;
    qreal m_columnTop = 0;
    int m_row = -1;
    QHash<QString, double> m_sums;
};

int alignFlags(Align a)
{
    switch (a) {
    case Align::Right:
        return Qt::AlignRight;
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

Document layOut(const ReportTemplate &tmpl, const ReportData &data)
{
    return Layouter(tmpl, data).run();
}

namespace {

// Paints pages; fonts, their metrics and the widths of texts seen before are kept from page to
// page (a list repeats its prices, quantities and dish names many times).
class PagePainter {
public:
    PagePainter(QPainter &painter, qreal dotsPerMm) : m_painter(painter), m_dotsPerMm(dotsPerMm) {}

    void paint(const Page &page)
    {
        for (const PlacedRule &r : page.rules) {
            QPen pen(Qt::black);
            pen.setWidthF(r.width * m_dotsPerMm);
            m_painter.setPen(pen);
            m_painter.drawLine(r.from * m_dotsPerMm, r.to * m_dotsPerMm);
        }
        m_painter.setPen(Qt::black);
        m_current = -1;
        for (const PlacedText &t : page.texts)
            paint(t);
    }

private:
    struct FontState {
        Font font;
        QFont qfont;
        std::optional<QFontMetricsF> metrics;
        QHash<QString, qreal> widths;
    };

    QRectF dev(const QRectF &r) const
    {
        return QRectF(r.x() * m_dotsPerMm, r.y() * m_dotsPerMm, r.width() * m_dotsPerMm, r.height() * m_dotsPerMm);
    }

    FontState &use(const Font &f)
    {
        int index = -1;
        for (int i = 0; i < m_fonts.size(); ++i) {
            const Font &k = m_fonts[i].font;
            if (k.family == f.family && k.points == f.points && k.bold == f.bold)
                index = i;
        }
        if (index < 0) {
            FontState state;
            state.font = f;
            state.qfont = QFont(resolveFamily(f.family));
            state.qfont.setPointSizeF(f.points);
            state.qfont.setBold(f.bold);
            state.metrics.emplace(state.qfont, m_painter.device());
            m_fonts.append(std::move(state));
            index = int(m_fonts.size()) - 1;
        }
        if (index != m_current) {
            m_painter.setFont(m_fonts[index].qfont);
            m_current = index;
        }
        return m_fonts[index];
    }

    qreal width(FontState &f, const QString &text)
    {
        auto it = f.widths.constFind(text);
        if (it != f.widths.constEnd())
            return *it;
        const qreal w = f.metrics->horizontalAdvance(text);
        f.widths.insert(text, w);
        return w;
    }

    void paint(const PlacedText &t)
    {
        FontState &f = use(t.font);
        const QRectF rect = dev(t.rect);
        if (t.wrap) {
            m_painter.drawText(rect, alignFlags(t.align) | Qt::AlignTop | Qt::TextWordWrap, t.text);
            return;
        }
        // A value wider than its place is cut at the place's edge, as far as it is seen; the
        // text of the file then holds what the page shows.
        QString text = t.text;
        qreal w = width(f, text);
        while (text.size() > 1 && w > rect.width()) {
            text.chop(1);
            w = f.metrics->horizontalAdvance(text);
        }
        // One line placed by hand from its measured width: much cheaper than a text layout.
        qreal x = rect.left();
        if (t.align == Align::Right)
            x = rect.right() - w;
        else if (t.align == Align::Center)
            x = rect.left() + (rect.width() - w) / 2;
        m_painter.drawText(QPointF(x, rect.top() + f.metrics->ascent()), text);
    }

    QPainter &m_painter;
    qreal m_dotsPerMm;
    QList<FontState> m_fonts;
    int m_current = -1;
};

} // namespace

void paintPage(const Page &page, QPainter &painter, qreal dotsPerMm)
{
    PagePainter(painter, dotsPerMm).paint(page);
}

void paint(const Document &doc, QPagedPaintDevice &device, QPainter &painter)
{
    // Millimetres to device units, from the device's own resolution.
    PagePainter pages(painter, device.logicalDpiX() / 25.4);
    for (int i = 0; i < doc.pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        pages.paint(doc.pages[i]);
    }
}

} // namespace report
