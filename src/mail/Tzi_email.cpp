/*
 * Builds the monthly statement form by passing it to fillPendingForm with a caption and a cancel
 * text; FormCreate does nothing.
 */
#include "mail/Tzi_email.h"

Tzi_email::Tzi_email(LoginContext &context, const Settings &, const Platform &platform, QWidget *parent)
    : WorkForm(QStringLiteral("zi_email"), QStringLiteral("zi_email"), parent)
    , m_ctx(context)
    , m_platform(platform)
{
    fillPendingForm(this, QStringLiteral("Extras de cont"), QStringLiteral("Renunt"));
}

Tzi_email::~Tzi_email() = default;

void Tzi_email::FormCreate()
{
}
