#include "order/Tcant.h"

Tcant::Tcant(LoginContext &context, const Settings &, const Platform &platform, QWidget *parent)
    : WorkForm(QStringLiteral("cant"), QStringLiteral("cant"), parent)
    , m_ctx(context)
    , m_platform(platform)
{
    fillPendingForm(this, QStringLiteral("Cantitate"), QStringLiteral("Renunt"));
}

Tcant::~Tcant() = default;

void Tcant::FormCreate()
{
}
