#include "reports/Trapoarte.h"

Trapoarte::Trapoarte(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent)
    : WorkForm(QStringLiteral("rapoarte"), QStringLiteral("rapoarte"), parent)
    , m_ctx(context)
    , m_platform(platform)
    , m_db(std::make_unique<OrderConnection>(QStringLiteral("rapoarte.Myc"), settings.orderDb))
{
    fillPendingForm(this, QStringLiteral("Rapoarte"), QStringLiteral("Exit"));
}

Trapoarte::~Trapoarte() = default;

void Trapoarte::FormCreate()
{
    m_db->setTarget(m_ctx.serverHost, m_ctx.databaseName);
}
