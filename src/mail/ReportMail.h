#pragma once

#include "context/Settings.h"
#include "mail/MailSender.h"

#include <QString>
#include <QStringList>

// The one way reports leave by mail: files from the working folder attached to a message whose
// subject is also its one-line body, sent from the settings' sender to a comma-separated list.
namespace reportmail {

// The addresses of a comma-separated list, blanks trimmed, empty entries dropped.
QStringList recipients(const QString &list);
// The content type a file is attached with, from its name (application/pdf, text/csv, ...).
QString contentType(const QString &path);
// The message for SUBJECT, RECIPIENTS and FILES (full paths, in order). A file that cannot be
// read is an error (AppError naming it).
MailMessage message(const MailSettings &settings, const QString &subject, const QString &recipients,
                    const QStringList &files);
// Builds the message and sends it. Throws AppError on failure.
void send(MailSender &sender, const MailSettings &settings, const QString &subject, const QString &recipients,
          const QStringList &files);

} // namespace reportmail
