#pragma once

#include "engine/PdfExport.h"
#include "engine/ReportLayout.h"

class QWidget;

namespace report {

// Where a finished report goes. The program uses the print preview, the print dialog and PDF
// files; tests record the preview and the print and still write real PDF files.
class ReportOutput {
public:
    virtual ~ReportOutput() = default;
    // Modal preview from which the operator prints.
    virtual void preview(QWidget *parent, const Document &doc) = 0;
    // The print dialog (default printer preset), then the printer; false when cancelled. Throws
    // AppError when the printer does not take the pages.
    virtual bool print(QWidget *parent, const Document &doc) = 0;
    // Whether the machine has a printer to print on.
    virtual bool hasPrinter() const { return true; }
    // A PDF file at PATH. Throws AppError when it cannot be written. May be called from two
    // threads at once, for different files.
    virtual void exportPdf(const Document &doc, const QString &path, const PdfInfo &info) = 0;
};

// PDF files only, for a run without a screen: there is nothing to preview or print on.
class PdfFileOutput : public ReportOutput {
public:
    // Throws AppError: a run without a screen has no preview.
    void preview(QWidget *parent, const Document &doc) override;
    // Throws AppError: a run without a screen has no print dialog.
    bool print(QWidget *parent, const Document &doc) override;
    bool hasPrinter() const override { return false; }
    void exportPdf(const Document &doc, const QString &path, const PdfInfo &info) override;
};

// A file name made of a report title: no folder separators or characters file systems refuse.
QString fileNameOf(const QString &title);

} // namespace report
