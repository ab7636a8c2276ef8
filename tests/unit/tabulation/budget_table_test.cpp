// The budget's sums of one period: each reach's total, in and out sums taken
// value by value in cell order in single precision, whatever the lengths of
// the runs of neighbouring cells of one reach. Checked bit for bit against
// the sums taken one cell at a time, on values whose sums depend on the
// order they are added in.
#include "tabulation/budget_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <utility>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace keldoran::tabulation {
namespace {

struct Sums {
  std::vector<float> totals;  // by reach
  std::vector<InOut> in_out;
};

// One cell at a time, each value into its reach's total and into its in sum
// when above zero or its out sum when below.
Sums sums_cell_by_cell(const std::vector<std::int32_t>& reaches, const std::vector<float>& row, int max_reach) {
  Sums want{std::vector<float>(static_cast<std::size_t>(max_reach) + 1, 0.0f),
            std::vector<InOut>(static_cast<std::size_t>(max_reach) + 1)};
  for (std::size_t c = 0; c < row.size(); ++c) {
    const auto r = static_cast<std::size_t>(reaches[c]);
    want.totals[r] = want.totals[r] + row[c];
    if (row[c] > 0.0f) want.in_out[r].in = want.in_out[r].in + row[c];
    if (row[c] < 0.0f) want.in_out[r].out = want.in_out[r].out + row[c];
  }
  return want;
}

std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// Runs of the given reaches and lengths, one after another, and their
// values: of both signs, many magnitudes and a full significand each, so
// that a sum taken in any other order rounds differently, and zeros of both
// signs among them.
struct Runs {
  std::vector<std::int32_t> reaches;
  std::vector<float> row;
};
Runs runs_of(const std::vector<std::pair<std::int32_t, int>>& runs) {
  Runs made;
  std::uint32_t state = 12345;
  for (const auto& [reach, count] : runs) {
    for (int i = 0; i < count; ++i) {
      state = state * 1664525u + 1013904223u;
      const float magnitude = std::ldexp(static_cast<float>((state >> 8) | 1u), static_cast<int>(state % 19) - 30);
      made.reaches.push_back(reach);
      made.row.push_back(state % 13 == 0 ? ((state & 64) != 0 ? -0.0f : 0.0f)
                                         : (state & 128) != 0 ? -magnitude : magnitude);
    }
  }
  return made;
}

TEST(BudgetTable, SumsOfAPeriodAreTakenInCellOrderWhateverTheRuns) {
  // 2^24 then ones: added in order each one is lost, in pairs they are not.
  const float big = 16777216.0f;
  // Four runs of four reaches are summed side by side: runs of unequal
  // lengths, steps of four after the first, the same reach again among the
  // next four, and fewer than four runs left at the end.
  const Runs side_by_side = runs_of({{1, 33}, {2, 30}, {3, 35}, {4, 41}, {1, 2}, {2, 1}, {3, 7}, {1, 5}, {0, 4},
                                     {4, 8}, {2, 5}, {3, 6}, {1, 7}, {2, 6}});
  const Runs one_cell_runs = runs_of({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}});
  const struct {
    const char* name;
    std::vector<std::int32_t> reaches;
    std::vector<float> row;
  } cases[] = {
      {"a run of odd length", {1, 1, 1, 1, 1}, {big, 1.0f, 1.0f, 1.0f, 1.0f}},
      {"a run of steps of four and a rest, signs mixed",
       {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
       {big, 1.0f, -big, -1.0f, 1.0f, -1.0f, 1.0f, big, -1.0f, 1.0f, -1.0f}},
      {"out sums in order", {2, 2, 2, 2}, {-big, -1.0f, -1.0f, -1.0f}},
      {"zeros of both signs go into neither sum", {1, 1, 1, 1}, {-0.0f, 0.0f, -0.0f, -0.0f}},
      {"signs mixed, runs of one", {1, 2, 1, 2, 1, 2}, {big, -big, 1.0f, -1.0f, 1.0f, -1.0f}},
      {"a reach met again after another, and cells in no reach",
       {3, 3, 0, 0, 3, 1, 3, 3},
       {big, 1.0f, 5.0f, -5.0f, 1.0f, 2.5f, -3.0f, 1.0f}},
      {"four reaches side by side, runs of 1 to 41 cells", side_by_side.reaches, side_by_side.row},
      {"four reaches side by side, runs of one cell", one_cell_runs.reaches, one_cell_runs.row},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int max_reach = *std::max_element(c.reaches.begin(), c.reaches.end());
    const int periods = 2;
    std::vector<float> totals(static_cast<std::size_t>(periods) * (max_reach + 1), 0.0f);
    ReachTable table{totals.data(), max_reach + 1, 0};
    BudgetTable budget(periods, max_reach);
    std::vector<RiverCell> cells;
    for (const std::int32_t r : c.reaches) cells.push_back(RiverCell{r});
    // Period 2 after period 1: the runs found at the first period serve both.
    for (int period = 1; period <= periods; ++period) {
      add_period_with_budget(table, budget, TableSlot::from2, period, c.row.data(), cells.data(),
                             static_cast<std::int32_t>(cells.size()));
    }
    const Sums want = sums_cell_by_cell(c.reaches, c.row, max_reach);
    for (int period = 1; period <= periods; ++period) {
      for (int reach = 0; reach <= max_reach; ++reach) {
        const auto r = static_cast<std::size_t>(reach);
        const InOut& got = budget.at(TableSlot::from2, reach, period);
        EXPECT_EQ(bits(table.at(reach, period)), bits(want.totals[r])) << "total, reach " << reach;
        EXPECT_EQ(bits(got.in), bits(want.in_out[r].in)) << "in, reach " << reach;
        EXPECT_EQ(bits(got.out), bits(want.in_out[r].out)) << "out, reach " << reach;
      }
    }
  }
}

}  // namespace
}  // namespace keldoran::tabulation
