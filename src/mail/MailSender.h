#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct MailAttachment {
    QString fileName;    // as the recipient sees it
    QString contentType; // e.g. application/pdf
    QByteArray data;
};

// One message: a plain-text body and files attached in order.
struct MailMessage {
    QString fromAddress;
    QString fromName;
    QStringList to;
    QString subject;
    QString body;
    QList<MailAttachment> attachments;
};

// Sends mail. The program's sender talks SMTP; tests may record instead.
class MailSender {
public:
    virtual ~MailSender() = default;
    // Sends one message; throws AppError with the server's or the library's text on failure.
    virtual void send(const MailMessage &message) = 0;
};
