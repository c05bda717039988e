#pragma once

#include "engine/ReportLayout.h"

namespace statement {

// The statement's band layout on US Letter: the holder's name in the title, one line per order
// line, the gross total with the moment it was printed, page numbers.
report::ReportTemplate frxReport1();

} // namespace statement
