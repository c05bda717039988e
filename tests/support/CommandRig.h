#pragma once

#include "context/Settings.h"
#include "support/TestDb.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVariant>

#include <functional>

// One run of a command: its exit status (-1: it did not end in time) and what it wrote.
struct CommandRun {
    int code = -1;
    QString out;
    QString err;
};

// The console program on a test database: a settings file of its own in a temporary folder (the
// order database, the working folder "work" inside the temporary one), and the program run with it
// as a process with a private runtime folder.
class CommandRig {
public:
    // PROGRAM: the program's file; DB: the order database the settings file names.
    CommandRig(const QString &program, const TestDb &db);
    // PROGRAM without a settings file (until set() writes one).
    explicit CommandRig(const QString &program);

    // Sets KEY ("section/name") in the settings file; an invalid VALUE removes it.
    void set(const QString &key, const QVariant &value);
    // The mail account and lists of MAIL into the settings file.
    void setMail(const MailSettings &mail);
    // The settings file.
    QString ini() const { return m_ini; }
    // The temporary folder.
    QString path() const { return m_dir.path(); }
    // NAME in the temporary folder ("work/total.pdf": a file in the working folder).
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // The process's environment: the test's own with a private runtime folder.
    QProcessEnvironment environment;

    // Runs the program with ARGUMENTS until it ends (a minute at most).
    CommandRun run(const QStringList &arguments) const;
    // Starts the program with ARGUMENTS in PROCESS without waiting for it.
    void start(QProcess &process, const QStringList &arguments) const;
    // Runs an entry function of the command in this process, keeping what it writes.
    static CommandRun call(const std::function<int(QTextStream &out, QTextStream &err)> &entry);

private:
    QString m_program;
    QTemporaryDir m_dir;
    QString m_ini;
};
