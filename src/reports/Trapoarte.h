#pragma once

#include "context/LoginContext.h"
#include "context/Platform.h"
#include "context/Settings.h"
#include "data/OrderConnection.h"
#include "jobs/lists/DailyLists.h"
#include "jobs/labels/KitchenLabels.h"
#include "engine/ReportOutput.h"
#include "ui/WorkForm.h"

#include <QDate>

#include <memory>

class MailSender;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The reports form: daily lists, labels, day parameters and exports, for the reports operators.
class Trapoarte : public WorkForm {
    Q_OBJECT
public:
    Trapoarte(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent = nullptr);
    ~Trapoarte() override;

    OrderConnection &Myc() { return *m_db; }
    // The web shop's database; its database name is set from the site code by each function.
    OrderConnection &mycws1() { return *m_ws; }
    // Where mails and reports go; the program's own (SMTP, print preview) unless replaced.
    void setMailSender(MailSender *sender) { m_mail = sender; }
    void setReportOutput(report::ReportOutput *output);
    // The report date, kept for the run.
    QDate datarap() const { return m_datarap; }
    // The restaurant database's connection; it stays open after a transfer that failed, until
    // this form or the login form closes.
    OrderConnection &myd1() { return *m_myd1; }

    // Handlers, named after their components and events.
    void FormCreate();
    void FormActivate();
    void FormClose();
    void dt1Change();
    void Button3Click();
    // Daily lists.
    void Button1Click();
    void Button9Click();
    void Button2Click();
    void Button10Click();
    // Day parameters.
    void Button4Click();
    void Button5Click();
    // Restaurant transfer of the day in dt2 (TrapoarteTransfer.cpp).
    void Button6Click();
    // Kitchen labels: per holder, per dish of the chosen group, all groups to the printer.
    void Button7Click();
    void Button8Click();
    void Button11Click();
    // The group boxes: a box that becomes checked unchecks the six others.
    void CheckBox2Click();
    void CheckBox7Click();
    void CheckBox8Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void CheckBox5Click();
    void CheckBox6Click();
    // Web shop (TrapoarteWebShop.cpp): publish the week's offer, close a day, couple a day's orders.
    void Button12Click();
    void Button13Click();
    void Button14Click();
    void Button15Click(); // English dish names into the offer
    void Button16Click(); // payroll export
    void Button17Click(); // price correction (TrapoarteTransfer.cpp)

    // The access-code prompt guarding the functions that change data: true when CODE was typed.
    bool accessGranted(const QString &code);

    QLabel *Label1 = nullptr;
    QDateEdit *dt1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QPushButton *Button10 = nullptr;
    QLabel *Label7 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button9 = nullptr;
    QPushButton *Button2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QPushButton *Button11 = nullptr;
    QLabel *Label6 = nullptr;
    QPushButton *Button7 = nullptr;
    QPushButton *Button8 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QCheckBox *CheckBox7 = nullptr;
    QCheckBox *CheckBox8 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QCheckBox *CheckBox4 = nullptr;
    QCheckBox *CheckBox5 = nullptr;
    QCheckBox *CheckBox6 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label2 = nullptr;
    QDateEdit *dt2 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button6 = nullptr;
    QLabel *Label5 = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label3 = nullptr;
    QDateEdit *dt3 = nullptr;
    QPushButton *Button5 = nullptr;
    QLabel *Label4 = nullptr;
    QGroupBox *GroupBox5 = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *Label8 = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QPushButton *Button12 = nullptr;
    QGroupBox *GroupBox6 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label9 = nullptr;
    QDateEdit *DateTimePicker2 = nullptr;
    QPushButton *Button13 = nullptr;
    QPushButton *Button14 = nullptr;
    QPushButton *Button15 = nullptr;
    QGroupBox *GroupBox7 = nullptr;
    QLabel *Label14 = nullptr;
    QDateEdit *DateTimePicker3 = nullptr;
    QLabel *Label15 = nullptr;
    QDateEdit *DateTimePicker4 = nullptr;
    QLabel *Label16 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button16 = nullptr;
    QCheckBox *CheckBox9 = nullptr;
    QPushButton *Button17 = nullptr;
    QPushButton *Button3 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void buildLayout();
    QDate today() const;
    // Shows one list for the report date in the preview, then writes its file.
    void previewList(DailyLists::List list);
    void storeDay(const QString &update, const QString &readBack, const QDate &day, QLabel *label);
    // Labels (TrapoarteLabels.cpp).
    void connectLabelBoxes();
    void uncheckOthers(QCheckBox *own);
    labels::Boxes labelBoxes() const;
    void exportLabels(const report::Document &doc, const QDate &day);
    // Restaurant transfer and price correction (TrapoarteTransfer.cpp).
    void buildTransfer();
    void closeTransferConnections();
    // Web shop (TrapoarteWebShop.cpp).
    void connectOrderDb();
    void targetShop();
    // The lease NAME for this operator, on the order database (connected); null after saying who
    // holds it when another run does.
    std::unique_ptr<JobLock> takeJob(const QString &name);

    LoginContext &m_ctx;
    const Settings &m_settings;
    Platform m_platform;
    std::unique_ptr<OrderConnection> m_db;
    std::unique_ptr<OrderConnection> m_ws;
    std::unique_ptr<MailSender> m_ownMail;
    static std::unique_ptr<report::ReportOutput> qtOutput(const QString &workDir);
    std::unique_ptr<report::ReportOutput> m_ownOutput;
    MailSender *m_mail = nullptr;
    report::ReportOutput *m_output = nullptr;
    std::unique_ptr<DailyLists> m_lists;
    std::unique_ptr<OrderConnection> m_myd1;
    std::unique_ptr<OrderConnection> m_MycSFGHE;
    QDate m_datarap;
};
