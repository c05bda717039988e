/*
 * Exports the order data of a date range as three semicolon-separated files for payroll, then
 * mails them. write connects, takes the "export_csv" lease and, while holding it, runs writeLines,
 * writeDays and writeEmployees in that order. Each of these reads server data, some after
 * rebuilding a work table, and writes one file through csv::File, committing it only after
 * checkHeld confirms the lease. writeDays also computes each holder-day's amounts and inserts them
 * back in batches. When a step fails, the files this run already committed are removed unless they
 * have changed since, and one AppError describes what was made, removed and left.
 */
#include "jobs/payroll/PayrollExport.h"

#include "context/AppError.h"
#include "data/HolderLookup.h"
#include "mail/ReportMail.h"
#include "jobs/payroll/CsvFile.h"
#include "jobs/payroll/PayrollRules.h"
#include "jobs/ReportSql.h"
#include "engine/ValueText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <bit>
#include <memory>

namespace {

// Holder-days per INSERT: 8,000 values, well within the server's 65,535 placeholders and its packet size.
constexpr int kBatchRows = 1000;

// A null value gives an empty string.
QString text(const QVariant &value)
{
    return value.toString();
}

// A value that does not convert to a number raises an AppError naming COLUMN and the value,
// instead of silently becoming 0.
double numberOf(const QVariant &value, const char *column)
{
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        throw AppError(QStringLiteral("%1: \"%2\" nu este un numar").arg(QLatin1String(column), value.toString()));
    return d;
}

// The texts of dates and amounts, each made once: a month has a few dozen dates and prices.
class Texts {
public:
    // Keyed by Julian day, so each distinct date is formatted only once per Texts instance.
    QString date(const QDate &day)
    {
        auto it = m_dates.find(day.toJulianDay());
        if (it == m_dates.end())
            it = m_dates.insert(day.toJulianDay(), valuetext::date(day));
        return *it;
    }
    QString number(double value)
    {
        // Keyed by the double's bit pattern: values with equal bits share one text, and 0.0 and
        // -0.0 are cached separately.
        const quint64 key = std::bit_cast<quint64>(value);
        auto it = m_numbers.find(key);
        if (it == m_numbers.end())
            it = m_numbers.insert(key, valuetext::localNumber(value));
        return *it;
    }
    QString number(const QVariant &value, const char *column) { return number(numberOf(value, column)); }

private:
    QHash<qint64, QString> m_dates;
    QHash<quint64, QString> m_numbers;
};

// Positions of named columns in the rows of a statement, found on its first row.
class Columns {
public:
    // The names are kept in the order given. The caller's enum must list the columns in that same
    // order, because operator[] takes the enum value as a position in this list.
    explicit Columns(std::initializer_list<const char *> names) : m_names(names) {}
    // Valid only after find, since the index list is empty before it runs.
    int operator[](int i) const { return m_index.at(i); }
    void find(const QSqlQuery &q)
    {
        // Only the first row looks up the names; later calls return at once, so every row of the
        // statement is taken to have the same columns.
        if (!m_index.isEmpty())
            return;
        const QSqlRecord record = q.record();
        for (const char *name : m_names) {
            const int at = record.indexOf(QLatin1String(name));
            if (at < 0)
                throw AppError(QStringLiteral("Coloana %1 lipseste din tabela de lucru.").arg(QLatin1String(name)));
            m_index.append(at);
        }
    }

private:
    QList<const char *> m_names;
    QList<int> m_index;
};

// Appends ROWS copies of the row clause to the INSERT head, separated by commas; for 3 rows the
// result is head + row + "," + row + "," + row. The reserve allows one separator per row.
QString batchInsert(int rows)
{
    QString statement = sql::insertExportDays;
    statement.reserve(statement.size() + rows * (sql::exportDayRow.size() + 1));
    for (int i = 0; i < rows; ++i) {
        if (i > 0)
            statement += QLatin1Char(',');
        statement += sql::exportDayRow;
    }
    return statement;
}

} // namespace

PayrollExport::PayrollExport(OrderConnection &db, const Settings &settings, const QString &siteCode,
                             const QString &holder)
    : m_db(db), m_settings(settings), m_siteCode(siteCode), m_holder(holder)
{
}

// Records the size and modification time of a file just committed, so that a failed run later
// removes only what it wrote itself.
void PayrollExport::committed(const QString &target)
{
    const QFileInfo info(target);
    m_written.append({target, info.size(), info.lastModified()});
}

