#pragma once

#include "data/JobLock.h"
#include "data/OrderConnection.h"
#include "engine/PdfExport.h"
#include "engine/ReportData.h"
#include "engine/ReportLayout.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The kitchen's labels of one day, built in the shared work tables of the order database: one
// label per card holder for the F2 and G dishes (zz2eg), one label per order line of the other
// groups (zz2re..zz2re5). Used by the reports form and by the headless command.
namespace labels {

// The group line a per-dish label list is filled with.
enum class Group { F1, F2, G, S, D, Others, AllButF2AndG };

// The group check boxes, top to bottom.
struct Boxes {
    bool f1 = false;
    bool f2 = false;
    bool g = false;
    bool s = false;
    bool d = false;
    bool altele = false;
    bool toate = false;
};

// The group of "Etichete restul": the first of F1, S, D, altele that is checked; without one
// (none, or F2, G or toate checked) every group but F2 and G.
Group restGroup(const Boxes &boxes);
// The group of a pass of "etichete_toate": the first checked of F1, S, D, altele, then F2, G
// when WITH_F2_AND_G; every group but F2 and G when none of them is.
Group passGroup(const Boxes &boxes, bool withF2AndG);
// The group named as on its check box ("F1", "F2", "G", "S", "D", "altele", "toate": every group
// but F2 and G); nothing for another name.
std::optional<Group> groupNamed(const QString &name);

// The work tables: the holders' (zz2eg) and the dishes' (zz2re..zz2re5).
enum class WorkTable { Eg, Re, Re2, Re3, Re4, Re5 };
QString tableName(WorkTable table);

// One pass of "etichete_toate": the box checked for it, its table and group, whether its labels
// also go to the PDF file.
struct Pass {
    int number = 0;
    Group group = Group::F1;
    WorkTable table = WorkTable::Re2;
    bool exported = false;
};
QList<Pass> allPasses();

// The group a pass prints, as its box is captioned ("F1" .. "altele").
QString passName(const Pass &pass);
// What a run of "etichete_toate" printed: the groups of WITH_LABELS that are in PRINTED and
// those that are not.
QString printedText(const QStringList &withLabels, const QStringList &printed);

// The per-dish fill statement of TABLE for GROUP.
QString fillStatement(WorkTable table, Group group);

// Said when another run (HOLDER) holds the work tables.
QString busyText(const LockHolder &holder);
// Said when the run lost its lease or its connection while it built the labels.
QString lostText();

// One run of a label function on DB: the work tables held for this run alone (the lease
// "etichete", renewed while the run lasts) and the connection kept: one that breaks ends the run
// instead of being opened again silently. Released and disconnected when the run ends. Emptying
// or filling a table that fails ends the run with an AppError that says so: a label list is never
// read from what an earlier run left.
class Run {
public:
    // Throws AppError (busyText()) when another run holds the tables, or the database's error.
    // HOLDER names this run to the others (the operator, or the program).
    explicit Run(OrderConnection &db, const QString &holder = QString(), int leaseSeconds = 180);
    ~Run();
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    // Empties zz2eg (holders only).
    void clearHolders();
    // The per-holder labels of DAY (ridadr, nume, marka, denu1..denu4), by name.
    report::Dataset holders(const QDate &day);
    // The per-dish labels of GROUP on DAY, built in TABLE (not zz2eg) (denu, remark), one per order line.
    report::Dataset dishes(WorkTable table, Group group, const QDate &day);

private:
    void confirmHeld();
    // Runs a change of TABLE; its failure ends the run with FAILURE (%1 the table, %2 the error).
    void change(const QString &sql, const QDate &day, const QString &failure, WorkTable table);
    report::Dataset read(const QString &sql, const QStringList &columns);

    OrderConnection &m_db;
    std::unique_ptr<JobLock> m_lock;
};

// The sheets of the label lists.
report::Document holderSheet(const report::Dataset &labels);
report::Document dishSheet(const report::Dataset &labels);

// The PDF file information of the labels DOC of DAY: which labels, for which day.
report::PdfInfo pdfInfo(const report::Document &doc, const QDate &day);

} // namespace labels
