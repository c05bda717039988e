#pragma once

#include "context/LoginContext.h"
#include "context/Platform.h"
#include "context/Settings.h"
#include "data/OrderConnection.h"
#include "ui/WorkForm.h"

#include <QList>
#include <QStringList>

#include <memory>

class QLabel;
class QPushButton;
class TileGrid;

// Card enrollment: a holder picks the initial, then the name, and the presented card is bound to
// that record (mode 1, from the kiosk); or an operator picks a holder whose login is handed back
// to the login form (mode 3).
class Tinrolare : public WorkForm {
    Q_OBJECT
public:
    Tinrolare(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent = nullptr);
    ~Tinrolare() override;

    void FormCreate();
    // The card being enrolled, shown in Label1 and written to the chosen holder in mode 1.
    void setCardCode(const QString &code);
    OrderConnection &MyConnection1() { return *m_db; }

    // Handlers, named after their components and events.
    void FormShow();
    void FormClose();
    // A tap on the letter at INDEX of the letter grid.
    void DBCtrlGrid1Click(int index);
    // A tap on the name at INDEX of the name grid: the choice of a name.
    void DBCtrlGrid6Click(int index);
    void Button1Click();

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    TileGrid *DBCtrlGrid1 = nullptr;
    TileGrid *DBCtrlGrid6 = nullptr;
    QPushButton *Button1 = nullptr;

    // One record of the name list.
    struct NameRow {
        qint32 rowId = 0;
        QString nume;
        QString cod2;
        QString codcard;
        QString snume;
        QString spass;
    };
    const QStringList &letters() const { return m_letters; }
    const QList<NameRow> &names() const { return m_names; }

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    void openNames(const QString &letter);
    bool confirmOldCard(const QString &oldCode);

    LoginContext &m_ctx;
    Platform m_platform;
    std::unique_ptr<OrderConnection> m_db;
    QStringList m_letters;
    QList<NameRow> m_names;
};
