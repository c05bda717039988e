/*
 * Declares the statement form, a WorkForm that keeps a reference to the shared login context and
 * its own copy of the platform.
 */
#pragma once

#include "context/LoginContext.h"
#include "context/Platform.h"
#include "context/Settings.h"
#include "ui/WorkForm.h"

// The monthly account statement form.
class Tzi_email : public WorkForm {
    Q_OBJECT
public:
    Tzi_email(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent = nullptr);
    ~Tzi_email() override;

    void FormCreate();

private:
    LoginContext &m_ctx;
    Platform m_platform;
};
