// RF sets: the set count of the control file, then per set one RF record per
// period, whose values are added by reach into the set's table.
#pragma once

#include "tabulation/budget_table.h"
#include "tabulation/run_state.h"

namespace keldoran::tabulation {

// The set count from columns 1 to 10 of the control file's first record.
std::int32_t read_set_count();

// Reads two to four sets, as the set count says, into the tables, and into
// the budget's sums when one is given.
void read_rf_sets(RunState& state, BudgetTable* budget = nullptr);

}  // namespace keldoran::tabulation
