#pragma once

#include "context/Settings.h"
#include "mail/MailSender.h"

// Sends through the SMTP account of the settings with libcurl: plain connection, STARTTLS
// required before the login, the server's certificate verified (the system's CAs or the
// settings' CA file), TLS 1.2 at least. One connection per message.
class SmtpSender : public MailSender {
public:
    explicit SmtpSender(const MailSettings &settings) : m_settings(settings) {}
    void send(const MailMessage &message) override;
    // Connects, upgrades to TLS and logs in, sending nothing: the account works. Throws AppError.
    void verify();

    // Seconds allowed to connect, upgrade to TLS and log in.
    void setConnectTimeout(int seconds) { m_connectTimeout = seconds; }

private:
    struct Connection;
    void checkAccount() const;
    void configure(Connection &k) const;
    void perform(Connection &k, const QString &failed) const;

    MailSettings m_settings;
    int m_connectTimeout = 30;
};

namespace smtp {
// A header value: as it is when plain ASCII, otherwise encoded (RFC 2047). Line breaks removed.
QByteArray headerText(const QString &text);
} // namespace smtp
