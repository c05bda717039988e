/*
 * Renders the server-side HTML of the browser front-end: the login page, the day page of a
 * logged-in holder and an error page, plus the bilingual texts the server shows. Each page is one
 * string, built from `head()` and small helpers. `dayPage()` asks the ordering session for the
 * week, the selected day, the lines and the amounts, and takes the offer, message and CSRF token
 * from a `DayPage` that the server fills first. Every form carries the session's CSRF token in a
 * hidden field. Day dates go out in the ISO form, so the server can read them back from links and
 * forms.
 */
#include "web/WebPages.h"

#include "context/DateText.h"
#include "context/HolderWording.h"
#include "ordering/OrderRules.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace web {

namespace {

// Thin wrapper over Qt's HTML escaping, used for every text that reaches the markup.
QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

// A two-language text ("Romanian\nEnglish") as lines of a paragraph.
QString lines(const QString &text)
{
    QStringList out;
    for (const QString &line : text.split(QLatin1Char('\n')))
        out << esc(line);
    return out.join(QStringLiteral("<br>"));
}

// Picks between a Romanian and an English literal by `en`, so each caller writes both texts side
// by side.
struct Words {
    bool en;
    QString operator()(const char *ro, const char *english) const
    {
        // The literals are read as UTF-8.
        return QString::fromUtf8(en ? english : ro);
    }
    // The language of the holder texts the terminal shares.
    wording::Lang lang() const { return en ? wording::Lang::English : wording::Lang::Romanian; }
};

// Opens every page with its lang attribute and escaped title. The stylesheet link points at
// `/style.css`, the only style the pages load.
QString head(const QString &lang, const QString &title)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<title>%2</title><link rel=\"stylesheet\" href=\"/style.css\"></head>\n")
        .arg(lang, esc(title));
}

// Only the value is escaped. The names are always literals in this file.
QString hidden(const QString &name, const QString &value)
{
    return QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">").arg(name, esc(value));
}

// The token goes out in a hidden field named csrf, which the server compares with the session's
// token on each POST.
QString csrfField(const QByteArray &csrf)
{
    return hidden(QStringLiteral("csrf"), QString::fromLatin1(csrf));
}

