#include "context/AppError.h"
#include "jobs/labels/KitchenLabels.h"
#include "jobs/labels/LabelTemplates.h"
#include "cli/LabelsCommand.h"
#include "reports/Trapoarte.h"
#include "engine/PdfExport.h"
#include "print/QtReportOutput.h"
#include "engine/ReportRenderer.h"
#include "support/CommandRig.h"
#include "support/FaultProxy.h"
#include "support/FormRig.h"
#include "support/PdfTools.h"
#include "support/ReportRecorders.h"
#include "support/Scripted.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QFile>
#include <QProcess>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

namespace {

const QDate kDay(2026, 12, 2); // a Wednesday
const QDate kQuietDay(2026, 12, 3);
const QDateTime kTuesday(QDate(2026, 12, 1), QTime(11, 0));

// A day of orders with the cases of the labels:
// - Albu Ana (marka 101) has five F2/G dishes, the G one entered first: her label shows the four F2;
// - Barbu Ion (no marka, marca 202) has one F2 dish and soup in quantity 3 (one label);
// - Coman Dan orders only a code missing from art (no label anywhere) and has a deleted F2 line;
// - Dinu Eva (marka 104, marca 999) has a CHIFL* roll of group G (on her holder label, on no dish
//   label), an F1 soup, a D dessert and a T drink (group "altele");
// - holder 77 is not in cards: an F2 dish gives a label without a name.
// kQuietDay has only an F1 and an S line: the passes of F2, G, D and altele find nothing.
void insertLabelsDay(const TestDb &db)
{
    db.exec(QStringLiteral("INSERT INTO art (codart,grupa,denu) VALUES ('F1A','F1','Ciorba de legume'),"
                           "('F2A','F2','Snitel de pui'),('F2B','F2','Piure'),('F2C','F2','Orez cu legume'),"
                           "('F2D','F2','Cartofi natur'),('GA','G','Salata verde'),('CHI','G','CHIFLA alba'),"
                           "('SA','S','Supa crema'),('DA','D','Papanasi'),('TA','T','Apa plata')"));
    db.exec(QStringLiteral("INSERT INTO cards (row_id,nume,marka,marca) VALUES (1,'Albu Ana','101',''),"
                           "(2,'Barbu Ion','','202'),(3,'Coman Dan','103',''),(4,'Dinu Eva','104','999')"));
    db.exec(QStringLiteral(
        "INSERT INTO pozorder (data,ridadr,codart,denu,cant,sters) VALUES "
        "('2026-12-02',1,'GA','Salata verde',1,'N'),('2026-12-02',1,'F2A','Snitel de pui',1,'N'),"
        "('2026-12-02',1,'F2B','Piure',1,'N'),('2026-12-02',1,'F2C','Orez cu legume',1,'N'),"
        "('2026-12-02',1,'F2D','Cartofi natur',1,'N'),"
        "('2026-12-02',2,'F2A','Snitel de pui',1,'N'),('2026-12-02',2,'SA','Supa crema',3,'N'),"
        "('2026-12-02',3,'XX9','Fara cod',1,'N'),('2026-12-02',3,'F2B','Piure',1,'D'),"
        "('2026-12-02',4,'CHI','CHIFLA alba',1,'N'),('2026-12-02',4,'F1A','Ciorba de legume',1,'N'),"
        "('2026-12-02',4,'DA','Papanasi',1,'N'),('2026-12-02',4,'TA','Apa plata',1,'N'),"
        "('2026-12-02',77,'F2C','Orez cu legume',1,'N'),"
        "('2026-12-01',1,'F2A','Snitel de ieri',1,'N'),"
        "('2026-12-03',1,'F1A','Ciorba de legume',1,'N'),('2026-12-03',2,'SA','Supa crema',1,'N')"));
}

const QDate kPackDay(2026, 12, 10);

// What the kitchen packs on kPackDay: Evans John (English) ordered 2 schnitzels "fara ceapa" under
// their English name (the offer row names them in Romanian), 2 soups "fara smantana" and a roll
// named in English; Barbu Ion half a lentil soup (no offer row: the article names it) and a soup of
// quantity 1.
void insertPackDay(const TestDb &db)
{
    db.exec(QStringLiteral("INSERT INTO art (codart,grupa,denu) VALUES ('PF1','F1','Ciorba de perisoare'),"
                           "('PF2','F2','Snitel'),('PS','S','Supa crema de linte'),('PCH','F1','CHIFLA')"));
    db.exec(QStringLiteral("INSERT INTO pozoferta (data,grupa,codart,denu,denu2) VALUES "
                           "('2026-12-10','F2','PF2','Snitel de pui','Chicken schnitzel'),"
                           "('2026-12-10','F1','PF1','Ciorba de perisoare','Meatball soup')"));
    db.exec(QStringLiteral("INSERT INTO cards (row_id,nume,marka,limba) VALUES (5,'Evans John','105','EN')"));
    db.exec(QStringLiteral(
        "INSERT INTO pozorder (data,ridadr,codart,denu,cant,remark,sters) VALUES "
        "('2026-12-10',5,'PF2','Chicken schnitzel',2,'fara ceapa','N'),"
        "('2026-12-10',5,'PF1','Meatball soup',2,'fara smantana','N'),"
        "('2026-12-10',5,'PCH','Bread roll',1,'','N'),"
        "('2026-12-10',2,'PS','Lentil soup',0.5,'','N'),"
        "('2026-12-10',2,'PF1','Ciorba de perisoare',1,'','N')"));
}

// The words of a PDF file as lines: words of one page whose tops lie within 1 pt, left to right,
// each with its top in mm from the top of its label.
struct PdfLine {
    QString text;
    qreal left = 0;      // mm from the label's left edge
    qreal top = 0;       // mm from the label's top edge
    qreal right = 0;
};
QList<PdfLine> labelLines(const QString &path)
{
    const qreal pt = 72 / 25.4;
    QList<PdfLine> lines;
    QList<pdftools::Word> all = pdftools::words(path);
    std::sort(all.begin(), all.end(), [](const pdftools::Word &a, const pdftools::Word &b) {
        if (a.page != b.page)
            return a.page < b.page;
        if (std::abs(a.box.top() - b.box.top()) > 1)
            return a.box.top() < b.box.top();
        return a.box.left() < b.box.left();
    });
    for (int i = 0; i < all.size(); ++i) {
        const pdftools::Word &w = all[i];
        const qreal x = w.box.left() / pt - 1;
        const qreal y = w.box.top() / pt - 2;
        if (i > 0 && all[i - 1].page == w.page && std::abs(all[i - 1].box.top() - w.box.top()) <= 1
            && x - lines.last().right < 3) {
            lines.last().text += QLatin1Char(' ') + w.text;
            lines.last().right = w.box.right() / pt - 1;
            continue;
        }
        const qreal labelLeft = std::floor(x / 52.5) * 52.5;
        const qreal labelTop = std::floor(y / 21) * 21;
        lines.append({w.text, x - labelLeft, y - labelTop, w.box.right() / pt - 1});
    }
    return lines;
}

// The reports form on a test database; boxes, clock and report output scripted.
struct LabelsRig : FormRig<Trapoarte> {
    // PORT: the order database's, or a proxy's in front of it.
    explicit LabelsRig(const TestDb &db, int port = 0) : FormRig(kTuesday)
    {
        useDatabase(db, [port](Settings &s) {
            if (port)
                s.orderDb.port = port;
        });
        ctx.operatorName = QStringLiteral("mivdel");
        make().show();
        form->dt1->setDate(kDay);
    }
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    QCheckBox *box(const QString &caption) const
    {
        for (QCheckBox *b : form->GroupBox2->findChildren<QCheckBox *>()) {
            if (b->text() == caption)
                return b;
        }
        return nullptr;
    }
    QStringList checked() const
    {
        QStringList list;
        for (QCheckBox *b : form->GroupBox2->findChildren<QCheckBox *>()) {
            if (b->isChecked())
                list.append(b->text());
        }
        return list;
    }
};

// A column of a work table, in the order it was filled.
QStringList column(const TestDb &db, const QString &sql)
{
    QStringList list;
    QSqlQuery q(db.admin());
    if (!q.exec(sql))
        qWarning("%s", qPrintable(sql));
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields.append(q.value(i).toString());
        list.append(fields.join(QLatin1Char('|')));
    }
    return list;
}

