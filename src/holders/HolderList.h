#pragma once

#include "data/OrderConnection.h"

#include <QList>
#include <QString>

// One card holder as the administration lists it.
struct HolderListRow {
    qint32 rowId = 0;
    QString nume;
    QString cod2;
    QString marca;
    QString snume;
    QString spass;
    QString email;
    QString codcard;
    QString firma;
    QString limba;
    QString subventie;
    QString cardmcant;
};

namespace holderlist {

// The active holders whose name contains NAMEFILTER and whose cod2 contains CODEFILTER, by name.
// Rows are read straight off the result into the list: the whole table comes back on a short
// filter, and a record object per row would cost several times the statement. Throws AppError.
QList<HolderListRow> read(OrderConnection &db, const QString &nameFilter, const QString &codeFilter);

} // namespace holderlist
