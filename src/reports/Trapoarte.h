#pragma once

#include "context/LoginContext.h"
#include "context/Platform.h"
#include "context/Settings.h"
#include "data/OrderConnection.h"
#include "ui/WorkForm.h"

#include <memory>

// The reports form: daily lists, labels, day parameters and exports.
class Trapoarte : public WorkForm {
    Q_OBJECT
public:
    Trapoarte(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent = nullptr);
    ~Trapoarte() override;

    void FormCreate();
    OrderConnection &Myc() { return *m_db; }

private:
    LoginContext &m_ctx;
    Platform m_platform;
    std::unique_ptr<OrderConnection> m_db;
};