QStringList holderRows(const TestDb &db)
{
    return column(db, QStringLiteral("SELECT ridadr,nume,marka,denu1,denu2,denu3,denu4 FROM zz2eg ORDER BY nume"));
}

// The texts of a laid-out document, page by page, in the order they were placed.
QStringList texts(const report::Document &doc)
{
    QStringList list;
    for (const report::Page &p : doc.pages) {
        for (const report::PlacedText &t : p.texts)
            list.append(t.text);
    }
    return list;
}

report::Dataset dataset(const QStringList &columns, const QList<QStringList> &rows)
{
    report::Dataset d(columns);
    for (const QStringList &r : rows) {
        QVariantList values;
        for (const QString &v : r)
            values.append(v);
        d.append(values);
    }
    return d;
}

// A stand-in for the print service: one printer, whose jobs become PDF files through QPrinter.
class PdfPrinter : public LabelPrinter {
public:
    explicit PdfPrinter(const QString &folder) : m_folder(folder) {}
    QStringList jobs;
    QStringList printers() const override { return {QStringLiteral("kitchen")}; }
    void print(const report::Document &doc, const QString &printer) override
    {
        QPrinter device(QPrinter::HighResolution);
        device.setOutputFormat(QPrinter::PdfFormat);
        const QString path = QDir(m_folder).filePath(QStringLiteral("job%1.pdf").arg(jobs.size() + 1));
        device.setOutputFileName(path);
        report::printOn(device, doc);
        jobs.append(printer + QLatin1Char(':') + path);
    }

private:
    QString m_folder;
};

// The labels command in this process on a Tuesday, PRINTER standing in for the print service.
CommandRun command(const QStringList &arguments, LabelPrinter *printer = nullptr)
{
    return CommandRig::call([&](QTextStream &out, QTextStream &err) {
        FixedClock clock(kTuesday);
        return runLabelsCommand(QStringList{QStringLiteral("prandix-lists")} + arguments, out, err, clock, printer);
    });
}

} // namespace

class tst_labels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void groupOfTheBoxes_data();
    void groupOfTheBoxes();
    void checkBoxFamily_data();
    void checkBoxFamily();
    void perHolderLabels();
    void perDishLabels_data();
    void perDishLabels();
    void labelsSayQuantityAndRemark();
    void allPassesToThePrinter();
    void emptyGroupsBetweenPasses();
    void anotherRunHoldsTheTables_data();
    void anotherRunHoldsTheTables();
    void connectionLostWhileBuilding();
    void killedHolderIsTakenOver();
    void failedClearOrFillPrintsNothing_data();
    void failedClearOrFillPrintsNothing();
    void printerMissingOrFailing();
    void labelsSitInTheirCells_data();
    void labelsSitInTheirCells();
    void pauseKeepsRepainting();
    void commandWritesLabels_data();
    void commandWritesLabels();
    void commandPrintsOnTheNamedPrinter();
    void commandRefuses_data();
    void commandRefuses();
    void listsCommandTakesTheLabelsOption();

private:
    std::unique_ptr<TestDb> m_db;
};

void tst_labels::initTestCase()
{
    m_db = std::make_unique<TestDb>(QStringLiteral("labels"));
    insertLabelsDay(*m_db);
    insertPackDay(*m_db);
}

