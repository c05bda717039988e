#pragma once

#include "data/OrderConnection.h"

// The one-off price correction ("service_pret150421") on the price-correction database.
namespace pricecorrection {

// Writes the price of every active correction row into the order line with its row_id and
// returns how many order lines got a different price (a row for a missing line, or one whose
// price is already right, changes nothing). Lines corrected before an error stay corrected. When the
// answer to a correction is lost, the ChangeUncertain says so, with the lines still to correct.
int apply(OrderConnection &db);

} // namespace pricecorrection
