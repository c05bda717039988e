/*
 * Runs one holder's ordering visit against the order database. begin must come first: it reads the
 * day parameters and plans the week's day states. offer caches each group's rows by query, date
 * and language, and offer(g) must have run before addDish(g, index) can pick a dish. readLines and
 * readMonth fill the selected day's lines and the month's sum. addDish and deleteLine run their
 * statement through settle, which handles a failed or uncertain outcome, then go to refuse when no
 * row changed because the day closed, or to afterSaved to reread.
 */
#include "ordering/OrderingSession.h"

#include "context/AppError.h"
#include "context/HolderWording.h"
#include "ordering/OrderRules.h"
#include "ordering/OrderSql.h"

#include <QSet>

#include <algorithm>

namespace ordering {

namespace {

QString closedAdd(wording::Lang lang)
{
    return wording::pick(lang,
                         QStringLiteral("Ziua aceasta tocmai a fost inchisa pentru comenzi: comanda NU a fost salvata."),
                         QStringLiteral("This day has just been closed for orders: the order was NOT saved."));
}

QString closedDelete(wording::Lang lang)
{
    return wording::pick(lang,
                         QStringLiteral("Ziua aceasta tocmai a fost inchisa pentru comenzi: linia NU a fost stearsa."),
                         QStringLiteral("This day has just been closed for orders: the line was NOT deleted."));
}

QString saveUnknown(wording::Lang lang)
{
    return wording::pick(
        lang,
        QStringLiteral("Legatura cu serverul s-a intrerupt in timpul salvarii. Lista comenzilor arata daca s-a "
                       "salvat imediat ce serverul raspunde: uitati-va in lista inainte sa atingeti din nou."),
        QStringLiteral("The connection to the server broke while saving. The list of orders shows whether it was "
                       "saved as soon as the server answers: look at the list before you tap again."));
}

QString savedUnread(wording::Lang lang)
{
    return wording::pick(
        lang,
        QStringLiteral("Comanda a fost salvata. Lista si sumele se actualizeaza imediat ce serverul raspunde din nou."),
        QStringLiteral("The order was saved. The list and the amounts are brought up to date as soon as the server "
                       "answers again."));
}

// Entry 0 is the fallback group() returns for numbers outside 1..kGroupCount; its null query makes
// offer() return an empty list and forgetOffer do nothing. Entries 1..6 bind the selected date;
// 7..11 are standing offers bound only by language.
const Group kGroups[kGroupCount + 1] = {
    {nullptr, false, false, false},
    {&sql::MyQuery1, true, true, true},
    {&sql::MyQuery2, true, true, true},
    {&sql::MyQuery3, true, true, true},
    {&sql::MyQuery4, true, true, true},
    {&sql::MyQuery5, true, true, true},
    {&sql::MyQuery6, true, true, true},
    {&sql::mveg, false, true, false},
    {&sql::msal, false, true, false},
    {&sql::mporc, false, false, false},
    {&sql::mpui, false, false, false},
    {&sql::mpeste, false, false, false},
};

QString languageOf(const Holder &holder)
{
    // Any value but "EN", empty included, gives "RO".
    return holder.language == QLatin1String("EN") ? QStringLiteral("EN") : QStringLiteral("RO");
}

} // namespace

Holder holderFrom(const HolderRow &row)
{
    return {row.rowId, row.nume, row.limba, holders::subsidyFlag(row.subventie), row.cardmcant, row.email};
}

std::optional<Holder> holderByCard(OrderConnection &db, const QString &code)
{
    const std::optional<HolderRow> row = holders::byCard(db, code);
    return row ? std::optional<Holder>(holderFrom(*row)) : std::nullopt;
}

std::optional<Holder> holderByLogin(OrderConnection &db, const QString &user, const QString &password)
{
    const std::optional<HolderRow> row = holders::byLogin(db, user, password);
    return row ? std::optional<Holder>(holderFrom(*row)) : std::nullopt;
}

const Group &group(int g)
{
    return kGroups[g >= 1 && g <= kGroupCount ? g : 0];
}

Session::Session(OrderConnection &db) : m_db(db) {}

QString Session::weekendRefusal(wording::Lang lang)
{
    return wording::pick(lang, QStringLiteral("Nu se pot comanda Sambata/Duminica !"),
                         QStringLiteral("Saturday/Sunday cannot be ordered !"));
}

QString Session::weekNotSet(wording::Lang lang)
{
    return wording::pick(lang, QStringLiteral("Saptamana de comanda nu este setata (para.dataazi)."),
                         QStringLiteral("The ordering week is not set."));
}

wording::Lang Session::lang() const
{
    return wording::of(m_language);
}

void Session::setHolder(const Holder &holder, const QString &siteCode)
{
    m_holder = holder;
    m_siteCode = siteCode;
}

void Session::begin(const Holder &holder, const QString &siteCode)
{
    // The order matters: the offer cache is cleared before the new holder's rows are read, and an
    // AppError is thrown when the parameters have no row or no valid week start, before the week
    // is planned.
    setHolder(holder, siteCode);
    m_offerRead.clear();
    m_language = QStringLiteral("RO");
    m_db.open();
    const Rows para = m_db.select(sql::MyQuery8);
    if (para.isEmpty() || !para.first().value(QStringLiteral("dataazi")).toDate().isValid())
        throw AppError(weekNotSet());
    m_weekStart = para.first().value(QStringLiteral("dataazi")).toDate();
    m_lastClosedDay = para.first().value(QStringLiteral("datalastanulare")).toDate();
    m_lockLifted = false;
    planDays();
}

void Session::end()
{
    // Holder, site and week stay as they were; only offers, lines, cache and the month's sum are
    // emptied.
    for (QList<Dish> &dishes : m_offer)
        dishes.clear();
    m_lines.clear();
    m_offerRead.clear();
    m_monthToPay = 0;
}

void Session::moveWeek(int days)
{
    m_weekStart = m_weekStart.addDays(days);
    // With the lock lifted, knownClosedDay returns a date later than any stored closed day, so the
    // closed-day condition in the inserts and the delete never matches.
    m_lastClosedDay = order::navigationLockDay();
    m_lockLifted = true;
    planDays();
}

void Session::planDays()
{
    const order::WeekPlan plan = order::planWeek(m_weekStart, m_lastClosedDay);
    for (int i = 0; i < 7; ++i) {
        const QDate date = plan.weekDates[i];
        // Slots 5..7 are never Blocked, so after a Monday start slot 5 is Open and slots 6 and 7
        // are Weekend.
        const DayState state = !plan.slotEnabled[i] ? DayState::Blocked
            : date.dayOfWeek() >= 6                 ? DayState::Weekend
                                                    : DayState::Open;
        m_days[i] = {date, state};
    }
    m_selectedDay = plan.selectedDay;
    // Planning also resets the selection to the first open day and the language to the holder's.
    m_firstOpenDay = plan.selectedDay;
    m_firstOpenWeekday = plan.selectedWeekday;
    m_language = languageOf(m_holder);
}

void Session::selectSlot(int slot)
{
    if (slot < 1 || slot > 7)
        return;
    // The slot's state is not checked here.
    m_selectedDay = m_days[slot - 1].date;
}

bool Session::selectDate(const QDate &date)
{
    const bool inWeek = std::any_of(m_days.cbegin(), m_days.cend(), [&](const Day &d) { return d.date == date; });
    // Besides the shown week, the first open day is accepted, which can lie in the next week when
    // the closed days reach the weekend.
    if (!date.isValid() || (!inWeek && date != m_firstOpenDay))
        return false;
    m_selectedDay = date;
    return true;
}

void Session::setLanguage(const QString &language)
{
    m_language = language == QLatin1String("EN") ? QStringLiteral("EN") : QStringLiteral("RO");
}

QString Session::offerKey(int g) const
{
    const Group &d = group(g);
    // Example: a day menu gives "query|dd.mm.yyyy|EN", so it is read once per date and language; a
    // standing offer has an empty middle part and is read once per language.
    return *d.sql + QLatin1Char('|') + (d.dayMenu ? order::dateText(m_selectedDay) : QString()) + QLatin1Char('|')
        + m_language;
}

void Session::forgetOffer(int g)
{
    if (group(g).sql)
        m_offerRead.remove(offerKey(g));
}

const QList<Dish> &Session::offer(int g)
{
    const Group &d = group(g);
    if (!d.sql)
        return m_offer[0];
    const QString key = offerKey(g);
    auto it = m_offerRead.find(key);
    if (it == m_offerRead.end()) {
        const Rows rows = d.dayMenu ? m_db.select(*d.sql, {{"data", m_selectedDay}, {"l", m_language}})
                                    : m_db.select(*d.sql, {{"l", m_language}});
        it = m_offerRead.insert(key, rows);
    }
    QList<Dish> dishes;
    dishes.reserve(it->size());
    // Dishes are rebuilt from the cached rows on every call: column 0 code, 2 name in the chosen
    // language, 1 price, and 4 the note text, used only for groups that show it.
    for (const QSqlRecord &r : std::as_const(*it))
        dishes.append({r.value(0).toString(), r.value(2).toString(), r.value(1).toDouble(),
                       d.showsNote ? wording::dishNote(lang(), r.value(4).toString()) : QString()});
    // Only indexes 1..kGroupCount are written, so m_offer[0] is never filled here.
    m_offer[g] = dishes;
    return m_offer[g];
}

void Session::readLines()
{
    // The query runs before the list is cleared, so a failed read leaves the previous lines in
    // place.
    const Rows rows = m_db.select(sql::MyQuery7, {{"data", m_selectedDay}, {"ridadr", m_holder.id}});
    m_lines.clear();
    m_lines.reserve(rows.size());
    for (const QSqlRecord &r : rows)
        m_lines.append({r.value(3).toInt(), r.value(0).toString(), r.value(1).toDouble(), r.value(2).toDouble()});
}

Amounts Session::dayAmounts() const
{
    Amounts a;
    for (const Line &line : m_lines)
        a.total += line.cant * line.pret;
    a.subsidy = order::daySubsidy(a.total, m_siteCode);
    a.toPay = a.total - a.subsidy;
    return a;
}

double Session::readMonth()
{
    // One row per ordered day of the selected day's month and year.
    const Rows days = m_db.select(
        sql::q10, {{"rr", m_holder.id}, {"mm", m_selectedDay.month()}, {"yy", m_selectedDay.year()}});
    QList<double> totals;
    totals.reserve(days.size());
    for (const QSqlRecord &r : days)
        totals.append(r.value(QStringLiteral("vzi")).toDouble());
    m_monthToPay = order::monthToPay(totals, m_siteCode);
    return m_monthToPay;
}

bool Session::refresh()
{
    // Only AppError is caught; when readMonth fails, the lines are already updated.
    try {
        readLines();
        readMonth();
        return true;
    } catch (const AppError &) {
        return false;
    }
}

bool Session::asksQuantity(int g) const
{
    return m_holder.quantityChoice == QLatin1String("D") && group(g).asksQuantity;
}

QDate Session::knownClosedDay() const
{
    if (m_lockLifted)
        return QDate(9999, 12, 31);
    // With no valid closed day, a far-past date stands in, so any closed day in the parameters
    // counts as newer.
    return m_lastClosedDay.isValid() ? m_lastClosedDay : QDate(1000, 1, 1);
}

QDate Session::lastClosedDayNow()
{
    const Rows para = m_db.select(sql::MyQuery8);
    return para.isEmpty() ? QDate() : para.first().value(QStringLiteral("datalastanulare")).toDate();
}

// CHANGED gets the number of rows changed, or -2 when the result already tells the whole outcome
// and the caller returns it unchanged.
ChangeResult Session::settle(const std::function<int()> &change, const std::function<bool()> &saved, int &changed)
{
    ChangeResult r;
    try {
        changed = change();
        return r;
    } catch (const ChangeUncertain &e) {
        changed = -2;
        // The broken connection's work is ended on the server before the lines are read again, so
        // what they show is final: saved, or not saved and the holder taps again.
        try {
            readLines();
        } catch (const AppError &) {
            r.status = ChangeResult::Status::Unknown;
            r.message = saveUnknown(lang()) + wording::detailMark() + e.detail();
            r.refreshPending = true;
            return r;
        }
        r.linesRead = true;
        // SAVED looks at the reread lines to tell whether the uncertain change took effect; when
        // it did, the status is left as created.
        const bool isSaved = saved();
        try {
            readMonth();
            r.monthRead = true;
        } catch (const AppError &) {
            r.refreshPending = true;
        }
        if (!isSaved) {
            r.status = ChangeResult::Status::NotSaved;
            r.message = wording::notSaved(e.detail(), lang());
        }
        return r;
    } catch (const AppError &e) {
        r.status = ChangeResult::Status::NotSaved;
        r.message = wording::notSaved(e.text(), lang());
        changed = -2;
        return r;
    }
}

void Session::refuse(ChangeResult &result, const QString &text, const QDate &closed)
{
    // The days closed since the opening are closed for this visit too.
    for (Day &day : m_days) {
        // Example: the form knew Tuesday as closed and the parameters now say Thursday, so
        // Wednesday and Thursday become Blocked; an invalid CLOSED blocks nothing.
        if (closed.isValid() && day.date > knownClosedDay() && day.date <= closed)
            day.state = DayState::Blocked;
    }
    result.status = ChangeResult::Status::Refused;
    result.message = text;
}

void Session::afterSaved(ChangeResult &result, const std::function<void()> &known)
{
    result.status = ChangeResult::Status::Saved;
    try {
        readLines();
        result.linesRead = true;
        readMonth();
        result.monthRead = true;
    } catch (const AppError &e) {
        // Saved: never shown as a failed order, or the holder would tap again and order twice.
        if (!result.linesRead)
            known();
        result.refreshPending = true;
        result.message = savedUnread(lang()) + wording::detailMark() + e.text();
    }
}

ChangeResult Session::addDish(int g, int index, const QString &quantity, const QString &remark)
{
    // The index is checked against the list offer(g) last built, so the dish is the one the holder
    // saw.
    if (g < 1 || g > kGroupCount || index < 0 || index >= m_offer[g].size()) {
        ChangeResult r;
        r.status = ChangeResult::Status::Nothing;
        return r;
    }
    // The dish and the known row ids are copied before the change, since settle may reread
    // m_lines.
    const Dish dish = m_offer[g].at(index);
    // The lines known before the change tell a new line apart, should the answer not arrive.
    QSet<int> known;
    for (const Line &line : std::as_const(m_lines))
        known.insert(line.rowId);
    const auto added = [&] {
        return std::any_of(m_lines.cbegin(), m_lines.cend(), [&](const Line &l) { return !known.contains(l.rowId); });
    };
    const QDate day = m_selectedDay;
    const QDate closedKnown = knownClosedDay();
    // Plain inserts keep 1, which matches the table's default quantity used for the local line.
    int count = 1;
    std::function<int()> change;
    if (asksQuantity(g)) {
        const std::optional<int> typed = order::parseQuantity(quantity);
        if (!typed) {
            ChangeResult r;
            r.status = ChangeResult::Status::BadQuantity;
            r.message = wording::badQuantity(lang());
            return r;
        }
        count = *typed;
        change = [&] {
            return m_db.exec(sql::insertWithQuantity, {{"data", day},
                                                       {"ridadr", m_holder.id},
                                                       {"codart", dish.codart},
                                                       {"denu", dish.denu},
                                                       {"gest", 2},
                                                       {"pret", dish.pret},
                                                       {"cant", count},
                                                       {"remark", remark},
                                                       {"known", closedKnown}});
        };
    } else {
        change = [&] {
            return m_db.exec(sql::insertPlain, {{"data", day},
                                                {"ridadr", m_holder.id},
                                                {"codart", dish.codart},
                                                {"denu", dish.denu},
                                                {"gest", 2},
                                                {"pret", dish.pret},
                                                {"known", closedKnown}});
        };
    }
    int stored = -1;
    ChangeResult r = settle(change, added, stored);
    if (stored == -2)
        return r;
    // No row inserted means the guard found the day closed since the parameters were read.
    if (stored == 0) {
        refuse(r, closedAdd(lang()), lastClosedDayNow());
        return r;
    }
    // The new row id is read right after settle, before any other statement on the connection.
    const Line line{int(m_db.lastInsertId()), dish.denu, dish.pret, double(count)};
    afterSaved(r, [&] { m_lines.append(line); });
    return r;
}

ChangeResult Session::deleteLine(int rowId)
{
    const auto gone = [&] {
        return std::none_of(m_lines.cbegin(), m_lines.cend(), [&](const Line &l) { return l.rowId == rowId; });
    };
    int changed = -1;
    ChangeResult r = settle(
        [&] { return m_db.exec(sql::deleteLine, {{"rid", rowId}, {"known", knownClosedDay()}}); }, gone, changed);
    if (changed == -2)
        return r;
    // Row id 0 skips the closed-day check and goes on as a done deletion.
    if (changed == 0 && rowId != 0) {
        // Nothing changed: the line's day was closed meanwhile, or the line was already gone.
        const QDate closed = lastClosedDayNow();
        // Only a newly closed day that covers the selected day refuses; a line that was already
        // gone is treated as deleted.
        if (closed.isValid() && closed > knownClosedDay() && m_selectedDay <= closed) {
            refuse(r, closedDelete(lang()), closed);
            return r;
        }
    }
    afterSaved(r, [&] {
        m_lines.erase(std::remove_if(m_lines.begin(), m_lines.end(), [&](const Line &l) { return l.rowId == rowId; }),
                      m_lines.end());
    });
    return r;
}

} // namespace ordering