void tst_labels::groupOfTheBoxes_data()
{
    QTest::addColumn<QString>("boxes"); // the checked boxes
    QTest::addColumn<int>("rest");      // group of "Etichete restul"
    QTest::addColumn<int>("pass");      // group of a pass with F2 and G (passes 1 to 3)
    using G = labels::Group;
    QTest::newRow("none") << "" << int(G::AllButF2AndG) << int(G::AllButF2AndG);
    QTest::newRow("F1") << "F1" << int(G::F1) << int(G::F1);
    QTest::newRow("F2") << "F2" << int(G::AllButF2AndG) << int(G::F2);
    QTest::newRow("G") << "G" << int(G::AllButF2AndG) << int(G::G);
    QTest::newRow("S") << "S" << int(G::S) << int(G::S);
    QTest::newRow("D") << "D" << int(G::D) << int(G::D);
    QTest::newRow("altele") << "altele" << int(G::Others) << int(G::Others);
    QTest::newRow("toate") << "toate" << int(G::AllButF2AndG) << int(G::AllButF2AndG);
    // Never left so by the boxes, but the order decides: first match wins.
    QTest::newRow("S and F1") << "S F1" << int(G::F1) << int(G::F1);
    QTest::newRow("altele and D") << "altele D" << int(G::D) << int(G::D);
    QTest::newRow("G and altele") << "G altele" << int(G::Others) << int(G::Others);
    QTest::newRow("G and F2") << "G F2" << int(G::AllButF2AndG) << int(G::F2);
}

void tst_labels::groupOfTheBoxes()
{
    QFETCH(QString, boxes);
    QFETCH(int, rest);
    QFETCH(int, pass);
    const QStringList on = boxes.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    labels::Boxes b;
    b.f1 = on.contains(QLatin1String("F1"));
    b.f2 = on.contains(QLatin1String("F2"));
    b.g = on.contains(QLatin1String("G"));
    b.s = on.contains(QLatin1String("S"));
    b.d = on.contains(QLatin1String("D"));
    b.altele = on.contains(QLatin1String("altele"));
    b.toate = on.contains(QLatin1String("toate"));
    QCOMPARE(int(labels::restGroup(b)), rest);
    QCOMPARE(int(labels::passGroup(b, true)), pass);
    // Passes 4 to 6 never look at F2 and G.
    QCOMPARE(int(labels::passGroup(b, false)), rest);
}

void tst_labels::checkBoxFamily_data()
{
    QTest::addColumn<QString>("before"); // the box checked before, empty for none
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("F2 over F1") << "F1" << "F2" << QStringList{"F2"};
    QTest::newRow("G over F2") << "F2" << "G" << QStringList{"G"};
    QTest::newRow("S over G") << "G" << "S" << QStringList{"S"};
    QTest::newRow("D over S") << "S" << "D" << QStringList{"D"};
    QTest::newRow("altele over D") << "D" << "altele" << QStringList{"altele"};
    QTest::newRow("toate over altele") << "altele" << "toate" << QStringList{"toate"};
    QTest::newRow("F1 over toate") << "toate" << "F1" << QStringList{"F1"};
    QTest::newRow("F1 on none") << "" << "F1" << QStringList{"F1"};
    QTest::newRow("the checked box unchecked: none") << "S" << "S" << QStringList{};
}

void tst_labels::checkBoxFamily()
{
    QFETCH(QString, before);
    QFETCH(QString, clicked);
    QFETCH(QStringList, after);
    LabelsRig rig(*m_db);
    QCOMPARE(rig.checked(), QStringList{QStringLiteral("F1")}); // as the form is made
    rig.box(QStringLiteral("F1"))->setChecked(false);
    if (!before.isEmpty())
        rig.box(before)->setChecked(true);
    // On the box itself: a short caption leaves the middle of the widget outside the click area.
    QTest::mouseClick(rig.box(clicked), Qt::LeftButton, {}, QPoint(8, rig.box(clicked)->height() / 2));
    QCOMPARE(rig.checked(), after);
    // A box the program checks unchecks the others the same way.
    rig.box(before.isEmpty() ? QStringLiteral("toate") : before)->setChecked(true);
    QCOMPARE(rig.checked().size(), 1);
    QVERIFY(rig.dialogs.shown.isEmpty());
}

void tst_labels::perHolderLabels()
{
    LabelsRig rig(*m_db);
    rig.click(rig.form->Button7);
    QCOMPARE(rig.dialogs.shown.size(), 0);
    QCOMPARE(rig.output.kinds(), (QStringList{QStringLiteral("preview:frxReport4"), QStringLiteral("pdf:frxReport4")}));
    // F2 before G; the fifth dish is left out; the number is marka where set, else marca; a CHIFL*
    // roll counts here; the holder of a code missing from art is on no label.
    QCOMPARE(holderRows(*m_db), (QStringList{
                                    QStringLiteral("77|||Orez cu legume|||"),
                                    QStringLiteral("1|Albu Ana|101|Snitel de pui|Piure|Orez cu legume|Cartofi natur"),
                                    QStringLiteral("2|Barbu Ion|202|Snitel de pui|||"),
                                    QStringLiteral("4|Dinu Eva|104|CHIFLA alba|||"),
                                }));
    const QString pdf = rig.file(QStringLiteral("cinece.pdf"));
    QCOMPARE(pdftools::info(pdf, QStringLiteral("Page size")).left(17), QStringLiteral("595 x 842 pts (A4"));
    const QString text = pdftools::text(pdf);
    for (const char *s : {"101", "Albu Ana", "Cartofi natur", "202", "Barbu Ion", "104", "Dinu Eva", "CHIFLA alba"})
        QVERIFY2(text.contains(QLatin1String(s)), s);
    QVERIFY(!text.contains(QLatin1String("Salata verde")));
    QVERIFY(!text.contains(QLatin1String("Coman")));
    QVERIFY(!rig.form->Myc().isOpen());
    // The labels' file is not the who/what list of the day: a mail of the lists leaves it out.
    QCOMPARE(report::pdfInfoValue(pdf, "PrandixList"), std::nullopt);
}

