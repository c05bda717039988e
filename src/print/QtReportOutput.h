#pragma once

#include "engine/ReportOutput.h"

class QPrinter;

namespace report {

// Prints DOC on PRINTER (set up as DOC asks: page, orientation, full page). Throws AppError when
// the printer does not take the pages.
void printOn(QPrinter &printer, const Document &doc);

// The real outputs: QPrintPreviewDialog, QPrintDialog with QPrinter, QPdfWriter.
class QtReportOutput : public ReportOutput {
public:
    void preview(QWidget *parent, const Document &doc) override;
    bool print(QWidget *parent, const Document &doc) override;
    bool hasPrinter() const override;
    void exportPdf(const Document &doc, const QString &path, const PdfInfo &info) override;
    // Where "print to file" proposes its file: FOLDER plus the report's title.
    void setFileFolder(const QString &folder) { m_folder = folder; }

private:
    QString m_folder;
};

} // namespace report