void PayrollExport::checkHeld() const
{
    // Does nothing while no lease is held, that is, while m_lock is null, as it is outside
    // write().
    if (m_lock)
        m_lock->check(QStringLiteral("Exportul nu mai detinea tabelele de lucru (legatura cu serverul s-a intrerupt), "
                                     "iar ele puteau fi folosite de alt export: repetati exportul."));
}

QString PayrollExport::fileName(File file)
{
    // Employees leaves the switch, so the final return covers it and also any value outside the
    // enumeration.
    switch (file) {
    case File::Lines:
        return QStringLiteral("hr_cinecandce.csv");
    case File::Days:
        return QStringLiteral("hr_totalompezi.csv");
    case File::Employees:
        break;
    }
    return QStringLiteral("hr_totalpeom.csv");
}

QString PayrollExport::path(File file) const
{
    const QString folder = m_settings.workDir;
    if (folder.isEmpty())
        throw AppError(QStringLiteral("Dosarul de lucru nu este setat ([paths] workdir)."));
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("Dosarul de lucru %1 nu poate fi creat.").arg(QDir::toNativeSeparators(folder)));
    return QDir(folder).filePath(fileName(file));
}

void PayrollExport::dropQuietly(const QString &statement)
{
    try {
        // Only AppError is swallowed; other exceptions from exec still propagate.
        m_db.exec(statement);
    } catch (const AppError &) {
        // The table is not there yet; any other reason makes the CREATE that follows fail.
    }
}

PayrollExport::Result PayrollExport::write(const QDate &from, const QDate &to)
{
    Result result;
    result.from = from;
    result.to = to;
    // The encoder is made before connecting, so an unknown encoding fails before any server work;
    // path() likewise checks the working folder first.
    csv::Encoder encoder(m_settings.exportEncoding);
    path(File::Lines);

    // The connection closes and the lease goes back however the export ends, in this order.
    const std::unique_ptr<OrderConnection, void (*)(OrderConnection *)> disconnect(&m_db,
                                                                                  [](OrderConnection *c) { c->close(); });
    m_db.open();
    // Declared after the disconnect guard, so the lease is released before the connection closes.
    JobLock lock(m_db.settings(), QStringLiteral("export_csv"), m_holder, m_settings.jobLeaseSeconds);
    // Another holder has the lease: the result reports busy with that holder and nothing is
    // written, while the guard still closes the connection.
    if (!lock.taken()) {
        result.busy = true;
        result.holder = lock.other();
        return result;
    }
    const KeptSession kept(m_db);
    // checkHeld reads the lease through m_lock. Forget sets m_lock back to null on every way out,
    // so no pointer to this local lock outlives it.
    m_lock = &lock;
    struct Forget {
        const JobLock *&lock;
        ~Forget() { lock = nullptr; }
    } forget{m_lock};
    // m_written lists only this run's files.
    m_written.clear();

    // A failed export leaves no file of an earlier one beside the new ones.
    for (File f : kAll)
        QFile::remove(path(f));
    // current names the file in progress when an AppError arrives, and notMade takes the files
    // after it. This relies on File's enumerators being in writing order.
    File current = File::Lines;
    try {
        writeLines(encoder, result);
        current = File::Days;
        writeDays(encoder, result);
        current = File::Employees;
        writeEmployees(encoder, result);
        // A lease lost after the last file still fails the whole run, so all three committed files
        // are treated as belonging to a failed export.
        checkHeld();
    } catch (const AppError &e) {
        QStringList notMade;
        for (File f : kAll) {
            if (int(f) > int(current))
                notMade.append(fileName(f));
        }
        QString message = QStringLiteral("Exportul csv nu s-a terminat.\n%1 nu a putut fi facut complet: %2")
                              .arg(fileName(current), e.text());
        // The files already written belong to this failed run: none of them is left to be taken
        // for a complete export. A file changed since (another export) is not ours to remove.
        QStringList removed;
        QStringList left;
        for (const Written &w : std::as_const(m_written)) {
            const QFileInfo now(w.path);
            // A file counts as this run's only while its size and modification time still equal
            // those recorded at commit.
            const bool ours = now.exists() && now.size() == w.size && now.lastModified() == w.modified;
            // removed collects the deletions that succeeded; left collects this run's files that
            // could not be deleted.
            if (ours && QFile::remove(w.path))
                removed.append(QFileInfo(w.path).fileName());
            else if (ours)
                left.append(QFileInfo(w.path).fileName());
        }
        if (!removed.isEmpty())
            message += QStringLiteral("\nS-au sters fisierele deja scrise de acest export: %1.")
                           .arg(removed.join(QStringLiteral(", ")));
        if (!left.isEmpty())
            message += QStringLiteral("\nAu ramas, dar sunt incomplete ca export: %1.").arg(left.join(QStringLiteral(", ")));
        if (!notMade.isEmpty())
            message += QStringLiteral("\nNu s-au facut nici: %1.").arg(notMade.join(QStringLiteral(", ")));
        throw AppError(message);
    }
    // The texts that lost letters to "?" across all three files, each listed once.
    result.unencodable = encoder.unencodable();
    return result;
}