void tst_labels::perDishLabels_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("labels");
    // One label per order line (the soup of quantity 3 too, one label that says so), by group and
    // name; no CHIFL*, nothing for the code missing from art.
    const QStringList allButF2G{"Papanasi", "Ciorba de legume", "3 x Supa crema", "Apa plata"};
    QTest::newRow("F1") << "F1" << QStringList{"Ciorba de legume"};
    QTest::newRow("S") << "S" << QStringList{"3 x Supa crema"};
    QTest::newRow("D") << "D" << QStringList{"Papanasi"};
    QTest::newRow("altele") << "altele" << QStringList{"Apa plata"};
    QTest::newRow("toate") << "toate" << allButF2G;
    QTest::newRow("F2: all but F2 and G") << "F2" << allButF2G;
    QTest::newRow("G: all but F2 and G") << "G" << allButF2G;
    QTest::newRow("no box") << "" << allButF2G;
}

void tst_labels::perDishLabels()
{
    QFETCH(QString, box);
    QFETCH(QStringList, labels);
    LabelsRig rig(*m_db);
    if (box.isEmpty())
        rig.box(QStringLiteral("F1"))->setChecked(false);
    else
        rig.box(box)->setChecked(true);
    rig.click(rig.form->Button8);
    QCOMPARE(rig.dialogs.shown.size(), 0);
    QCOMPARE(column(*m_db, QStringLiteral("SELECT denu FROM zz2re ORDER BY row_id")), labels);
    QCOMPARE(rig.output.kinds(), (QStringList{QStringLiteral("preview:frxReport5"), QStringLiteral("pdf:frxReport5")}));
    const QString text = pdftools::text(rig.file(QStringLiteral("cinece.pdf")));
    for (const QString &l : labels)
        QVERIFY2(text.contains(l), qPrintable(text));
}

void tst_labels::labelsSayQuantityAndRemark()
{
    LabelsRig rig(*m_db);
    rig.form->dt1->setDate(kPackDay);
    const auto linesOf = [&](QPushButton *button) {
        QFile::remove(rig.file(QStringLiteral("cinece.pdf")));
        rig.click(button);
        QList<std::pair<QString, int>> list; // text, top in mm, rounded
        for (const PdfLine &l : labelLines(rig.file(QStringLiteral("cinece.pdf"))))
            list.append({l.text, qRound(l.top)});
        return list;
    };
    using Lines = QList<std::pair<QString, int>>;

    // The holder's label: the dish under its Romanian offer name, its quantity and remark on the
    // dish's own line (8 mm from the label's top).
    const Lines holder = linesOf(rig.form->Button7);
    QVERIFY2(holder.contains(std::pair(QStringLiteral("2 x Snitel de pui (fara ceapa)"), 8)),
             qPrintable(pdftools::text(rig.file(QStringLiteral("cinece.pdf")))));
    QVERIFY(!pdftools::text(rig.file(QStringLiteral("cinece.pdf"))).contains(QLatin1String("Chicken")));

    // One label per order line: quantity before the Romanian name, a half as 0.5, none for one; the
    // remark on its own line below the dish; no label for a roll ordered in English.
    rig.box(QStringLiteral("F1"))->setChecked(true);
    const Lines f1 = linesOf(rig.form->Button8);
    QCOMPARE(column(*m_db, QStringLiteral("SELECT denu,remark FROM zz2re ORDER BY row_id")),
             (QStringList{"2 x Ciorba de perisoare|fara smantana", "Ciorba de perisoare|"}));
    QCOMPARE(f1, (Lines{{QStringLiteral("2 x Ciorba de perisoare"), 3}, {QStringLiteral("fara smantana"), 15},
                        {QStringLiteral("Ciorba de perisoare"), 3}}));
    rig.box(QStringLiteral("S"))->setChecked(true);
    QCOMPARE(linesOf(rig.form->Button8), (Lines{{QStringLiteral("0.5 x Supa crema de linte"), 3}}));

    // A long remark is cut at the label's edge; a long dish keeps to its three lines above it.
    QList<QStringList> rows{{QStringLiteral("Friptura de porc la tava cu cartofi natur si salata de varza"),
                             QStringLiteral("fara ceapa, fara usturoi, fara smantana, sos separat, paine neagra")}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.pdf"));
    report::writePdf(labels::dishSheet(dataset({"denu", "remark"}, rows)), path, report::PdfInfo());
    const QList<PdfLine> cut = labelLines(path);
    QVERIFY(cut.size() >= 3); // the dish wrapped, then the remark
    for (int i = 0; i + 1 < cut.size(); ++i)
        QVERIFY2(cut[i].top > 2.5 && cut[i].top < 14, qPrintable(QStringLiteral("%1 at %2").arg(cut[i].text).arg(cut[i].top)));
    const PdfLine &remark = cut.last();
    QVERIFY(remark.text.startsWith(QLatin1String("fara ceapa")));
    QVERIFY(!remark.text.contains(QLatin1String("neagra")));
    QVERIFY2(remark.top > 14.5 && remark.right <= 52.5, qPrintable(QStringLiteral("%1 %2").arg(remark.top).arg(remark.right)));
}

void tst_labels::allPassesToThePrinter()
{
    LabelsRig rig(*m_db);
    m_db->exec(QStringLiteral("INSERT INTO zz2eg (ridadr,nume) VALUES (5,'Ieri')"));
    rig.dialogs.answers.enqueue(Answer::Cancel); // either answer goes on
    rig.click(rig.form->Button11);

    QCOMPARE(rig.dialogs.texts(QStringLiteral("information")),
             (QStringList{QStringLiteral("Introduceti etichete in imprimanta !!!"), QStringLiteral("GATA !!!")}));
    QCOMPARE(rig.dialogs.shown.size(), 2);
    QCOMPARE(rig.output.kinds(), (QStringList{"print:frxReport5", "print:frxReport5", "print:frxReport5",
                                              "print:frxReport5", "print:frxReport5", "pdf:frxReport5",
                                              "print:frxReport5", "pdf:frxReport5"}));
    QList<QStringList> printed;
    for (const report::Document &d : rig.output.printed)
        printed.append(texts(d));
    QCOMPARE(printed, (QList<QStringList>{{"Ciorba de legume"},
                                          {"Cartofi natur", "Orez cu legume", "Orez cu legume", "Piure",
                                           "Snitel de pui", "Snitel de pui"},
                                          {"Salata verde"},
                                          {"3 x Supa crema"},
                                          {"Papanasi"},
                                          {"Apa plata"}}));
    QCOMPARE(rig.clock.waits, (QList<int>{1000, 1000, 1000, 1000, 1000}));
    QCOMPARE(rig.checked(), QStringList{QStringLiteral("altele")});
    // The file holds the last pass; the tables hold this run's labels, the holders' table none.
    QVERIFY(pdftools::text(rig.file(QStringLiteral("cinece.pdf"))).contains(QLatin1String("Apa plata")));
    QCOMPARE(holderRows(*m_db), QStringList());
    QCOMPARE(column(*m_db, QStringLiteral("SELECT denu FROM zz2re2")), QStringList{"Salata verde"});
    QCOMPARE(column(*m_db, QStringLiteral("SELECT denu FROM zz2re3")), QStringList{"3 x Supa crema"});
    QCOMPARE(column(*m_db, QStringLiteral("SELECT denu FROM zz2re4")), QStringList{"Papanasi"});
    QCOMPARE(column(*m_db, QStringLiteral("SELECT denu FROM zz2re5")), QStringList{"Apa plata"});
    QVERIFY(!rig.form->Myc().isOpen());
    QCOMPARE(m_db->value(QStringLiteral("SELECT COUNT(*) FROM joblock")).toInt(), 0);
}

void tst_labels::emptyGroupsBetweenPasses()
{
    LabelsRig rig(*m_db);
    rig.form->dt1->setDate(kQuietDay);
    QFile::remove(rig.file(QStringLiteral("cinece.pdf")));
    rig.form->Button11Click();
    // F1 and S print; the empty groups print nothing, and every pause is still kept.
    QCOMPARE(rig.output.kinds(), (QStringList{"print:frxReport5", "print:frxReport5"}));
    QCOMPARE(texts(rig.output.printed.at(1)), QStringList{"Supa crema"});
    QCOMPARE(rig.clock.waits.size(), 5);
    QVERIFY(!QFile::exists(rig.file(QStringLiteral("cinece.pdf"))));
    QCOMPARE(rig.dialogs.texts(QStringLiteral("information")).last(), QStringLiteral("GATA !!!"));
}

void tst_labels::anotherRunHoldsTheTables_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("statement"); // one the form's run sends while it holds the tables
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("rows"); // the table afterwards: the form's labels alone
    QTest::newRow("Etichete F2+G") << "Button7" << QByteArray("INSERT INTO zz2eg") << "zz2eg"
                                   << QStringList{"", "Albu Ana", "Barbu Ion", "Dinu Eva"};
    QTest::newRow("Etichete restul") << "Button8" << QByteArray("INSERT INTO zz2re (denu") << "zz2re"
                                     << QStringList{"Ciorba de legume"}; // F1, checked when the form is made
    QTest::newRow("etichete_toate") << "Button11" << QByteArray("INSERT INTO zz2re4") << "zz2re4"
                                    << QStringList{"Papanasi"};
}

