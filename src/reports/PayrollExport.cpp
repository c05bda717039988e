/*
 * Writes the payroll csv export of a date range as three files, each filled from a server
 * statement, while a server lock keeps two exports from using the work tables at once. write()
 * checks the encoding and the work folder, takes the lock through ExportSession, removes the old
 * files, then runs writeLines, writeDays and writeEmployees in that order, checking after each
 * that the lock is still held. Texts caches the formatted dates and amounts, and Columns finds
 * column positions by name on the first row. Any failure becomes one AppError that names the file
 * being written and the files not made. send() mails the written files to the export recipients
 * only.
 */
#include "reports/PayrollExport.h"

#include "context/AppError.h"
#include "mail/ReportMail.h"
#include "reports/CsvFile.h"
#include "reports/PayrollRules.h"
#include "reports/ReportSql.h"
#include "reports/engine/ValueText.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <bit>

namespace {

// Holder-days per INSERT: 8,000 values, well within the server's 65,535 placeholders and its packet size.
constexpr int kBatchRows = 1000;

QString text(const QVariant &value)
{
    // A null value gives an empty field.
    return value.toString();
}

// A value that does not convert stops the export with an AppError naming COLUMN and the value,
// instead of writing 0.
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
    QString date(const QDate &day)
    {
        // Keyed by the Julian day number, so every row of the same date reuses one text.
        auto it = m_dates.find(day.toJulianDay());
        if (it == m_dates.end())
            it = m_dates.insert(day.toJulianDay(), valuetext::date(day));
        return *it;
    }
    QString number(double value)
    {
        // Keyed by the bit pattern, so only identical doubles share a text: 0.0 and -0.0 get
        // separate entries, each formatted once.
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
    explicit Columns(std::initializer_list<const char *> names) : m_names(names) {}
    int operator[](int i) const { return m_index.at(i); }
    void find(const QSqlQuery &q)
    {
        // Positions are looked up on the first row only, and every later row of the statement is
        // read with them.
        if (!m_index.isEmpty())
            return;
        const QSqlRecord record = q.record();
        for (const char *name : m_names) {
            const int at = record.indexOf(QLatin1String(name));
            // A missing column fails before this row is written, after the header line is already
            // in the file.
            if (at < 0)
                throw AppError(QStringLiteral("Coloana %1 lipseste din tabela de lucru.").arg(QLatin1String(name)));
            m_index.append(at);
        }
    }

private:
    QList<const char *> m_names;
    QList<int> m_index;
};

// The connection of one export: it holds the export lock, and at its end gives the lock back and
// disconnects, whatever happened.
class ExportSession {
public:
    // The connection opened here is closed by the destructor, however the export ends.
    explicit ExportSession(OrderConnection &db) : m_db(db) { m_db.open(); }
    ~ExportSession()
    {
        // The unlock is sent only for a lock that lock() actually got, or that ensureHeld() has
        // not since found lost.
        if (m_locked) {
            // Closing alone would free the lock a moment later, when the server gets round to it.
            try {
                m_db.select(sql::unlockExport);
            } catch (const AppError &) {
                // Then it ends with the session.
            }
        }
        m_db.close();
    }
    ExportSession(const ExportSession &) = delete;
    ExportSession &operator=(const ExportSession &) = delete;

    // False when another export holds the lock.
    bool lock()
    {
        const Rows got = m_db.select(sql::lockExport);
        // No row or a null value means the server gave no answer about the lock. 0 means another
        // export holds it, and 1 means this session now holds it.
        if (got.isEmpty() || got.first().value(0).isNull())
            throw AppError(QStringLiteral("Exportul csv nu a putut incepe: serverul nu a dat blocarea tabelelor de lucru."));
        m_locked = got.first().value(0).toInt() == 1;
        return m_locked;
    }

