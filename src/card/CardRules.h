#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace card {

// The subsidy letter of a holder identified by card: "N" only for the stored values "nu" and "NU".
QString subsidyFlag(const QString &subventie);

// Whether an unknown card may still be enrolled at NOW: UNTIL is the first day (from 00:00) on which
// it no longer may.
bool enrollmentOpen(const QDateTime &now, const QDate &until);

} // namespace card
