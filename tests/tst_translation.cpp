/*
 * Checks that Button15 on the reports form copies English names from arten into pozoferta, but
 * only once the prompt is answered with the accepted code; any other answer must leave the offer
 * alone. TranslationRig builds the form on its own database with a scripted clock and seeds both
 * tables. Each test queues the prompt's answer in rig.dialogs before the click. It then reads back
 * the offer through offer() and the dialogs that were shown. The seed covers deleted offer rows,
 * an empty translation, a code listed twice, and codes present on only one side.
 */
#include "reports/Trapoarte.h"
#include "support/FormRig.h"
#include "support/Scripted.h"
#include "support/TestDb.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace {

// The reports form on a test database, boxes and clock scripted.
struct TranslationRig : FormRig<Trapoarte> {
    // As a member of the derived rig, the database is destroyed before the FormRig base and its
    // form, which is why the destructor resets the form first.
    TestDb db{QStringLiteral("translation")};

    TranslationRig() : FormRig(QDateTime(QDate(2026, 12, 2), QTime(10, 0)))
    {
        // This must run before make(), so the form is created on the test database and not on
        // another connection.
        useDatabase(db);
        ctx.operatorName = QStringLiteral("mivdel");
        make().show();
        // offer() orders by row_id, so the expected strings below follow this insertion order. The
        // row marked 'D' must be translated like the others.
        db.exec(QStringLiteral("INSERT INTO pozoferta (data,grupa,codart,denu,denu2,pret,sters) VALUES "
                               "('2026-11-30','F1','S1','Ciorba','old',6,'N'),"
                               "('2026-12-01','F1','S1','Ciorba','old',6,'N'),"
                               "('2026-12-01','F1','S1','Ciorba','old',6,'D'),"   // deleted rows too
                               "('2026-12-01','F2','M1','Snitel','Schnitzel',12,'N'),"
                               "('2026-12-01','D','D1','Papanasi','Doughnuts',7,'N'),"
                               "('2026-12-01','F2','M2','Tocana','Stew',8,'N')"));
        // X9 has no offer row, so the expected offer still has exactly six entries and nothing is
        // added.
        db.exec(QStringLiteral("INSERT INTO arten (codart,denu,denu2) VALUES "
                               "('S1','Ciorba','Tripe soup'),"
                               "('D1','Papanasi',''),"              // empty: empties the offer's name
                               "('M2','Tocana','Stew, first try'),"
                               "('M2','Tocana','Pork stew'),"       // listed twice: the last read wins
                               "('X9','Nu e in oferta','Not offered')"));
        // M1 is not in arten: it keeps its name.
    }
    // The form goes before its database.
    ~TranslationRig() { form.reset(); }

    // Reads through the admin connection, so the result is independent of the form's own
    // connection. Each row becomes codart:denu2 and rows are joined with '|'.
    QString offer() const
    {
        QSqlQuery q(db.admin());
        q.exec(QStringLiteral("SELECT CONCAT(codart,':',denu2) FROM pozoferta ORDER BY row_id"));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        return rows.join(QLatin1Char('|'));
    }
};

// All three S1 rows take the arten name. M1 keeps Schnitzel because it has no arten row. D1
// becomes empty. M2 takes the second of its two arten names.
const QString kTranslated = QStringLiteral(
    "S1:Tripe soup|S1:Tripe soup|S1:Tripe soup|M1:Schnitzel|D1:|M2:Pork stew");
// Exactly the seeded denu2 values, in the same order.
const QString kUntouched = QStringLiteral("S1:old|S1:old|S1:old|M1:Schnitzel|D1:Doughnuts|M2:Stew");

} // namespace

class tst_translation : public QObject {
    Q_OBJECT
private slots:
    void englishNamesIntoTheOffer();
    void wrongCodeChangesNothing_data();
    void wrongCodeChangesNothing();
};

void tst_translation::englishNamesIntoTheOffer()
{
    TranslationRig rig;
    // The second run starts on an already translated offer and must give the same result.
    // Information dialogs accumulate, so after run n exactly n copies are expected.
    for (int run = 1; run <= 2; ++run) {
        rig.dialogs.inputs.enqueue(QStringLiteral("961"));
        rig.form->Button15->click();
        QCOMPARE(rig.dialogs.texts(QStringLiteral("error")), QStringList());
        QCOMPARE(rig.offer(), kTranslated); // and the same again on the second run
        QCOMPARE(rig.dialogs.texts(QStringLiteral("information")), QStringList(run, QStringLiteral("Gata ! ")));
    }
    // Each click prompts exactly once, and the prompt text is compared verbatim.
    QCOMPARE(rig.dialogs.texts(QStringLiteral("input")), QStringList(2, QStringLiteral("glsxrf38s=")));
}

void tst_translation::wrongCodeChangesNothing_data()
{
    QTest::addColumn<std::optional<QString>>("typed");
    QTest::newRow("wrong code") << std::optional<QString>(QStringLiteral("962"));
    QTest::newRow("the other code") << std::optional<QString>(QStringLiteral("935"));
    // The typed text is not trimmed, so a trailing blank counts as a different code.
    QTest::newRow("trailing blank") << std::optional<QString>(QStringLiteral("961 "));
    // An empty optional stands for the prompt being cancelled.
    QTest::newRow("cancelled") << std::optional<QString>();
}

void tst_translation::wrongCodeChangesNothing()
{
    QFETCH(std::optional<QString>, typed);
    TranslationRig rig;
    rig.dialogs.inputs.enqueue(typed);
    rig.form->Button15->click();
    QCOMPARE(rig.offer(), kUntouched);
    // Neither an error nor an information box may follow a refused code.
    QCOMPARE(rig.dialogs.shown.size(), 1); // the prompt, and not a word more
    QCOMPARE(rig.dialogs.shown.first().kind, QStringLiteral("input"));
}

QTEST_MAIN(tst_translation)
#include "tst_translation.moc"
