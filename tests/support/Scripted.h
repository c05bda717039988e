#pragma once

#include "context/Platform.h"

#include <QEventLoop>
#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// Boxes answered from a script, recording what the program showed.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        QString kind; // "warning", "information", "error", "input", "notice"
        QString text;
        bool masked = false;
    };

    // Answers for the next boxes with OK and Cancel, in order; Ok when the queue is empty.
    QQueue<Answer> answers;
    // Texts for the next input boxes, in order; an empty optional cancels. Cancel when empty.
    QQueue<std::optional<QString>> inputs;
    QList<Shown> shown;
    // Input boxes are the real ones, answered from the script while they are open.
    bool realInputBoxes = false;
    // Every box stays open this long (events keep running, as under a real box) unless the program
    // closes it; 0: answered at once.
    int holdOpenMs = 0;
    // Boxes the program closed itself.
    int closedByProgram = 0;

    Answer warning(QWidget *, const QString &text) override;
    Answer information(QWidget *, const QString &text) override;
    void error(QWidget *, const QString &text) override;
    std::optional<QString> input(QWidget *, const QString &caption, const QString &prompt, bool masked) override;
    void closeOpen(QWidget *form) override;
    // Recorded with its time on screen; nothing is shown.
    void notice(QWidget *, const QString &text, int ms) override;
    QList<int> noticeMs;

    QStringList texts(const QString &kind) const;

private:
    // Holds a box open; false when the program closed it.
    bool hold();
    QList<QEventLoop *> m_open;
};

class FixedClock : public Clock {
public:
    explicit FixedClock(const QDateTime &t) : time(t) {}
    QDateTime now() const override { return time; }
    // Pauses pass at once, moving the clock on; their lengths are kept.
    void wait(int ms) override
    {
        waits.append(ms);
        time = time.addMSecs(ms);
        if (duringNextWait)
            std::exchange(duringNextWait, {})();
    }
    QDateTime time;
    QList<int> waits;
    // Runs once, inside the next pause (another run started while this one waits).
    std::function<void()> duringNextWait;
};

// Runs WORK once, as soon as WINDOW is up (inside its modal loop).
void whenVisible(QWidget *window, std::function<void()> work);
