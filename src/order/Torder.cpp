#include "order/Torder.h"

Torder::Torder(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent)
    : WorkForm(QStringLiteral("order"), QStringLiteral("order"), parent)
    , m_ctx(context)
    , m_platform(platform)
    , m_db(std::make_unique<OrderConnection>(QStringLiteral("order.MyConnection1"), settings.orderDb))
{
    fillPendingForm(this, QStringLiteral("Comanda / Order"), QStringLiteral("Gata !"));
}

Torder::~Torder() = default;

void Torder::FormCreate()
{
    m_db->setTarget(m_ctx.serverHost, m_ctx.databaseName);
}