    // A connection the server dropped is opened again silently, and the lock went with the old one:
    // another export may then have used the work tables.
    void ensureHeld()
    {
        const Rows held = m_db.select(sql::exportLockHeld);
        if (held.isEmpty() || held.first().value(0).toInt() != 1) {
            // Cleared so the destructor sends no unlock for a lock this connection no longer has.
            m_locked = false;
            throw AppError(QStringLiteral("Legatura cu serverul s-a refacut in timpul exportului, iar tabelele de lucru "
                                          "puteau fi folosite de alt export: repetati exportul."));
        }
    }

private:
    OrderConnection &m_db;
    bool m_locked = false;
};

// Builds one INSERT with ROWS copies of the value row. For example, 3 gives insertExportDays
// followed by three rows joined by commas, and execValues binds the values to the placeholders in
// order.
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

PayrollExport::PayrollExport(OrderConnection &db, const Settings &settings, const QString &siteCode)
    : m_db(db), m_settings(settings), m_siteCode(siteCode)
{
}

QString PayrollExport::fileName(File file)
{
    // Employees leaves the switch and reaches the return after it, which also covers any value
    // outside the three.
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
    // The folder is created on every call, so a folder removed during the export is made again.
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("Dosarul de lucru %1 nu poate fi creat.").arg(QDir::toNativeSeparators(folder)));
    return QDir(folder).filePath(fileName(file));
}

void PayrollExport::dropQuietly(const QString &statement)
{
    try {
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
    // Built first, so an unknown encoding fails before any connection is opened.
    csv::Encoder encoder(m_settings.exportEncoding);
    // Called only for its checks, so a missing or uncreatable work folder fails before the lock is
    // taken.
    path(File::Lines);

    ExportSession session(m_db);
    if (!session.lock()) {
        // Busy: nothing was removed or written.
        result.busy = true;
        return result;
    }

    // A failed export leaves no file of an earlier one beside the new ones.
    for (File f : kAll)
        QFile::remove(path(f));
    // Tracks the file in progress. A failure in writeDays, for example, names hr_totalompezi.csv
    // and lists as not made the files whose enum value is greater, such as hr_totalpeom.csv.
    File current = File::Lines;
    try {
        writeLines(encoder, result);
        // Checked after each file: a silent reconnect during it means the work tables may have
        // been used by another export.
        session.ensureHeld();
        current = File::Days;
        writeDays(encoder, result);
        session.ensureHeld();
        current = File::Employees;
        writeEmployees(encoder, result);
        session.ensureHeld();
    } catch (const AppError &e) {
        QStringList notMade;
        for (File f : kAll) {
            if (int(f) > int(current))
                notMade.append(fileName(f));
        }
        QString message = QStringLiteral("Exportul csv nu s-a terminat.\n%1 nu a putut fi facut complet: %2")
                              .arg(fileName(current), e.text());
        if (!notMade.isEmpty())
            message += QStringLiteral("\nNu s-au facut nici: %1.").arg(notMade.join(QStringLiteral(", ")));
        // As this exception leaves, the session's destructor still unlocks and disconnects.
        throw AppError(message);
    }
    // Texts that lost letters to "?" in any of the three files, each listed once.
    result.unencodable = encoder.unencodable();
    return result;
}

void PayrollExport::writeLines(csv::Encoder &encoder, Result &result)
{
    dropQuietly(sql::dropExportLines);
    // Only this statement gets the range. The statements that follow in this export take no
    // parameters.
    m_db.exec(sql::createExportLines, {{"dd1", result.from}, {"dd2", result.to}});
    const QString target = path(File::Lines);
    csv::File file(target, encoder);
    file.line({QStringLiteral("marca"), QStringLiteral("nume"), QStringLiteral("data"), QStringLiteral("denumire"),
               QStringLiteral("cantitate"), QStringLiteral("pret"), QStringLiteral("valoare")});
    // Same order as the names given to Columns, so c[Data] is the position of "data".
    enum { Marca, Nume, Data, Denu, Cant, Pret, Valoare };
    Columns c{"marca", "nume", "data", "denu", "cant", "pret", "valoare"};
    Texts t;
    m_db.read(sql::exportLines, {}, [&](const QSqlQuery &q) {
        c.find(q);
        file.line({text(q.value(c[Marca])), text(q.value(c[Nume])), t.date(q.value(c[Data]).toDate()),
                   text(q.value(c[Denu])), t.number(q.value(c[Cant]), "cant"), t.number(q.value(c[Pret]), "pret"),
                   t.number(q.value(c[Valoare]), "valoare")});
        ++result.lines;
    });
    file.commit();
    result.bytes += file.bytes();
    result.files.append(target);
}

void PayrollExport::writeDays(csv::Encoder &encoder, Result &result)
{
    dropQuietly(sql::dropExportDays);
    m_db.exec(sql::createExportDays);
    const QString target = path(File::Days);
    csv::File file(target, encoder);
    file.line({QStringLiteral("marca"), QStringLiteral("nume"), QStringLiteral("data"), QStringLiteral("totalpezi"),
               QStringLiteral("subventia"), QStringLiteral("deplata"), QStringLiteral("subminim")});
    // The site's constants are fetched once and applied to every holder-day.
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
    enum { Data, Totpezi, Ridadr, Nume, Marca };
    Columns c{"data", "totpezi", "ridadr", "nume", "marca"};
    Texts t;
    m_db.read(sql::exportDays, {}, [&](const QSqlQuery &q) {
        c.find(q);
        // The day's amounts are computed here from the day total and the site constants. The same
        // values go into the csv line and into the work table.
        Row r{text(q.value(c[Marca])), text(q.value(c[Nume])), q.value(c[Data]).toDate(),
              payroll::day(numberOf(q.value(c[Totpezi]), "totpezi"), constants), q.value(c[Ridadr]).toInt()};
        file.line({r.marca, r.nume, t.date(r.day), t.number(r.a.total), t.number(r.a.subsidy), t.number(r.a.toPay),
                   t.number(r.a.belowBudget)});
        rows.append(std::move(r));
    });
    result.days = int(rows.size());
    // Batches of at most kBatchRows. For example, 2,500 rows give inserts of 1,000, 1,000 and 500
    // rows.
    for (qsizetype first = 0; first < rows.size(); first += kBatchRows) {
        const qsizetype count = std::min<qsizetype>(kBatchRows, rows.size() - first);
        QVariantList values;
        // Eight values per row, in the order the row placeholders of batchInsert are bound.
        values.reserve(count * 8);
        for (qsizetype i = first; i < first + count; ++i) {
            const Row &r = rows.at(i);
            values << r.marca << r.nume << r.day << r.a.total << r.a.subsidy << r.a.toPay << r.a.belowBudget
                   << r.ridadr;
        }
        m_db.execValues(batchInsert(int(count)), values);
    }
    file.commit();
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
        // Columns are read by position here. The names passed to number() only label an error.
        file.line({text(q.value(0)), text(q.value(1)), t.number(q.value(2), "totpezi"),
                   t.number(q.value(3), "subventia"), t.number(q.value(4), "deplata"), t.number(q.value(5), "subminim")});
        ++result.employees;
    });
    file.commit();
    result.bytes += file.bytes();
    result.files.append(target);
}

