#pragma once

#include <QString>

// The run's one shared in-memory state: who is served, who operates, where the data lives,
// and the small values one form hands to another. One instance for the run, handed to every form.
struct LoginContext {
    qint32 holderId = 0;
    qint32 enrollMode = 0;

    QString holderName;
    QString holderLanguage;
    QString subsidyFlag;
    QString operatorName;
    QString serverHost;
    QString restaurantServer;
    QString siteLabel;
    QString siteCode;
    QString databaseName;
    QString quantityChoice;
    QString lineRemark;
    QString lineQuantity;
    QString holderEmail;
    QString pickedUser;
    QString pickedPassword;
};
