/*
 * Reads, lays out, writes as marked PDF files and mails the three daily order lists of one day.
 * load runs a list's statements into ReportData, and document lays that data out with the matching
 * template. write then exports the pages with two custom info entries, which madeFor later reads
 * back to tell whether a file on disk belongs to a given list and day. writeAll runs all three
 * lists on one connection, drawing the who/what list on a second thread, and turns each outcome
 * into a Plan; existingFor builds a Plan from files already on disk. send mails a plan's
 * attachments, and the notice functions turn its left-out and failed entries into text.
 */
#include "jobs/lists/DailyLists.h"

#include "context/AppError.h"
#include "mail/ReportMail.h"
#include "jobs/lists/DailyListTemplates.h"
#include "jobs/ReportSql.h"
#include "engine/ReportRenderer.h"
#include "engine/ValueText.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlField>
#include <QSqlRecord>

#include <exception>
#include <future>
#include <memory>
#include <optional>

namespace {

// Keys of the custom PDF info entries: one holds the list's base file name, the other the day in
// ISO form.
const QByteArray kMarkList = "PrandixList";
const QByteArray kMarkDay = "PrandixReportDate";
// Key of the persons-count dataset; it must match the dataset name the templates read.
const QString kPersons = QStringLiteral("frxDBDataset2");

// Column names come from the first record only, and every later row is copied by position, so all
// records are taken to have the same fields. No rows gives a default Dataset.
report::Dataset toDataset(const Rows &rows)
{
    if (rows.isEmpty())
        return report::Dataset();
    QStringList columns;
    const QSqlRecord &first = rows.first();
    for (int i = 0; i < first.count(); ++i)
        columns.append(first.fieldName(i));
    report::Dataset data(columns);
    for (const QSqlRecord &r : rows) {
        QVariantList values;
        values.reserve(r.count());
        for (int i = 0; i < r.count(); ++i)
            values.append(r.value(i));
        data.append(values);
    }
    return data;
}

QString listKey(DailyLists::List list)
{
    // The marker of a list is its file name without the extension; for example,
    // "total_pefirme.pdf" gives "total_pefirme".
    return QFileInfo(DailyLists::fileName(list)).completeBaseName();
}

} // namespace

DailyLists::DailyLists(OrderConnection &db, const Settings &settings, report::ReportOutput &output)
    : m_db(db), m_settings(settings), m_output(output)
{
}

QString DailyLists::fileName(List list)
{
    // WhoWhat leaves the switch, so the final return covers it and also any value outside the
    // enumeration.
    switch (list) {
    case List::TotalPerDish:
        return QStringLiteral("total.pdf");
    case List::TotalPerCompany:
        return QStringLiteral("total_pefirme.pdf");
    case List::WhoWhat:
        break;
    }
    return QStringLiteral("cinece.pdf");
}

QString DailyLists::path(List list) const
{
    const QString folder = m_settings.workDir;
    // An unset working folder is an error rather than a fallback to the current directory. mkpath
    // also succeeds when the folder already exists.
    if (folder.isEmpty())
        throw AppError(QStringLiteral("Dosarul de lucru nu este setat ([paths] workdir)."));
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("Dosarul de lucru %1 nu poate fi creat.").arg(QDir::toNativeSeparators(folder)));
    return QDir(folder).filePath(fileName(list));
}

DailyLists::Loaded DailyLists::load(List list, const QDate &day, const QDateTime &printedAt)
{
    Loaded loaded;
    loaded.data.printedAt = printedAt;
    // Every list gets the persons count for DAY, whichever list it is.
    loaded.data.others.insert(kPersons, toDataset(m_db.select(sql::personsCount, {{"dd", day}})));
    switch (list) {
    case List::TotalPerDish:
        loaded.data.master = toDataset(m_db.select(sql::totalsPerDish, {{"dd", day}}));
        loaded.hasRows = !loaded.data.master.isEmpty();
        break;
    case List::TotalPerCompany:
        loaded.data.master = toDataset(m_db.select(sql::totalsPerCompany, {{"dd", day}}));
        loaded.hasRows = !loaded.data.master.isEmpty();
        break;
    case List::WhoWhat:
        loaded.data.master = toDataset(m_db.select(sql::dishesPerPerson, {{"dd", day}}));
        // The who/what list prints when the day has order lines.
        loaded.hasRows = !m_db.select(sql::orderLines, {{"dd", day}}).isEmpty();
        break;
    }
    return loaded;
}

report::Document DailyLists::document(List list, const report::ReportData &data)
{
    switch (list) {
    case List::TotalPerDish:
        return report::layOut(templates::frxReport1(), data);
    case List::TotalPerCompany:
        return report::layOut(templates::frxReport6(), data);
    case List::WhoWhat:
        break;
    }
    return report::layOut(templates::frxReport2(), data);
}

void DailyLists::write(List list, const report::Document &doc, const QDate &day)
{
    report::PdfInfo info;
    // The producer string joins the literal with the PRANDIX_VERSION macro at compile time.
    info.producer = QStringLiteral("prandix " PRANDIX_VERSION);
    info.custom.append({kMarkList, listKey(list)});
    info.custom.append({kMarkDay, day.toString(Qt::ISODate)});
    // path() can throw AppError here, before anything is exported.
    m_output.exportPdf(doc, path(list), info);
}

