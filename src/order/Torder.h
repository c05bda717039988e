#pragma once

#include "context/LoginContext.h"
#include "context/Platform.h"
#include "context/Settings.h"
#include "data/OrderConnection.h"
#include "ui/WorkForm.h"

#include <memory>

// The order form, on which an identified card holder chooses dishes day by day.
class Torder : public WorkForm {
    Q_OBJECT
public:
    Torder(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent = nullptr);
    ~Torder() override;

    void FormCreate();
    OrderConnection &MyConnection1() { return *m_db; }

private:
    LoginContext &m_ctx;
    Platform m_platform;
    std::unique_ptr<OrderConnection> m_db;
};
