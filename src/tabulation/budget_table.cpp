#include "tabulation/budget_table.h"

namespace keldoran::tabulation {

BudgetTable::BudgetTable(int period_limit, int reach_limit)
    : periods(period_limit),
      reaches(reach_limit),
      sums(static_cast<std::size_t>(table_slot_count) * period_limit * reach_limit) {}

void add_budget_period(BudgetTable& budget, TableSlot slot, int period, const float* row, const RiverCell* cells,
                       std::int32_t cell_count) {
  InOut* sums = &budget.sums[(static_cast<std::size_t>(slot) * budget.periods + (period - 1)) * budget.reaches];
  for (std::int32_t cell = 0; cell < cell_count; ++cell) {
    const float value = row[cell];
    InOut& reach = sums[cells[cell].reach - 1];
    // Adding +0 leaves a sum as it is (the sums are never -0), so each value
    // goes into one sum without a branch; a NaN goes into neither.
    reach.in = reach.in + (value > 0.0f ? value : 0.0f);
    reach.out = reach.out + (value < 0.0f ? value : 0.0f);
  }
}

}  // namespace keldoran::tabulation
