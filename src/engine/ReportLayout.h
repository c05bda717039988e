#pragma once

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>

#include <optional>

// A band report described as data: a page, bands stacked down it, and text items and rules at
// positions in millimetres inside each band. Templates are built by one function each; the
// renderer fills them with rows (ReportData) and lays out pages.
namespace report {

enum class Align { Left, Right, Center };

struct Font {
    QString family = QStringLiteral("Arial");
    qreal points = 8;
    bool bold = false;
};

// The templates' usual font (Arial) at POINTS.
inline Font font(qreal points, bool bold = false)
{
    Font f;
    f.points = points;
    f.bold = bold;
    return f;
}

// What a text item shows.
struct Content {
    enum class Kind {
        Literal,    // text as written
        Field,      // a column of the current row (of the named dataset: its first row)
        Sum,        // the sum of a column of the master rows
        PageNumber, // the number of the page the item lands on
        PrintDate,  // the day the report was made
        PrintTime,  // the time the report was made
    };
    Kind kind = Kind::Literal;
    QString text;
    QString dataset; // empty: the master rows
    QString field;
};

Content literal(const QString &text);
Content field(const QString &name);
Content field(const QString &dataset, const QString &name);
Content sum(const QString &name);
Content pageNumber();
Content printDate();
Content printTime();

// A text at RECT (mm from the band's top left corner). Text that does not fit is cut at the
// rectangle; WRAP breaks it over several lines inside it.
struct TextItem {
    QRectF rect;
    Content content;
    Font font;
    Align align = Align::Left;
    bool wrap = false;
};

// A horizontal rule Y mm below the band's top, from X1 to X2 (mm from the band's left edge);
// X2 below 0 runs it to the band's right edge.
struct RuleItem {
    qreal y = 0;
    qreal x1 = 0;
    qreal x2 = -1;
    qreal width = 0.26; // one point
};

struct Band {
    qreal height = 0;
    QList<TextItem> texts;
    QList<RuleItem> rules;
    // Not empty: a data band left out (no height) for a row whose column of this name is empty.
    QString onlyWith;

    Band &text(const QRectF &rect, const Content &content, const Font &font = Font(), Align align = Align::Left,
               bool wrap = false);
    Band &rule(qreal y, qreal x1 = 0, qreal x2 = -1);
};

// Label sheets: the data bands flow down the first column, then down the next, then to a new page.
struct Columns {
    int count = 1;
    qreal width = 0; // mm; 0 with one column: the page's printable width
};

struct ReportTemplate {
    QString name;  // the template's name in the program, e.g. "frxReport1"
    QString title; // the document's title (PDF metadata, print job name)
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // mm
    Columns columns;

    std::optional<Band> reportTitle; // first page only, full width
    std::optional<Band> pageHeader;  // top of every page
    QString groupField;              // a group starts where this column of the master rows changes
    std::optional<Band> groupHeader;
    std::optional<Band> master;      // once per master row
    std::optional<Band> detail;      // once per master row, below the master band
    std::optional<Band> groupFooter;
    std::optional<Band> summary;     // after the last row, full width
    std::optional<Band> pageFooter;  // bottom of every page
};

// A laid-out page: every position in millimetres from the paper's top left corner.
struct PlacedText {
    QRectF rect;
    QString text;
    Font font;
    Align align = Align::Left;
    bool wrap = false;
};

struct PlacedRule {
    QPointF from;
    QPointF to;
    qreal width = 0.26;
};

struct Page {
    QList<PlacedText> texts;
    QList<PlacedRule> rules;
};

struct Document {
    QString name;
    QString title;
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QList<Page> pages;

    int pageCount() const { return int(pages.size()); }
};

} // namespace report
