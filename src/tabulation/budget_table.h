// What enters and what leaves each reach: per table, period and reach the
// sum of the positive RF values ("in") and of the negative ones ("out"),
// each in single precision in cell order, as the tables are summed. Kept
// only on a run that writes the budget table.
#pragma once

#include <cstdint>
#include <vector>

#include "tabulation/period_sums.h"
#include "tabulation/run_state.h"
#include "tabulation/set_tables.h"

namespace keldoran::tabulation {

struct InOut {
  float in = 0.0f;
  float out = 0.0f;
};

struct BudgetTable {
  int periods = 0;
  int reaches = 0;
  std::vector<InOut> sums;  // [slot][period - 1][reach], reach 0 the cells in no reach
  std::vector<CellRun> runs;  // of the cells summed, found at the first period

  BudgetTable(int period_limit, int reach_limit);
  const InOut& at(TableSlot slot, int reach, int period) const {
    return sums[(static_cast<std::size_t>(slot) * periods + (period - 1)) * (reaches + 1) + reach];
  }
};

// Adds one period's RF values (row[0] for cell 1 on), each cell into its
// reach, both into the table's totals, exactly as a run without the budget
// sums them, and into the slot's in and out sums: one pass over the cells
// for all three. The cells are the same on every call.
void add_period_with_budget(ReachTable& table, BudgetTable& budget, TableSlot slot, int period, const float* row,
                            const RiverCell* cells, std::int32_t cell_count);

}  // namespace keldoran::tabulation
