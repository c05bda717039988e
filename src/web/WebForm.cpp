/*
 * Helpers for HTTP requests: strict decoding of form bodies, reading one cookie, comparing secrets
 * byte by byte and making random tokens.
 */
#include "web/WebForm.h"

#include <QRandomGenerator>
#include <QStringDecoder>

#include <array>

namespace web {

namespace {

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::optional<QString> decodePart(QByteArray part)
{
    // '+' becomes a space before the %-escapes are decoded, so an encoded plus (%2B) stays a plus.
    part.replace('+', ' ');
    for (qsizetype i = 0; i < part.size(); ++i) {
        // Every % needs two hex digits after it: "a%2" and "%zz" are both refused.
        if (part.at(i) == '%' && (i + 2 >= part.size() || !isHex(part.at(i + 1)) || !isHex(part.at(i + 2))))
            return std::nullopt;
    }
    // A stateless decoder checks this part alone; any bytes that are not valid UTF-8 set hasError.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(QByteArray::fromPercentEncoding(part));
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<QHash<QString, QString>> decodeForm(const QByteArray &body)
{
    QHash<QString, QString> fields;
    for (const QByteArray &pair : body.split('&')) {
        // Empty pieces, as in "a=1&&b=2", are skipped, so an empty body gives an empty table
        // rather than nothing.
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        // No '=' (-1) or an empty name (0) makes the whole body invalid; an empty value, as in
        // "a=", is kept.
        if (eq <= 0)
            return std::nullopt;
        const std::optional<QString> name = decodePart(pair.left(eq));
        const std::optional<QString> value = decodePart(pair.mid(eq + 1));
        if (!name || !value || fields.contains(*name))
            return std::nullopt;
        fields.insert(*name, *value);
    }
    return fields;
}

QByteArray cookie(const QByteArray &header, const QByteArray &name)
{
    for (const QByteArray &part : header.split(';')) {
        const QByteArray item = part.trimmed();
        const qsizetype eq = item.indexOf('=');
        // Names match exactly after trimming, and the first matching cookie wins.
        if (eq > 0 && item.left(eq).trimmed() == name)
            return item.mid(eq + 1).trimmed();
    }
    return QByteArray();
}

bool sameSecret(const QByteArray &a, const QByteArray &b)
{
    // Secrets of different lengths, or empty ones, never match, so an unset secret cannot equal an
    // empty one.
    if (a.size() != b.size() || a.isEmpty())
        return false;
    unsigned char diff = 0;
    // Every byte is visited and the differences are ORed together, with no early exit.
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

QByteArray randomToken()
{
    std::array<quint32, 8> bits{};
    QRandomGenerator::system()->fillRange(bits.data(), bits.size());
    // 8 × 32 bits are 32 bytes, which hex-encode to 64 characters.
    return QByteArray(reinterpret_cast<const char *>(bits.data()), sizeof(bits)).toHex();
}

} // namespace web
