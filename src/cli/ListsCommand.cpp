/*
 * Runs the prandix-lists command line. --check, --payroll and --labels go to their own commands;
 * anything else runs the daily lists. The lists run parses the options, loads the settings, picks
 * the day, has DailyLists write each list into the working folder as PDF, and then mails the files
 * its plan marks for attaching. The exit status tells a scheduler what happened: 0 mailed, 2
 * nothing to send, 3 a list failed, 1 any other error.
 */
#include "cli/ListsCommand.h"

#include "context/AppError.h"
#include "cli/CheckCommand.h"
#include "context/Clock.h"
#include "context/Settings.h"
#include "data/OrderConnection.h"
#include "mail/SmtpSender.h"
#include "context/CommandLine.h"
#include "jobs/lists/DailyLists.h"
#include "cli/PayrollCommand.h"
#include "cli/LabelsCommand.h"
#include "jobs/ReportRules.h"
#include "engine/ValueText.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <exception>

namespace {

// Exit status when a list could not be written (whether or not the others were mailed).
constexpr int kListFailed = 3;

int run(const QStringList &arguments, QTextStream &out, QTextStream &err, const Clock &clock, MailSender *mail)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the three daily order lists of one day as PDF files into the working folder and mails them "
        "to the report distribution list (the \"email_3+2 liste\" button of the reports form).\n"
        "Exit status: 0 mailed; 2 nothing to send (no orders that day); 3 a list could not be written "
        "(the others mailed when [lists] mailTheRest is true); 1 any other error.\n"
        "With --payroll FROM TO [--mail]: the payroll export of a period instead (--payroll --help); exit "
        "status 0 written (and mailed), 4 another export is running, 1 an error.\n"
        "With --labels KIND: the kitchen labels of a day as a PDF file (--labels KIND --help); exit status 0 "
        "written (and printed), 2 no such labels that day, 1 an error.\n"
        "With --check: checks the settings file (--check --help); exit status 0 all is well, 1 findings."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption config = commandline::configOption();
    const QCommandLineOption date(QStringLiteral("date"),
                                  QStringLiteral("Day of the lists, dd.mm.yyyy (default: the next working day)."),
                                  QStringLiteral("DAY"));
    parser.addOption(config);
    parser.addOption(date);
    parser.addOption(labelsOption());
    // An option error, --help or --version ends the run here, with the status that parse gives.
    if (const std::optional<int> done = commandline::parse(parser, arguments, out, err, true))
        return *done;

    const Settings settings = commandline::settings(parser, config);
    // Without --date the day is the next working day after today's date on CLOCK; a bad --date
    // throws AppError, which ends as status 1.
    const QDate day = parser.isSet(date) ? commandline::day(parser.value(date), QStringLiteral("--date"))
                                         : reportrules::nextWorkingDay(clock.now().date());

    OrderConnection db(QStringLiteral("lists.Myc"), settings.jobOrderDb());
    report::PdfFileOutput output;
    DailyLists lists(db, settings, output);
    out << "Lists for " << valuetext::date(day) << '\n';
    // The plan holds the files written, the lists that failed, the files to attach and the ones it
    // reports as left out.
    const DailyLists::Plan plan = lists.writeAll(day, clock.now());
    for (const QString &path : plan.written)
        out << "written: " << QDir::toNativeSeparators(path) << '\n';
    // With a failed list, mail goes out only when [lists] mailTheRest is on and something is left
    // to attach. For example, one list failed and two attached with mailTheRest true mails the two
    // and still returns 3; with it false nothing is mailed and 3 comes at once.
    if (!plan.failed.isEmpty()) {
        err << "error: " << DailyLists::failedNotice(plan) << '\n';
        if (!settings.listsMailTheRest || plan.attach.isEmpty()) {
            err << "Nu s-a trimis niciun e-mail.\n";
            return kListFailed;
        }
    } else if (plan.attach.isEmpty()) {
        err << DailyLists::nothingToSendNotice(plan) << '\n';
        return 2;
    }
    if (!plan.leftOut.isEmpty())
        out << DailyLists::leftOutNotice(plan) << '\n';

    // The SMTP sender is built from the settings either way; a non-null MAIL is used instead of
    // it.
    SmtpSender smtp(settings.mail);
    const QString subject = reportrules::listsSubject(settings.siteCode, settings.siteLabel, day);
    lists.send(mail ? *mail : smtp, plan, subject, settings.mail.distributionList);
    out << "sent: " << subject << '\n';
    out << "to: " << settings.mail.distributionList << '\n';
    for (const QString &path : plan.attach)
        out << "attached: " << QFileInfo(path).fileName() << '\n';
    return plan.failed.isEmpty() ? 0 : kListFailed;
}

} // namespace

int runListsCommand(const QStringList &arguments, QTextStream &out, QTextStream &err, const Clock &clock,
                    MailSender *mail)
{
    // The first request found wins, in this order: --check, then --payroll, then --labels.
    // Arguments holding both --payroll and --labels therefore run the payroll export.
    if (checkcommand::wanted(arguments))
        return checkcommand::run(arguments, out, err);
    if (payrollcommand::wanted(arguments))
        return payrollcommand::run(arguments, out, err, mail);
    if (isLabelsCommand(arguments))
        return runLabelsCommand(arguments, out, err, clock);
    // An AppError or standard exception from the lists run becomes one error line and status 1.
    try {
        return run(arguments, out, err, clock, mail);
    } catch (const AppError &e) {
        err << "error: " << e.text() << '\n';
    } catch (const std::exception &e) {
        err << "error: " << QString::fromLocal8Bit(e.what()) << '\n';
    }
    return 1;
}
