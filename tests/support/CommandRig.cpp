/*
 * Runs a console program under test with its own settings file and runtime folder inside a
 * temporary folder. The constructors prepare the folder and environment and, given a test
 * database, write its connection and a working folder into the file; set and setMail change single
 * keys between runs. run and start launch the program as a separate process with that environment,
 * while call runs an entry function in this process and keeps what it writes as text.
 */
#include "support/CommandRig.h"

#include <QDir>
#include <QSettings>

CommandRig::CommandRig(const QString &program)
    : environment(QProcessEnvironment::systemEnvironment()), m_program(program)
{
    m_ini = m_dir.filePath(QStringLiteral("site.ini"));
    // Qt asks for a private runtime folder even without a screen; one of its own keeps stderr clean.
    QDir(m_dir.path()).mkdir(QStringLiteral("runtime"));
    // Owner read, write and search only, so the folder counts as private.
    QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
}

CommandRig::CommandRig(const QString &program, const TestDb &db) : CommandRig(program)
{
    // Each set() writes and syncs the file, so these keys are on disk before any run.
    const DbSettings s = db.settings();
    set(QStringLiteral("orderdb/host"), s.host);
    set(QStringLiteral("orderdb/port"), s.port);
    set(QStringLiteral("orderdb/database"), s.database);
    set(QStringLiteral("orderdb/user"), s.user);
    set(QStringLiteral("orderdb/password"), s.password);
    set(QStringLiteral("paths/workdir"), m_dir.filePath(QStringLiteral("work")));
}

void CommandRig::set(const QString &key, const QVariant &value)
{
    // A fresh QSettings and sync() per call put the key on disk at once, where a process started
    // next reads it.
    QSettings ini(m_ini, QSettings::IniFormat);
    if (value.isValid())
        ini.setValue(key, value);
    else
        ini.remove(key);
    ini.sync();
}

void CommandRig::setMail(const MailSettings &mail)
{
    set(QStringLiteral("mail/host"), mail.host);
    set(QStringLiteral("mail/port"), mail.port);
    set(QStringLiteral("mail/user"), mail.user);
    set(QStringLiteral("mail/password"), mail.password);
    set(QStringLiteral("mail/from"), mail.from);
    set(QStringLiteral("mail/distributionList"), mail.distributionList);
    set(QStringLiteral("mail/caFile"), mail.caFile);
}

CommandRun CommandRig::run(const QStringList &arguments) const
{
    QProcess p;
    start(p, arguments);
    CommandRun r;
    // After a minute the run comes back with code -1 and empty out and err.
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void CommandRig::start(QProcess &process, const QStringList &arguments) const
{
    process.setProcessEnvironment(environment);
    process.start(m_program, arguments);
}

CommandRun CommandRig::call(const std::function<int(QTextStream &, QTextStream &)> &entry)
{
    CommandRun r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    // Both streams write into r; flushing after ENTRY returns moves their buffered text into the
    // strings before r is returned.
    r.code = entry(out, err);
    out.flush();
    err.flush();
    return r;
}
