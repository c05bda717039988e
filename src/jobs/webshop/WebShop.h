#pragma once

#include "data/OrderConnection.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// The coupling of the order database with the web shop's database: the week's offer published as
// the shop's products (one category per weekday), a day closed in the shop, and a day's web
// orders copied into the order lines. The shop connection's target (server, and the database
// named after the site code) is set by the caller; each function opens it and closes it again.
namespace webshop {

// The model prefix of DAY: the day, the month and the year's last two digits, then "_"
// (150421_ for 15 April 2021), cut from the date as the program writes it (dd.mm.yyyy).
QString dayPrefix(const QDate &day);
// The first product id of weekday N (1 Monday .. 5 Friday): N x 100000, counted up within the day.
int firstProductId(int weekday);
// The article code a model carries: what follows the day prefix, at most 20 characters.
QString articleOf(const QString &model);
// The name of weekday N's category in LANGUAGE (1 Romanian, 2 English) for DAY ("Luni 30.11.2026").
QString categoryName(int weekday, int language, const QDate &day);
// The card holder a web shop customer's last name holds (cards.row_id), when it is a whole number.
std::optional<int> holderOf(const QVariant &lastName);

// What a publication wrote: products per weekday, Monday first.
struct Published {
    QList<int> products;
};

// Publishes the offer of MONDAY and the four days after it as the shop's catalogue, replacing the
// whole catalogue in one transaction on the shop: when anything fails, the shop keeps the catalogue
// it had and the AppError says so. A shop whose tables cannot undo a change is refused before
// anything is touched. When the answer to the commit is lost, the AppError says that it may have
// been published, with the shop's products per day read back. NOW is the products' availability date.
Published publish(OrderConnection &orderDb, OrderConnection &shop, const QDate &monday, const QDateTime &now);

// Moves DAY's products out of the weekday's category. Saturday and Sunday: nothing, false.
bool closeDay(OrderConnection &shop, const QDate &day);

// The amount of the lines coupled for DAY that are still live (0 without any).
double coupledAmount(OrderConnection &orderDb, const QDate &day);

// An ordered product that was not coupled, and why.
struct Skipped {
    QString model;
    QString name;
    QString customer; // first and last name as the shop has them
    QString reason;
};

struct Coupling {
    int lines = 0;     // order lines inserted
    double amount = 0; // live coupled amount of the day afterwards
    QList<Skipped> skipped;
};

// Couples DAY's web orders: the lines of an earlier coupling of DAY are withdrawn (sters "D",
// id 6) and the shop's ordered products of DAY inserted, in one transaction on the order database.
// A product whose customer is no card holder, or whose values the order table refuses, is skipped
// and listed; any other failure undoes the whole coupling (the earlier one stays live) and is
// thrown as AppError; when the answer to the commit is lost, the AppError says that it may have been
// coupled, with the day's coupled amount read back. Checkouts never confirmed (status 0) are left out.
Coupling couple(OrderConnection &orderDb, OrderConnection &shop, const QDate &day);

// The question before coupling, with the amount coupled so far.
QString coupleQuestion(double before);
// The closing message of a coupling: the amount, and the products skipped with their reasons.
QString coupleDoneMessage(const Coupling &coupling);

} // namespace webshop
