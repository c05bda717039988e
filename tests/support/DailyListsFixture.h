#pragma once

#include "support/TestDb.h"

#include <QDate>

// One day of orders that shows the grouping cases of the daily lists:
// - Albu Ana (101, Delmar) orders "Ciorba de burta" in two lines (1 and 2 portions)
//   and "Snitel de pui";
// - Barbu Ion (102, Vesta) orders "Snitel de pui"; his "Papanasi" line is deleted;
// - a line of holder 9999, who is not in cards: "Papanasi";
// - Coman Dan (103) has only a deleted line and is no person of the day.
// Totals: Ciorba 3 / 37.5, Papanasi 1 / 9.5, Snitel 2 / 40; 87 in all; 3 persons.
// One line of another holder lies on the day before.
inline void insertListsDay(const TestDb &db, const QDate &day)
{
    db.exec(QStringLiteral("INSERT INTO cards (row_id,nume,marka,firma,snume,spass) VALUES "
                           "(1,'Albu Ana','101','Delmar','ana','x'),"
                           "(2,'Barbu Ion','102','Vesta','ion','x'),"
                           "(3,'Coman Dan','103','Vesta','dan','x')"));
    const QString d = day.toString(Qt::ISODate);
    const QString before = day.addDays(-1).toString(Qt::ISODate);
    db.exec(QStringLiteral("INSERT INTO pozorder (data,ridadr,codart,denu,pret,cant,sters) VALUES "
                           "('%1',1,'SUP1','Ciorba de burta',12.5,1,'N'),"
                           "('%1',1,'MAIN1','Snitel de pui',20,1,'N'),"
                           "('%1',1,'SUP1','Ciorba de burta',12.5,2,'N'),"
                           "('%1',2,'MAIN1','Snitel de pui',20,1,'N'),"
                           "('%1',2,'DES1','Papanasi',9.5,1,'D'),"
                           "('%1',9999,'DES1','Papanasi',9.5,1,'N'),"
                           "('%1',3,'SUP1','Ciorba de burta',12.5,1,'D'),"
                           "('%2',3,'OLD1','Fasole batuta',11,1,'N')")
                .arg(d, before));
}
