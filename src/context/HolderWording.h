#pragma once

#include <QString>

// Texts for card holders about what happened to their tap, in Romanian and English, with the
// server's own text as a detail for the operator. Shared by the connection and the screens.
namespace wording {

// Marks a text already written for holders; what follows it is the detail.
QString detailMark();
// A change the server refused or never received: nothing was saved.
QString notSaved(const QString &detail);
// A reading that failed: nothing of the holder's was changed.
QString readFailed(const QString &detail);
// A login that found no active holder: said alike for an unknown user, a wrong password and a
// blocked holder, so the answer does not tell which.
QString wrongLogin();

} // namespace wording
