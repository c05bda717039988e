#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The answer of a box with the buttons OK and Cancel.
enum class Answer { Ok, Cancel };

// Message and input boxes. Forms ask through this so that tests can answer from a script.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Warning box with OK and Cancel.
    virtual Answer warning(QWidget *parent, const QString &text) = 0;
    // Information box with OK and Cancel.
    virtual Answer information(QWidget *parent, const QString &text) = 0;
    // The standard error box: an error nobody caught.
    virtual void error(QWidget *parent, const QString &text) = 0;
    // Input box; nothing when cancelled. A masked box shows dots instead of the typed text.
    virtual std::optional<QString> input(QWidget *parent, const QString &caption, const QString &prompt,
                                         bool masked) = 0;
};

// The wall clock, behind an interface so that tests can set the date.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The side effects every form may need, handed over at wiring time.
struct Platform {
    Dialogs *dialogs = nullptr;
    Clock *clock = nullptr;
};

// Runs WORK; an error it throws (AppError or another std::exception) is shown in the standard
// error box over PARENT (none: the window in front) instead of going further. False after an error.
bool runGuarded(Dialogs *dialogs, QWidget *parent, const std::function<void()> &work);

// The real boxes of the desktop.
class QtDialogs : public Dialogs {
public:
    Answer warning(QWidget *parent, const QString &text) override;
    Answer information(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;
    std::optional<QString> input(QWidget *parent, const QString &caption, const QString &prompt,
                                 bool masked) override;
};

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
