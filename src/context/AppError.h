#pragma once

#include <QString>
#include <stdexcept>

// An error a handler does not catch: a database or conversion failure, carrying its text.
// It travels up to the event-loop boundary, which shows it in the standard error box.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};
