#pragma once

#include "context/LoginContext.h"
#include "context/Platform.h"
#include "context/Settings.h"
#include "ui/WorkForm.h"

// The card kiosk screen that serves one card holder after another.
class Tzicard : public WorkForm {
    Q_OBJECT
public:
    Tzicard(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent = nullptr);
    ~Tzicard() override;

    void FormCreate();

private:
    LoginContext &m_ctx;
    Platform m_platform;
};
