#include "tabulation/budget_table.h"

#include <bit>

namespace keldoran::tabulation {

BudgetTable::BudgetTable(int period_limit, int reach_limit)
    : periods(period_limit),
      reaches(reach_limit),
      sums(static_cast<std::size_t>(table_slot_count) * period_limit * (reach_limit + 1)) {}

void add_period_with_budget(ReachTable& table, BudgetTable& budget, TableSlot slot, int period, const float* row,
                            const RiverCell* cells, std::int32_t cell_count) {
  if (cell_count < 1) return;
  // Indexed by reach: a cell of reach 0 (in no reach, with --reaches) is
  // summed apart and never written.
  InOut* sums = &budget.sums[(static_cast<std::size_t>(slot) * budget.periods + (period - 1)) * (budget.reaches + 1)];
  // While neighbouring cells belong to one reach, its total and sums stay in
  // registers rather than being stored and loaded per cell.
  std::int32_t reach = cells[0].reach;
  float total = table.at(reach, period);
  float in = sums[reach].in;
  float out = sums[reach].out;
  for (std::int32_t cell = 0; cell < cell_count; ++cell) {
    if (cells[cell].reach != reach) {
      table.at(reach, period) = total;
      sums[reach] = {in, out};
      reach = cells[cell].reach;
      total = table.at(reach, period);
      in = sums[reach].in;
      out = sums[reach].out;
    }
    const float value = row[cell];
    total = total + value;
    // Each value goes into one sum and +0 into the other, which leaves it as
    // it is (the sums are never -0); a NaN goes into neither. Masks rather
    // than branches: the signs of neighbouring values are as good as random.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t positive_mask = 0u - static_cast<std::uint32_t>(value > 0.0f);
    const std::uint32_t negative_mask = 0u - static_cast<std::uint32_t>(value < 0.0f);
    const float positive = std::bit_cast<float>(bits & positive_mask);
    const float negative = std::bit_cast<float>(bits & negative_mask);
    in = in + positive;
    out = out + negative;
  }
  table.at(reach, period) = total;
  sums[reach] = {in, out};
}

}  // namespace keldoran::tabulation
