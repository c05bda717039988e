#include "jobs/payroll/CsvFile.h"

#include "context/AppError.h"

#include <QDir>

namespace csv {

namespace {

// Romanian letters with a comma below, which older code pages only know with a cedilla.
char32_t cedillaFor(char32_t letter)
{
    switch (letter) {
    case 0x0218: return 0x015E; // Ș -> Ş
    case 0x0219: return 0x015F; // ș -> ş
    case 0x021A: return 0x0162; // Ț -> Ţ
    case 0x021B: return 0x0163; // ț -> ţ
    default: return 0;
    }
}

// The letter without its accents and in its plain form (ligatures and wide forms apart).
QString plain(char32_t letter)
{
    const QString decomposed = QString::fromUcs4(&letter, 1).normalized(QString::NormalizationForm_KD);
    QString out;
    for (const QChar c : decomposed) {
        if (!c.isMark())
            out.append(c);
    }
    return out;
}

} // namespace

QString field(const QString &text)
{
    for (const QChar c : text) {
        if (c == u';' || c == u'"' || c == u'\r' || c == u'\n') {
            QString quoted = text;
            quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
            return QLatin1Char('"') + quoted + QLatin1Char('"');
        }
    }
    return text;
}

QString line(const QStringList &fields)
{
    QString out;
    for (const QString &f : fields) {
        out += field(f);
        out += QLatin1Char(';');
    }
    out += QLatin1String("\r\n");
    return out;
}

Encoder::Encoder(const QString &encoding)
    : m_name(encoding.toLatin1())
    , m_encoder(m_name.constData())
    , m_decoder(m_name.constData())
    , m_known(0x10000, 0)
{
    if (!m_encoder.isValid() || !m_decoder.isValid())
        throw AppError(QStringLiteral("Codificarea \"%1\" pentru fisierele csv nu este cunoscuta ([export] encoding).")
                           .arg(encoding));
}

bool Encoder::encodable(QStringView text)
{
    const QByteArray bytes = m_encoder.encode(text);
    // The code page converters put their substitute byte in place of a character they lack without
    // reporting it: a text that does not read back the same was not written whole.
    const QString back = m_decoder.decode(bytes);
    const bool ok = !m_encoder.hasError() && !m_decoder.hasError() && QStringView(back) == text;
    if (!ok) {
        // Converters keep an error they did report: the next text gets fresh ones.
        m_encoder = QStringEncoder(m_name.constData());
        m_decoder = QStringDecoder(m_name.constData());
    }
    return ok;
}

QString Encoder::substitute(char32_t letter)
{
    const auto known = m_substitutes.constFind(letter);
    if (known != m_substitutes.constEnd())
        return *known;
    const QString itself = QString::fromUcs4(&letter, 1);
    QString result = QStringLiteral("?");
    if (encodable(itself)) {
        result = itself;
    } else if (const char32_t cedilla = cedillaFor(letter); cedilla && encodable(QString::fromUcs4(&cedilla, 1))) {
        result = QString::fromUcs4(&cedilla, 1);
    } else if (const QString p = plain(letter); !p.isEmpty() && p != itself && encodable(p)) {
        result = p;
    }
    m_substitutes.insert(letter, result);
    return result;
}

QString Encoder::fitted(const QString &text)
{
    bool whole = true;
    char *known = m_known.data();
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        char &state = known[unit];
        if (state == 0 && !c.isSurrogate())
            state = encodable(QStringView(&unit, 1)) ? 1 : 2;
        if (state != 1) {
            whole = false;
            break;
        }
    }
    if (whole)
        return text;
    QString out;
    bool lost = false;
    for (const char32_t letter : text.toUcs4()) {
        const QString s = substitute(letter);
        lost = lost || (s == QLatin1String("?") && letter != U'?');
        out += s;
    }
    if (lost && !m_unencodable.contains(text))
        m_unencodable.append(text);
    return out;
}

QByteArray Encoder::bytes(QStringView text)
{
    return m_encoder.encode(text);
}

QByteArray Encoder::encode(const QStringList &fields)
{
    QStringList fittedFields;
    fittedFields.reserve(fields.size());
    for (const QString &f : fields)
        fittedFields.append(fitted(f));
    return bytes(line(fittedFields));
}

File::File(const QString &path, Encoder &encoder) : m_file(path), m_encoder(encoder)
{
    if (!m_file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("nu poate fi creat"));
}

void File::line(const QStringList &fields)
{
    for (const QString &f : fields) {
        m_pending += field(m_encoder.fitted(f));
        m_pending += QLatin1Char(';');
    }
    m_pending += QLatin1String("\r\n");
    if (m_pending.size() >= 32768)
        flush();
}

void File::flush()
{
    const QByteArray bytes = m_encoder.bytes(m_pending);
    m_pending.resize(0);
    if (m_file.write(bytes) != bytes.size())
        fail(QStringLiteral("nu poate fi scris"));
    m_bytes += bytes.size();
}

void File::commit()
{
    flush();
    // The last block may still sit in the file's buffer, and commit() reports success even when
    // writing it out fails (a full disk): flushed and checked first.
    if (!m_file.flush() || !m_file.commit())
        fail(QStringLiteral("nu poate fi scris"));
}

void File::fail(const QString &what) const
{
    throw AppError(QStringLiteral("%1 %2: %3").arg(QDir::toNativeSeparators(m_file.fileName()), what,
                                                    m_file.errorString()));
}

} // namespace csv
