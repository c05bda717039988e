// The kitchen label functions of the reports form.
#include "reports/Trapoarte.h"

#include "context/AppError.h"

#include <QCheckBox>
#include <QDateEdit>

void Trapoarte::connectLabelBoxes()
{
    const std::pair<QCheckBox *, void (Trapoarte::*)()> family[] = {
        {CheckBox2, &Trapoarte::CheckBox2Click}, {CheckBox7, &Trapoarte::CheckBox7Click},
        {CheckBox8, &Trapoarte::CheckBox8Click}, {CheckBox3, &Trapoarte::CheckBox3Click},
        {CheckBox4, &Trapoarte::CheckBox4Click}, {CheckBox5, &Trapoarte::CheckBox5Click},
        {CheckBox6, &Trapoarte::CheckBox6Click}};
    // Toggled, not clicked: a box the program checks unchecks the others too.
    for (const auto &[box, handler] : family)
        connectGuarded(box, &QCheckBox::toggled, this, m_platform.dialogs, handler);
}

void Trapoarte::uncheckOthers(QCheckBox *own)
{
    if (!own->isChecked())
        return;
    for (QCheckBox *box : {CheckBox2, CheckBox7, CheckBox8, CheckBox3, CheckBox4, CheckBox5, CheckBox6}) {
        if (box != own)
            box->setChecked(false);
    }
}

void Trapoarte::CheckBox2Click()
{
    uncheckOthers(CheckBox2);
}

void Trapoarte::CheckBox7Click()
{
    uncheckOthers(CheckBox7);
}

void Trapoarte::CheckBox8Click()
{
    uncheckOthers(CheckBox8);
}

void Trapoarte::CheckBox3Click()
{
    uncheckOthers(CheckBox3);
}

void Trapoarte::CheckBox4Click()
{
    uncheckOthers(CheckBox4);
}

void Trapoarte::CheckBox5Click()
{
    uncheckOthers(CheckBox5);
}

void Trapoarte::CheckBox6Click()
{
    uncheckOthers(CheckBox6);
}

labels::Boxes Trapoarte::labelBoxes() const
{
    labels::Boxes b;
    b.f1 = CheckBox2->isChecked();
    b.f2 = CheckBox7->isChecked();
    b.g = CheckBox8->isChecked();
    b.s = CheckBox3->isChecked();
    b.d = CheckBox4->isChecked();
    b.altele = CheckBox5->isChecked();
    b.toate = CheckBox6->isChecked();
    return b;
}

void Trapoarte::exportLabels(const report::Document &doc, const QDate &day)
{
    try {
        m_output->exportPdf(doc, m_lists->path(DailyLists::List::WhoWhat), labels::pdfInfo(doc, day));
    } catch (const AppError &) {
        // The labels were shown or printed; the file is a copy. A mail of the lists leaves it out
        // either way: it is not the who/what list of the day.
    }
}

void Trapoarte::Button7Click()
{
    const QDate day = dt1->date();
    report::Dataset rows;
    {
        // The tables are held while they are built and read; the preview works from the rows.
        labels::Run run(*m_db, m_ctx.operatorName, m_settings.jobLeaseSeconds);
        rows = run.holders(day);
    }
    if (rows.isEmpty())
        return;
    const report::Document doc = labels::holderSheet(rows);
    m_output->preview(this, doc);
    exportLabels(doc, day);
}

void Trapoarte::Button8Click()
{
    const QDate day = dt1->date();
    const labels::Group group = labels::restGroup(labelBoxes());
    report::Dataset rows;
    {
        labels::Run run(*m_db, m_ctx.operatorName, m_settings.jobLeaseSeconds);
        rows = run.dishes(labels::WorkTable::Re, group, day);
    }
    if (rows.isEmpty())
        return;
    const report::Document doc = labels::dishSheet(rows);
    m_output->preview(this, doc);
    exportLabels(doc, day);
}

void Trapoarte::Button11Click()
{
    const QDate day = dt1->date();
    // Said before anything starts: six passes that all end in a missing printer help nobody.
    if (!m_output->hasPrinter())
        throw AppError(QStringLiteral("Nu este instalata nicio imprimanta: etichetele nu pot fi tiparite."));
    QCheckBox *const boxOfPass[] = {CheckBox2, CheckBox7, CheckBox8, CheckBox3, CheckBox4, CheckBox5};
    // Every sheet is built before the first prints: no lease is held across the print dialogs, and
    // a lost lease or connection leaves nothing half printed.
    QList<std::pair<labels::Pass, report::Dataset>> sheets;
    {
        labels::Run run(*m_db, m_ctx.operatorName, m_settings.jobLeaseSeconds);
        try {
            run.clearHolders();
            for (const labels::Pass &pass : labels::allPasses()) {
                QCheckBox *own = boxOfPass[pass.number - 1];
                own->setChecked(true);
                uncheckOthers(own);
                const labels::Group group = labels::passGroup(labelBoxes(), pass.number <= 3);
                sheets.append({pass, run.dishes(pass.table, group, day)});
            }
        } catch (const AppError &e) {
            throw AppError(e.text() + QStringLiteral("\nNu s-a tiparit nicio eticheta."));
        }
    }
    QStringList withLabels;
    for (const auto &[pass, rows] : sheets) {
        if (!rows.isEmpty())
            withLabels.append(labels::passName(pass));
    }
    m_platform.dialogs->information(this, QStringLiteral("Introduceti etichete in imprimanta !!!"));
    QStringList printed;
    bool cancelled = false;
    for (const auto &[pass, rows] : sheets) {
        if (!rows.isEmpty()) {
            const report::Document doc = labels::dishSheet(rows);
            bool done = false;
            try {
                done = m_output->print(this, doc);
            } catch (const AppError &e) {
                throw AppError(e.text() + QLatin1Char('\n') + labels::printedText(withLabels, printed));
            }
            if (done)
                printed.append(labels::passName(pass));
            cancelled = cancelled || !done;
            if (pass.exported)
                exportLabels(doc, day);
        }
        if (pass.number < 6) {
            // The printer finishes the sheet; the form keeps repainting meanwhile.
            m_platform.clock->wait(1000);
        }
    }
    // A print dialog cancelled leaves its pass out: the closing message says which.
    m_platform.dialogs->information(this, cancelled ? QStringLiteral("GATA !!!\n") + labels::printedText(withLabels, printed)
                                                    : QStringLiteral("GATA !!!"));
}