// Writes yyyy-MM-dd, the ten-character form the server's day parser accepts in links and hidden
// fields.
QString iso(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

// `dayOfWeek()` gives 1 for Monday to 7 for Sunday, so only 1 to 5 can take the English name.
QString dayName(const QDate &date, bool en)
{
    const int weekday = date.dayOfWeek();
    // The weekend keeps its Romanian name in either language, as at the terminal.
    return en && weekday <= 5 ? order::englishDayName(weekday) : order::romanianDayName(weekday);
}

// Whole quantities drop their decimals, other quantities keep three. For example, 2.0 gives "2"
// and 1.5 gives "1.500".
QString quantityText(double cant)
{
    return cant == std::floor(cant) ? QString::number(qint64(cant)) : QString::number(cant, 'f', 3);
}

// Shows the holder's name, a language form and a logout form, each form posting with the CSRF
// token. `aria-pressed` marks the button of the session's current language.
QString topBar(const ordering::Session &core, const QByteArray &csrf, const Words &w)
{
    QString h = QStringLiteral("<header class=\"top\"><p class=\"holder\">%1</p>").arg(esc(core.holder().name));
    h += QStringLiteral("<form class=\"language\" method=\"post\" action=\"/language\">") + csrfField(csrf);
    for (const auto &[value, caption] : {std::pair{"RO", "Romana"}, std::pair{"EN", "English"}}) {
        const bool current = core.language() == QLatin1String(value);
        h += QStringLiteral("<button type=\"submit\" name=\"lang\" value=\"%1\" lang=\"%2\" aria-pressed=\"%3\">%4</button>")
                 .arg(QLatin1String(value), QString::fromLatin1(value).toLower(),
                      current ? QStringLiteral("true") : QStringLiteral("false"), QLatin1String(caption));
    }
    h += QStringLiteral("</form><form class=\"logout\" method=\"post\" action=\"/logout\">") + csrfField(csrf)
        + QStringLiteral("<button id=\"logout\" type=\"submit\">%1</button></form></header>\n").arg(w("Gata !", "Ready !"));
    return h;
}

// Starts from the core's week days. If the first open day is not among them, it is appended, so it
// is always reachable and shows last.
QString weekNav(const ordering::Session &core, const Words &w)
{
    QList<QDate> dates;
    for (const ordering::Day &day : core.days())
        dates << day.date;
    if (!dates.contains(core.firstOpenDay()))
        dates << core.firstOpenDay();
    QString h = QStringLiteral("<nav class=\"week\" aria-label=\"%1\">").arg(w("Saptamana de comanda", "Ordering week"));
    for (const QDate &date : std::as_const(dates)) {
        // The CSS class comes from the day's state, so blocked and weekend days can be styled
        // apart from open ones. The selected day gets `aria-current`.
        const ordering::DayState state = dayState(core, date);
        const QString kind = state == ordering::DayState::Blocked ? QStringLiteral("blocked")
            : state == ordering::DayState::Weekend              ? QStringLiteral("weekend")
                                                                : QStringLiteral("open");
        h += QStringLiteral("<a class=\"day %1\" data-date=\"%2\" href=\"/day/%2\"%3><span class=\"name\">%4</span> "
                            "<span class=\"date\">%5</span></a>")
                 .arg(kind, iso(date),
                      date == core.selectedDay() ? QStringLiteral(" aria-current=\"date\"") : QString(),
                      esc(dayName(date, w.en)), datetext::format(date));
    }
    return h + QStringLiteral("</nav>\n");
}

// Each dish is its own form posting to /add. The day, group, index and codart fields let the
// server check that the dish still sits at that place in the current offer before it is ordered.
QString dishForm(const ordering::Session &core, const DayPage &page, int g, int index, const ordering::Dish &dish,
                 const Words &w)
{
    const QString day = iso(core.selectedDay());
    QString h = QStringLiteral("<form class=\"dish\" method=\"post\" action=\"/add\" data-codart=\"%1\">").arg(esc(dish.codart))
        + csrfField(page.csrf) + hidden(QStringLiteral("day"), day) + hidden(QStringLiteral("group"), QString::number(g))
        + hidden(QStringLiteral("index"), QString::number(index)) + hidden(QStringLiteral("codart"), dish.codart);
    // Quantity and remark inputs appear only for groups where the core asks for them. The id
    // "d3-0" (group 3, first dish), for example, makes the labels point at "qd3-0" and "rd3-0".
    if (core.asksQuantity(g)) {
        const QString id = QStringLiteral("d%1-%2").arg(g).arg(index);
        h += QStringLiteral("<span class=\"field\"><label for=\"q%1\">%2</label>"
                            "<input id=\"q%1\" name=\"quantity\" value=\"1\" inputmode=\"numeric\" size=\"4\"></span>"
                            "<span class=\"field\"><label for=\"r%1\">%3</label>"
                            "<input id=\"r%1\" name=\"remark\" maxlength=\"255\"></span>")
                 .arg(id, wording::quantity(w.lang()), wording::remark(w.lang()));
    }
    h += QStringLiteral("<button type=\"submit\"><span class=\"name\">%1</span> <span class=\"price\">%2</span></button>")
             .arg(esc(dish.denu), amountText(dish.pret));
    if (!dish.note.isEmpty())
        h += QStringLiteral("<span class=\"note\">%1</span>").arg(esc(dish.note));
    return h + QStringLiteral("</form>");
}

QString offer(const ordering::Session &core, const DayPage &page, const Words &w)
{
    // A blocked or weekend day shows a closing notice instead of the offer. If the offer could not
    // be read, the column stays empty and the page message says why.
    const ordering::DayState state = dayState(core, core.selectedDay());
    if (state == ordering::DayState::Blocked)
        return QStringLiteral("<p class=\"closed\">%1</p>\n").arg(lines(text::dayClosed()));
    if (state == ordering::DayState::Weekend)
        return QStringLiteral("<p class=\"closed\">%1</p>\n").arg(esc(ordering::Session::weekendRefusal()));
    if (!page.offerRead)
        return QString();
    QString h = QStringLiteral("<div class=\"offer\">");
    // Writes one menu section over the groups first..last. `page.offer` is indexed by group
    // number, so index 0 is never read.
    const auto menu = [&](int first, int last, const QString &title, const char *cls) {
        h += QStringLiteral("<section class=\"menu %1\" aria-label=\"%2\"><h2>%2</h2>").arg(QLatin1String(cls), esc(title));
        for (int g = first; g <= last; ++g) {
            h += QStringLiteral("<section class=\"group\" data-group=\"%1\">").arg(g);
            for (int i = 0; i < page.offer[g].size(); ++i)
                h += dishForm(core, page, g, i, page.offer[g].at(i), w);
            h += QStringLiteral("</section>");
        }
        h += QStringLiteral("</section>");
    };
    // Groups 1 to 6 form the standard menu and groups 7 up to `kShownGroups` the sandwich menu.
    menu(1, 6, w("Meniu Standard+Optional", "Standard+Optional Menu"), "standard");
    menu(7, kShownGroups, w("Sandwich-uri+Racoritoare", "Sandwich+Beverage"), "sandwich");
    return h + QStringLiteral("</div>\n");
}

QString linesTable(const ordering::Session &core, const DayPage &page, const Words &w)
{
    // Delete buttons are left out only on blocked days. The server also refuses a delete there
    // with the day-closed text.
    const bool canDelete = dayState(core, core.selectedDay()) != ordering::DayState::Blocked;
    // The headers take `lineColumns` in the order 0, 2, 1, matching the cells below: name,
    // quantity, price.
    QString h = QStringLiteral("<table id=\"lines\"><caption>%1</caption><thead><tr><th scope=\"col\">%2</th>"
                               "<th scope=\"col\">%3</th><th scope=\"col\">%4</th><th scope=\"col\">%5</th></tr></thead><tbody>")
                    .arg(w("Comenzile zilei", "The day's orders"), wording::lineColumns(w.lang()).at(0),
                         wording::lineColumns(w.lang()).at(2), wording::lineColumns(w.lang()).at(1), w("Sterg", "Delete"));
    for (const ordering::Line &line : core.lines()) {
        // `data-line` carries the row id, the same value the delete form posts as its line field.
        h += QStringLiteral("<tr data-line=\"%1\"><td>%2</td><td class=\"num\">%3</td><td class=\"num\">%4</td><td>")
                 .arg(line.rowId)
                 .arg(esc(line.denu), quantityText(line.cant), amountText(line.pret));
        if (canDelete) {
            h += QStringLiteral("<form method=\"post\" action=\"/delete\">") + csrfField(page.csrf)
                + hidden(QStringLiteral("line"), QString::number(line.rowId))
                + hidden(QStringLiteral("day"), iso(core.selectedDay()))
                + QStringLiteral("<button type=\"submit\" aria-label=\"%1: %2\">%1</button></form>")
                      .arg(w("Sterg", "Delete"), esc(line.denu));
        }
        h += QStringLiteral("</td></tr>");
    }
    return h + QStringLiteral("</tbody></table>\n");
}

QString amounts(const ordering::Session &core, const Words &w)
{
    const ordering::Amounts a = core.dayAmounts();
    // Each amount gets a fixed element id, written with `amountText`.
    const auto row = [](const QString &caption, const char *id, double value) {
        return QStringLiteral("<dt>%1</dt><dd id=\"%2\">%3</dd>").arg(caption, QLatin1String(id), amountText(value));
    };
    QString h = QStringLiteral("<dl class=\"amounts\">") + row(QStringLiteral("Total"), "total", a.total);
    // As at the terminal, a holder without subsidy sees the total alone.
    if (core.holder().subsidyFlag == QLatin1String("D")) {
        h += row(w("Subventie", "Subvention"), "subsidy", a.subsidy) + row(w("De plata", "To pay"), "topay", a.toPay)
            + row(w("De plata / luna", "Monthly account"), "month", core.monthToPay());
    }
    return h + QStringLiteral("</dl>\n");
}

} // namespace

