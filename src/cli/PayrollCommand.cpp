/*
 * Runs the payroll export of one period from the command line and, when asked, mails its files.
 * run wraps runExport so that an AppError or standard exception becomes an error line and status
 * 1. runExport takes FROM from --payroll and TO from the single positional argument, loads the
 * settings and has PayrollExport write the three CSV files. It stops with 4 when the export
 * reports another one running, and sends the files only with --mail.
 */
#include "cli/PayrollCommand.h"

#include "context/CommandLine.h"
#include "context/AppError.h"
#include "context/Settings.h"
#include "data/OrderConnection.h"
#include "mail/SmtpSender.h"
#include "jobs/payroll/PayrollExport.h"
#include "jobs/payroll/PayrollRules.h"
#include "engine/ValueText.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <exception>

namespace payrollcommand {

namespace {

const QString kOption = QStringLiteral("payroll");
// Another export was running: a scheduler may try again later.
constexpr int kBusy = 4;

int runExport(const QStringList &arguments, QTextStream &out, QTextStream &err, MailSender *mail)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the payroll export of the period FROM to TO (both included) as three CSV files into the "
        "working folder: hr_cinecandce.csv (order lines), hr_totalompezi.csv (subsidy per holder and day), "
        "hr_totalpeom.csv (per holder); with --mail also mails them to the payroll recipients ([export] recipients; none set: refused).\n"
        "Exit status: 0 written (and mailed); 4 another export is running, nothing done; 1 an error "
        "(a file that could not be completed is named; nothing mailed)."));
    const QCommandLineOption config = commandline::configOption();
    // The option takes one value, so "--payroll A B" gives A as the value of --payroll and leaves
    // B as the only positional argument, which is TO.
    const QCommandLineOption period(kOption, QStringLiteral("First and last day of the period, dd.mm.yyyy."),
                                    QStringLiteral("FROM TO"));
    const QCommandLineOption mailOption(QStringLiteral("mail"),
                                       QStringLiteral("Mail the three files to [export] recipients."));
    parser.addOption(config);
    parser.addOption(period);
    parser.addOption(mailOption);
    parser.addHelpOption();
    // "--payroll --help" would take --help for the first day.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        out << parser.helpText();
        return 0;
    }
    // Fails on an unknown option, or on --payroll with no value after it.
    if (!parser.parse(arguments)) {
        err << parser.errorText() << '\n';
        return 1;
    }
    const QStringList rest = parser.positionalArguments();
    // Exactly one positional argument must remain, and it is TO; a second one is reported by name.
    if (rest.isEmpty()) {
        err << "--payroll needs the first and the last day: --payroll FROM TO\n";
        return 1;
    }
    if (rest.size() > 1) {
        err << "unexpected argument: " << rest.at(1) << '\n';
        return 1;
    }
    // A text that is not a date throws AppError here, which run turns into status 1, before any
    // settings are read.
    const QDate from = commandline::day(parser.value(period), QStringLiteral("--payroll"));
    const QDate to = commandline::day(rest.first(), QStringLiteral("--payroll"));

    const Settings settings = commandline::settings(parser, config);

    OrderConnection db(QStringLiteral("payroll.Myc"), settings.jobOrderDb());
    PayrollExport payroll(db, settings, settings.siteCode, QStringLiteral("prandix-lists"));
    out << "Payroll export " << valuetext::date(from) << " - " << valuetext::date(to) << '\n';
    const PayrollExport::Result result = payroll.write(from, to);
    // When the export reports another one running, its holder is named and nothing is written or
    // mailed.
    if (result.busy) {
        err << PayrollExport::busyNotice(result.holder) << '\n';
        return kBusy;
    }
    // The counts and units follow the order of result.files. The loop stops at three or at the
    // number of files, whichever is fewer, so two files print two lines.
    const int counts[] = {result.lines, result.days, result.employees};
    const char *const units[] = {"order lines", "holder-days", "holders"};
    for (int i = 0; i < result.files.size() && i < 3; ++i)
        out << "written: " << QDir::toNativeSeparators(result.files.at(i)) << " (" << counts[i] << ' ' << units[i]
            << ")\n";
    // Characters the files could not encode only give a warning; the status is unchanged.
    if (!result.unencodable.isEmpty())
        err << "warning: " << payroll.unencodableNotice(result) << '\n';
    if (!parser.isSet(mailOption))
        return 0;

    SmtpSender smtp(settings.mail);
    // A non-null MAIL replaces the SMTP sender built from the settings.
    payroll.send(mail ? *mail : smtp, result);
    out << "sent: " << payroll::mailSubject(settings.siteCode, from, to) << '\n';
    out << "to: " << settings.exportRecipients << '\n';
    for (const QString &path : result.files)
        out << "attached: " << QFileInfo(path).fileName() << '\n';
    return 0;
}

} // namespace

// Matches --payroll either as an argument of its own or with its value joined by '='.
bool wanted(const QStringList &arguments)
{
    for (const QString &a : arguments) {
        if (a == QLatin1String("--payroll") || a.startsWith(QLatin1String("--payroll=")))
            return true;
    }
    return false;
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err, MailSender *mail)
{
    try {
        return runExport(arguments, out, err, mail);
    } catch (const AppError &e) {
        err << "error: " << e.text() << '\n';
    } catch (const std::exception &e) {
        err << "error: " << QString::fromLocal8Bit(e.what()) << '\n';
    }
    return 1;
}

} // namespace payrollcommand
