#pragma once

#include "context/LoginContext.h"
#include "context/HolderDialogs.h"
#include "context/Platform.h"
#include "context/Settings.h"
#include "data/OrderConnection.h"
#include "ordering/OrderRules.h"
#include "ordering/OrderingSession.h"
#include "ui/WorkForm.h"

#include <QHash>

#include <array>
#include <functional>
#include <memory>

class ClickLabel;
class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;
class TileGrid;

// The quantity dialog as the order form sees it; the wiring connects the real one.
struct QuantityDialogHooks {
    // Modal, for DISH in LANGUAGE; fills lineQuantity and lineRemark in the login context. False:
    // the holder gave the dish up.
    std::function<bool(const QString &dish, const QString &language)> show;
    std::function<void()> close; // closes it from outside (the visit ended under it)
};

// The order form: the week, the day's offer as dish tiles, the day's lines and totals.
class Torder : public WorkForm {
    Q_OBJECT
public:
    Torder(LoginContext &context, const Settings &settings, const Platform &platform, QWidget *parent = nullptr);
    ~Torder() override;

    void setQuantityDialog(QuantityDialogHooks hooks) { m_quantityDialog = std::move(hooks); }
    void setInactivityMs(int ms);
    // Shows the monthly statement form modally in the screen's language, and closes it when the
    // visit ends under it (the hand-off button is enabled only where the settings offer statements).
    void setStatementForm(std::function<void(const QString &language)> show, std::function<void()> close = {})
    {
        m_showStatement = std::move(show);
        m_closeStatement = std::move(close);
    }
    OrderConnection &MyConnection1() { return *m_db; }

    // Handlers and operations, named after their components and events.
    void FormCreate();
    void FormShow();
    void FormActivate();
    void selectDay(int slot); // Button2Click .. Button6Click, Button11Click, Button12Click
    void Button8Click();
    void Button9Click();
    void Image1Click();
    void Image2Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void Timer1Timer();
    void schimbweek();
    void opentabele1();
    void closetabele1();
    void opentabele2();
    void closetabele2();
    void zitotzi();
    void addDish(int grid, int index); // DBCtrlGrid1Click .. DBCtrlGrid11Click (grid 1..11)
    void Button7Click();
    void Button1Click();
    void Button10Click();

    // The order form's state.
    QDate weekStart() const { return m_core.weekStart(); }
    QDate selectedDay() const { return m_core.selectedDay(); }
    int selectedWeekday() const { return m_core.firstOpenWeekday(); }
    QString offerLanguage() const { return m_core.language(); }
    // The ordering this form shows.
    ordering::Session &core() { return m_core; }

    // Top bar.
    QFrame *GroupBox1 = nullptr;
    std::array<QLabel *, 7> dateLabels{};    // Label1..Label5, Label23, Label24
    std::array<QPushButton *, 7> dayButtons{}; // Button2..Button6, Button11, Button12
    QPushButton *Button8 = nullptr;
    QPushButton *Button9 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    ClickLabel *Image1 = nullptr;
    QLabel *Label10 = nullptr;
    ClickLabel *Image2 = nullptr;
    QLabel *Label16 = nullptr;
    QPushButton *Button1 = nullptr;
    // Menu panels; grids 1..11 are DBCtrlGrid1..DBCtrlGrid11.
    QFrame *GroupBox3 = nullptr;
    QFrame *GroupBox4 = nullptr;
    QFrame *GroupBox5 = nullptr;
    std::array<TileGrid *, 12> grids{}; // index 0 unused
    QLabel *Label11 = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *Label14 = nullptr;
    QLabel *Label15 = nullptr;
    // The selected day, its lines and totals.
    QFrame *GroupBox2 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label17 = nullptr;
    QLabel *Label18 = nullptr;
    QLabel *Label19 = nullptr;
    QLabel *Label20 = nullptr;
    QLabel *Label21 = nullptr;
    QLabel *Label22 = nullptr;
    QPushButton *Button7 = nullptr;
    QPushButton *Button10 = nullptr;
    QTimer *Timer1 = nullptr;

    enum class Captions { RomanianOpening, RomanianPicture, EnglishOpening, EnglishPicture };

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    void buildTopBar();
    void buildMenus();
    void buildLinesPanel();
    void restartTimer();
    void applyCaptions(Captions set);
    void translateDayName(bool english);
    void loadGrid(int grid);
    void closeGrids(int first, int last);
    void reloadLines();
    void showLines();
    void showDayAmounts();
    void showDayStates();
    ordering::Holder holderNow() const;
    // Shows what became of a change; throws the error the holder is to see.
    void showChange(const ordering::ChangeResult &result);
    void retryRefresh();
    void highlightSlot(int slot);
    void releaseQueries();

    LoginContext &m_ctx;
    Platform m_platform;
    HolderDialogs m_holderDialogs;
    QTimer *m_refreshTimer = nullptr;
    std::unique_ptr<OrderConnection> m_db;
    ordering::Session m_core;
    QuantityDialogHooks m_quantityDialog;
    std::function<void(const QString &language)> m_showStatement;
    std::function<void()> m_closeStatement;
    QButtonGroup *m_menuKind = nullptr;

    bool m_inQuantityDialog = false;
    bool m_inStatement = false;
    bool m_visitOver = false;
};
