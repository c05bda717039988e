// The restaurant transfer and the price correction of the reports form.
#include "reports/Trapoarte.h"

#include "context/AppError.h"
#include "jobs/Jobs.h"
#include "jobs/transfer/PriceCorrection.h"
#include "jobs/transfer/RestaurantTransfer.h"
#include "engine/ValueText.h"

#include <QDateEdit>
#include <QPushButton>

namespace {

// The tunnel to the restaurant server is given this long to carry the new connection.
constexpr int kTunnelWaitMs = 1500;

// The fixed texts are followed by the cause, so that the operator can tell a tunnel or a server
// that is down from a fault in the data.
QString withCause(const QString &text, const QString &cause)
{
    return cause.isEmpty() ? text : text + QLatin1Char('\n') + cause;
}

} // namespace

void Trapoarte::buildTransfer()
{
    m_myd1 = std::make_unique<OrderConnection>(QStringLiteral("rapoarte.myd1"), m_settings.restaurantDb);
    m_MycSFGHE = std::make_unique<OrderConnection>(QStringLiteral("rapoarte.MycSFGHE"), m_settings.priceDb);
    // Both functions belong to the form but are offered only where the site uses them.
    Button6->setEnabled(m_settings.restaurantTransfer);
    Button17->setVisible(m_settings.priceCorrection);
    Button17->setEnabled(m_settings.priceCorrection);
    connectGuarded(Button6, &QPushButton::clicked, this, m_platform.dialogs, &Trapoarte::Button6Click);
}

void Trapoarte::closeTransferConnections()
{
    m_myd1->close();
    m_MycSFGHE->close();
}

void Trapoarte::Button6Click()
{
    const QDate day = dt2->date();
    try {
        m_db->open();
        const std::unique_ptr<JobLock> job = takeJob(jobs::restaurantCopy);
        if (!job)
            return;
        const double ordered = restaurant::orderTotal(*m_db, day);

        // A fresh connection on every run: one left open by an earlier failure says nothing
        // about the tunnel now.
        m_myd1->close();
        m_myd1->setTarget(m_ctx.restaurantServer, m_settings.restaurantDb.database);
        QString cause;
        try {
            // An empty host would reach this machine's own server instead of the restaurant's.
            if (m_ctx.restaurantServer.isEmpty())
                throw AppError(QStringLiteral("Serverul restaurantului nu este setat ([restaurantdb] host)."));
            m_myd1->open();
        } catch (const AppError &e) {
            cause = e.text();
        }
        m_platform.clock->wait(kTunnelWaitMs);
        if (!m_myd1->isOpen()) {
            m_platform.dialogs->warning(this, withCause(QStringLiteral("Nu pot sa ma conectez prin tunel !!"), cause));
            return;
        }

        try {
            restaurant::copyDay(*m_db, *m_myd1, day);
        } catch (const ChangeUncertain &e) {
            const QString said = restaurant::copyMayBeSaved(ordered, *m_myd1, day);
            m_myd1->close();
            m_platform.dialogs->warning(this, withCause(said, e.detail()));
            return;
        }
        const double copied = restaurant::copiedTotal(*m_myd1, day);
        m_myd1->close();
        m_platform.dialogs->warning(this, QStringLiteral("Sume egale? !! ") + valuetext::localNumber(ordered)
                                              + QStringLiteral(" => ") + valuetext::localNumber(copied));
    } catch (const AppError &e) {
        m_platform.dialogs->warning(this, withCause(QStringLiteral("Erroare ! Ceva nu a mers ok !!"), e.text()));
    }
}

void Trapoarte::Button17Click()
{
    if (!accessGranted(m_settings.reportsAccessCode2))
        return;
    int changed = 0;
    try {
        // An empty host would reach this machine's own server instead of the correction's.
        if (m_settings.priceDb.host.isEmpty())
            throw AppError(QStringLiteral("Serverul corecturii de preturi nu este setat ([pricedb] host)."));
        m_db->open();
        const std::unique_ptr<JobLock> job = takeJob(jobs::priceCorrection);
        if (!job)
            return;
        m_MycSFGHE->open();
        {
            // A connection that breaks ends the correction instead of going on over a new one.
            const KeptSession kept(*m_MycSFGHE);
            changed = pricecorrection::apply(*m_MycSFGHE);
        }
        m_MycSFGHE->close();
    } catch (const AppError &e) {
        m_platform.dialogs->information(this, withCause(QStringLiteral("NOT Gata !"), e.text()));
        return;
    }
    m_platform.dialogs->information(
        this, withCause(QStringLiteral("Gata !"), QStringLiteral("Linii de comanda modificate: %1").arg(changed)));
}