void PayrollExport::writeLines(csv::Encoder &encoder, Result &result)
{
    checkHeld();
    // The work table is dropped and recreated for the range, with from and to bound as dd1 and
    // dd2.
    dropQuietly(sql::dropExportLines);
    m_db.exec(sql::createExportLines, {{"dd1", result.from}, {"dd2", result.to}});
    const QString target = path(File::Lines);
    // The header line goes through the same encoder as the data lines.
    csv::File file(target, encoder);
    file.line({QStringLiteral("marca"), QStringLiteral("nume"), QStringLiteral("data"), QStringLiteral("denumire"),
               QStringLiteral("cantitate"), QStringLiteral("pret"), QStringLiteral("valoare")});
    enum { Marca, Nume, Data, Denu, Cant, Pret, Valoare };
    Columns c{"marca", "nume", "data", "denu", "cant", "pret", "valoare"};
    Texts t;
    // Each row is read by column name. The names passed to t.number only label a conversion error.
    m_db.read(sql::exportLines, {}, [&](const QSqlQuery &q) {
        c.find(q);
        file.line({text(q.value(c[Marca])), text(q.value(c[Nume])), t.date(q.value(c[Data]).toDate()),
                   text(q.value(c[Denu])), t.number(q.value(c[Cant]), "cant"), t.number(q.value(c[Pret]), "pret"),
                   t.number(q.value(c[Valoare]), "valoare")});
        ++result.lines;
    });
    // The lease is checked before commit: if it was lost, this throws, and the uncommitted file
    // leaves nothing behind.
    checkHeld();
    file.commit();
    committed(target);
    result.bytes += file.bytes();
    result.files.append(target);
}

void PayrollExport::writeDays(csv::Encoder &encoder, Result &result)
{
    checkHeld();
    dropQuietly(sql::dropExportDays);
    m_db.exec(sql::createExportDays);
    const QString target = path(File::Days);
    csv::File file(target, encoder);
    file.line({QStringLiteral("marca"), QStringLiteral("nume"), QStringLiteral("data"), QStringLiteral("totalpezi"),
               QStringLiteral("subventia"), QStringLiteral("deplata"), QStringLiteral("subminim")});
    // The per-site constants used for the amounts of each day.
    const payroll::DayConstants constants = payroll::constantsFor(m_siteCode);
    // The rows for tmp_exportoz2, sent in batches once the read has ended.
    struct Row {
        QString marca;
        QString nume;
        QDate day;
        payroll::DayAmounts a;
        int ridadr = 0;
    };
    QList<Row> rows;
    enum { Data, Totpezi, Ridadr, Nume, Marca, Subventie };
    Columns c{"data", "totpezi", "ridadr", "nume", "marca", "subventie"};
    Texts t;
    m_db.read(sql::exportDays, {}, [&](const QSqlQuery &q) {
        c.find(q);
        // payroll::day gets the day's total, the site constants and whether the holder's subsidy
        // flag equals "D". It returns the four amounts that are both written to the file and
        // stored.
        Row r{text(q.value(c[Marca])), text(q.value(c[Nume])), q.value(c[Data]).toDate(),
              payroll::day(numberOf(q.value(c[Totpezi]), "totpezi"), constants,
                           holders::subsidyFlag(text(q.value(c[Subventie]))) == QLatin1String("D")),
              q.value(c[Ridadr]).toInt()};
        file.line({r.marca, r.nume, t.date(r.day), t.number(r.a.total), t.number(r.a.subsidy), t.number(r.a.toPay),
                   t.number(r.a.belowBudget)});
        // Kept for the batched INSERTs, so all holder-days of the range stay in memory until the
        // read ends.
        rows.append(std::move(r));
    });
    result.days = int(rows.size());
    // Batches hold at most kBatchRows rows; for example, 2,500 rows give INSERTs of 1,000, 1,000
    // and 500 rows.
    for (qsizetype first = 0; first < rows.size(); first += kBatchRows) {
        const qsizetype count = std::min<qsizetype>(kBatchRows, rows.size() - first);
        QVariantList values;
        values.reserve(count * 8);
        for (qsizetype i = first; i < first + count; ++i) {
            const Row &r = rows.at(i);
            // Eight values per row, in the order of the placeholders in sql::exportDayRow.
            values << r.marca << r.nume << r.day << r.a.total << r.a.subsidy << r.a.toPay << r.a.belowBudget
                   << r.ridadr;
        }
        // The lease is checked before every batch, so a lost lease stops the inserts midway.
        checkHeld();
        m_db.execValues(batchInsert(int(count)), values);
    }
    // The file is committed only after every batch has succeeded, so a failed INSERT leaves no
    // days file.
    file.commit();
    committed(target);
    result.bytes += file.bytes();
    result.files.append(target);
}