// The form and the headless command compete for the work tables: the command, started while the
// form's run fills them, is refused with the name of the operator holding them, and the tables
// end with the form's labels alone.
void tst_labels::anotherRunHoldsTheTables()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, statement);
    QFETCH(QString, table);
    QFETCH(QStringList, rows);
    FaultProxy proxy(m_db->settings().port);
    LabelsRig rig(*m_db, proxy.port());
    CommandRig cmd(QStringLiteral(PRANDIX_LISTS_EXE), *m_db);
    const QString ini = cmd.ini();
    const QStringList commandArgs{"--labels", "all", "--config", ini, "--date", "02.12.2026"};
    CommandRun other;
    proxy.armOn(FaultProxy::Fault::Hook, statement, [&] { other = command(commandArgs); });
    rig.click(rig.form->findChild<QPushButton *>(button));

    QVERIFY(proxy.fired());
    QCOMPARE(other.code, 1);
    const QString busy = QStringLiteral("error: Alt terminal tipareste acum etichete (mivdel pe %1, din ")
                             .arg(QSysInfo::machineHostName());
    QVERIFY2(other.err.startsWith(busy) && other.err.endsWith(QStringLiteral(
                 "). Incercati din nou dupa ce termina.\n")),
             qPrintable(other.err));
    QVERIFY(!QDir(cmd.filePath(QStringLiteral("work"))).exists());
    QCOMPARE(rig.dialogs.texts(QStringLiteral("error")), QStringList());
    QVERIFY(!rig.output.shown.isEmpty());
    const QString column1 = table == QLatin1String("zz2eg") ? QStringLiteral("nume") : QStringLiteral("denu");
    QCOMPARE(column(*m_db, QStringLiteral("SELECT %1 FROM %2 ORDER BY row_id").arg(column1, table)), rows);
    QVERIFY(!rig.form->Myc().isOpen());

    // Once the form is done, the command runs; no lease is left behind.
    const CommandRun after = command(commandArgs);
    QVERIFY2(after.code == 0, qPrintable(after.err));
    QCOMPARE(m_db->value(QStringLiteral("SELECT COUNT(*) FROM joblock")).toInt(), 0);
}

