#include "reports/CsvFile.h"

#include "context/AppError.h"

#include <QDir>
#include <QFileInfo>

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
    static const QString special = QStringLiteral(";\"\r\n");
    for (const QChar c : text) {
        if (special.contains(c)) {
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
    : m_name(encoding.toLatin1()), m_encoder(m_name.constData()), m_decoder(m_name.constData())
{
    if (!m_encoder.isValid() || !m_decoder.isValid())
        throw AppError(QStringLiteral("Codificarea \"%1\" pentru fisierele csv nu este cunoscuta ([export] encoding).")
                           .arg(encoding));
}

QByteArray Encoder::tryEncode(QStringView text, bool &ok)
{
    QByteArray bytes = m_encoder.encode(text);
    // The code page converters put their substitute byte in place of a character they lack without
    // reporting it: a text that does not read back the same was not written whole.
    ok = !m_encoder.hasError() && QStringView(QString(m_decoder.decode(bytes))) == text && !m_decoder.hasError();
    if (!ok) {
        // Converters keep an error they did report: the next text gets fresh ones.
        m_encoder = QStringEncoder(m_name.constData());
        m_decoder = QStringDecoder(m_name.constData());
    }
    return bytes;
}

bool Encoder::encodable(QStringView text)
{
    bool ok = false;
    tryEncode(text, ok);
    return ok;
}

QString Encoder::substitute(char32_t letter)
{
    const auto known = m_substitutes.constFind(letter);
    if (known != m_substitutes.constEnd())
        return *known;
    QString result = QStringLiteral("?");
    if (const char32_t cedilla = cedillaFor(letter); cedilla && encodable(QString::fromUcs4(&cedilla, 1))) {
        result = QString::fromUcs4(&cedilla, 1);
    } else if (const QString p = plain(letter); !p.isEmpty() && p != QString::fromUcs4(&letter, 1) && encodable(p)) {
        result = p;
    }
    m_substitutes.insert(letter, result);
    return result;
}

QString Encoder::fitted(const QString &text)
{
    if (encodable(text))
        return text;
    QString out;
    bool lost = false;
    for (const char32_t letter : text.toUcs4()) {
        const QString one = QString::fromUcs4(&letter, 1);
        if (encodable(one)) {
            out += one;
            continue;
        }
        const QString s = substitute(letter);
        lost = lost || s == QLatin1String("?");
        out += s;
    }
    if (lost && !m_unencodable.contains(text))
        m_unencodable.append(text);
    return out;
}

QByteArray Encoder::encode(const QStringList &fields)
{
    bool ok = false;
    QByteArray bytes = tryEncode(line(fields), ok);
    if (ok)
        return bytes;
    QStringList fittedFields;
    fittedFields.reserve(fields.size());
    for (const QString &f : fields)
        fittedFields.append(fitted(f));
    return tryEncode(line(fittedFields), ok);
}

File::File(const QString &path, Encoder &encoder) : m_file(path), m_encoder(encoder)
{
    if (!m_file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("nu poate fi creat"));
}

void File::line(const QStringList &fields)
{
    const QByteArray bytes = m_encoder.encode(fields);
    if (m_file.write(bytes) != bytes.size())
        fail(QStringLiteral("nu poate fi scris"));
    m_bytes += bytes.size();
}

void File::commit()
{
    if (!m_file.commit())
        fail(QStringLiteral("nu poate fi scris"));
}

void File::fail(const QString &what) const
{
    throw AppError(QStringLiteral("%1 %2: %3").arg(QDir::toNativeSeparators(m_file.fileName()), what,
                                                    m_file.errorString()));
}

} // namespace csv
