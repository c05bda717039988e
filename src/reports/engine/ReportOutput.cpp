#include "reports/engine/ReportOutput.h"

#include "reports/engine/ReportRenderer.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace report {

namespace {

void setUp(QPrinter &printer, const Document &doc)
{
    printer.setDocName(doc.title);
    printer.setPageSize(QPageSize(doc.pageSize));
    printer.setPageOrientation(doc.orientation);
    // The layout carries its own margins: draw from the paper's corner.
    printer.setFullPage(true);
}

void paintOn(QPrinter &printer, const Document &doc)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    paint(doc, printer, painter);
    painter.end();
}

} // namespace

void QtReportOutput::preview(QWidget *parent, const Document &doc)
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, doc);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(doc.title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&doc](QPrinter *p) { paintOn(*p, doc); });
    dialog.exec();
}

bool QtReportOutput::print(QWidget *parent, const Document &doc)
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, doc);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    paintOn(printer, doc);
    return true;
}

void QtReportOutput::exportPdf(const Document &doc, const QString &path, const PdfInfo &info)
{
    writePdf(doc, path, info);
}

} // namespace report
