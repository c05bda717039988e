#pragma once

#include "context/LoginContext.h"
#include "context/Platform.h"
#include "context/Settings.h"
#include "data/OrderConnection.h"
#include "holders/HolderList.h"
#include "ui/WorkForm.h"

#include <memory>

class HolderListModel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// Card holder administration: search, add, change and block card holders.
class Thr : public WorkForm {
    Q_OBJECT
public:
    Thr(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent = nullptr);
    ~Thr() override;

    void FormCreate();
    OrderConnection &MyConnection1() { return *m_db; }
    HolderListModel *list() const { return m_list; }

    // Handlers, named after their components and events.
    void FormActivate();
    void FormClose();
    void Edit1Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void CheckBox1Click();

    // "A" adding, "M" changing, "Z" after a block was asked for, empty after activation.
    QString editMode() const { return m_editMode; }
    qint32 editRowId() const { return m_editRowId; }

    QTableView *DBGrid1 = nullptr;
    QLabel *Label7 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label8 = nullptr;
    QLineEdit *Edit8 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *Edit5 = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QLabel *Label6 = nullptr;
    QLineEdit *Edit7 = nullptr;
    // "arata": shows the password in the entry field while ticked.
    QCheckBox *CheckBox1 = nullptr;
    // The holder's company (firma; the companies already recorded are offered), language (limba),
    // subsidy (subventie) and whether each dish asks for quantity and remark (cardmcant).
    QLabel *Label9 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLabel *Label10 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QPushButton *Button5 = nullptr;
    QPushButton *Button6 = nullptr;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    void buildPanel();
    // Reloads the list with the filters; PREFER (else the current holder) stays current when listed.
    void reload(qint32 prefer = 0);
    int currentRow() const;
    void showPanel(const QString &mode);
    void hidePanel();
    void loadCompanies();
    // The values of language, subsidy and quantity choice to store: what the panel shows, in the
    // values the kiosk and the order form read; a change keeps the stored text where its meaning
    // stays the same.
    QString languageValue() const;
    QString subsidyValue() const;
    QString quantityValue() const;

    Platform m_platform;
    std::unique_ptr<OrderConnection> m_db;
    HolderListModel *m_list = nullptr;
    QString m_editMode;
    qint32 m_editRowId = 0;
    HolderListRow m_loaded; // the holder "Modific" loaded
};
