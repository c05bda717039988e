#pragma once

#include "reports/engine/ReportLayout.h"

// The two kitchen label sheets: A4, four columns of 52.5 mm, labels of 21 mm filled top to bottom
// and then column after column. Their master rows are the label list, one label a row.
namespace templates {

// A label per card holder: number and name in bold, up to four dish names (denu1..denu4).
report::ReportTemplate frxReport4();
// A label per dish: its name in bold, over several lines when long.
report::ReportTemplate frxReport5();

} // namespace templates
