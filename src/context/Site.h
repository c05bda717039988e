#pragma once

#include <QString>

// What depends on the site a program runs for: the first site ("vesta1") and every other one.
namespace site {

struct Rule {
    bool first = false;
    double subsidyCap = 16.0;  // what the employer pays of a day at most
    QString listsSubject;      // the daily lists' mail subject, before the site label and date
    QString serviceSubject;    // the service list's mail subject, before the date
    QString payrollSubject;    // the payroll mail's subject, before the period
};

// The rule of site SITECODE.
const Rule &rule(const QString &siteCode);

} // namespace site
