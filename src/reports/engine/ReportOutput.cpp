/*
 * Draws report documents through Qt. setUp copies a document's title, page size and orientation
 * onto a QPrinter and makes it print full page. preview lets a QPrintPreviewDialog repaint through
 * paintOn whenever it asks. print shows a print dialog and then paints through printPages, which
 * turns a painter that cannot begin or end into an AppError naming the printer and the document.
 * printOn paints the same way with no dialog. exportPdf is handed to writePdf and uses no printer.
 */
#include "reports/engine/ReportOutput.h"

#include "context/AppError.h"
#include "reports/engine/ReportRenderer.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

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

// A painter that cannot begin leaves the preview page blank: no error is raised inside the
// dialog's paintRequested handler.
void paintOn(QPrinter &printer, const Document &doc)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    paint(doc, printer, painter);
    painter.end();
}

// When the dialog switched the output to PDF, the file name is given instead, so the error names
// where the job was going.
QString printerName(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return printer.outputFileName();
    return printer.printerName();
}

// Prints DOC on PRINTER as it stands (a print dialog may have changed its settings).
void printPages(QPrinter &printer, const Document &doc)
{
    QPainter painter;
    if (!painter.begin(&printer))
        throw AppError(QStringLiteral("Imprimanta %1 nu poate tipari: %2 nu a fost tiparit.")
                           .arg(printerName(printer), doc.title));
    paint(doc, printer, painter);
    // The job is handed over when the painter ends; an error then means it never reached the printer.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw AppError(QStringLiteral("Imprimanta %1 nu a primit lucrarea: %2 nu a fost tiparit.")
                           .arg(printerName(printer), doc.title));
}

} // namespace

void printOn(QPrinter &printer, const Document &doc)
{
    setUp(printer, doc);
    printPages(printer, doc);
}

void QtReportOutput::preview(QWidget *parent, const Document &doc)
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, doc);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(doc.title);
    // The lambda holds doc by reference. That works because exec() runs the dialog modally inside
    // this function, and the dialog may ask for a repaint many times, for example on zoom or a
    // page setup change.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&doc](QPrinter *p) { paintOn(*p, doc); });
    dialog.exec();
}

// Returns false when the dialog is cancelled, with nothing printed. Button11Click counts that as a
// pass left out. Print failures throw instead of returning false.
bool QtReportOutput::print(QWidget *parent, const Document &doc)
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, doc);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    printPages(printer, doc);
    return true;
}

bool QtReportOutput::hasPrinter() const
{
    // Looks only at installed printer names: PDF output does not count as a printer.
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void QtReportOutput::exportPdf(const Document &doc, const QString &path, const PdfInfo &info)
{
    writePdf(doc, path, info);
}

} // namespace report
