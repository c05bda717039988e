#pragma once

#include <QString>
#include <QStringList>

// Texts for card holders, in the holder's language, with the server's own text as a detail for
// the operator. Shared by the connection, the ordering core and every front-end's screens.
namespace wording {

// The language a text speaks: both (before anyone is identified), Romanian or English.
enum class Lang { Both, Romanian, English };

// The language of a holder's "limba": "EN" is English, anything else Romanian.
Lang of(const QString &language);
// RO or EN as LANG says; both: the Romanian line over the English one.
QString pick(Lang lang, const QString &ro, const QString &en);

// Marks a text already written for holders; what follows it is the detail.
QString detailMark();
// A change the server refused or never received: nothing was saved.
QString notSaved(const QString &detail, Lang lang = Lang::Both);
// A reading that failed: nothing of the holder's was changed.
QString readFailed(const QString &detail, Lang lang = Lang::Both);
// A quantity the order line cannot take.
QString badQuantity(Lang lang = Lang::Both);

// Captions of the holder screens.
QString ok(Lang lang);
QString cancel(Lang lang);
QString quantity(Lang lang);
QString remark(Lang lang);
// Names the dish the quantity dialog asks about.
QString quantityFor(Lang lang, const QString &dish);
// Titles of the columns of a day's lines: dish, price, quantity.
QStringList lineColumns(Lang lang);
// The button that mails the month's account.
QString statementButton(Lang lang);
QString month(Lang lang);
QString year(Lang lang);
QString email(Lang lang);

// A dish's note as a holder reads it: the pieces unit of the kitchen's notes in English.
QString dishNote(Lang lang, const QString &note);
// A login that found no active holder: said alike for an unknown user, a wrong password and a
// blocked holder, so the answer does not tell which.
QString wrongLogin();

} // namespace wording
