#pragma once

#include "context/HolderWording.h"
#include "context/LoginContext.h"
#include "context/Platform.h"
#include "context/Settings.h"
#include "ui/WorkForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TouchKeyboard;

// Asks a holder who chooses quantities for the quantity and a remark of the dish just tapped;
// a quantity the line cannot take is refused in the dialog. The answers go back through the login
// context; the fields keep their text between showings. Cancel gives the dish up.
class Tcant : public WorkForm {
    Q_OBJECT
public:
    Tcant(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent = nullptr);

    void FormCreate();
    // The dish the next showing asks about, and the holder's language ("EN" or "RO").
    void setDish(const QString &dish, const QString &language);
    void FormShow();
    void Button1Click();
    void Button2Click();

    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr; // the dish
    QLabel *Label2 = nullptr; // why the quantity was refused
    QLineEdit *Edit1 = nullptr;
    QLabel *Notite = nullptr;
    QLineEdit *Edit2 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    TouchKeyboard *edi = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LoginContext &m_ctx;
    Platform m_platform;
    wording::Lang m_lang = wording::Lang::Romanian;
};