void PayrollExport::writeEmployees(csv::Encoder &encoder, Result &result)
{
    const QString target = path(File::Employees);
    csv::File file(target, encoder);
    file.line({QStringLiteral("marca"), QStringLiteral("nume"), QStringLiteral("total"), QStringLiteral("subventia"),
               QStringLiteral("deplata"), QStringLiteral("subminim")});
    Texts t;
    m_db.read(sql::exportEmployees, {}, [&](const QSqlQuery &q) {
        // Columns are read by position 0 to 5, in the statement's order. The names only label
        // conversion errors, with "totpezi" labelling the total.
        file.line({text(q.value(0)), text(q.value(1)), t.number(q.value(2), "totpezi"),
                   t.number(q.value(3), "subventia"), t.number(q.value(4), "deplata"), t.number(q.value(5), "subminim")});
        ++result.employees;
    });
    checkHeld();
    file.commit();
    committed(target);
    result.bytes += file.bytes();
    result.files.append(target);
}

void PayrollExport::send(MailSender &sender, const Result &result) const
{
    // Names and salary deductions go to the personnel office the site names, never by default to
    // the report distribution list (which reaches the caterer).
    if (reportmail::recipients(m_settings.exportRecipients).isEmpty())
        throw AppError(noRecipientsNotice());
    // The recipients are the export's own setting, and the subject is built from the site code and
    // the date range.
    reportmail::send(sender, m_settings.mail, payroll::mailSubject(m_siteCode, result.from, result.to),
                     m_settings.exportRecipients, result.files);
}

QString PayrollExport::noRecipientsNotice()
{
    return QStringLiteral("Nu s-a trimis niciun e-mail: adresele pentru situatia de salarizare nu sunt setate "
                          "([export] recipients). Fisierele csv sunt scrise.");
}

QString PayrollExport::doneMessage(const Result &result)
{
    // The native path of the first written file, or the bare lines file name when the result has
    // no files.
    const QString first = result.files.isEmpty() ? fileName(File::Lines) : QDir::toNativeSeparators(result.files.first());
    return QStringLiteral("Gata ! (%1 +hr_totalompezi+hr_totalpeom) ").arg(first);
}

QString PayrollExport::busyNotice(const LockHolder &holder)
{
    return QStringLiteral("Un alt export csv este in lucru (%1). Incercati din nou dupa ce se termina.")
        .arg(holder.describe());
}

QString PayrollExport::unencodableNotice(const Result &result) const
{
    if (result.unencodable.isEmpty())
        return QString();
    // At most 10 texts are listed; for example, 13 texts give ten lines followed by "... si inca
    // 3".
    constexpr int kShown = 10;
    QStringList shown = result.unencodable.mid(0, kShown);
    if (result.unencodable.size() > kShown)
        shown.append(QStringLiteral("... si inca %1").arg(result.unencodable.size() - kShown));
    return QStringLiteral("In fisierele csv (codificarea %1) unele litere nu exista si au fost scrise \"?\":\n%2\n"
                          "Cu [export] encoding=utf-8 se pastreaza toate literele.")
        .arg(m_settings.exportEncoding, shown.join(QLatin1Char('\n')));
}
