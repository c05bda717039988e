/*
 * Builds a report mail from settings, a subject, a comma-separated recipient list and file paths,
 * and hands it to any MailSender. send only combines message with the sender, so every file is
 * read before anything is sent.
 */
#include "mail/ReportMail.h"

#include "context/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace reportmail {

QStringList recipients(const QString &list)
{
    QStringList out;
    // Splitting on commas alone gives empty parts for trailing or doubled commas; they are dropped
    // below.
    for (const QString &part : list.split(QLatin1Char(','))) {
        const QString address = part.trimmed();
        if (!address.isEmpty())
            out.append(address);
    }
    return out;
}

QString contentType(const QString &path)
{
    // The suffix is lowercased, so REPORT.PDF goes as application/pdf.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return QStringLiteral("application/pdf");
    if (suffix == QLatin1String("csv"))
        return QStringLiteral("text/csv");
    if (suffix == QLatin1String("txt"))
        return QStringLiteral("text/plain");
    return QStringLiteral("application/octet-stream");
}

MailMessage message(const MailSettings &settings, const QString &subject, const QString &to, const QStringList &files)
{
    MailMessage m;
    m.fromAddress = settings.from;
    m.fromName = settings.fromName;
    m.to = recipients(to);
    m.subject = subject;
    m.body = subject;
    for (const QString &path : files) {
        QFile file(path);
        // The first unreadable file throws, so no message is ever sent with only some of its
        // attachments.
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("E-mail: fisierul %1 nu poate fi atasat: %2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()));
        m.attachments.append({QFileInfo(path).fileName(), contentType(path), file.readAll()});
    }
    return m;
}

void send(MailSender &sender, const MailSettings &settings, const QString &subject, const QString &to,
          const QStringList &files)
{
    sender.send(message(settings, subject, to, files));
}

} // namespace reportmail
