/*
 * Builds the program's forms through make, which constructs each one with the shared login context
 * and settings, runs its FormCreate and records its object name. create guards only the login
 * form, whose FormCreate opens the order database, and stops when that fails. The other forms
 * follow, and wire then joins them through callbacks, so no form holds another. Every callback
 * captures this, so the routes hold only while this FormSet lives.
 */
#include "app/FormSet.h"

#include "app/Application.h"
#include "app/TForm1.h"
#include "card/Tinrolare.h"
#include "card/Tzicard.h"
#include "data/HolderLookup.h"
#include "holders/Thr.h"
#include "statement/Tzi_email.h"
#include "order/Tcant.h"
#include "order/Torder.h"
#include "reports/Trapoarte.h"
#include "ui/Backdrop.h"

FormSet::FormSet(const Settings &settings, const Platform &platform) : m_settings(settings), m_platform(platform)
{
}

FormSet::~FormSet() = default;

namespace {

template <typename Form>
std::unique_ptr<Form> make(LoginContext &ctx, const Settings &settings, const Platform &platform,
                           QStringList &created)
{
    // FormCreate runs before the name is appended, so a form whose FormCreate throws is never
    // listed in m_created.
    auto form = std::make_unique<Form>(ctx, settings, platform);
    form->FormCreate();
    created.append(form->objectName());
    return form;
}

} // namespace

bool FormSet::create()
{
    const bool connected = Application::guarded(m_platform.dialogs, [&] {
        m_form1 = make<TForm1>(m_ctx, m_settings, m_platform, m_created);
    });
    // After a failure m_form1 stays null, and no later form is built or wired.
    if (!connected)
        return false;
    // These creations run outside guarded: an error from any of them leaves create as an exception
    // rather than as false.
    m_order = make<Torder>(m_ctx, m_settings, m_platform, m_created);
    m_rapoarte = make<Trapoarte>(m_ctx, m_settings, m_platform, m_created);
    m_zicard = make<Tzicard>(m_ctx, m_settings, m_platform, m_created);
    m_cant = make<Tcant>(m_ctx, m_settings, m_platform, m_created);
    m_ziEmail = make<Tzi_email>(m_ctx, m_settings, m_platform, m_created);
    m_inrolare = make<Tinrolare>(m_ctx, m_settings, m_platform, m_created);
    m_hr = make<Thr>(m_ctx, m_settings, m_platform, m_created);
    wire();
    return true;
}

void FormSet::showOrder()
{
    // On a screen larger than the form, a plain backdrop rather than the card screen's texts.
    const Backdrop backdrop(QColor(64, 64, 64));
    m_order->exec();
}

void FormSet::wire()
{
    LoginRoutes routes;
    routes.showReports = [this] { m_rapoarte->exec(); };
    routes.showHolders = [this] { m_hr->exec(); };
    routes.showKiosk = [this] { m_zicard->exec(); };
    routes.showOrder = [this] { showOrder(); };
    routes.showEnrollment = [this] { m_inrolare->exec(); };
    routes.closeOtherConnections = [this] { m_rapoarte->myd1().close(); };
    m_form1->setRoutes(std::move(routes));

    KioskRoutes kiosk;
    // Kiosk card lookups run on the login form's order connection.
    kiosk.lookup = [this](const QString &code) { return holders::byCard(m_form1->Myc(), code); };
    kiosk.showOrder = [this] { showOrder(); };
    // The card code goes to the enrollment form before exec, so its label holds the code when the
    // form shows.
    kiosk.showEnrollment = [this](const QString &code) {
        m_inrolare->setCardCode(code);
        m_inrolare->exec();
    };
    m_zicard->setRoutes(std::move(kiosk));

    m_order->setQuantityDialog({[this](const QString &dish, const QString &language) {
                                    m_cant->setDish(dish, language);
                                    return m_cant->exec() == QDialog::Accepted;
                                },
                                [this] { m_cant->reject(); }});
    // The pointer into the login form's connection holds for as long as m_form1 lives.
    m_ziEmail->setConnection(&m_form1->Myc());
    m_order->setStatementForm(
        [this](const QString &language) {
            m_ziEmail->setLanguage(language);
            m_ziEmail->exec();
        },
        [this] { m_ziEmail->closeUnfinished(); });
}
