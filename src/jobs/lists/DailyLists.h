#pragma once

#include "context/Settings.h"
#include "data/OrderConnection.h"
#include "engine/ReportData.h"
#include "engine/ReportLayout.h"
#include "engine/ReportOutput.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class MailSender;

// The three daily order lists of one day: read, laid out, written as PDF files into the working
// folder, and mailed. Used by the reports form and by the headless command.
class DailyLists {
public:
    enum class List { TotalPerDish, TotalPerCompany, WhoWhat };
    static constexpr List kAll[] = {List::TotalPerDish, List::TotalPerCompany, List::WhoWhat};

    // The rows of one list for one day.
    struct Loaded {
        report::ReportData data;
        bool hasRows = false;
    };

    // A list file that a mail leaves out, and why.
    struct LeftOut {
        QString file;
        QString reason;
    };

    // What a mail of the lists will carry.
    struct Plan {
        QDate day;
        QStringList written;  // files written now (full paths)
        QStringList attach;   // files to attach, in order (full paths)
        QList<LeftOut> leftOut; // lists without orders that day, or not made for it
        QList<LeftOut> failed;  // lists that should go but could not be written: an error
    };

    DailyLists(OrderConnection &db, const Settings &settings, report::ReportOutput &output);

    // File name of a list in the working folder ("total.pdf", ...).
    static QString fileName(List list);
    // Full path of a list's file; the working folder is created when missing (AppError if it cannot be).
    QString path(List list) const;
    // Runs the list's statements for DAY (the connection stays as it is). Throws AppError.
    Loaded load(List list, const QDate &day, const QDateTime &printedAt);
    // The list's pages.
    static report::Document document(List list, const report::ReportData &data);
    // Writes the list's file, marked with the list and DAY. Throws AppError when it cannot.
    void write(List list, const report::Document &doc, const QDate &day);
    // Whether the list's file in the working folder was made by this program for DAY.
    bool madeFor(List list, const QDate &day) const;

    // Reads and writes all three lists for DAY (connecting and disconnecting), without preview;
    // a list without rows is left out of the mail, one that cannot be written is named in failed. The output's
    // exportPdf is called from a second thread for one of the lists.
    Plan writeAll(const QDate &day, const QDateTime &printedAt);
    // The files of the three lists as they stand, keeping only those made for DAY.
    Plan existingFor(const QDate &day) const;
    // Sends the plan's files; throws AppError on failure.
    void send(MailSender &sender, const Plan &plan, const QString &subject, const QString &recipients) const;

    // A notice naming the files left out, or empty.
    static QString leftOutNotice(const Plan &plan);
    // The notice when nothing is left to send.
    static QString nothingToSendNotice(const Plan &plan);
    // The error naming the lists that could not be written, or empty.
    static QString failedNotice(const Plan &plan);

private:
    OrderConnection &m_db;
    const Settings &m_settings;
    report::ReportOutput &m_output;
};
