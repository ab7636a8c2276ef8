// BUDGET.CSV: the budget table, written after the four tables on a run that
// asks for it. A header line, then one line per table, period and reach:
// table,set,period,reach,in,out,net,cells. Only the tables a set fills have
// lines; net is the table's own total, and every value is the shortest
// decimal that reads back as the same single-precision number.
#pragma once

#include "tabulation/budget_table.h"
#include "tabulation/run_state.h"

namespace keldoran::tabulation {

void write_budget(const RunState& state, const BudgetTable& budget);

}  // namespace keldoran::tabulation
