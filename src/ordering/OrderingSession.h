#pragma once

#include "context/HolderWording.h"
#include "data/HolderLookup.h"
#include "data/OrderConnection.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// The ordering of one holder, without any screen: the week and its days, the offer of a day by
// group, the holder's lines of the selected day, adding and deleting a line (settled when the
// connection breaks under a change), the day's amounts and the month amount. Every front-end
// drives this one class; a screen only shows what it holds and the texts it hands back.
namespace ordering {

// The holder being served, as identification found it.
struct Holder {
    qint32 id = 0;
    QString name;
    QString language;       // "EN" for English holders, anything else is Romanian
    QString subsidyFlag;    // "D" when the employer pays a part, "N" when not
    QString quantityChoice; // "D" when the holder chooses quantities and remarks
    QString email;
};

// The holder for a row of the lookups (the same subsidy rule for card and login).
Holder holderFrom(const HolderRow &row);
// The newest active holder by card code (either column), or by user name and password.
std::optional<Holder> holderByCard(OrderConnection &db, const QString &code);
std::optional<Holder> holderByLogin(OrderConnection &db, const QString &user, const QString &password);

enum class DayState { Open, Blocked, Weekend };
struct Day {
    QDate date;
    DayState state = DayState::Open;
};

// The offer groups: 1..6 are the day's menus (F1, F2, G, S, D, T), 7..11 the standing offers
// (vegetarian/sandwich, beverages, pork, chicken, fish).
constexpr int kGroupCount = 11;
struct Group {
    const QString *sql;
    bool dayMenu;      // bound to the selected day
    bool asksQuantity; // holders who choose quantities are asked for one here
    bool showsNote;    // the dish's note (artceco) is shown
};
const Group &group(int g);

struct Dish {
    QString codart;
    QString denu; // in the offer's language
    double pret = 0;
    QString note;
};

struct Line {
    int rowId = 0;
    QString denu;
    double pret = 0;
    double cant = 0;
};

struct Amounts {
    double total = 0;
    double subsidy = 0;
    double toPay = 0;
};

// What became of a change (a line added or deleted).
struct ChangeResult {
    enum class Status {
        Saved,       // stored; MESSAGE set when the lines could not be read back afterwards
        NotSaved,    // nothing stored: MESSAGE tells the holder to tap again
        Unknown,     // the connection broke and the lines could not be read: MESSAGE says to look first
        Refused,     // its day was closed meanwhile: MESSAGE; the days closed since are now Blocked
        BadQuantity, // the typed quantity is not one: MESSAGE
        Nothing,     // no such dish: nothing happened
    };
    Status status = Status::Saved;
    QString message;
    bool linesRead = false;  // lines() were read from the server during the change
    bool monthRead = false;  // monthToPay() was read as well
    bool refreshPending = false; // lines or month amount are to be read again (refresh())
};

class Session {
public:
    explicit Session(OrderConnection &db);

    // Starts a visit of HOLDER at site SITECODE (it decides the subsidy cap): reads the day
    // parameters and selects the first orderable day, in the holder's language. Throws AppError
    // (the week is not set, or the server does not answer).
    void begin(const Holder &holder, const QString &siteCode);
    // Takes the holder's values and the site again, within the visit (the week stays as it is).
    void setHolder(const Holder &holder, const QString &siteCode);
    // Ends the visit: nothing of this holder stays.
    void end();
    const Holder &holder() const { return m_holder; }

    // The administrator's navigation by DAYS from the shown week; the closing lock is lifted.
    void moveWeek(int days);
    QDate weekStart() const { return m_weekStart; }
    const std::array<Day, 7> &days() const { return m_days; }
    // The first orderable weekday of the shown week, Monday 1 .. Friday 5.
    int firstOpenWeekday() const { return m_firstOpenWeekday; }

    // Selects a day of the shown week, slot 1..7.
    void selectSlot(int slot);
    // Selects DATE when it is a day of the shown week or the first orderable day (which may lie in
    // the next week); false, and nothing changes, for any other date.
    bool selectDate(const QDate &date);
    // The first orderable day found for the shown week.
    QDate firstOpenDay() const { return m_firstOpenDay; }
    QDate selectedDay() const { return m_selectedDay; }
    bool selectedDayIsWeekend() const { return m_selectedDay.dayOfWeek() >= 6; }

    // "EN" or "RO": the language of the offer's names and of the texts the holder sees.
    QString language() const { return m_language; }
    wording::Lang lang() const;
    void setLanguage(const QString &language);
    // The offer of group G for the selected day; read once per visit, day and language.
    const QList<Dish> &offer(int g);
    // Forgets the offer read so far (a new visit reads it again).
    void forgetOffer() { m_offerRead.clear(); }
    // Forgets group G's offer of the selected day, so the next offer(G) reads it from the server.
    void forgetOffer(int g);

    // Reads the selected day's lines of the holder. Throws AppError.
    void readLines();
    const QList<Line> &lines() const { return m_lines; }
    Amounts dayAmounts() const;
    // Reads the month of the selected day and returns what the holder pays for it. Throws AppError.
    double readMonth();
    double monthToPay() const { return m_monthToPay; }
    // Reads lines and month again after a change that could not read them. False: still no server.
    bool refresh();

    // Whether adding a dish of group G asks the holder for a quantity and a remark.
    bool asksQuantity(int g) const;
    // Adds dish INDEX of group G's offer; QUANTITY and REMARK are used where asksQuantity(G).
    ChangeResult addDish(int g, int index, const QString &quantity = QString(), const QString &remark = QString());
    // Deletes the holder's line ROWID (0: none selected).
    ChangeResult deleteLine(int rowId);

    // The last closed day bound to a change: the one read at the opening (nothing closed: the
    // earliest date), or none at all once the administrator's navigation lifted the lock.
    QDate knownClosedDay() const;

    // Texts the holder sees.
    static QString weekendRefusal(wording::Lang lang = wording::Lang::Both);
    static QString weekNotSet(wording::Lang lang = wording::Lang::Both);

private:
    QString offerKey(int g) const;
    void planDays();
    QDate lastClosedDayNow();
    // Runs CHANGE; when the connection broke after it left, the lines read back decide with SAVED.
    ChangeResult settle(const std::function<int()> &change, const std::function<bool()> &saved, int &changed);
    void refuse(ChangeResult &result, const QString &text, const QDate &closed);
    void afterSaved(ChangeResult &result, const std::function<void()> &known);

    OrderConnection &m_db;
    QString m_siteCode;
    Holder m_holder;
    QDate m_weekStart;
    QDate m_lastClosedDay;
    bool m_lockLifted = false;
    std::array<Day, 7> m_days{};
    int m_firstOpenWeekday = 1;
    QDate m_firstOpenDay;
    QDate m_selectedDay;
    QString m_language = QStringLiteral("RO");
    QHash<QString, Rows> m_offerRead;
    std::array<QList<Dish>, kGroupCount + 1> m_offer;
    QList<Line> m_lines;
    double m_monthToPay = 0;
};

} // namespace ordering
