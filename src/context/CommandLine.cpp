/*
 * Gives the scheduled commands one --config option, one way to pick their settings, one shared
 * parse of the command line and one reading of typed days.
 */
#include "context/CommandLine.h"

#include "context/AppError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace commandline {

QCommandLineOption configOption()
{
    return QCommandLineOption(QStringLiteral("config"),
                              QStringLiteral("Settings file (default: %1).").arg(Settings::defaultFile()),
                              QStringLiteral("FILE"));
}

Settings settings(const QCommandLineParser &parser, const QCommandLineOption &config)
{
    const QString file = parser.isSet(config) ? parser.value(config) : Settings::defaultFile();
    // When --config is given, its file is loaded as named; otherwise the default file is loaded
    // only if it exists, and the built-in values are used if not.
    return parser.isSet(config) || QFileInfo::exists(file) ? Settings::load(file) : Settings::defaults();
}

std::optional<int> parse(QCommandLineParser &parser, const QStringList &arguments, QTextStream &out,
                         QTextStream &err, bool withVersion)
{
    if (!parser.parse(arguments)) {
        err << parser.errorText() << '\n';
        return 1;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return 0;
    }
    if (withVersion && parser.isSet(QStringLiteral("version"))) {
        // PRANDIX_VERSION is joined to the literal text around it, so it must expand to a string
        // literal.
        out << QCoreApplication::applicationName() << " " PRANDIX_VERSION "\n";
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        err << "unexpected argument: " << parser.positionalArguments().first() << '\n';
        return 1;
    }
    return std::nullopt;
}

QDate day(const QString &text, const QString &option)
{
    // The trimmed text is tried as dd.MM.yyyy first, then as yyyy-MM-dd; the first valid date
    // wins.
    for (const QString &format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate d = QDate::fromString(text.trimmed(), format);
        if (d.isValid())
            return d;
    }
    throw AppError(QStringLiteral("%1 %2: not a date (dd.mm.yyyy or yyyy-mm-dd)").arg(option, text));
}

} // namespace commandline
