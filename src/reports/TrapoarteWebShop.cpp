// The web shop functions of the reports form.
#include "reports/Trapoarte.h"

#include "jobs/Jobs.h"
#include "jobs/webshop/WebShop.h"

#include <QDateEdit>

// Points the order connection at the server and database chosen at login and opens it. The web
// shop handlers call this before takeJob because the lease is built from this connection's
// settings.
void Trapoarte::connectOrderDb()
{
    m_db->setTarget(m_ctx.serverHost, m_ctx.databaseName);
    m_db->open();
}

// Returns the lock only when this operator got the lease. Otherwise it warns with the name of the
// job and the holder that lock->other() reports, and returns null, so callers just return.
// Button13Click and Button14Click end the pointer's scope before they close the order database.
std::unique_ptr<JobLock> Trapoarte::takeJob(const QString &name)
{
    auto lock = std::make_unique<JobLock>(m_db->settings(), name, m_ctx.operatorName, m_settings.jobLeaseSeconds);
    if (lock->taken())
        return lock;
    m_platform.dialogs->warning(this, jobs::busyText(name, lock->other()));
    return nullptr;
}

// Each handler calls this only after its lease is taken, so the shop connection is repointed only
// while this run holds the job.
void Trapoarte::targetShop()
{
    // One shop database per site, named after the site code.
    m_ws->setTarget(m_settings.webShopDb.host, m_ctx.siteCode);
}

// Needs access code 1 and a confirmation before it connects or takes the shopCatalogue lease.
// Cancelling touches no database.
void Trapoarte::Button12Click()
{
    if (!accessGranted(m_settings.reportsAccessCode1))
        return;
    if (m_platform.dialogs->information(this, QStringLiteral("Sigur cuplam oferta order in magazinul web ?\?!"))
        == Answer::Cancel)
        return;
    connectOrderDb();
    const std::unique_ptr<JobLock> job = takeJob(jobs::shopCatalogue);
    if (!job)
        return;
    targetShop();
    // The offer week comes from DateTimePicker1, and the clock's current time goes along with it.
    webshop::publish(*m_db, *m_ws, DateTimePicker1->date(), m_platform.clock->now());
    m_platform.dialogs->information(this, QStringLiteral("Gata ! Rog verificati!! "));
}

// Takes the same shopCatalogue lease as Button12Click, so closing a day cannot overlap a publish.
// When the lease is busy, the warning has already been shown, and the order database is still
// closed.
void Trapoarte::Button13Click()
{
    if (!accessGranted(m_settings.reportsAccessCode1))
        return;
    connectOrderDb();
    {
        const std::unique_ptr<JobLock> job = takeJob(jobs::shopCatalogue);
        if (job) {
            targetShop();
            webshop::closeDay(*m_ws, DateTimePicker2->date());
        }
    }
    m_db->close();
}

void Trapoarte::Button14Click()
{
    if (!accessGranted(m_settings.reportsAccessCode1))
        return;
    connectOrderDb();
    const QDate day = DateTimePicker2->date();
    // Read before the question, so the operator sees the amount already coupled for the day in
    // DateTimePicker2 before confirming.
    const double before = webshop::coupledAmount(*m_db, day);
    if (m_platform.dialogs->information(this, webshop::coupleQuestion(before)) == Answer::Cancel)
        return;
    webshop::Coupling coupling;
    {
        const std::unique_ptr<JobLock> job = takeJob(jobs::shopCoupling);
        if (!job)
            return;
        targetShop();
        coupling = webshop::couple(*m_db, *m_ws, day);
    }
    m_db->close();
    const QString done = webshop::coupleDoneMessage(coupling);
    // Products left out must not read as a plain success.
    if (coupling.skipped.isEmpty())
        m_platform.dialogs->information(this, done);
    else
        m_platform.dialogs->warning(this, done);
}
