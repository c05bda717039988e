#include "engine/ReportFonts.h"

#include <QFontDatabase>
#include <QHash>

namespace report {

namespace {

// Families with the same advance widths as the ones the templates name (fonts-liberation2).
QString standIn(const QString &family)
{
    static const QHash<QString, QString> standIns{
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
    };
    return standIns.value(family.toLower());
}

} // namespace

QString resolveFamily(const QString &family)
{
    // Reports are drawn on the user-interface thread and on one helper thread.
    thread_local QHash<QString, QString> resolved;
    auto it = resolved.constFind(family);
    if (it != resolved.constEnd())
        return *it;
    QString use = family;
    if (!QFontDatabase::hasFamily(family)) {
        const QString other = standIn(family);
        if (!other.isEmpty() && QFontDatabase::hasFamily(other))
            use = other;
    }
    resolved.insert(family, use);
    return use;
}

} // namespace report
