#include "holders/Thr.h"

Thr::Thr(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent)
    : WorkForm(QStringLiteral("hr"), QStringLiteral("Carduri"), parent)
    , m_ctx(context)
    , m_platform(platform)
    , m_db(std::make_unique<OrderConnection>(QStringLiteral("hr.MyConnection1"), settings.orderDb))
{
    fillPendingForm(this, QStringLiteral("Administrare carduri"), QStringLiteral("Exit"));
}

Thr::~Thr() = default;

void Thr::FormCreate()
{
    // Uses the order database of the settings as it stands.
}
