#pragma once

#include "context/AppError.h"
#include "mail/MailSender.h"
#include "reports/engine/PdfExport.h"
#include "reports/engine/ReportOutput.h"

#include <QList>
#include <QString>

// Report output that records previews and prints instead of opening dialogs, and writes real
// PDF files (unless told to fail).
class RecordingOutput : public report::ReportOutput {
public:
    struct Shown {
        QString kind; // "preview", "print", "pdf"
        QString name; // template name
        int pages = 0;
        QString path;
    };
    QList<Shown> shown;
    bool failExport = false;

    void preview(QWidget *, const report::Document &doc) override
    {
        shown.append({QStringLiteral("preview"), doc.name, doc.pageCount(), QString()});
    }
    bool print(QWidget *, const report::Document &doc) override
    {
        shown.append({QStringLiteral("print"), doc.name, doc.pageCount(), QString()});
        return true;
    }
    void exportPdf(const report::Document &doc, const QString &path, const report::PdfInfo &info) override
    {
        if (failExport)
            throw AppError(QStringLiteral("disk full"));
        report::writePdf(doc, path, info);
        shown.append({QStringLiteral("pdf"), doc.name, doc.pageCount(), path});
    }
    QStringList kinds() const
    {
        QStringList list;
        for (const Shown &s : shown)
            list.append(s.kind + QLatin1Char(':') + s.name);
        return list;
    }
};

// Mail sender that keeps the messages (or fails with a text).
class RecordingMailSender : public MailSender {
public:
    QList<MailMessage> sent;
    QString failWith;

    void send(const MailMessage &message) override
    {
        if (!failWith.isEmpty())
            throw AppError(failWith);
        sent.append(message);
    }
};