// A connection that breaks while the labels are built ends the run: never opened again behind
// its back (another run could have the tables by then), nothing printed, the lease given back.
void tst_labels::connectionLostWhileBuilding()
{
    FaultProxy proxy(m_db->settings().port);
    LabelsRig rig(*m_db, proxy.port());
    int connections = 0;
    proxy.armOn(FaultProxy::Fault::CutAfter, QByteArray("SELECT denu,remark FROM zz2re4"), [&] { connections = proxy.accepted(); });
    rig.click(rig.form->Button11);

    QVERIFY(proxy.fired());
    const QStringList errors = rig.dialogs.texts(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QStringLiteral("Legatura cu baza de date s-a intrerupt in timpul lucrarii"))
                 && errors.first().endsWith(QStringLiteral("\nNu s-a tiparit nicio eticheta.")),
             qPrintable(errors.first()));
    QCOMPARE(proxy.accepted(), connections);
    QVERIFY(rig.output.shown.isEmpty());
    QCOMPARE(rig.dialogs.texts(QStringLiteral("information")), QStringList());
    QVERIFY(!rig.form->Myc().isOpen());
    QCOMPARE(m_db->value(QStringLiteral("SELECT COUNT(*) FROM joblock")).toInt(), 0);
}

// The command hangs in the middle of its labels (its statement never answered) and is killed:
// while it lives it keeps the tables, even past the lease time; once killed, the form takes
// them over after the lease time instead of waiting for the server to drop its connection.
void tst_labels::killedHolderIsTakenOver()
{
    FaultProxy proxy(m_db->settings().port);
    proxy.setStallMs(120000);
    CommandRig cmd(QStringLiteral(PRANDIX_LISTS_EXE), *m_db);
    const QString ini = cmd.ini();
    cmd.set(QStringLiteral("orderdb/port"), proxy.port());
    cmd.set(QStringLiteral("jobs/lease"), 2);
    proxy.armOn(FaultProxy::Fault::Stall, QByteArray("INSERT INTO zz2re3"));
    QProcess holder;
    cmd.start(holder, {"--config", ini, "--labels", "all", "--date", "02.12.2026"});
    QVERIFY(holder.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(proxy.fired(), 60000);

    LabelsRig rig(*m_db);
    rig.settings.jobLeaseSeconds = 2;
    QTest::qWait(3000);
    rig.click(rig.form->Button8);
    const QStringList refused = rig.dialogs.texts(QStringLiteral("error"));
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.first().startsWith(QStringLiteral("Alt terminal tipareste acum etichete (prandix-lists pe ")),
             qPrintable(refused.first()));

    holder.kill();
    QVERIFY(holder.waitForFinished());
    QElapsedTimer waited;
    waited.start();
    while (rig.output.shown.isEmpty() && waited.elapsed() < 30000) {
        QTest::qWait(200);
        rig.dialogs.shown.clear();
        rig.click(rig.form->Button8);
    }
    QVERIFY2(!rig.output.shown.isEmpty(), qPrintable(rig.dialogs.texts(QStringLiteral("error")).join(QLatin1Char('\n'))));
    QCOMPARE(rig.dialogs.texts(QStringLiteral("error")), QStringList());
    QCOMPARE(column(*m_db, QStringLiteral("SELECT denu FROM zz2re ORDER BY row_id")), QStringList{"Ciorba de legume"});
}

void tst_labels::failedClearOrFillPrintsNothing_data()
{
    QTest::addColumn<QString>("breakSql");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("prints");
    QTest::newRow("holders: fill") << "ALTER TABLE zz2eg MODIFY nume VARCHAR(3)" << "Button7"
                                   << "Etichetele nu au fost facute: tabela de lucru zz2eg nu a putut fi completata."
                                   << 0;
    QTest::newRow("holders: dishes") << "ALTER TABLE zz2eg MODIFY denu1 VARCHAR(3)" << "Button7"
                                     << "Etichetele nu au fost facute: tabela de lucru zz2eg nu a putut fi completata."
                                     << 0;
    QTest::newRow("restul: clear") << "DROP TABLE zz2re" << "Button8"
                                   << "Etichetele nu au fost facute: tabela de lucru zz2re nu a putut fi golita." << 0;
    QTest::newRow("restul: fill") << "ALTER TABLE zz2re MODIFY denu VARCHAR(3)" << "Button8"
                                  << "Etichetele nu au fost facute: tabela de lucru zz2re nu a putut fi completata."
                                  << 0;
    // Every sheet is built before the first prints: the D pass fails and nothing prints.
    QTest::newRow("toate: pass 5") << "ALTER TABLE zz2re4 MODIFY denu VARCHAR(3)" << "Button11"
                                   << "Etichetele nu au fost facute: tabela de lucru zz2re4 nu a putut fi completata."
                                   << 0;
}

void tst_labels::failedClearOrFillPrintsNothing()
{
    QFETCH(QString, breakSql);
    QFETCH(QString, button);
    QFETCH(QString, error);
    QFETCH(int, prints);
    TestDb db(QStringLiteral("labels_broken"));
    insertLabelsDay(db);
    // Yesterday's labels are still in the tables.
    db.exec(QStringLiteral("INSERT INTO zz2eg (ridadr,nume,marka,denu1) VALUES (1,'Ana','1','Ier')"));
    db.exec(QStringLiteral("INSERT INTO zz2re (denu) VALUES ('Ier')"));
    db.exec(QStringLiteral("INSERT INTO zz2re4 (denu) VALUES ('Ier')"));
    db.exec(breakSql);
    LabelsRig rig(db);
    rig.click(rig.form->findChild<QPushButton *>(button));

    const QStringList errors = rig.dialogs.texts(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(error + QLatin1Char('\n')), qPrintable(errors.first()));
    QCOMPARE(rig.output.printed.size(), prints);
    QVERIFY(!rig.output.kinds().contains(QStringLiteral("preview:frxReport4")));
    QVERIFY(!rig.output.kinds().contains(QStringLiteral("preview:frxReport5")));
    QVERIFY(!QFile::exists(rig.file(QStringLiteral("cinece.pdf"))));
    QVERIFY(!rig.dialogs.texts(QStringLiteral("information")).contains(QStringLiteral("GATA !!!")));
    QVERIFY(!rig.form->Myc().isOpen());
}

