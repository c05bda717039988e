#pragma once

#include "context/AppError.h"
#include "mail/MailSender.h"
#include "engine/PdfExport.h"
#include "engine/ReportOutput.h"

#include <QList>
#include <QMutex>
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
    bool printerInstalled = true;
    QString failPrintWith; // a print fails with this text
    int printsBeforeFailure = 0; // ... after this many went through
    QList<int> cancelAt;          // the print dialogs (counted from 0) the operator cancels
    QList<report::Document> printed;

    void preview(QWidget *, const report::Document &doc) override
    {
        shown.append({QStringLiteral("preview"), doc.name, doc.pageCount(), QString()});
    }
    bool print(QWidget *, const report::Document &doc) override
    {
        if (!failPrintWith.isEmpty() && printed.size() >= printsBeforeFailure)
            throw AppError(failPrintWith);
        if (cancelAt.contains(m_dialogs++))
            return false;
        printed.append(doc);
        shown.append({QStringLiteral("print"), doc.name, doc.pageCount(), QString()});
        return true;
    }
    bool hasPrinter() const override { return printerInstalled; }
    void exportPdf(const report::Document &doc, const QString &path, const report::PdfInfo &info) override
    {
        if (failExport)
            throw AppError(QStringLiteral("disk full"));
        report::writePdf(doc, path, info);
        // The lists mail writes one of its files on a second thread.
        const QMutexLocker lock(&m_mutex);
        shown.append({QStringLiteral("pdf"), doc.name, doc.pageCount(), path});
    }
    // The record of the template NAME (the first one).
    Shown of(const QString &name) const
    {
        for (const Shown &s : shown) {
            if (s.name == name)
                return s;
        }
        return Shown();
    }
    QStringList kinds() const
    {
        QStringList list;
        for (const Shown &s : shown)
            list.append(s.kind + QLatin1Char(':') + s.name);
        return list;
    }

private:
    QMutex m_mutex;
    int m_dialogs = 0;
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
