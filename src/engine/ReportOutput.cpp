/*
 * Turns report titles into file names and implements output for runs without a screen. There,
 * preview and print always throw, and PDF export goes straight to writePdf.
 */
#include "engine/ReportOutput.h"

#include "context/AppError.h"

#include <QRegularExpression>

namespace report {

QString fileNameOf(const QString &title)
{
    QString name = title;
    // Each forbidden character becomes a hyphen: "Lista 1/2: Luni" gives "Lista 1-2- Luni".
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("-"));
    name = name.simplified();
    // An empty or all-blank title gets a fixed default name.
    return name.isEmpty() ? QStringLiteral("raport") : name;
}

void PdfFileOutput::preview(QWidget *, const Document &doc)
{
    throw AppError(QStringLiteral("Fara ecran nu se poate previzualiza %1.").arg(doc.title));
}

bool PdfFileOutput::print(QWidget *, const Document &doc)
{
    throw AppError(QStringLiteral("Fara ecran nu se poate tipari %1.").arg(doc.title));
}

void PdfFileOutput::exportPdf(const Document &doc, const QString &path, const PdfInfo &info)
{
    writePdf(doc, path, info);
}

} // namespace report
