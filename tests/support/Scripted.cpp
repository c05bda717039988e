#include "support/Scripted.h"

#include <QApplication>
#include <QInputDialog>
#include <QTimer>

Answer ScriptedDialogs::warning(QWidget *, const QString &text)
{
    shown.append({QStringLiteral("warning"), text});
    return answers.isEmpty() ? Answer::Ok : answers.dequeue();
}

Answer ScriptedDialogs::information(QWidget *, const QString &text)
{
    shown.append({QStringLiteral("information"), text});
    return answers.isEmpty() ? Answer::Ok : answers.dequeue();
}

void ScriptedDialogs::error(QWidget *, const QString &text)
{
    shown.append({QStringLiteral("error"), text});
}

std::optional<QString> ScriptedDialogs::input(QWidget *parent, const QString &caption, const QString &prompt, bool masked)
{
    shown.append({QStringLiteral("input"), prompt, masked});
    const std::optional<QString> answer = inputs.isEmpty() ? std::nullopt : inputs.dequeue();
    if (!realInputBoxes)
        return answer;
    // The program's own box, modal over the form, typed into and closed once it is up.
    auto *timer = new QTimer;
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
    return QtDialogs().input(parent, caption, prompt, masked);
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
