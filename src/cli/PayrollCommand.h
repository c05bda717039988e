#pragma once

#include <QStringList>

class MailSender;
class QTextStream;

// The payroll export without the desktop ("prandix-lists --payroll FROM TO [--mail]"), so that the
// personnel office's export can run on a schedule. Prints the files written and what was mailed.
namespace payrollcommand {

// Whether ARGUMENTS ask for the payroll export.
bool wanted(const QStringList &arguments);
// Returns 0 when the files were written (and mailed when asked), 4 when another export was running
// (nothing done), 1 on an error (its text on ERR; nothing mailed). MAIL replaces the SMTP sender (tests).
int run(const QStringList &arguments, QTextStream &out, QTextStream &err, MailSender *mail = nullptr);

} // namespace payrollcommand
