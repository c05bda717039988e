/*
 * Writes one day's kitchen labels as a PDF and, when a printer is named, prints them too.
 * runLabelsCommand wraps run. run validates the options, settles the day and checks the printer
 * name before touching the database. It then builds a Sheet through the holders, dishes or all
 * builder, writes the PDF and prints it. Printing goes through a LabelPrinter. The default
 * SystemLabelPrinter resolves two C entry points from a separate module, which entry loads on the
 * first printers or print call. The exit status is 0 when written, 2 when the day has no labels,
 * and 1 on any error.
 */
#include "cli/LabelsCommand.h"

#include "context/CommandLine.h"
#include "cli/LabelPrintModule.h"
#include "context/AppError.h"
#include "context/Clock.h"
#include "context/Settings.h"
#include "data/OrderConnection.h"
#include "jobs/labels/KitchenLabels.h"
#include "jobs/ReportRules.h"
#include "engine/PdfExport.h"
#include "engine/ValueText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QTextStream>

#include <exception>

namespace {

// Exit status for a day with no labels of the asked kind: nothing is written or printed.
constexpr int kNoLabels = 2;

// Shared by the --labels help text and the error for an unknown kind.
const QString kKinds = QStringLiteral("holders, dishes or all");
// How the command shows to a terminal that finds the labels busy.
const QString kHolder = QStringLiteral("prandix-lists");

// The labels of one request, laid out, and how many there are.
struct Sheet {
    report::Document doc;
    int labels = 0;
    QString file; // in the working folder, unless --output names another
};

// Example: 1 gives "1 label", 0 gives "0 labels", 3 gives "3 labels".
QString labelsText(int n)
{
    return n == 1 ? QStringLiteral("1 label") : QStringLiteral("%1 labels").arg(n);
}

Sheet holderLabels(OrderConnection &db, int lease, const QDate &day, QTextStream &out)
{
    Sheet sheet;
    sheet.file = QStringLiteral("etichete_f2g.pdf");
    report::Dataset rows;
    {
        labels::Run run(db, kHolder, lease);
        rows = run.holders(day);
    }
    sheet.labels = rows.size();
    out << "per holder (F2+G): " << labelsText(sheet.labels) << '\n';
    sheet.doc = labels::holderSheet(rows);
    return sheet;
}

Sheet dishLabels(OrderConnection &db, int lease, const QDate &day, const QString &groupName, QTextStream &out)
{
    const std::optional<labels::Group> group = labels::groupNamed(groupName);
    // An unknown group throws, and runLabelsCommand turns that into exit status 1.
    if (!group)
        throw AppError(QStringLiteral("--group %1: not a group (F1, F2, G, S, D, altele or toate)").arg(groupName));
    // Groups other than toate name the file after the lower-cased group. F1 gives etichete_f1.pdf,
    // altele gives etichete_altele.pdf.
    Sheet sheet;
    // "toate" is what "Etichete restul" prints with that box: every group but F2 and G.
    sheet.file = *group == labels::Group::AllButF2AndG ? QStringLiteral("etichete_restul.pdf")
                                                       : QStringLiteral("etichete_%1.pdf").arg(groupName.toLower());
    report::Dataset rows;
    {
        labels::Run run(db, kHolder, lease);
        rows = run.dishes(labels::WorkTable::Re, *group, day);
    }
    sheet.labels = rows.size();
    out << "per dish (" << groupName << "): " << labelsText(sheet.labels) << '\n';
    sheet.doc = labels::dishSheet(rows);
    return sheet;
}

Sheet allLabels(OrderConnection &db, int lease, const QDate &day, QTextStream &out)
{
    // Indexed by pass.number - 1: pass 1 prints as F1 and pass 6 as altele.
    static const char *const names[] = {"F1", "F2", "G", "S", "D", "altele"};
    Sheet sheet;
    sheet.file = QStringLiteral("etichete_toate.pdf");
    // The passes of "etichete_toate", each starting on a fresh sheet.
    labels::Run run(db, kHolder, lease);
    run.clearHolders();
    for (const labels::Pass &pass : labels::allPasses()) {
        const report::Dataset rows = run.dishes(pass.table, pass.group, day);
        out << "pass " << pass.number << " (" << names[pass.number - 1] << "): " << labelsText(rows.size()) << '\n';
        // An empty pass still prints its count but adds no pages.
        if (rows.isEmpty())
            continue;
        const report::Document doc = labels::dishSheet(rows);
        // The first non-empty pass's document is taken whole; later passes add only their pages.
        // If every pass is empty, labels stays 0 and run returns kNoLabels.
        if (sheet.doc.pages.isEmpty())
            sheet.doc = doc;
        else
            sheet.doc.pages.append(doc.pages);
        sheet.labels += rows.size();
    }
    // Set after the loop, so the title replaces whichever pass's title was taken.
    sheet.doc.title = QStringLiteral("Etichete toate");
    return sheet;
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err, const Clock &clock, LabelPrinter &printers)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the kitchen labels of one day as a PDF file into the working folder, and prints them when a "
        "printer is named.\n"
        "  --labels holders  one label per card holder with the F2 and G dishes (\"Etichete F2+G\")\n"
        "  --labels dishes   one label per order line of one group (--group, default toate: every group but F2 "
        "and G, as \"Etichete restul\")\n"
        "  --labels all      the six groups of \"etichete_toate\" one after the other (F1, F2, G, S, D, altele)\n"
        "Exit status: 0 written (and printed); 2 no such labels that day (nothing written); 1 an error."));
    parser.addHelpOption();
    const QCommandLineOption config = commandline::configOption();
    const QCommandLineOption date(QStringLiteral("date"),
                                  QStringLiteral("Day of the labels, dd.mm.yyyy (default: the next working day)."),
                                  QStringLiteral("DAY"));
    const QCommandLineOption group(QStringLiteral("group"),
                                   QStringLiteral("Group of --labels dishes: F1, F2, G, S, D, altele or toate."),
                                   QStringLiteral("GROUP"), QStringLiteral("toate"));
    const QCommandLineOption output(QStringLiteral("output"),
                                    QStringLiteral("PDF file to write (default: etichete_f2g.pdf, "
                                                   "etichete_<group>.pdf, etichete_restul.pdf or etichete_toate.pdf "
                                                   "in the working folder)."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption printer(QStringLiteral("printer"),
                                     QStringLiteral("Also print the labels on this printer of the print service."),
                                     QStringLiteral("NAME"));
    for (const QCommandLineOption &o : {labelsOption(), config, date, group, output, printer})
        parser.addOption(o);
    if (const std::optional<int> done = commandline::parse(parser, arguments, out, err))
        return *done;
    const QString kind = parser.value(QStringLiteral("labels"));
    // The option accepts any value, so the kind is checked here. "Dishes" with a capital letter is
    // refused.
    if (kind != QLatin1String("holders") && kind != QLatin1String("dishes") && kind != QLatin1String("all")) {
        err << "--labels " << kind << ": not a kind of labels (" << kKinds << ")\n";
        return 1;
    }
    // Only an explicit --group is refused. Its default of toate does not trip this check for
    // holders or all.
    if (parser.isSet(group) && kind != QLatin1String("dishes")) {
        err << "--group goes with --labels dishes\n";
        return 1;
    }

    const Settings settings = commandline::settings(parser, config);
    // Without --date, the day is the next working day after the clock's current date.
    const QDate day = parser.isSet(date) ? commandline::day(parser.value(date), QStringLiteral("--date"))
                                         : reportrules::nextWorkingDay(clock.now().date());
    const QString printerName = parser.value(printer);
    // Checked first, so that a wrong name does not wait until the labels are made.
    if (parser.isSet(printer) && !printers.printers().contains(printerName)) {
        // printers() loads the printing module. A missing module therefore fails here as an
        // AppError, before any labels are made.
        const QStringList known = printers.printers();
        err << "error: no printer named " << printerName << " ("
            << (known.isEmpty() ? QStringLiteral("no printer is installed")
                                : QStringLiteral("printers: %1").arg(known.join(QStringLiteral(", "))))
            << ")\n";
        return 1;
    }

    // The job connection comes from settings.jobOrderDb, and each Run receives the lease in
    // seconds from jobLeaseSeconds.
    OrderConnection db(QStringLiteral("labels.Myc"), settings.jobOrderDb());
    const int lease = settings.jobLeaseSeconds;
    out << "Labels for " << valuetext::date(day) << '\n';
    Sheet sheet = kind == QLatin1String("holders") ? holderLabels(db, lease, day, out)
                : kind == QLatin1String("dishes")  ? dishLabels(db, lease, day, parser.value(group), out)
                                                   : allLabels(db, lease, day, out);
    // No labels means no file, not even an empty PDF.
    if (sheet.labels == 0) {
        err << "Nicio eticheta pentru data de " << valuetext::date(day) << ": nu s-a scris si nu s-a tiparit nimic.\n";
        return kNoLabels;
    }

    QString path = parser.value(output);
    // With no --output, the working folder must be set and is created with its parents when
    // missing. An --output path is used as given.
    if (path.isEmpty()) {
        if (settings.workDir.isEmpty())
            throw AppError(QStringLiteral("Dosarul de lucru nu este setat ([paths] workdir)."));
        if (!QDir().mkpath(settings.workDir))
            throw AppError(QStringLiteral("Dosarul de lucru %1 nu poate fi creat.")
                               .arg(QDir::toNativeSeparators(settings.workDir)));
        // Example: workdir /var/p with --labels all gives /var/p/etichete_toate.pdf.
        path = QDir(settings.workDir).filePath(sheet.file);
    }
    // The PDF is written before printing, so a failed print still leaves the file, although the
    // exit status becomes 1.
    report::writePdf(sheet.doc, path, labels::pdfInfo(sheet.doc, day));
    out << "written: " << QDir::toNativeSeparators(path) << " (" << labelsText(sheet.labels) << ", "
        << sheet.doc.pageCount() << (sheet.doc.pageCount() == 1 ? " page" : " pages") << ")\n";
    if (parser.isSet(printer)) {
        printers.print(sheet.doc, printerName);
        out << "printed on: " << printerName << '\n';
    }
    return 0;
}

// ENTRY of the printing module, loaded on first use from its place beside the program.
template <typename Entry>
Entry entry(const char *name)
{
    // Static, so the module is loaded once per process and reused by both entry points.
    static QLibrary module(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(PRANDIX_PRINT_MODULE)));
    if (!module.isLoaded() && !module.load())
        throw AppError(QStringLiteral("Tiparirea nu este instalata (%1): etichetele nu au fost tiparite.")
                           .arg(module.errorString()));
    // A module that loads but lacks NAME is reported with the same message as one that cannot be
    // loaded.
    const auto found = reinterpret_cast<Entry>(module.resolve(name));
    if (!found)
        throw AppError(QStringLiteral("Tiparirea nu este instalata (%1): etichetele nu au fost tiparite.")
                           .arg(module.errorString()));
    return found;
}

} // namespace

