#pragma once

#include "context/Settings.h"

#include <QCommandLineOption>
#include <QDate>
#include <QString>

#include <optional>

class QCommandLineParser;
class QTextStream;

// What the scheduled commands share: the settings file option and its reading, and days typed
// on the command line.
namespace commandline {

// --config FILE
QCommandLineOption configOption();
// The settings the command runs with: the file named by --config (it must exist), else the
// default file when there is one, else the built-in values. Throws AppError.
Settings settings(const QCommandLineParser &parser, const QCommandLineOption &config);
// Parses ARGUMENTS and answers what every command answers alike: an option it does not know (exit 1),
// --help, --version when WITHVERSION, and a stray argument (exit 1). An exit status means the
// command is done; nothing means it goes on.
std::optional<int> parse(QCommandLineParser &parser, const QStringList &arguments, QTextStream &out,
                         QTextStream &err, bool withVersion = false);
// A day as dd.mm.yyyy or yyyy-mm-dd; OPTION names the option in the error. Throws AppError.
QDate day(const QString &text, const QString &option);

} // namespace commandline
