/*
 * Renders a laid-out Document to PDF bytes with QPdfWriter into a memory buffer. It then amends
 * them by an incremental update that sets this program's title, producer, creation date and custom
 * keys. writePdf stores those bytes through QSaveFile, and pdfInfoValue reads one key back from
 * the file's last 16 KiB. Text values are written by pdfString and read by parsePdfString as hex
 * UTF-16BE, so the two must stay in step.
 */
#include "engine/PdfExport.h"

#include "context/AppError.h"
#include "engine/ReportRenderer.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

namespace report {

namespace {

// A PDF text string: UTF-16BE with its byte order mark, in hex, so any text is safe in it.
QByteArray pdfString(const QString &text)
{
    // "A" becomes "<FEFF0041>".
    QByteArray out("<FEFF");
    for (const QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    out += '>';
    return out;
}

// Inverse of pdfString for the digits between the angle brackets: "FEFF0041" gives "A". It returns
// nothing without the leading mark, when the length is not a multiple of four, or for a group that
// is not hex.
std::optional<QString> parsePdfString(const QByteArray &hex)
{
    if (!hex.startsWith("FEFF") || hex.size() % 4 != 0)
        return std::nullopt;
    QString text;
    for (qsizetype i = 4; i < hex.size(); i += 4) {
        bool ok = false;
        const ushort u = hex.mid(i, 4).toUShort(&ok, 16);
        if (!ok)
            return std::nullopt;
        text.append(QChar(u));
    }
    return text;
}

QByteArray xmp(const QString &title, const QString &producer, const QDateTime &when)
{
    const QString stamp = when.toString(Qt::ISODate);
    // Escaping keeps markup characters in a title or producer from breaking the XML packet.
    const auto esc = [](const QString &s) { return s.toHtmlEscaped(); };
    return QStringLiteral(
               "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
               "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
               "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
               "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
               "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
               "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
               "<pdf:Producer>%2</pdf:Producer>\n"
               "<xmp:CreatorTool>%2</xmp:CreatorTool>\n"
               "<xmp:CreateDate>%3</xmp:CreateDate>\n"
               "</rdf:Description>\n"
               "</rdf:RDF>\n"
               "</x:xmpmeta>\n"
               "<?xpacket end='w'?>\n")
        .arg(esc(title), esc(producer), stamp)
        .toUtf8();
}

// Qt names itself as the producer in the document information. An incremental update (a new
// information dictionary, an xref section and a trailer appended to the file, the standard way
// to amend a PDF) names this program instead and adds the custom keys.
bool appendInfo(QByteArray &pdf, const QString &title, const PdfInfo &info, const QDateTime &when)
{
    // Both keywords are taken from the end, so an earlier update is built on. The trailer must
    // come before startxref.
    const qsizetype sx = pdf.lastIndexOf("startxref");
    const qsizetype tr = pdf.lastIndexOf("trailer");
    if (sx < 0 || tr < 0 || tr > sx)
        return false;
    static const QRegularExpression number(QStringLiteral("startxref\\s+(\\d+)"));
    static const QRegularExpression size(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression root(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    // The part from the last trailer holds /Size, /Root and the previous xref offset.
    const QString tail = QString::fromLatin1(pdf.mid(tr));
    const auto mx = number.match(tail);
    const auto ms = size.match(tail);
    const auto mr = root.match(tail);
    if (!mx.hasMatch() || !ms.hasMatch() || !mr.hasMatch())
        return false;
    const qint64 prev = mx.captured(1).toLongLong();
    // /Size is the first unused object number, so it becomes the new dictionary's number: with
    // /Size 12, object 12 is written and the new /Size is 13.
    const int obj = ms.captured(1).toInt();

    // The appended part must start on a line of its own.
    if (!pdf.endsWith('\n'))
        pdf += '\n';
    // Byte offset of the new object, needed for its xref entry.
    const qsizetype objAt = pdf.size();
    QByteArray dict = QByteArray::number(obj) + " 0 obj\n<<\n";
    dict += "/Title " + pdfString(title) + "\n";
    dict += "/Producer " + pdfString(info.producer) + "\n";
    dict += "/Creator " + pdfString(info.producer) + "\n";
    dict += "/CreationDate (D:" + when.toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1() + ")\n";
    for (const auto &[key, value] : info.custom)
        dict += '/' + key + ' ' + pdfString(value) + "\n";
    dict += ">>\nendobj\n";
    pdf += dict;
    const qsizetype xrefAt = pdf.size();
    // Two subsections: the head of the free list (object 0) and the one new object with its
    // 10-digit offset. Each entry is 20 bytes long, as the format requires.
    pdf += "xref\n0 1\n0000000000 65535 f \n" + QByteArray::number(obj) + " 1\n"
        + QByteArray::number(objAt).rightJustified(10, '0') + " 00000 n \n";
    // /Root is copied, so the page tree stays that of the original. /Info points at the new
    // dictionary, /Prev chains to the old xref, and startxref points at the new one.
    pdf += "trailer\n<<\n/Size " + QByteArray::number(obj + 1) + "\n/Root " + mr.captured(1).toLatin1() + "\n/Info "
        + QByteArray::number(obj) + " 0 R\n/Prev " + QByteArray::number(prev) + "\n>>\nstartxref\n"
        + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return true;
}

} // namespace

QByteArray pdfBytes(const Document &doc, const PdfInfo &info)
{
    // One moment for both the XMP packet and the information dictionary, so the two dates agree.
    const QDateTime when = QDateTime::currentDateTime();
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(doc.title);
        writer.setCreator(info.producer);
        writer.setDocumentXmpMetadata(xmp(doc.title, info.producer, when));
        // paint converts millimetres with the device's own resolution, so this value sets only the
        // precision.
        writer.setResolution(600);
        writer.setPageSize(QPageSize(doc.pageSize));
        writer.setPageOrientation(doc.orientation);
        // No margins: every layout position is already measured from the paper's top left corner.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        QPainter painter;
        if (!painter.begin(&writer))
            throw AppError(QStringLiteral("PDF: the document cannot be started."));
        paint(doc, writer, painter);
        // painter.end() completes the PDF. The block then disposes of the writer and buffer before
        // appendInfo looks for the trailer.
        painter.end();
    }
    if (!appendInfo(bytes, doc.title, info, when))
        throw AppError(QStringLiteral("PDF: the document information cannot be written."));
    return bytes;
}

void writePdf(const Document &doc, const QString &path, const PdfInfo &info)
{
    const QByteArray bytes = pdfBytes(doc, info);
    QSaveFile file(path);
    // commit() reports success even when the buffered bytes cannot be written out (a full disk):
    // they are flushed and checked first.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        throw AppError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

std::optional<QString> pdfInfoValue(const QString &path, const QByteArray &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The information dictionary this program appends sits at the end of the file.
    const qint64 tailSize = std::min<qint64>(file.size(), 16384);
    // A file shorter than 16 KiB is read whole.
    file.seek(file.size() - tailSize);
    const QByteArray tail = file.read(tailSize);
    // Matches "/Key <" as appendInfo writes it; the last match is the most recent update.
    const qsizetype at = tail.lastIndexOf('/' + key + " <");
    if (at < 0)
        return std::nullopt;
    // Skips the slash, the key and the space to reach "<". For key "List" found at 100, open is
    // 106.
    const qsizetype open = at + key.size() + 2;
    const qsizetype close = tail.indexOf('>', open);
    if (close < 0)
        return std::nullopt;
    // The hex digits between the brackets, without them.
    return parsePdfString(tail.mid(open + 1, close - open - 1));
}

} // namespace report