QStringList SystemLabelPrinter::printers() const
{
    QStringList names;
    // The module fills NAMES; an empty list means the print service knows no printer.
    entry<LabelPrintersEntry>(kLabelPrintersEntry)(&names);
    return names;
}

void SystemLabelPrinter::print(const report::Document &doc, const QString &printer)
{
    QString error;
    // A false return carries the module's reason in ERROR, which becomes the AppError text.
    if (!entry<LabelPrintEntry>(kLabelPrintEntry)(&doc, &printer, &error))
        throw AppError(error);
}

bool isLabelsCommand(const QStringList &arguments)
{
    // Recognises both "--labels KIND" and "--labels=KIND".
    for (const QString &a : arguments) {
        if (a == QLatin1String("--labels") || a.startsWith(QLatin1String("--labels=")))
            return true;
    }
    return false;
}

QCommandLineOption labelsOption()
{
    // Shared with the dispatch check above, so that both use the same option name.
    return QCommandLineOption(QStringLiteral("labels"),
                              QStringLiteral("Write the kitchen labels instead: %1 (--labels KIND --help).").arg(kKinds),
                              QStringLiteral("KIND"));
}

int runLabelsCommand(const QStringList &arguments, QTextStream &out, QTextStream &err, const Clock &clock,
                     LabelPrinter *printer)
{
    // A caller's PRINTER replaces the system one, for example in tests. The module loads only if a
    // print call is made.
    SystemLabelPrinter system;
    try {
        return run(arguments, out, err, clock, printer ? *printer : system);
    } catch (const AppError &e) {
        err << "error: " << e.text() << '\n';
    } catch (const std::exception &e) {
        err << "error: " << QString::fromLocal8Bit(e.what()) << '\n';
    }
    return 1;
}
