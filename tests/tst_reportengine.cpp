/*
 * Checks the report engine. valuetext turns values into report text, and layOut places a
 * template's bands for a data set as texts on pages, measured in millimetres from the paper's top
 * left corner. The tests cover page breaks, group headers and footers that stay with their rows,
 * and label sheets filled by columns. writePdf and pdfInfoValue write a document and read its
 * properties back, resolveFamily picks the templates' font, and QtReportOutput previews and prints
 * through Qt's modal dialogs. The dialog tests queue a zero-delay timer, which runs once the
 * dialog's own event loop has started, and that timer drives or closes the dialog.
 */
#include "context/AppError.h"
#include "engine/PdfExport.h"
#include "engine/ReportFonts.h"
#include "engine/ReportRenderer.h"
#include "engine/ValueText.h"
#include "support/PdfTools.h"

#include "print/QtReportOutput.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace report;

namespace {

// A list: title, a 6 mm row per master row, a summary with the sum and a page footer.
ReportTemplate listTemplate()
{
    // Letter paper, 215.9 by 279.4 mm, with 10 mm margins; each band's rectangles are relative to
    // the band's top.
    ReportTemplate t;
    t.name = QStringLiteral("list");
    t.title = QStringLiteral("Probe list");
    t.pageSize = QPageSize::Letter;
    t.margins = QMarginsF(10, 10, 10, 10);
    Band title;
    title.height = 19;
    title.text(QRectF(42, 1, 80, 6), literal(QStringLiteral("Title of the list")));
    // rule() returns the band, so that two rules chain.
    title.rule(7).rule(14);
    t.reportTitle = title;
    Band row;
    row.height = 6;
    row.text(QRectF(1, 0.5, 40, 5), field(QStringLiteral("name")));
    row.text(QRectF(150, 0.5, 21, 5), field(QStringLiteral("value")), Font(), Align::Right);
    t.master = row;
    Band summary;
    summary.height = 13;
    summary.rule(5);
    summary.text(QRectF(100, 7, 30, 5), literal(QStringLiteral("Total =")));
    summary.text(QRectF(140, 7, 31, 5), sum(QStringLiteral("value")), Font(), Align::Right);
    t.summary = summary;
    Band footer;
    footer.height = 6;
    footer.text(QRectF(155, 1, 40, 5), pageNumber(), Font(), Align::Right);
    t.pageFooter = footer;
    return t;
}

ReportData rows(int n)
{
    ReportData d;
    d.master = Dataset({QStringLiteral("name"), QStringLiteral("grp"), QStringLiteral("value")});
    for (int i = 0; i < n; ++i)
        d.master.append({QStringLiteral("row%1").arg(i, 3, 10, QLatin1Char('0')), i / 4, 0.1});
    return d;
}

QStringList textsOf(const Page &page)
{
    QStringList list;
    for (const PlacedText &t : page.texts)
        list.append(t.text);
    return list;
}

// Returns the first text equal to TEXT, scanning page by page; the pointer stays valid only while
// DOC lives.
const PlacedText *find(const Document &doc, const QString &text, int *pageIndex = nullptr)
{
    for (int p = 0; p < doc.pages.size(); ++p) {
        for (const PlacedText &t : doc.pages[p].texts) {
            if (t.text == text) {
                if (pageIndex)
                    *pageIndex = p;
                return &t;
            }
        }
    }
    return nullptr;
}

} // namespace

class tst_reportengine : public QObject {
    Q_OBJECT
private slots:
    void valueText_data();
    void valueText();
    void localNumberFollowsTheRegionalSettings();
    void listRunsOverPages_data();
    void listRunsOverPages();
    void groupsHaveHeaderAndFooter();
    void groupHeaderStaysWithItsFirstRow();
    void labelSheetFillsColumnsTopToBottom();
    void pdfFileHasTextPagesAndProducer();
    void pdfCannotBeWritten();
    void templateFontHasArialMetricsAndGlyphs();
    void previewShowsEveryPage();
    void printGoesThroughThePrintDialog();
    void printerThatCannotPrintIsAnError();
};