void PayrollExport::send(MailSender &sender, const Result &result) const
{
    // Names and salary deductions go to the personnel office the site names, never by default to
    // the report distribution list (which reaches the caterer).
    if (reportmail::recipients(m_settings.exportRecipients).isEmpty())
        throw AppError(noRecipientsNotice());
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
    // The full path of the first written file, or the bare lines file name when none was written.
    const QString first = result.files.isEmpty() ? fileName(File::Lines) : QDir::toNativeSeparators(result.files.first());
    return QStringLiteral("Gata ! (%1 +hr_totalompezi+hr_totalpeom) ").arg(first);
}

QString PayrollExport::busyNotice()
{
    return QStringLiteral("Un alt export csv este in lucru (pe acest calculator sau pe altul). "
                          "Incercati din nou dupa ce se termina.");
}

QString PayrollExport::unencodableNotice(const Result &result) const
{
    if (result.unencodable.isEmpty())
        return QString();
    constexpr int kShown = 10;
    // At most ten texts are shown. For example, 13 shows ten, followed by "... si inca 3".
    QStringList shown = result.unencodable.mid(0, kShown);
    if (result.unencodable.size() > kShown)
        shown.append(QStringLiteral("... si inca %1").arg(result.unencodable.size() - kShown));
    return QStringLiteral("In fisierele csv (codificarea %1) unele litere nu exista si au fost scrise \"?\":\n%2\n"
                          "Cu [export] encoding=utf-8 se pastreaza toate literele.")
        .arg(m_settings.exportEncoding, shown.join(QLatin1Char('\n')));
}
