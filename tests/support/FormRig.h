#pragma once

#include "context/LoginContext.h"
#include "context/Platform.h"
#include "context/Settings.h"
#include "support/ReportRecorders.h"
#include "support/Scripted.h"
#include "support/TestDb.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <type_traits>

// One form built as the program builds it (login context, settings, boxes and clock), on a test
// database: boxes answered from a script, the clock set (or the system's), the report output and
// the mail recorded where the form takes them, the working folder a temporary one.
template <typename Form, typename Boxes = ScriptedDialogs, typename Time = FixedClock>
struct FormRig {
    LoginContext ctx;
    Settings settings;
    Boxes dialogs;
    Time clock;
    RecordingOutput output;
    RecordingMailSender mail;
    QTemporaryDir work;
    std::unique_ptr<Form> form;

    // NOW: the time of a set clock; the system clock ignores it.
    explicit FormRig(const QDateTime &now = {}) : clock(clockAt(now)) {}

    // The settings of DB with the working folder in WORK (made when first needed) and ADJUST
    // applied; the context's server, database and site taken from them.
    void useDatabase(const TestDb &db, const std::function<void(Settings &)> &adjust = {})
    {
        settings = db.programSettings();
        settings.workDir = work.filePath(QStringLiteral("prandix"));
        if (adjust)
            adjust(settings);
        ctx.serverHost = settings.orderDb.host;
        ctx.databaseName = settings.orderDb.database;
        ctx.siteCode = settings.siteCode;
    }

    // Builds the form on the context, hands it the recorders it takes and runs its FormCreate.
    Form &make()
    {
        form = std::make_unique<Form>(ctx, settings, Platform{&dialogs, &clock});
        if constexpr (requires(Form &f, RecordingOutput *o) { f.setReportOutput(o); })
            form->setReportOutput(&output);
        if constexpr (requires(Form &f, RecordingMailSender *m) { f.setMailSender(m); })
            form->setMailSender(&mail);
        form->FormCreate();
        return *form;
    }

    // NAME in the working folder.
    QString file(const QString &name) const { return QDir(settings.workDir).filePath(name); }

private:
    static Time clockAt(const QDateTime &now)
    {
        if constexpr (std::is_constructible_v<Time, QDateTime>)
            return Time(now);
        else
            return Time();
    }
};