void tst_reportengine::valueText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("null") << QVariant() << "";
    // A null string gives empty text, just as a null value does.
    QTest::newRow("null string") << QVariant(QMetaType(QMetaType::QString)) << "";
    // Dates are written as day.month.year with two-digit day and month.
    QTest::newRow("date") << QVariant(QDate(2026, 3, 2)) << "02.03.2026";
    QTest::newRow("price") << QVariant(12.5) << "12.5";
    QTest::newRow("whole") << QVariant(12.0) << "12";
    // Doubles are written in their shortest form with no trailing zeros, so the noise of 0.1 + 0.2
    // does not show.
    QTest::newRow("binary noise of a sum") << QVariant(0.1 + 0.2) << "0.3";
    QTest::newRow("large amount") << QVariant(1234567.25) << "1234567.25";
    // Large values keep all their digits, with no exponent.
    QTest::newRow("very large amount") << QVariant(1e16) << "10000000000000000";
    // Negative zero is written without its sign.
    QTest::newRow("negative zero") << QVariant(-0.0) << "0";
    QTest::newRow("integer") << QVariant(qlonglong(3862)) << "3862";
    QTest::newRow("text") << QVariant(QStringLiteral("Ciorbă")) << "Ciorbă";
}

void tst_reportengine::valueText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(valuetext::of(value), text);
}

void tst_reportengine::localNumberFollowsTheRegionalSettings()
{
    const QLocale before;
    // localNumber follows the default QLocale: a comma as decimal mark, and no grouping of
    // thousands.
    QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
    const QStringList ro{valuetext::localNumber(12.5), valuetext::localNumber(12), valuetext::localNumber(1234567.25)};
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const QString en = valuetext::localNumber(0.1 + 0.2);
    // Restored before comparing, since a failing QCOMPARE returns at once and would leave the
    // locale changed for the tests after it.
    QLocale::setDefault(before);
    QCOMPARE(ro, (QStringList{QStringLiteral("12,5"), QStringLiteral("12"), QStringLiteral("1234567,25")}));
    QCOMPARE(en, QStringLiteral("0.3"));
}

void tst_reportengine::listRunsOverPages_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pages");
    // Letter: 279.4 - 20 margins - 6 footer = 253.4 mm for bands; 19 title, then 6 mm rows.
    QTest::newRow("no rows: title and summary") << 0 << 1;
    QTest::newRow("one row") << 1 << 1;
    QTest::newRow("first page full with summary") << 36 << 1; // 19 + 36*6 + 13 = 248
    QTest::newRow("summary to the next page") << 37 << 2;     // 19 + 37*6 + 13 = 254 > 253.4
    QTest::newRow("rows to the next page") << 40 << 2;        // 39 rows fit on the first page
    // After 39 rows, 441 remain: ten pages of 42 rows (252 mm each) and 21 rows, whose 126 mm plus
    // the 13 mm summary fit on page 12.
    QTest::newRow("many pages") << 480 << 12;                 // 39, then 42 a page: 21 on page 12
}

void tst_reportengine::listRunsOverPages()
{
    QFETCH(int, count);
    QFETCH(int, pages);
    const Document doc = layOut(listTemplate(), rows(count));
    QCOMPARE(doc.pageCount(), pages);

    // The title only on the first page; every page numbered at its foot; rows in order, once each.
    QCOMPARE(textsOf(doc.pages.first()).count(QStringLiteral("Title of the list")), 1);
    int lastRow = -1;
    for (int p = 0; p < doc.pages.size(); ++p) {
        const Page &page = doc.pages[p];
        if (p > 0)
            QVERIFY(!textsOf(page).contains(QStringLiteral("Title of the list")));
        // The page number is the last text placed on each page.
        const PlacedText &number = page.texts.last();
        QCOMPARE(number.text, QString::number(p + 1));
        // The footer's text starts 1 mm into a footer that ends at the bottom margin: 279.4 - 10 -
        // 6 + 1 = 264.4 mm.
        QVERIFY(qAbs(number.rect.top() - (279.4 - 10 - 6 + 1)) < 1e-6);
        for (const PlacedText &t : page.texts) {
            if (t.text.startsWith(QLatin1String("row"))) {
                QCOMPARE(t.text.mid(3).toInt(), lastRow + 1);
                lastRow = t.text.mid(3).toInt();
                // No row reaches into the footer.
                QVERIFY(t.rect.bottom() <= 279.4 - 10 - 6 + 1e-6);
            }
        }
    }
    QCOMPARE(lastRow, count - 1);
    int summaryPage = -1;
    const PlacedText *total = find(doc, QStringLiteral("Total ="), &summaryPage);
    QVERIFY(total);
    QCOMPARE(summaryPage, pages - 1);
    // 480 times 0.1 adds up to 48, not to 47.9999999999994.
    QVERIFY(find(doc, valuetext::number(std::round(count) / 10)) || count == 0);
}

