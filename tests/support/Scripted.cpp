/*
 * Stands in for the program's message boxes in tests: each call records its kind and text in shown
 * and answers from the queued answers or inputs, with Ok or a cancelled input when a queue is
 * empty. hold() can keep a box "open" for holdOpenMs in a nested event loop, so that code running
 * meanwhile can end it through closeOpen, which turns the answer into Cancel. With realInputBoxes,
 * input() shows the real box and fills it from a timer. whenVisible runs a piece of work once a
 * window is shown.
 */
#include "support/Scripted.h"

#include <QApplication>
#include <QInputDialog>
#include <QTimer>

// True when the box closed by itself, false when closeOpen ended it; with holdOpenMs zero or less
// it returns true at once.
bool ScriptedDialogs::hold()
{
    if (holdOpenMs <= 0)
        return true;
    QEventLoop loop;
    QTimer::singleShot(holdOpenMs, &loop, [&loop] { loop.exit(0); });
    m_open.append(&loop);
    // exec() returns 0 from the timer and 1 from closeOpen, and the loop is taken out of m_open
    // afterwards, whichever ended it.
    const bool answered = loop.exec() == 0;
    m_open.removeAll(&loop);
    return answered;
}

// Every box held open at the moment is ended and counted in closedByProgram.
void ScriptedDialogs::closeOpen(QWidget *)
{
    for (QEventLoop *loop : m_open) {
        ++closedByProgram;
        loop->exit(1);
    }
}

Answer ScriptedDialogs::warning(QWidget *, const QString &text)
{
    shown.append({QStringLiteral("warning"), text});
    // The answer is taken off the queue before the hold, so a box the program closes still uses up
    // its scripted answer.
    const Answer answer = answers.isEmpty() ? Answer::Ok : answers.dequeue();
    return hold() ? answer : Answer::Cancel;
}

Answer ScriptedDialogs::information(QWidget *, const QString &text)
{
    shown.append({QStringLiteral("information"), text});
    const Answer answer = answers.isEmpty() ? Answer::Ok : answers.dequeue();
    return hold() ? answer : Answer::Cancel;
}

void ScriptedDialogs::error(QWidget *, const QString &text)
{
    shown.append({QStringLiteral("error"), text});
    hold();
}

std::optional<QString> ScriptedDialogs::input(QWidget *parent, const QString &caption, const QString &prompt, bool masked)
{
    shown.append({QStringLiteral("input"), prompt, masked});
    // The answer is dequeued even when the real box is shown; an empty queue means the operator
    // cancels.
    const std::optional<QString> answer = inputs.isEmpty() ? std::nullopt : inputs.dequeue();
    if (!realInputBoxes)
        return answer;
    // The program's own box, modal over the form, typed into and closed once it is up.
    auto *timer = new QTimer;
    // Every 10 ms the timer looks among the top-level widgets for a visible QInputDialog, types
    // the answer and accepts, or rejects when there is none, then deletes itself after the first
    // box it finds.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QInputDialog *>(w);
            if (!box || !box->isVisible())
                continue;
            if (answer) {
                box->setTextValue(*answer);
                box->accept();
            } else {
                box->reject();
            }
            timer->deleteLater();
            return;
        }
    });
    timer->start(10);
    // QtDialogs shows the program's own modal box, and its result is returned in place of the
    // scripted answer.
    return QtDialogs().input(parent, caption, prompt, masked);
}

void ScriptedDialogs::notice(QWidget *, const QString &text, int ms)
{
    shown.append({QStringLiteral("notice"), text});
    noticeMs.append(ms);
}

QStringList ScriptedDialogs::texts(const QString &kind) const
{
    QStringList list;
    for (const Shown &s : shown) {
        if (s.kind == kind)
            list.append(s.text);
    }
    return list;
}

// The timer is parented to WINDOW, so it goes away with the window; WORK runs once, on the first
// tick that finds the window visible.
void whenVisible(QWidget *window, std::function<void()> work)
{
    auto *timer = new QTimer(window);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, window, [timer, window, work = std::move(work)] {
        if (!window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        work();
    });
    timer->start();
}
