#pragma once

#include "context/LoginContext.h"
#include "context/HolderDialogs.h"
#include "context/Platform.h"
#include "context/Settings.h"
#include "data/HolderLookup.h"
#include "ui/WorkForm.h"

#include <QDate>

#include <functional>
#include <optional>

class ClickLabel;
class QLabel;
class QLineEdit;
class QPushButton;

// What the kiosk screen reaches outside itself; the start-up wiring fills them.
struct KioskRoutes {
    // The active holder with this card code, through the login form's connection. Throws AppError.
    std::function<std::optional<HolderRow>(const QString &code)> lookup;
    // Shows the order form modally for the holder now in the login context.
    std::function<void()> showOrder;
    // Shows enrollment modally for the card CODE.
    std::function<void(const QString &code)> showEnrollment;
};

// The card kiosk screen: fills the screen and serves one card holder after another, each
// identified by the code the card reader types into a hidden field and ends with Enter.
class Tzicard : public WorkForm {
    Q_OBJECT
public:
    Tzicard(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent = nullptr);
    ~Tzicard() override;

    void setRoutes(KioskRoutes routes) { m_routes = std::move(routes); }

    // Handlers, named after their components and events.
    void FormCreate();
    void FormActivate();
    // A key that reached the code field; Enter (13) starts the card read. True when it was handled.
    bool Edit1KeyPress(int key);
    void Button1Click();

    QLabel *Label1 = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *Edit1 = nullptr;
    ClickLabel *Label2 = nullptr;
    QPushButton *Button1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Image4 = nullptr;
    QLabel *Image7 = nullptr;
    // Says whether the next holder is served as admin, and that the screen is back to normal after.
    QLabel *adminState = nullptr;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildLayout();
    void placeComponents();
    void cardRead();
    void unknownCard(const QString &code);
    void takeBackFocus();
    // Shows the admin state the login context holds now; AFTERVISIT: an admin visit just ended.
    void showAdminState(bool afterVisit);

    LoginContext &m_ctx;
    Platform m_platform;
    HolderDialogs m_holderDialogs; // the card read's errors, for the holder at the reader
    QDate m_enrollUntil;
    KioskRoutes m_routes;
};