void tst_reportengine::groupsHaveHeaderAndFooter()
{
    ReportTemplate t = listTemplate();
    // A new group starts wherever grp changes from the row before.
    t.groupField = QStringLiteral("grp");
    Band header;
    header.height = 6;
    header.text(QRectF(4, 0, 40, 5), field(QStringLiteral("grp")), Font(), Align::Left);
    t.groupHeader = header;
    Band footer;
    footer.height = 3;
    footer.text(QRectF(4, 0, 40, 3), literal(QStringLiteral("end")));
    t.groupFooter = footer;

    ReportData data = rows(10); // groups 0 0 0 0 1 1 1 1 2 2
    const Document doc = layOut(t, data);
    QCOMPARE(doc.pageCount(), 1);
    QStringList seq;
    for (const QString &s : textsOf(doc.pages.first())) {
        if (s == QLatin1String("end") || s.size() == 1 || s.startsWith(QLatin1String("row")))
            seq.append(s);
    }
    // The sum (ten times 0.1) and the page number are also one character: they come last.
    QCOMPARE(seq.join(QLatin1Char(' ')),
             QStringLiteral("0 row000 row001 row002 row003 end 1 row004 row005 row006 row007 end "
                            "2 row008 row009 end 1 1"));
    // Each header sits right below the previous footer: 19 + 6 + 4*6 + 3 = 52 mm below the margin.
    const PlacedText *second = nullptr;
    for (const PlacedText &p : doc.pages.first().texts) {
        // The header of group 1 sits 14 mm from the edge; the sum and the page number, both "1",
        // stand far to the right.
        if (p.text == QLatin1String("1") && p.rect.left() < 20)
            second = &p;
    }
    QVERIFY(second);
    // Group 1's header lies below the title (19), group 0's header (6), four rows (24) and the
    // footer (3): 52 mm.
    QVERIFY(qAbs(second->rect.top() - (10 + 52)) < 1e-6);
}

void tst_reportengine::groupHeaderStaysWithItsFirstRow()
{
    ReportTemplate t = listTemplate();
    t.groupField = QStringLiteral("grp");
    Band header;
    header.height = 6;
    header.text(QRectF(4, 0, 40, 5), literal(QStringLiteral("header")));
    t.groupHeader = header;
    Band footer;
    footer.height = 2;
    t.groupFooter = footer;
    // Groups of 4 rows take 6 + 24 + 2 = 32 mm: with 253.4 mm to a page and a 19 mm title, the
    // eighth header would have room (19 + 7*32 + 6 = 249) but its first row has not.
    const Document doc = layOut(t, rows(80));
    QVERIFY(doc.pageCount() > 1);
    for (const Page &page : doc.pages) {
        const QStringList texts = textsOf(page);
        const qsizetype last = texts.lastIndexOf(QStringLiteral("header"));
        // A header that ends a page would be separated from its rows; every header must be
        // followed by a row text.
        QVERIFY(last < 0 || (last + 1 < texts.size() && texts[last + 1].startsWith(QLatin1String("row"))));
    }
    QCOMPARE(textsOf(doc.pages[0]).count(QStringLiteral("header")), 7);
}

void tst_reportengine::labelSheetFillsColumnsTopToBottom()
{
    ReportTemplate t;
    t.name = QStringLiteral("labels");
    t.pageSize = QPageSize::A4;
    t.margins = QMarginsF(1, 2, 1, 2);
    // Four columns whose left edges are 52.5 mm apart.
    t.columns = Columns{4, 52.5};
    // The master band is left empty; each row is placed through the detail band.
    t.master = Band();
    Band label;
    label.height = 21;
    label.text(QRectF(2.2, 5, 48, 14.2), field(QStringLiteral("name")), Font(), Align::Left, true);
    t.detail = label;

    // 293 mm of paper height hold 13 labels of 21 mm: 52 to a sheet.
    const Document doc = layOut(t, rows(60));
    QCOMPARE(doc.pageCount(), 2);
    for (int i = 0; i < 60; ++i) {
        int page = -1;
        const PlacedText *p = find(doc, QStringLiteral("row%1").arg(i, 3, 10, QLatin1Char('0')), &page);
        QVERIFY(p);
        QCOMPARE(page, i / 52);
        const int column = (i % 52) / 13;
        const int line = i % 13;
        QVERIFY2(qAbs(p->rect.left() - (1 + column * 52.5 + 2.2)) < 1e-6, qPrintable(QString::number(i)));
        QVERIFY2(qAbs(p->rect.top() - (2 + line * 21 + 5)) < 1e-6, qPrintable(QString::number(i)));
    }
}

