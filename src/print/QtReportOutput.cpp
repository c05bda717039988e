#include "print/QtReportOutput.h"

#include "context/AppError.h"
#include "engine/ReportRenderer.h"

#include <QAction>
#include <QDir>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>

namespace report {

namespace {

void setUp(QPrinter &printer, const Document &doc, const QString &folder)
{
    printer.setDocName(fileNameOf(doc.title));
    // Without a printer, printing can only make a file: it goes to the working folder. With one,
    // the printer stays the default and only the proposed file name is made safe.
    if (!folder.isEmpty() && QPrinterInfo::availablePrinters().isEmpty())
        printer.setOutputFileName(QDir(folder).filePath(fileNameOf(doc.title) + QStringLiteral(".pdf")));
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
    setUp(printer, doc, QString());
    printPages(printer, doc);
}

void QtReportOutput::preview(QWidget *parent, const Document &doc)
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, doc, m_folder);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(doc.title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&doc](QPrinter *p) { paintOn(*p, doc); });
    // On a touch screen without a window manager there is no title bar to close it from.
    if (auto *bar = dialog.findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *close = bar->addAction(QStringLiteral("Inchide"));
        close->setObjectName(QStringLiteral("closePreview"));
        QObject::connect(close, &QAction::triggered, &dialog, &QDialog::reject);
    }
    // At page width: the text is read on the screen without zooming first.
    if (auto *view = dialog.findChild<QPrintPreviewWidget *>()) {
        view->setZoomMode(QPrintPreviewWidget::FitToWidth);
        QTimer::singleShot(0, view, &QPrintPreviewWidget::fitToWidth);
    }
    dialog.exec();
}

bool QtReportOutput::print(QWidget *parent, const Document &doc)
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, doc, m_folder);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    printPages(printer, doc);
    return true;
}

bool QtReportOutput::hasPrinter() const
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void QtReportOutput::exportPdf(const Document &doc, const QString &path, const PdfInfo &info)
{
    writePdf(doc, path, info);
}

} // namespace report
