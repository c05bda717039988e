#pragma once

#include <QString>
#include <stdexcept>

// An error a handler does not catch: a database or conversion failure, carrying its text.
// It travels up to the event-loop boundary, which shows it in the standard error box.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    // An error of a statement the server refused, with the server's error number (e.g. "1406").
    AppError(const QString &text, const QString &serverCode)
        : std::runtime_error(text.toStdString()), m_text(text), m_serverCode(serverCode)
    {
    }
    QString text() const { return m_text; }
    // The server's error number of a refused statement; empty for any other error.
    QString serverCode() const { return m_serverCode; }

private:
    QString m_text;
    QString m_serverCode;
};

// A change whose connection broke after it may have reached the server: it may have been saved.
class ChangeUncertain : public AppError {
public:
    ChangeUncertain(const QString &text, const QString &detail) : AppError(text), m_detail(detail) {}
    // The driver's text of the break.
    QString detail() const { return m_detail; }

private:
    QString m_detail;
};
