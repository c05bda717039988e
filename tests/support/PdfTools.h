#pragma once

#include <QList>
#include <QRectF>
#include <QString>

// Reading PDF files back with poppler's command line tools. A file the tools cannot read fails the
// running test.
namespace pdftools {

// The text of the PDF file (pdftotext, layout kept); pages end with a form feed.
QString text(const QString &path);
// A word of a page and the box it is drawn in (points from the page's top left corner).
struct Word {
    int page = 0; // from 0
    QRectF box;
    QString text;
};
// Every word of the PDF file with its box (pdftotext -bbox).
QList<Word> words(const QString &path);
// One field of pdfinfo's report (e.g. "Pages", "Producer"), empty when missing.
QString info(const QString &path, const QString &field);

} // namespace pdftools