QString amountText(double amount)
{
    // Never "-0.00" for a difference that is nothing.
    return QString::number(std::abs(amount) < 0.005 ? 0.0 : amount, 'f', 2);
}

// Cuts the message at the first detail mark. A message without one is returned whole. The server
// compares the two forms to decide whether the cut part must be logged.
QString holderText(const QString &message)
{
    const qsizetype detail = message.indexOf(wording::detailMark());
    return detail < 0 ? message : message.left(detail);
}

// Linear search over the core's week. Any date not found is reported Open, not only the first open
// day.
ordering::DayState dayState(const ordering::Session &core, const QDate &date)
{
    for (const ordering::Day &day : core.days()) {
        if (day.date == date)
            return day.state;
    }
    return ordering::DayState::Open;
}

// The login page is always marked Romanian, with English shown next to each caption. The notice,
// if any, is announced as an alert.
QString loginPage(const QByteArray &csrf, const QString &notice)
{
    QString h = head(QStringLiteral("ro"), QStringLiteral("Prandix"))
        + QStringLiteral("<body class=\"login\"><main><h1>Prandix</h1>");
    if (!notice.isEmpty())
        h += QStringLiteral("<p id=\"notice\" role=\"alert\">%1</p>").arg(lines(notice));
    h += QStringLiteral("<form id=\"login\" method=\"post\" action=\"/login\">") + csrfField(csrf)
        + QStringLiteral("<label for=\"user\">Utilizator <span lang=\"en\">/ User</span></label>"
                         "<input id=\"user\" name=\"user\" autocomplete=\"username\" autocapitalize=\"none\" required>"
                         "<label for=\"password\">Parola <span lang=\"en\">/ Password</span></label>"
                         "<input id=\"password\" name=\"password\" type=\"password\" autocomplete=\"current-password\" required>"
                         "<button id=\"login-submit\" type=\"submit\">Intra <span lang=\"en\">/ Log in</span></button>"
                         "</form></main></body></html>\n");
    return h;
}

