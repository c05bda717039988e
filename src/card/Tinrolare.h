#pragma once

#include "context/LoginContext.h"
#include "context/Platform.h"
#include "context/Settings.h"
#include "data/OrderConnection.h"
#include "ui/WorkForm.h"

#include <memory>

// Card enrollment: binds a new card to its holder.
class Tinrolare : public WorkForm {
    Q_OBJECT
public:
    Tinrolare(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent = nullptr);
    ~Tinrolare() override;

    void FormCreate();
    OrderConnection &MyConnection1() { return *m_db; }

private:
    LoginContext &m_ctx;
    Platform m_platform;
    std::unique_ptr<OrderConnection> m_db;
};
