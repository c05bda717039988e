#include "card/Tzicard.h"

Tzicard::Tzicard(LoginContext &context, const Settings &, const Platform &platform, QWidget *parent)
    : WorkForm(QStringLiteral("zicard"), QStringLiteral("zicard"), parent)
    , m_ctx(context)
    , m_platform(platform)
{
    fillPendingForm(this, QStringLiteral("Carduri"), QStringLiteral("exit"));
}

Tzicard::~Tzicard() = default;

void Tzicard::FormCreate()
{
}
