#include "tabulation/budget_table.h"

#include <algorithm>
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

// Four runs of four different reaches side by side, a reach to a lane: its
// total, in and out sums each take a run's value a step, in the run's cell
// order, so no sum waits for more than the sum before it, and the four
// values of a step are four cells' of the four runs, found four steps at a
// time by turning four runs' blocks of four values. A run's cells past the
// shortest run's are then added as sum_run adds them. The reaches must
// differ: a reach's later run starts from what its earlier one left.
void sum_four_runs(const float* row, const CellRun* runs, ReachTable& table, int period, InOut* sums) {
  const float* const a = row + runs[0].first;
  const float* const b = row + runs[1].first;
  const float* const c = row + runs[2].first;
  const float* const d = row + runs[3].first;
  const std::int32_t shortest =
      std::min(std::min(runs[0].count, runs[1].count), std::min(runs[2].count, runs[3].count));
  float& total_a = table.at(runs[0].reach, period);
  float& total_b = table.at(runs[1].reach, period);
  float& total_c = table.at(runs[2].reach, period);
  float& total_d = table.at(runs[3].reach, period);
  InOut& sums_a = sums[runs[0].reach];
  InOut& sums_b = sums[runs[1].reach];
  InOut& sums_c = sums[runs[2].reach];
  InOut& sums_d = sums[runs[3].reach];
  const __m128 zero = _mm_setzero_ps();
  __m128 totals = _mm_setr_ps(total_a, total_b, total_c, total_d);
  __m128 ins = _mm_setr_ps(sums_a.in, sums_b.in, sums_c.in, sums_d.in);
  __m128 outs = _mm_setr_ps(sums_a.out, sums_b.out, sums_c.out, sums_d.out);
  const auto add = [&](__m128 step) {
    totals = _mm_add_ps(totals, step);
    ins = _mm_add_ps(ins, _mm_max_ps(step, zero));
    outs = _mm_add_ps(outs, _mm_min_ps(step, zero));
  };
  std::int32_t i = 0;
  for (; i + 4 <= shortest; i += 4) {
    __m128 first = _mm_loadu_ps(a + i), second = _mm_loadu_ps(b + i);
    __m128 third = _mm_loadu_ps(c + i), fourth = _mm_loadu_ps(d + i);
    _MM_TRANSPOSE4_PS(first, second, third, fourth);  // now each holds one step of the four runs
    add(first);
    add(second);
    add(third);
    add(fourth);
  }
  for (; i < shortest; ++i) add(_mm_setr_ps(a[i], b[i], c[i], d[i]));
  alignas(16) float lanes[3][4];
  _mm_store_ps(lanes[0], totals);
  _mm_store_ps(lanes[1], ins);
  _mm_store_ps(lanes[2], outs);
  total_a = lanes[0][0];
  total_b = lanes[0][1];
  total_c = lanes[0][2];
  total_d = lanes[0][3];
  sums_a = {lanes[1][0], lanes[2][0]};
  sums_b = {lanes[1][1], lanes[2][1]};
  sums_c = {lanes[1][2], lanes[2][2]};
  sums_d = {lanes[1][3], lanes[2][3]};
  sum_run(a + i, runs[0].count - i, total_a, sums_a);
  sum_run(b + i, runs[1].count - i, total_b, sums_b);
  sum_run(c + i, runs[2].count - i, total_c, sums_c);
  sum_run(d + i, runs[3].count - i, total_d, sums_d);
}

bool four_reaches(const CellRun* runs) {
  const std::int32_t a = runs[0].reach, b = runs[1].reach, c = runs[2].reach, d = runs[3].reach;
  return a != b && a != c && a != d && b != c && b != d && c != d;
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
  const CellRun* const runs = budget.runs.data();
  const std::size_t run_count = budget.runs.size();
  std::size_t r = 0;
#if defined(__SSE2__)
  while (r + 4 <= run_count) {
    if (four_reaches(runs + r)) {
      sum_four_runs(row, runs + r, table, period, sums);
      r += 4;
    } else {
      sum_run(row + runs[r].first, runs[r].count, table.at(runs[r].reach, period), sums[runs[r].reach]);
      ++r;
    }
  }
#endif
  for (; r < run_count; ++r) {
    sum_run(row + runs[r].first, runs[r].count, table.at(runs[r].reach, period), sums[runs[r].reach]);
  }
}

}  // namespace keldoran::tabulation