void tst_labels::printerMissingOrFailing()
{
    {
        LabelsRig rig(*m_db);
        rig.output.printerInstalled = false;
        rig.click(rig.form->Button11);
        QCOMPARE(rig.dialogs.texts(QStringLiteral("error")),
                 QStringList{QStringLiteral("Nu este instalata nicio imprimanta: etichetele nu pot fi tiparite.")});
        QCOMPARE(rig.dialogs.shown.size(), 1);
        QVERIFY(rig.output.shown.isEmpty());
    }
    // The message says which groups were printed before the printer failed, and which were not.
    const QList<std::pair<int, QString>> failures{
        {0, QStringLiteral("Nu s-a tiparit nicio eticheta.")},
        {2, QStringLiteral("S-au tiparit etichetele grupelor: F1, F2. Nu s-au tiparit: G, S, D, altele.")}};
    for (const auto &[before, said] : failures) {
        LabelsRig rig(*m_db);
        rig.output.failPrintWith = QStringLiteral("Imprimanta bucatarie nu a primit lucrarea.");
        rig.output.printsBeforeFailure = before;
        rig.click(rig.form->Button11);
        QCOMPARE(rig.dialogs.texts(QStringLiteral("error")), QStringList{rig.output.failPrintWith + QLatin1Char('\n') + said});
        QCOMPARE(rig.output.printed.size(), before);
        QCOMPARE(rig.dialogs.texts(QStringLiteral("information")),
                 QStringList{QStringLiteral("Introduceti etichete in imprimanta !!!")});
        QVERIFY(!rig.form->Myc().isOpen());
    }
    {
        // The operator cancels the print dialog of G: the other groups print, and the end says so.
        LabelsRig rig(*m_db);
        rig.output.cancelAt = {2};
        rig.click(rig.form->Button11);
        QCOMPARE(rig.output.printed.size(), 5);
        QCOMPARE(rig.dialogs.texts(QStringLiteral("information")).last(),
                 QStringLiteral("GATA !!!\nS-au tiparit etichetele grupelor: F1, F2, S, D, altele. Nu s-au tiparit: G."));
    }
}

void tst_labels::labelsSitInTheirCells_data()
{
    QTest::addColumn<bool>("perHolder");
    QTest::newRow("per holder") << true;
    QTest::newRow("per dish") << false;
}

void tst_labels::labelsSitInTheirCells()
{
    QFETCH(bool, perHolder);
    // 60 labels: a column holds 13, the 14th starts the next column at the top, 52 fill a sheet.
    QList<QStringList> rows;
    for (int i = 0; i < 60; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        if (perHolder)
            rows.append({n, QStringLiteral("Nume%1 Prenumefoartelungpentrueticheta").arg(n), QStringLiteral("M%1").arg(n),
                         QStringLiteral("Dish%1a ciorba de perisoare cu smantana si ardei iute").arg(n),
                         QStringLiteral("Dish%1b").arg(n), QStringLiteral("Dish%1c").arg(n), QStringLiteral("Dish%1d").arg(n)});
        else
            rows.append({QStringLiteral("Dish%1 friptura de porc la tava cu cartofi natur si salata de varza").arg(n)});
    }
    const report::Document doc = perHolder
        ? labels::holderSheet(dataset({"ridadr", "nume", "marka", "denu1", "denu2", "denu3", "denu4"}, rows))
        : labels::dishSheet(dataset({"denu"}, rows));
    QCOMPARE(doc.pageCount(), 2);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("labels.pdf"));
    report::writePdf(doc, path, report::PdfInfo());

    const qreal pt = 72 / 25.4;
    const auto cell = [pt](int i) {
        return QRectF((1 + (i % 52) / 13 * 52.5) * pt, (2 + i % 13 * 21) * pt, 52.5 * pt, 21 * pt);
    };
    // Words that carry their label's number lie in that label's cell; the others in some cell.
    static const QRegularExpression numbered(QStringLiteral("^(?:Dish|Nume|M)(\\d\\d)"));
    int seen = 0;
    for (const pdftools::Word &w : pdftools::words(path)) {
        const auto m = numbered.match(w.text);
        if (m.hasMatch()) {
            const int i = m.captured(1).toInt();
            ++seen;
            QCOMPARE(w.page, i / 52);
            QVERIFY2(cell(i).contains(w.box), qPrintable(QStringLiteral("%1 outside its label").arg(w.text)));
        } else {
            const int i = w.page * 52 + int((w.box.center().x() / pt - 1) / 52.5) * 13
                + int((w.box.center().y() / pt - 2) / 21);
            QVERIFY2(cell(i).contains(w.box), qPrintable(QStringLiteral("%1 across a label's edge").arg(w.text)));
        }
    }
    QCOMPARE(seen, perHolder ? 60 * 6 : 60);
    const QString text = pdftools::text(path);
    if (perHolder) {
        // The name is cut at its 37.7 mm, the long dish at its 48 mm: never wrapped onto a second line.
        QVERIFY(text.contains(QLatin1String("Nume00")));
        QVERIFY(!text.contains(QLatin1String("eticheta")));
        QVERIFY(!text.contains(QLatin1String("iute")));
    } else {
        // The dish name wraps inside its label.
        QVERIFY(text.contains(QLatin1String("varza")));
    }
}

void tst_labels::pauseKeepsRepainting()
{
    SystemClock clock;
    bool fired = false;
    QTimer::singleShot(20, [&] { fired = true; });
    QElapsedTimer t;
    t.start();
    clock.wait(200);
    QVERIFY(t.elapsed() >= 190);
    QVERIFY(fired); // events go on during the pause
}

