#include "support/Scripted.h"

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

std::optional<QString> ScriptedDialogs::input(QWidget *, const QString &, const QString &prompt, bool masked)
{
    shown.append({QStringLiteral("input"), prompt, masked});
    return inputs.isEmpty() ? std::nullopt : inputs.dequeue();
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
