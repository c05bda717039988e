#pragma once

#include "reports/Trapoarte.h"
#include "support/ReportRecorders.h"
#include "support/Scripted.h"
#include "support/TestDb.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The reports form on a test database: boxes, clock, report output and mail scripted, the working
// folder a temporary one (made when first needed). ADJUST changes the settings before the form is made.
struct ReportsFormRig {
    LoginContext ctx;
    Settings settings;
    ScriptedDialogs dialogs;
    FixedClock clock;
    RecordingOutput output;
    RecordingMailSender mail;
    QTemporaryDir work;
    std::unique_ptr<Trapoarte> form;

    ReportsFormRig(const TestDb &db, const QDateTime &now, const QString &operatorName,
                   const std::function<void(Settings &)> &adjust = {})
        : clock(now)
    {
        settings = db.programSettings();
        settings.workDir = work.filePath(QStringLiteral("prandix"));
        if (adjust)
            adjust(settings);
        ctx.serverHost = settings.orderDb.host;
        ctx.databaseName = settings.orderDb.database;
        ctx.siteCode = settings.siteCode;
        ctx.operatorName = operatorName;
        form = std::make_unique<Trapoarte>(ctx, settings, Platform{&dialogs, &clock});
        form->setMailSender(&mail);
        form->setReportOutput(&output);
        form->FormCreate();
    }
    QString file(const QString &name) const { return QDir(settings.workDir).filePath(name); }
};
