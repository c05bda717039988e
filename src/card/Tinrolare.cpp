#include "card/Tinrolare.h"

Tinrolare::Tinrolare(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent)
    : WorkForm(QStringLiteral("inrolare"), QStringLiteral("inrolare"), parent)
    , m_ctx(context)
    , m_platform(platform)
    , m_db(std::make_unique<OrderConnection>(QStringLiteral("inrolare.MyConnection1"), settings.orderDb))
{
    fillPendingForm(this, QStringLiteral("Inrolare"), QStringLiteral("Renunt"));
}

Tinrolare::~Tinrolare() = default;

void Tinrolare::FormCreate()
{
    // Uses the order database of the settings as it stands.
}
