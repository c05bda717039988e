#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// What the pages send and carry: form bodies, the session cookie, and secrets compared safely.
namespace web {

// The fields of an application/x-www-form-urlencoded body; nothing when it is malformed (a field
// without "=", a broken %-escape, text that is not UTF-8, a field named twice).
std::optional<QHash<QString, QString>> decodeForm(const QByteArray &body);
// The value of cookie NAME in a Cookie header; empty when it is not there.
QByteArray cookie(const QByteArray &header, const QByteArray &name);
// Whether two secrets are equal, in a time that does not tell where they differ.
bool sameSecret(const QByteArray &a, const QByteArray &b);
// 256 random bits from the system's generator, as 64 hex digits.
QByteArray randomToken();

} // namespace web
