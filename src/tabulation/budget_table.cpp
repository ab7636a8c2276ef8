#include "tabulation/budget_table.h"

#include <bit>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace keldoran::tabulation {
namespace {

// value when it is above zero, else +0; value when it is below zero, else
// +0. The processor's maximum and minimum against +0 give just that (they
// give their second operand, +0, for a NaN or a zero), where the
// compiler would otherwise branch on the sign.
#if defined(__SSE2__)
float positive_part(float value) { return _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(value), _mm_setzero_ps())); }
float negative_part(float value) { return _mm_cvtss_f32(_mm_min_ss(_mm_set_ss(value), _mm_setzero_ps())); }
#else
float positive_part(float value) {
  const std::uint32_t mask = 0u - static_cast<std::uint32_t>(value > 0.0f);
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) & mask);
}
float negative_part(float value) {
  const std::uint32_t mask = 0u - static_cast<std::uint32_t>(value < 0.0f);
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) & mask);
}
#endif

}  // namespace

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
    // it is (the sums are never -0); a NaN, and a zero of either sign, go
    // into neither. Chosen without a branch: the signs of neighbouring
    // values are as good as random.
    const float positive = positive_part(value);
    const float negative = negative_part(value);
    in = in + positive;
    out = out + negative;
  }
  table.at(reach, period) = total;
  sums[reach] = {in, out};
}

}  // namespace keldoran::tabulation