bool DailyLists::madeFor(List list, const QDate &day) const
{
    const QString file = path(list);
    // Both markers must match, so a renamed file of another list, or a file made for another day,
    // gives false.
    return report::pdfInfoValue(file, kMarkList) == listKey(list)
        && report::pdfInfoValue(file, kMarkDay) == day.toString(Qt::ISODate);
}

DailyLists::Plan DailyLists::writeAll(const QDate &day, const QDateTime &printedAt)
{
    // Per list: empty (not made), "" (written) or the reason it could not be written.
    std::optional<QString> outcome[3];
    // Turns a write into text: an empty string on success, or the exception's message otherwise,
    // so one failing list does not stop the others. The outcome array keeps three states per list
    // and is indexed by int(list).
    const auto writeList = [this, &day](List list, const Loaded &loaded) -> QString {
        try {
            write(list, document(list, loaded.data), day);
            return QString();
        } catch (const AppError &e) {
            return e.text();
        } catch (const std::exception &e) {
            return QString::fromLocal8Bit(e.what());
        }
    };
    {
        path(List::WhoWhat); // the working folder, made here rather than on the second thread
        m_db.open();
        // Disconnected at the end, also when a statement fails.
        const std::unique_ptr<OrderConnection, void (*)(OrderConnection *)> closer(
            &m_db, [](OrderConnection *c) { c->close(); });
        // The who/what list has by far the most pages: it is read first and drawn on a second core
        // while the two totals lists are read and drawn here.
        const Loaded who = load(List::WhoWhat, day, printedAt);
        // Declared after who and the closer, so it is destroyed first. A future from std::async
        // waits in its destructor, so if loading a totals list throws, the second thread finishes
        // with who before who and the connection go away.
        std::future<QString> whoFile;
        if (who.hasRows)
            whoFile = std::async(std::launch::async, writeList, List::WhoWhat, std::cref(who));
        for (List list : {List::TotalPerDish, List::TotalPerCompany}) {
            const Loaded loaded = load(list, day, printedAt);
            if (loaded.hasRows)
                outcome[int(list)] = writeList(list, loaded);
        }
        // A list without rows has no future, so its outcome stays empty. get() waits for the
        // thread and takes its text.
        if (whoFile.valid())
            outcome[int(List::WhoWhat)] = whoFile.get();
    }

    Plan plan;
    plan.day = day;
    // kAll fixes the attachment order: total.pdf, total_pefirme.pdf, then cinece.pdf.
    for (List list : kAll) {
        const std::optional<QString> &o = outcome[int(list)];
        if (!o)
            plan.leftOut.append({fileName(list), QStringLiteral("nu sunt comenzi")});
        else if (!o->isEmpty())
            plan.failed.append({fileName(list), QStringLiteral("nu a putut fi scris: %1").arg(*o)});
        else {
            // Only lists written in this run are attached, so written and attach hold the same
            // paths here.
            plan.written.append(path(list));
            plan.attach.append(path(list));
        }
    }
    return plan;
}

DailyLists::Plan DailyLists::existingFor(const QDate &day) const
{
    Plan plan;
    plan.day = day;
    // No rows are read here: each list's file is attached only when its markers name this list and
    // DAY; otherwise it is left out with that reason.
    for (List list : kAll) {
        if (madeFor(list, day))
            plan.attach.append(path(list));
        else
            plan.leftOut.append({fileName(list), QStringLiteral("nu este facut pentru aceasta data")});
    }
    return plan;
}

void DailyLists::send(MailSender &sender, const Plan &plan, const QString &subject, const QString &recipients) const
{
    // Only the plan's attach list is mailed; the rest of the plan is not used here.
    reportmail::send(sender, m_settings.mail, subject, recipients, plan.attach);
}

QString DailyLists::leftOutNotice(const Plan &plan)
{
    // No left-out files gives an empty string.
    if (plan.leftOut.isEmpty())
        return QString();
    QStringList lines;
    for (const LeftOut &l : plan.leftOut)
        lines.append(QStringLiteral("%1: %2").arg(l.file, l.reason));
    return QStringLiteral("Nu se ataseaza la e-mail (data de %1):\n%2")
        .arg(valuetext::date(plan.day), lines.join(QLatin1Char('\n')));
}

QString DailyLists::failedNotice(const Plan &plan)
{
    if (plan.failed.isEmpty())
        return QString();
    QStringList lines;
    for (const LeftOut &l : plan.failed)
        lines.append(QStringLiteral("%1: %2").arg(l.file, l.reason));
    return QStringLiteral("Liste care nu au putut fi facute (data de %1):\n%2")
        .arg(valuetext::date(plan.day), lines.join(QLatin1Char('\n')));
}

QString DailyLists::nothingToSendNotice(const Plan &plan)
{
    // Unlike the other two notices, this one is never empty: it always has its first line,
    // followed by the left-out entries if there are any.
    QStringList lines;
    for (const LeftOut &l : plan.leftOut)
        lines.append(QStringLiteral("%1: %2").arg(l.file, l.reason));
    return QStringLiteral("Nu s-a trimis niciun e-mail: nicio lista pentru data de %1.\n%2")
        .arg(valuetext::date(plan.day), lines.join(QLatin1Char('\n')));
}
