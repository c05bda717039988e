/*
 * Turns the group check boxes into the groups and work tables of a label run, and builds the
 * per-dish fill statements from the shared SQL pieces. A Run opens the order connection, takes the
 * "etichete" lease and keeps the session; each table change checks the lease first and each read
 * checks it afterwards. holders() and dishes() empty a work table, fill it for one day and read it
 * back as a Dataset. holderSheet() and dishSheet() lay that Dataset out on the label templates,
 * and pdfInfo() describes the result.
 */
#include "jobs/labels/KitchenLabels.h"

#include "context/AppError.h"
#include "jobs/labels/LabelTemplates.h"
#include "jobs/ReportSql.h"
#include "engine/ReportRenderer.h"

#include <QSqlQuery>

#include <algorithm>

namespace labels {

Group restGroup(const Boxes &b)
{
    if (b.f1)
        return Group::F1;
    if (b.s)
        return Group::S;
    if (b.d)
        return Group::D;
    if (b.altele)
        return Group::Others;
    return Group::AllButF2AndG;
}

Group passGroup(const Boxes &b, bool withF2AndG)
{
    const Group rest = restGroup(b);
    // F2 and G come into play only when none of F1, S, D or altele is checked. For example, with
    // F2 and S ticked and withF2AndG true, the result is S.
    if (rest != Group::AllButF2AndG || !withF2AndG)
        return rest;
    if (b.f2)
        return Group::F2;
    if (b.g)
        return Group::G;
    return rest;
}

std::optional<Group> groupNamed(const QString &name)
{
    // Matching is exact and case-sensitive, so "f1" or "Toate" yields nothing.
    static const QList<std::pair<QString, Group>> names{
        {QStringLiteral("F1"), Group::F1}, {QStringLiteral("F2"), Group::F2},         {QStringLiteral("G"), Group::G},
        {QStringLiteral("S"), Group::S},   {QStringLiteral("D"), Group::D},           {QStringLiteral("altele"), Group::Others},
        {QStringLiteral("toate"), Group::AllButF2AndG}};
    for (const auto &[n, g] : names) {
        if (n == name)
            return g;
    }
    return std::nullopt;
}

QString tableName(WorkTable table)
{
    switch (table) {
    case WorkTable::Eg:
        return QStringLiteral("zz2eg");
    case WorkTable::Re:
        return QStringLiteral("zz2re");
    case WorkTable::Re2:
        return QStringLiteral("zz2re2");
    case WorkTable::Re3:
        return QStringLiteral("zz2re3");
    case WorkTable::Re4:
        return QStringLiteral("zz2re4");
    case WorkTable::Re5:
        // Re5 falls through to the return after the switch, so every path, including a value
        // outside the enum, returns a name.
        break;
    }
    return QStringLiteral("zz2re5");
}

QList<Pass> allPasses()
{
    // Passes 1 to 3 share zz2re2, so each of them empties and refills it before its labels are
    // read; only D and altele are exported.
    return {{1, Group::F1, WorkTable::Re2, false}, {2, Group::F2, WorkTable::Re2, false},
            {3, Group::G, WorkTable::Re2, false},  {4, Group::S, WorkTable::Re3, false},
            {5, Group::D, WorkTable::Re4, true},   {6, Group::Others, WorkTable::Re5, true}};
}

QString passName(const Pass &pass)
{
    static const char *const names[] = {"F1", "F2", "G", "S", "D", "altele"};
    // The name comes from the pass number, not its group; the clamp maps 0 to "F1" and 7 to
    // "altele".
    return QLatin1String(names[std::clamp(pass.number, 1, 6) - 1]);
}

QString printedText(const QStringList &withLabels, const QStringList &printed)
{
    // An empty PRINTED gives this text even when WITH_LABELS lists groups.
    if (printed.isEmpty())
        return QStringLiteral("Nu s-a tiparit nicio eticheta.");
    QStringList missing;
    for (const QString &group : withLabels) {
        if (!printed.contains(group))
            missing.append(group);
    }
    // Missing groups keep their order in WITH_LABELS; with F1,S,D and printed F1,D the text ends
    // "Nu s-au tiparit: S.".
    QString text = QStringLiteral("S-au tiparit etichetele grupelor: %1.").arg(printed.join(QStringLiteral(", ")));
    if (!missing.isEmpty())
        text += QStringLiteral(" Nu s-au tiparit: %1.").arg(missing.join(QStringLiteral(", ")));
    return text;
}

namespace {

// The members refer to inline constants of sql, so they outlive any TableSql.
struct TableSql {
    const QString &clear;
    const QString &fill;
    const QString &select;
};

TableSql statementsOf(WorkTable table)
{
    switch (table) {
    // Eg has no per-dish statements and gets zz2re's.
    case WorkTable::Eg:
    case WorkTable::Re:
        return {sql::clearDishes, sql::fillDishes, sql::dishLabels};
    case WorkTable::Re2:
        return {sql::clearDishes2, sql::fillDishes2, sql::dishLabels2};
    case WorkTable::Re3:
        return {sql::clearDishes3, sql::fillDishes3, sql::dishLabels3};
    case WorkTable::Re4:
        return {sql::clearDishes4, sql::fillDishes4, sql::dishLabels4};
    case WorkTable::Re5:
        break;
    }
    return {sql::clearDishes5, sql::fillDishes5, sql::dishLabels5};
}

const QString &groupLine(Group group)
{
    switch (group) {
    case Group::F1:
        return sql::groupF1;
    case Group::F2:
        return sql::groupF2;
    case Group::G:
        return sql::groupG;
    case Group::S:
        return sql::groupS;
    case Group::D:
        return sql::groupD;
    case Group::Others:
        return sql::groupOthers;
    case Group::AllButF2AndG:
        break;
    }
    return sql::groupAllButF2G;
}

const QString kClearFailed =
    QStringLiteral("Etichetele nu au fost facute: tabela de lucru %1 nu a putut fi golita.\n%2");
const QString kFillFailed =
    QStringLiteral("Etichetele nu au fost facute: tabela de lucru %1 nu a putut fi completata.\n%2");

} // namespace

QString fillStatement(WorkTable table, Group group)
{
    const QChar blank = QLatin1Char(' ');
    // For Re3 and S this gives zz2re3's insert, the art join, the S line without rolls, then the
    // order by group, name and row.
    return statementsOf(table).fill + blank + sql::fillDishesJoin + blank + groupLine(group) + blank
        + sql::fillDishesOrder;
}

QString busyText(const LockHolder &holder)
{
    return QStringLiteral("Alt terminal tipareste acum etichete (%1). Incercati din nou dupa ce termina.")
        .arg(holder.describe());
}

QString lostText()
{
    return QStringLiteral("Legatura cu baza de date s-a intrerupt in timpul etichetelor: nu s-a tiparit nimic. "
                          "Incercati din nou.");
}

Run::Run(OrderConnection &db, const QString &holder, int leaseSeconds) : m_db(db)
{
    // Any failure, including a busy lease, closes the connection here, because the destructor does
    // not run for an object whose constructor threw.
    try {
        m_db.open();
        m_lock = std::make_unique<JobLock>(m_db.settings(), QStringLiteral("etichete"), holder, leaseSeconds);
        if (!m_lock->taken())
            throw AppError(busyText(m_lock->other()));
        m_db.keepSession(true);
    } catch (...) {
        m_db.close();
        throw;
    }
}

Run::~Run()
{
    // The lease is dropped last, after the session and the connection are released.
    m_db.keepSession(false);
    m_db.close();
    m_lock.reset();
}

void Run::confirmHeld()
{
    m_lock->check(lostText());
}

void Run::change(const QString &sql, const QDate &day, const QString &failure, WorkTable table)
{
    confirmHeld();
    try {
        // Clearing statements have no :dd and are passed an invalid date, so they run unbound.
        if (day.isValid())
            m_db.exec(sql, {{"dd", day}});
        else
            m_db.exec(sql);
    } catch (const AppError &e) {
        // Only AppError is rewrapped with the table name; other exceptions pass unchanged.
        throw AppError(failure.arg(tableName(table), e.text()));
    }
}

report::Dataset Run::read(const QString &sql, const QStringList &columns)
{
    // Values are taken by position, so COLUMNS must follow the select's column order.
    report::Dataset rows(columns);
    const int n = int(columns.size());
    m_db.read(sql, {}, [&](const QSqlQuery &q) {
        QVariantList values;
        values.reserve(n);
        for (int i = 0; i < n; ++i)
            values.append(q.value(i));
        rows.append(values);
    });
    // The lease is checked after reading, so rows read after it was lost are not returned.
    confirmHeld();
    return rows;
}

void Run::clearHolders()
{
    change(sql::clearHolders, QDate(), kClearFailed, WorkTable::Eg);
}

report::Dataset Run::holders(const QDate &day)
{
    // The fill inserts, so zz2eg is emptied first; setHolderDishes can only update the rows
    // fillHolders just made, so the two must run in this order.
    clearHolders();
    change(sql::fillHolders, day, kFillFailed, WorkTable::Eg);
    change(sql::setHolderDishes, day, kFillFailed, WorkTable::Eg);
    return read(sql::holderLabels, {QStringLiteral("ridadr"), QStringLiteral("nume"), QStringLiteral("marka"),
                                    QStringLiteral("denu1"), QStringLiteral("denu2"), QStringLiteral("denu3"),
                                    QStringLiteral("denu4")});
}

report::Dataset Run::dishes(WorkTable table, Group group, const QDate &day)
{
    const TableSql s = statementsOf(table);
    // Emptying before the fill keeps rows left by an earlier run out of the list.
    change(s.clear, QDate(), kClearFailed, table);
    change(fillStatement(table, group), day, kFillFailed, table);
    return read(s.select, {QStringLiteral("denu"), QStringLiteral("remark")});
}

report::Document holderSheet(const report::Dataset &labels)
{
    report::ReportData data;
    data.master = labels;
    // The labels are the master dataset of the holder template; dishSheet does the same with the
    // dish template.
    return report::layOut(templates::frxReport4(), data);
}

report::Document dishSheet(const report::Dataset &labels)
{
    report::ReportData data;
    data.master = labels;
    return report::layOut(templates::frxReport5(), data);
}

report::PdfInfo pdfInfo(const report::Document &doc, const QDate &day)
{
    report::PdfInfo info;
    // The custom entries name the document and give the day as an ISO date (yyyy-MM-dd).
    info.producer = QStringLiteral("prandix " PRANDIX_VERSION);
    info.custom.append({"PrandixLabels", doc.name});
    info.custom.append({"PrandixLabelsDate", day.toString(Qt::ISODate)});
    return info;
}

} // namespace labels
