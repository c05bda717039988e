/*
 * Reads PDF files back through poppler's pdftotext and pdfinfo, each call going through run(),
 * which returns the tool's standard output or fails the running test. text keeps the page layout,
 * words parses the -bbox XHTML into Word records with a page index and box, and info picks one
 * "Field: value" line of pdfinfo's report.
 */
#include "support/PdfTools.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace pdftools {

namespace {

// The tool's output. A file that cannot be read fails the running test: two missing files must
// never compare equal as two empty texts.
QString run(const QString &program, const QStringList &arguments)
{
    // Up to 60 s. Standard error is read only when the tool finished; otherwise errorString()
    // gives the reason, for example when the program could not be started.
    QProcess p;
    p.start(program, arguments);
    const bool finished = p.waitForFinished(60000);
    if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString why = QStringLiteral("%1 %2 failed: %3")
                                .arg(program, arguments.join(QLatin1Char(' ')),
                                     finished ? QString::fromLocal8Bit(p.readAllStandardError()) : p.errorString());
        QTest::qFail(qPrintable(why), __FILE__, __LINE__);
        return QStringLiteral("(%1)").arg(why);
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QString text(const QString &path)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

QList<Word> words(const QString &path)
{
    QList<Word> list;
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // One pattern matches both page starts and words, so the page counter and the words come out
    // in document order.
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    // Starts at -1 because every page, the first included, begins with "<page ": the first page's
    // words get 0.
    int page = -1;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        // Only these four entities are decoded, in this order.
        text.replace(QLatin1String("&amp;"), QLatin1String("&"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""));
        list.append({page, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                  QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                     text});
    }
    return list;
}

QString info(const QString &path, const QString &field)
{
    const QString out = run(QStringLiteral("pdfinfo"), {path});
    // The field is escaped and MultilineOption lets ^ and $ match at each line: for "Pages", the
    // line "Pages:          3" gives "3". The first matching line wins.
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(field)),
                                QRegularExpression::MultilineOption);
    const auto m = re.match(out);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

} // namespace pdftools
