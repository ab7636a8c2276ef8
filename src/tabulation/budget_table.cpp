#include "tabulation/budget_table.h"

#include <bit>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace keldoran::tabulation {
namespace {

// Each value goes into one sum and +0 into the other, which leaves it as it
// is (the sums are never -0); a NaN, and a zero of either sign, go into
// neither. The in part is the value when it is above zero, else +0; the out
// part the value when it is below zero, else +0. The processor's maximum
// and minimum against +0 give just that (they give their second operand,
// +0, for a NaN or a zero), where the compiler would otherwise branch on
// the sign, as good as random from value to value.
#if defined(__SSE2__)
// A run's values into its total and its in and out sums, four values a
// step: their in and out parts are found at once, then added pair by pair
// to in and out side by side in one register, the first value's pair
// first, so each sum is still taken value by value in cell order.
void sum_run(const float* values, std::int32_t count, float& total, InOut& sums) {
  const __m128 zero = _mm_setzero_ps();
  __m128 in_out = _mm_setr_ps(sums.in, sums.out, 0.0f, 0.0f);
  float run_total = total;
  std::int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    run_total = run_total + values[i];
    run_total = run_total + values[i + 1];
    run_total = run_total + values[i + 2];
    run_total = run_total + values[i + 3];
    const __m128 four = _mm_loadu_ps(values + i);
    const __m128 in_parts = _mm_max_ps(four, zero);
    const __m128 out_parts = _mm_min_ps(four, zero);
    const __m128 first_two = _mm_unpacklo_ps(in_parts, out_parts);  // in and out of the first, then of the second
    const __m128 last_two = _mm_unpackhi_ps(in_parts, out_parts);
    in_out = _mm_add_ps(in_out, first_two);
    in_out = _mm_add_ps(in_out, _mm_movehl_ps(first_two, first_two));
    in_out = _mm_add_ps(in_out, last_two);
    in_out = _mm_add_ps(in_out, _mm_movehl_ps(last_two, last_two));
  }
  for (; i < count; ++i) {
    run_total = run_total + values[i];
    const __m128 value = _mm_set_ss(values[i]);
    in_out = _mm_add_ps(in_out, _mm_unpacklo_ps(_mm_max_ss(value, zero), _mm_min_ss(value, zero)));
  }
  total = run_total;
  sums.in = _mm_cvtss_f32(in_out);
  sums.out = _mm_cvtss_f32(_mm_shuffle_ps(in_out, in_out, _MM_SHUFFLE(1, 1, 1, 1)));
}
#else
float positive_part(float value) {
  const std::uint32_t mask = 0u - static_cast<std::uint32_t>(value > 0.0f);
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) & mask);
}
float negative_part(float value) {
  const std::uint32_t mask = 0u - static_cast<std::uint32_t>(value < 0.0f);
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) & mask);
}

void sum_run(const float* values, std::int32_t count, float& total, InOut& sums) {
  float run_total = total;
  float in = sums.in;
  float out = sums.out;
  for (std::int32_t i = 0; i < count; ++i) {
    run_total = run_total + values[i];
    in = in + positive_part(values[i]);
    out = out + negative_part(values[i]);
  }
  total = run_total;
  sums = {in, out};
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
  // Found once: each period then sums a run's cells with no test of their
  // reaches, the run's total and sums kept in registers.
  if (budget.runs.empty()) budget.runs = cell_runs(cells, cell_count);
  // Indexed by reach: a cell of reach 0 (in no reach, with --reaches) is
  // summed apart and never written.
  InOut* sums = &budget.sums[(static_cast<std::size_t>(slot) * budget.periods + (period - 1)) * (budget.reaches + 1)];
  for (const CellRun& run : budget.runs) sum_run(row + run.first, run.count, table.at(run.reach, period), sums[run.reach]);
}

}  // namespace keldoran::tabulation
