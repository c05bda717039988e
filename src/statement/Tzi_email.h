#pragma once

#include "context/HolderWording.h"
#include "context/LoginContext.h"
#include "context/Platform.h"
#include "context/Settings.h"
#include "ui/WorkForm.h"

#include <memory>

class MailSender;
class OrderConnection;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class TouchKeyboard;

namespace report {
class ReportOutput;
}

// The monthly account statement form: the holder types month, year and address on the touch
// screen and gets the month's order lines mailed as a PDF.
class Tzi_email : public WorkForm {
    Q_OBJECT
public:
    Tzi_email(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent = nullptr);
    ~Tzi_email() override;

    // The connection the statement query runs on: the login form's, handed over at wiring time.
    void setConnection(OrderConnection *db) { m_db = db; }
    // Where the mail and the PDF go; the program's own (SMTP, PDF file) unless replaced.
    void setMailSender(MailSender *sender) { m_mail = sender; }
    void setReportOutput(report::ReportOutput *output) { m_output = output; }
    // The language of the holder at the screen ("EN" or "RO") for captions and notices.
    void setLanguage(const QString &language);
    // Closes the form as Renunt does, with the boxes it left open: the holder's visit ended under it.
    void closeUnfinished();

    // Handlers, named after their components and events.
    void FormCreate();
    void FormShow();
    void Button1Click();
    void Button2Click();
    void Timer1Timer();

    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLabel *Notite = nullptr;
    QLineEdit *Edit2 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    TouchKeyboard *TouchKeyboard1 = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    // account.pdf in the working folder, which is made when missing. Throws AppError.
    QString filePath() const;

    LoginContext &m_ctx;
    const Settings &m_settings;
    Platform m_platform;
    OrderConnection *m_db = nullptr;
    std::unique_ptr<MailSender> m_ownMail;
    std::unique_ptr<report::ReportOutput> m_ownOutput;
    MailSender *m_mail = nullptr;
    report::ReportOutput *m_output = nullptr;
    wording::Lang m_lang = wording::Lang::Romanian;
};
