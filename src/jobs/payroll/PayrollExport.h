#pragma once

#include "context/Settings.h"
#include "data/JobLock.h"
#include "data/OrderConnection.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class MailSender;
namespace csv {
class Encoder;
}

// The payroll export of a period: the period's order lines, the employer's subsidy per holder and
// day and the sums per holder, as three CSV files in the working folder, optionally mailed to the
// personnel office's addresses. Used by the reports form and by the headless command.
class PayrollExport {
public:
    enum class File { Lines, Days, Employees };
    static constexpr File kAll[] = {File::Lines, File::Days, File::Employees};

    struct Result {
        bool busy = false; // another export was running: nothing was done
        LockHolder holder; // which one, when busy
        QDate from;
        QDate to;
        QStringList files;       // full paths, in order
        QStringList unencodable; // texts written with a "?" for letters the code page lacks
        int lines = 0;           // order lines, holder-days and holders written
        int days = 0;
        int employees = 0;
        qint64 bytes = 0;
    };

    // HOLDER names this export to the others (the operator, or the program).
    PayrollExport(OrderConnection &db, const Settings &settings, const QString &siteCode,
                  const QString &holder = QString());

    // File name of one of the three files ("hr_cinecandce.csv", ...).
    static QString fileName(File file);
    // Full path in the working folder, which is created when missing (AppError if it cannot be).
    QString path(File file) const;

    // Writes the three files for FROM to TO (both included), connecting and disconnecting. One export
    // at a time per database (the lease "export_csv", on a connection that is never opened again
    // while it runs): while another runs, nothing is done and busy is set. A file that cannot be
    // completed is an AppError naming it; no file of this export is then left (those already
    // written are removed again).
    Result write(const QDate &from, const QDate &to);
    // Mails the files of RESULT to the payroll recipients ([export] recipients); AppError on failure,
    // and when none is set (noRecipientsNotice()).
    void send(MailSender &sender, const Result &result) const;
    // Why the payroll mail was refused: no recipients set.
    static QString noRecipientsNotice();

    // The closing message of a finished export.
    static QString doneMessage(const Result &result);
    // The notice when another export (HOLDER) is running.
    static QString busyNotice(const LockHolder &holder);
    // The notice naming the texts written with a "?", or empty.
    QString unencodableNotice(const Result &result) const;

private:
    void writeLines(csv::Encoder &encoder, Result &result);
    void writeDays(csv::Encoder &encoder, Result &result);
    void writeEmployees(csv::Encoder &encoder, Result &result);
    void dropQuietly(const QString &statement);
    void checkHeld() const;
    void committed(const QString &target);

    OrderConnection &m_db;
    const Settings &m_settings;
    QString m_siteCode;
    QString m_holder;
    const JobLock *m_lock = nullptr; // while write() runs
    // The files write() has put under their final names, as they were then.
    struct Written {
        QString path;
        qint64 size = 0;
        QDateTime modified;
    };
    QList<Written> m_written;
};