void tst_labels::commandWritesLabels_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("per holder") << QStringList{"--labels", "holders"} << "etichete_f2g.pdf"
                                << "per holder (F2+G): 4 labels\n" << QStringList{"Albu Ana", "202", "CHIFLA alba"};
    QTest::newRow("per dish, F2") << QStringList{"--labels", "dishes", "--group", "F2"} << "etichete_f2.pdf"
                                  << "per dish (F2): 6 labels\n" << QStringList{"Cartofi natur", "Snitel de pui"};
    QTest::newRow("per dish, all but F2 and G") << QStringList{"--labels=dishes"} << "etichete_restul.pdf"
                                                << "per dish (toate): 4 labels\n" << QStringList{"Papanasi", "Apa plata"};
    QTest::newRow("all six passes") << QStringList{"--labels", "all"} << "etichete_toate.pdf"
                                    << "pass 1 (F1): 1 label\npass 2 (F2): 6 labels\npass 3 (G): 1 label\n"
                                       "pass 4 (S): 1 label\npass 5 (D): 1 label\npass 6 (altele): 1 label\n"
                                    << QStringList{"Ciorba de legume", "Salata verde", "Apa plata"};
}

void tst_labels::commandWritesLabels()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(QString, counts);
    QFETCH(QStringList, shown);
    CommandRig cmd(QStringLiteral(PRANDIX_LISTS_EXE), *m_db);
    const CommandRun r = command(arguments + QStringList{"--config", cmd.ini(), "--date", "02.12.2026"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QString path = cmd.filePath(QStringLiteral("work/") + file);
    const int pages = pdftools::info(path, QStringLiteral("Pages")).toInt();
    QVERIFY(r.out.startsWith(QStringLiteral("Labels for 02.12.2026\n") + counts + QStringLiteral("written: ")
                             + QDir::toNativeSeparators(path)));
    QVERIFY(r.out.endsWith(QStringLiteral(" pages)\n")) || r.out.endsWith(QStringLiteral(" page)\n")));
    QCOMPARE(r.err, QString());
    // Every pass of "all" begins a sheet of its own.
    QCOMPARE(pages, file == QLatin1String("etichete_toate.pdf") ? 6 : 1);
    const QString text = pdftools::text(path);
    for (const QString &s : shown)
        QVERIFY2(text.contains(s), qPrintable(s));
}

void tst_labels::commandPrintsOnTheNamedPrinter()
{
    CommandRig cmd(QStringLiteral(PRANDIX_LISTS_EXE), *m_db);
    PdfPrinter printer(cmd.path());
    const CommandRun r = command({"--labels", "all", "--printer", "kitchen", "--date", "2026-12-02", "--config",
                                     cmd.ini(), "--output", cmd.filePath(QStringLiteral("all.pdf"))},
                                    &printer);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(printer.jobs, QStringList{QStringLiteral("kitchen:") + cmd.filePath(QStringLiteral("job1.pdf"))});
    QVERIFY(r.out.endsWith(QStringLiteral("printed on: kitchen\n")));
    // The printer gets the same sheets as the file, as one job.
    QCOMPARE(pdftools::text(cmd.filePath(QStringLiteral("job1.pdf"))), pdftools::text(cmd.filePath(QStringLiteral("all.pdf"))));
    QCOMPARE(pdftools::info(cmd.filePath(QStringLiteral("job1.pdf")), QStringLiteral("Page size")).left(17),
             QStringLiteral("595 x 842 pts (A4"));
}

void tst_labels::commandRefuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");
    QTest::newRow("no labels that day") << QStringList{"--labels", "holders", "--date", "03.12.2026"} << 2
                                        << "Nicio eticheta pentru data de 03.12.2026: nu s-a scris si nu s-a tiparit nimic.\n";
    QTest::newRow("printer unknown") << QStringList{"--labels", "holders", "--printer", "hall"} << 1
                                     << "error: no printer named hall (printers: kitchen)\n";
    QTest::newRow("kind unknown") << QStringList{"--labels", "menu"} << 1
                                  << "--labels menu: not a kind of labels (holders, dishes or all)\n";
    QTest::newRow("group unknown") << QStringList{"--labels", "dishes", "--group", "f1"} << 1
                                   << "error: --group f1: not a group (F1, F2, G, S, D, altele or toate)\n";
    QTest::newRow("group without dishes") << QStringList{"--labels", "all", "--group", "F1"} << 1
                                          << "--group goes with --labels dishes\n";
}

void tst_labels::commandRefuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, err);
    CommandRig cmd(QStringLiteral(PRANDIX_LISTS_EXE), *m_db);
    PdfPrinter printer(cmd.path());
    const CommandRun r = command(arguments + QStringList{"--config", cmd.ini()}, &printer);
    QCOMPARE(r.code, code);
    QCOMPARE(r.err, err);
    QVERIFY(printer.jobs.isEmpty());
    QVERIFY(!QDir(cmd.filePath(QStringLiteral("work"))).exists()
            || QDir(cmd.filePath(QStringLiteral("work"))).isEmpty());
}

void tst_labels::listsCommandTakesTheLabelsOption()
{
    // The program itself: its help names the labels, and a printer the print service does not
    // know is refused before anything is made.
    CommandRig cmd(QStringLiteral(PRANDIX_LISTS_EXE), *m_db);
    const QString ini = cmd.ini();
    CommandRun r = cmd.run({QStringLiteral("--help")});
    QCOMPARE(r.code, 0);
    QVERIFY(r.out.contains(QLatin1String("--labels <KIND>")));
    r = cmd.run({"--config", ini, "--labels", "holders", "--date", "02.12.2026", "--printer", "no-such-printer"});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.startsWith(QLatin1String("error: no printer named no-such-printer (")), qPrintable(r.err));
    QVERIFY(!QFile::exists(cmd.filePath(QStringLiteral("work/etichete_f2g.pdf"))));
    QCOMPARE(cmd.run({"--config", ini, "--labels", "holders", "--date", "02.12.2026"}).code, 0);
    QVERIFY(QFile::exists(cmd.filePath(QStringLiteral("work/etichete_f2g.pdf"))));
}

QTEST_MAIN(tst_labels)
#include "tst_labels.moc"
