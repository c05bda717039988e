#pragma once

#include <QStringList>

class Clock;
class MailSender;
class QTextStream;

// The headless run of "email_3+2 liste": writes the three daily lists of one day (by default the
// next working day) into the working folder and mails them to the distribution list, so that a
// site can schedule the caterer's mail. Prints what it wrote and sent.
// Returns 0 when the mail went out, 2 when there was nothing to send (no orders that day),
// 1 on an error (its text on ERR). MAIL replaces the SMTP sender of the settings (tests).
// With --payroll FROM TO it writes the payroll export instead (payrollcommand::run); with --check it
// checks the settings (checkcommand::run).
int runListsCommand(const QStringList &arguments, QTextStream &out, QTextStream &err, const Clock &clock,
                    MailSender *mail = nullptr);
