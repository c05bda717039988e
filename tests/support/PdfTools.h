#pragma once

#include <QString>

// Reading PDF files back with poppler's command line tools.
namespace pdftools {

// The text of the PDF file (pdftotext, layout kept); pages end with a form feed.
QString text(const QString &path);
// One field of pdfinfo's report (e.g. "Pages", "Producer"), empty when missing.
QString info(const QString &path, const QString &field);

} // namespace pdftools
