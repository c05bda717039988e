#pragma once

#include "reports/Trapoarte.h"
#include "support/FormRig.h"

#include <functional>

// The reports form on a test database at NOW, opened by OPERATORNAME. ADJUST changes the settings
// before the form is made.
struct ReportsFormRig : FormRig<Trapoarte> {
    ReportsFormRig(const TestDb &db, const QDateTime &now, const QString &operatorName,
                   const std::function<void(Settings &)> &adjust = {})
        : FormRig(now)
    {
        useDatabase(db, adjust);
        ctx.operatorName = operatorName;
        make();
    }
};
