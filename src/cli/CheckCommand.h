#pragma once

#include "context/Settings.h"

#include <QString>
#include <QStringList>

class QTextStream;

// "prandix-lists --check [--config FILE]": whether a site's settings are fit to run with. Reports
// every credential and access code that is not set or still has the demo's published value, an
// order database it cannot reach, a mail server that refuses TLS or the login, a working folder it
// cannot write and a client library that reads dates wrongly.
namespace checkcommand {

// Whether ARGUMENTS ask for the check.
bool wanted(const QStringList &arguments);
// The findings for SETTINGS, one line each; empty when all is well. Connects to the order database
// and, when [mail] host is set, to the mail server.
QStringList findings(const Settings &settings);
// Prints a line per finding. Returns 0 when all is well, 1 with findings or when the settings file
// cannot be read.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace checkcommand
