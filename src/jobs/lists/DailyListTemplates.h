#pragma once

#include "engine/ReportLayout.h"

// The three daily order lists as band layouts. Their master rows are the list's statement; the
// dataset "frxDBDataset2" is the persons count (its first row).
namespace templates {

// Totals per dish, US Letter.
report::ReportTemplate frxReport1();
// Totals per dish and company, US Letter.
report::ReportTemplate frxReport6();
// Who ordered what, grouped by card holder, A4.
report::ReportTemplate frxReport2();

} // namespace templates
