#pragma once

#include "engine/ReportLayout.h"

// The two kitchen label sheets: A4, four columns of 52.5 mm, labels of 21 mm filled top to bottom
// and then column after column. Their master rows are the label list, one label a row.
namespace templates {

// A label per card holder: number and name in bold, up to four dishes (denu1..denu4), each on one
// line with its quantity and remark.
report::ReportTemplate frxReport4();
// A label per order line: the dish with its quantity in bold, over up to three lines, and the
// line's remark (remark) below.
report::ReportTemplate frxReport5();

} // namespace templates
