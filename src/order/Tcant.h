#pragma once

#include "context/LoginContext.h"
#include "context/Platform.h"
#include "context/Settings.h"
#include "ui/WorkForm.h"

// The quantity and remark dialog of the order form.
class Tcant : public WorkForm {
    Q_OBJECT
public:
    Tcant(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent = nullptr);
    ~Tcant() override;

    void FormCreate();

private:
    LoginContext &m_ctx;
    Platform m_platform;
};