void tst_reportengine::pdfFileHasTextPagesAndProducer()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    ReportData data = rows(100);
    // Romanian letters must stay readable as text in the PDF.
    data.master.append({QStringLiteral("Ciorbă de perișoare ȘȚ"), 99, 1.0});
    // Sixty W's are far wider than the 40 mm that the name is given.
    data.master.append({QString(60, QLatin1Char('W')), 99, 0.0});
    const Document doc = layOut(listTemplate(), data);
    PdfInfo info;
    info.producer = QStringLiteral("prandix test");
    // A custom property that pdfInfoValue must read back.
    info.custom.append({"PrandixReportDate", QStringLiteral("2026-12-02")});
    writePdf(doc, path, info);

    QCOMPARE(pdftools::info(path, QStringLiteral("Pages")), QString::number(doc.pageCount()));
    QCOMPARE(pdftools::info(path, QStringLiteral("Producer")), QStringLiteral("prandix test"));
    QCOMPARE(pdftools::info(path, QStringLiteral("Title")), QStringLiteral("Probe list"));
    // 612 x 792 points is Letter paper; the comparison stops early so that it relies on no more of
    // the tool's wording.
    QCOMPARE(pdftools::info(path, QStringLiteral("Page size")).left(17), QStringLiteral("612 x 792 pts (le"));
    const QString text = pdftools::text(path);
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), doc.pageCount());
    QVERIFY(pages.first().contains(QLatin1String("Title of the list")));
    QVERIFY(pages.first().contains(QLatin1String("row000")));
    QVERIFY2(pages.last().contains(QStringLiteral("Ciorbă de perișoare ȘȚ")), qPrintable(pages.last()));
    QVERIFY(pages.last().contains(QLatin1String("Total =")));
    // A value wider than its 40 mm is cut where its place ends.
    QVERIFY(pages.last().contains(QString(8, QLatin1Char('W'))));
    QVERIFY(!pages.last().contains(QString(30, QLatin1Char('W'))));
    // The total of 100 rows of 0.1, one of 1.0 and one of 0.0 is 11.
    QVERIFY(pages.last().contains(QLatin1String("11")));
    // The second page's text ends with its page number.
    QVERIFY(pages[1].trimmed().endsWith(QLatin1String("2")));

    QCOMPARE(pdfInfoValue(path, "PrandixReportDate"), std::optional<QString>(QStringLiteral("2026-12-02")));
    // Both a missing key and a missing file give no value rather than an error.
    QCOMPARE(pdfInfoValue(path, "Missing"), std::nullopt);
    QCOMPARE(pdfInfoValue(dir.filePath(QStringLiteral("none.pdf")), "PrandixReportDate"), std::nullopt);

    // Written again, the file holds the new document only.
    writePdf(layOut(listTemplate(), rows(1)), path, PdfInfo{QStringLiteral("prandix test"), {}});
    QCOMPARE(pdftools::info(path, QStringLiteral("Pages")), QStringLiteral("1"));
    QCOMPARE(pdfInfoValue(path, "PrandixReportDate"), std::nullopt);
}

void tst_reportengine::pdfCannotBeWritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/folder/list.pdf"));
    // A folder that does not exist gives an AppError, and no file is left behind.
    QVERIFY_THROWS_EXCEPTION(AppError, writePdf(layOut(listTemplate(), rows(1)), path, PdfInfo()));
    QVERIFY(!QFile::exists(path));
}

