#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace schema {

// The statements of an SQL script: split at semicolons that end a line, comment lines dropped.
QStringList statements(const QString &script);
// Runs every statement of FILE on DB, in order. Throws AppError with the failing statement's error.
void applyFile(QSqlDatabase db, const QString &file);

} // namespace schema
