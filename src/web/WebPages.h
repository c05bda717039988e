#pragma once

#include "ordering/OrderingSession.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

// The pages of the browser front-end, rendered on the server. Every text that comes from the
// database or the request is escaped; no page carries a script or an inline style.
namespace web {

// The groups the pages offer: the standard menu (1..6) and the sandwich menu (7, 8). The pork,
// chicken and fish offers have no control at the terminal either.
constexpr int kShownGroups = 8;

// What a day page shows besides the core's state.
struct DayPage {
    QByteArray csrf;
    QString message;        // outcome of the last change, or why the page is not up to date
    bool fresh = true;      // lines and amounts were read now
    bool offerRead = false; // the offer below could be read
    std::array<QList<ordering::Dish>, kShownGroups + 1> offer;
};

// An amount as the pages write it: two decimals and a dot.
QString amountText(double amount);
// The part of a core's message written for holders (the server's detail left out).
QString holderText(const QString &message);
// The state of DATE in the core's week: the first orderable day outside it is open.
ordering::DayState dayState(const ordering::Session &core, const QDate &date);

QString loginPage(const QByteArray &csrf, const QString &notice);
QString dayPage(const ordering::Session &core, const DayPage &page);
// A refusal or failure: TEXT and a way back (to the week for a holder, else to the login).
QString errorPage(const QString &language, const QString &text, bool holder);

// Texts of the pages' own (the core's and the holder wording's are used as they are).
namespace text {
QString staleView();
QString tooManyAttempts();
QString sessionEnded();
QString forgedToken();
QString malformed();
QString notYourLine();
QString dayClosed();
QString offerChanged();
QString notFound();
QString tooLarge();
QString wrongMethod();
QString saved();
QString deleted();
} // namespace text

} // namespace web