QString dayPage(const ordering::Session &core, const DayPage &page)
{
    // The page language follows the session's language setting: "EN" gives English, any other
    // value Romanian.
    const Words w{core.language() == QLatin1String("EN")};
    const QDate day = core.selectedDay();
    QString h = head(w.en ? QStringLiteral("en") : QStringLiteral("ro"), w("Prandix - comanda", "Prandix - order"))
        + QStringLiteral("<body class=\"day\">") + topBar(core, page.csrf, w) + weekNav(core, w)
        + QStringLiteral("<main><h1>%1 <span class=\"date\">%2</span></h1>").arg(esc(dayName(day, w.en)), datetext::format(day));
    // The message is the outcome of the last change or the stale-view warning, set by the server
    // before rendering.
    if (!page.message.isEmpty())
        h += QStringLiteral("<p id=\"message\" role=\"status\">%1</p>\n").arg(lines(page.message));
    h += QStringLiteral("<div class=\"columns\">") + offer(core, page, w) + QStringLiteral("<aside class=\"order\">")
        + linesTable(core, page, w) + amounts(core, w) + QStringLiteral("</aside></div></main></body></html>\n");
    return h;
}

// A holder is sent back to the week at "/". Anyone else is sent to the login page, whose caption
// stays bilingual because no language is known for them.
QString errorPage(const QString &language, const QString &message, bool holder)
{
    const Words w{language == QLatin1String("EN")};
    return head(w.en ? QStringLiteral("en") : QStringLiteral("ro"), QStringLiteral("Prandix"))
        + QStringLiteral("<body class=\"error\"><main><h1>Prandix</h1><p id=\"error\" role=\"alert\">%1</p>"
                         "<p><a href=\"%2\">%3</a></p></main></body></html>\n")
              .arg(lines(message), holder ? QStringLiteral("/") : QStringLiteral("/login"),
                   holder ? w("Inapoi la comanda", "Back to the order") : QStringLiteral("Autentificare / Log in"));
}

namespace text {

// Shown when the lines, amounts or offer could not be read, while the last known state stays on
// the page. The newline splits the two languages for `lines()`.
QString staleView()
{
    return QStringLiteral("Legatura cu serverul nu functioneaza acum: lista si sumele de mai jos pot fi vechi. "
                          "Reincarcati pagina peste cateva secunde.\n"
                          "The server cannot be reached right now: the list and the amounts below may be out of date. "
                          "Reload the page in a few seconds.");
}

QString tooManyAttempts()
{
    return QStringLiteral("Prea multe incercari, asteptati un minut.\nToo many attempts, wait a minute.");
}

QString sessionEnded()
{
    return QStringLiteral("Sesiunea s-a incheiat; autentificati-va din nou.\nThe session has ended; please log in again.");
}

// Used when a posted CSRF token does not match the session's.
QString forgedToken()
{
    return QStringLiteral("Cerere refuzata: formularul nu vine de la aceasta pagina. Nu s-a schimbat nimic.\n"
                          "Request refused: the form does not come from this page. Nothing was changed.");
}

QString malformed()
{
    return QStringLiteral("Cerere gresita. Nu s-a schimbat nimic.\nBad request. Nothing was changed.");
}

QString notYourLine()
{
    return QStringLiteral("Linia aceasta nu este in comanda dumneavoastra pentru ziua aleasa. Nu s-a schimbat nimic.\n"
                          "This line is not in your order for the chosen day. Nothing was changed.");
}

QString dayClosed()
{
    return QStringLiteral("Ziua aceasta este inchisa pentru comenzi.\nThis day is closed for orders.");
}

// Used when the posted dish no longer sits at the posted index of the current offer, or when the
// core added nothing.
QString offerChanged()
{
    return QStringLiteral("Oferta s-a schimbat intre timp: comanda NU a fost salvata. Alegeti din nou din oferta de mai jos.\n"
                          "The offer has changed meanwhile: the order was NOT saved. Please choose again from the offer below.");
}

QString notFound()
{
    return QStringLiteral("Pagina nu exista.\nThere is no such page.");
}

QString tooLarge()
{
    return QStringLiteral("Cererea este prea mare. Nu s-a schimbat nimic.\nThe request is too large. Nothing was changed.");
}

QString wrongMethod()
{
    return QStringLiteral("Cererea nu se poate face astfel.\nThis request cannot be made this way.");
}

QString saved()
{
    return QStringLiteral("Comanda a fost salvata.\nThe order was saved.");
}

QString deleted()
{
    return QStringLiteral("Linia a fost stearsa.\nThe line was deleted.");
}

} // namespace text

} // namespace web
