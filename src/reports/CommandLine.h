#pragma once

#include "context/Settings.h"

#include <QCommandLineOption>
#include <QDate>
#include <QString>

class QCommandLineParser;

// What the scheduled commands share: the settings file option and its reading, and days typed
// on the command line.
namespace commandline {

// --config FILE
QCommandLineOption configOption();
// The settings the command runs with: the file named by --config (it must exist), else the
// default file when there is one, else the built-in values. Throws AppError.
Settings settings(const QCommandLineParser &parser, const QCommandLineOption &config);
// A day as dd.mm.yyyy or yyyy-mm-dd; OPTION names the option in the error. Throws AppError.
QDate day(const QString &text, const QString &option);

} // namespace commandline
