#include "tabulation/budget_table.h"

#include <bit>
#include <vector>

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

// The runs of neighbouring cells of one reach, in cell order.
std::vector<ReachRun> runs_of(const RiverCell* cells, std::int32_t cell_count) {
  std::vector<ReachRun> runs;
  for (std::int32_t cell = 0; cell < cell_count; ++cell) {
    if (runs.empty() || cells[cell].reach != runs.back().reach) runs.push_back({cells[cell].reach, cell});
    runs.back().end = cell + 1;
  }
  return runs;
}

}  // namespace

BudgetTable::BudgetTable(int period_limit, int reach_limit)
    : periods(period_limit),
      reaches(reach_limit),
      sums(static_cast<std::size_t>(table_slot_count) * period_limit * (reach_limit + 1)) {}

void add_period_with_budget(ReachTable& table, BudgetTable& budget, TableSlot slot, int period, const float* row,
                            const RiverCell* cells, std::int32_t cell_count) {
  if (cell_count < 1) return;
  // Found once: each period then sums a run's cells with no test of their
  // reaches, the run's total and sums kept in registers.
  if (budget.runs.empty()) budget.runs = runs_of(cells, cell_count);
  // Indexed by reach: a cell of reach 0 (in no reach, with --reaches) is
  // summed apart and never written.
  InOut* sums = &budget.sums[(static_cast<std::size_t>(slot) * budget.periods + (period - 1)) * (budget.reaches + 1)];
  std::int32_t cell = 0;
  for (const ReachRun& run : budget.runs) {
    float total = table.at(run.reach, period);
    float in = sums[run.reach].in;
    float out = sums[run.reach].out;
    for (; cell < run.end; ++cell) {
      const float value = row[cell];
      total = total + value;
      // Each value goes into one sum and +0 into the other, which leaves it
      // as it is (the sums are never -0); a NaN, and a zero of either sign,
      // go into neither. Chosen without a branch: the signs of neighbouring
      // values are as good as random.
      in = in + positive_part(value);
      out = out + negative_part(value);
    }
    table.at(run.reach, period) = total;
    sums[run.reach] = {in, out};
  }
}

}  // namespace keldoran::tabulation