void tst_reportengine::templateFontHasArialMetricsAndGlyphs()
{
    // The templates were measured in Arial: they are drawn in it, or in the family with its widths,
    // and that family itself is used (not whatever fontconfig substitutes).
    const QString family = resolveFamily(QStringLiteral("Arial"));
    QVERIFY2(family == QStringLiteral("Arial") || family == QStringLiteral("Liberation Sans"), qPrintable(family));
    QFont font(family);
    font.setPointSize(10);
    // QFontInfo reports the family really chosen, so an equal name shows that no other family was
    // put in its place.
    QCOMPARE(QFontInfo(font).family(), family);
    // Without a usable font every glyph would be an empty box, and nothing else would fail.
    const QRawFont raw = QRawFont::fromFont(font);
    QVERIFY(raw.isValid());
    for (const QChar c : QStringLiteral("AZaz09ăâîșțĂÂÎȘȚ"))
        QVERIFY2(raw.supportsCharacter(c), qPrintable(family + QLatin1Char(' ') + c));
    // A family that cannot be found is returned unchanged.
    QCOMPARE(resolveFamily(QStringLiteral("No Such Family")), QStringLiteral("No Such Family"));
}

void tst_reportengine::previewShowsEveryPage()
{
    const Document doc = layOut(listTemplate(), rows(100));
    int shownPages = -1;
    // Runs once the preview's modal event loop has started; a failed check inside it returns from
    // the lambda only, and shownPages then stays -1.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto *widget = dialog->findChild<QPrintPreviewWidget *>();
        QVERIFY(widget);
        // Builds the pages before counting them.
        widget->updatePreview();
        shownPages = widget->pageCount();
        // At page width, readable without zooming first.
        QTRY_COMPARE(widget->zoomMode(), QPrintPreviewWidget::FitToWidth);
        // Closed from its own toolbar: a touch screen has no title bar or Esc key.
        auto *close = dialog->findChild<QAction *>(QStringLiteral("closePreview"));
        QVERIFY(close);
        QCOMPARE(close->text(), QStringLiteral("Inchide"));
        // Closing from the toolbar ends the modal loop, so that preview() returns.
        close->trigger();
    });
    QtReportOutput().preview(nullptr, doc);
    QCOMPARE(shownPages, doc.pageCount());
}

void tst_reportengine::printGoesThroughThePrintDialog()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    const Document doc = layOut(listTemplate(), rows(100));

    // Cancelled: nothing printed.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    QVERIFY(!QtReportOutput().print(nullptr, doc));

    // Accepted: the pages go to the printer (a PDF file here, as no printer is installed).
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // The dialog takes its choices from its fields when accepted: print to file, this file.
        auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        QVERIFY(file);
        // The dialog reads its file name from this field when accepted.
        file->setText(path);
        dialog->accept();
    });
    QVERIFY(QtReportOutput().print(nullptr, doc));
    QCOMPARE(pdftools::info(path, QStringLiteral("Pages")), QString::number(doc.pageCount()));
    const QString text = pdftools::text(path);
    QVERIFY(text.contains(QLatin1String("Title of the list")));
    QVERIFY(text.contains(QLatin1String("row099")));

    // Printed to file as proposed (no printer here): into the working folder, named after the
    // report without the "/" of its title.
    Document titled = doc;
    // The "/" of the title cannot be part of a file name; it becomes "-" in the proposed name.
    titled.title = QStringLiteral("Lista total produse / zi");
    QtReportOutput output;
    output.setFileFolder(dir.path());
    // Accepts the dialog with what it proposes: the working folder and a name taken from the
    // title.
    QTimer::singleShot(0, [] { qobject_cast<QDialog *>(QApplication::activeModalWidget())->accept(); });
    QVERIFY(output.print(nullptr, titled));
    QCOMPARE(pdftools::info(dir.filePath(QStringLiteral("Lista total produse - zi.pdf")), QStringLiteral("Pages")),
             QString::number(doc.pageCount()));
}

void tst_reportengine::printerThatCannotPrintIsAnError()
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the printer cannot start a page.
    printer.setOutputFileName(dir.filePath(QStringLiteral("no-such-folder/printed.pdf")));
    const Document doc = layOut(listTemplate(), rows(3));
    try {
        printOn(printer, doc);
        QFAIL("printed on a printer that cannot print");
    } catch (const AppError &e) {
        // The error names the report by its title.
        QVERIFY2(e.text().contains(QLatin1String("Probe list nu a fost tiparit")), qPrintable(e.text()));
    }
}

QTEST_MAIN(tst_reportengine)
#include "tst_reportengine.moc"
