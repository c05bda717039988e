#pragma once

#include "engine/ReportLayout.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace report {

// Document information written into a PDF: the program that made it, and further keys of its own
// (e.g. which list for which day) that can be read back from the file later.
struct PdfInfo {
    QString producer;
    QList<QPair<QByteArray, QString>> custom;
};

// DOC as the bytes of a PDF file.
QByteArray pdfBytes(const Document &doc, const PdfInfo &info);
// Writes DOC as a PDF file at PATH. The old file is replaced only by a complete new one.
// Throws AppError with the reason when the file cannot be written.
void writePdf(const Document &doc, const QString &path, const PdfInfo &info);
// The value of KEY in the document information of the PDF file at PATH; nothing when the file
// is missing, unreadable or has no such key.
std::optional<QString> pdfInfoValue(const QString &path, const QByteArray &key);

} // namespace report
