#pragma once

#include "context/HolderDialogs.h"
#include "context/LoginContext.h"
#include "context/Platform.h"
#include "context/Settings.h"
#include "data/OrderConnection.h"

#include <QWidget>

#include <functional>
#include <memory>

class ClickLabel;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TouchKeyboard;

// Where the login form sends a user. Each opens its form modally and returns when it closes;
// the start-up wiring fills them, so the login form knows no other form.
struct LoginRoutes {
    std::function<void()> showReports;
    std::function<void()> showHolders;
    std::function<void()> showKiosk;
    std::function<void()> showOrder;
    std::function<void()> showEnrollment;
    // Closes what another form may have left connected (the reports form's restaurant database).
    std::function<void()> closeOtherConnections;
};

// The login form and main window: routes every kind of user to their form.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent = nullptr);
    ~TForm1() override;

    void setRoutes(LoginRoutes routes) { m_routes = std::move(routes); }
    // The order-database connection that the login and card lookups run on.
    OrderConnection &Myc() { return *m_myc; }

    // Handlers, named after their components and events.
    void FormCreate();
    void FormActivate();
    void FormClose();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

    ClickLabel *Image2 = nullptr;
    QLabel *Label3 = nullptr;
    ClickLabel *Image3 = nullptr;
    QPushButton *Button3 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    TouchKeyboard *TouchKeyboard1 = nullptr;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    bool isReportsLogin(const QString &user, const QString &password) const;
    bool isPersonnelLogin(const QString &user, const QString &password) const;
    // The setting's name when USER is an operator whose password is not set, else empty.
    QString unsetOperatorPassword(const QString &user) const;
    // Tells that a login or function is refused because SETTING is not set.
    void refuse(const QString &setting);
    void holderLogin(const QString &user, const QString &password);
    // Shows a work form through ROUTE and takes the focus back when it closes.
    void open(const std::function<void()> &route);
    void takeFocusBack();

    LoginContext &m_ctx;
    const Settings &m_settings;
    Platform m_platform;
    // Holders log in here too: a database fault at login is told to them in their two languages.
    HolderDialogs m_holderDialogs;
    LoginRoutes m_routes;
    std::unique_ptr<OrderConnection> m_myc;
    bool m_closed = false;
};
