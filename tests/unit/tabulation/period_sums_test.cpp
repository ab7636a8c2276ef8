// A period's values into the tables by runs of neighbouring cells of one
// reach, two runs side by side: every reach's total must still be taken cell
// by cell in cell order, in single precision, whatever the runs' lengths,
// however often a reach comes back after others, and with cells in no reach
// (reach 0). Checked bit for bit against the sums taken one cell at a time,
// on values whose sums depend on the order they are added in, over periods
// that start from the totals the periods before left.
#include "tabulation/period_sums.h"

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace keldoran::tabulation {
namespace {

TEST(PeriodSums, ReachTotalsAreTakenInCellOrderWhateverTheRuns) {
  std::mt19937_64 random(20270105);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
  // 2^24 and ones: added in another order, the ones are lost or kept.
  const float values[] = {16777216.0f, -16777216.0f, 1.0f, -1.0f, 0.5f, 3.0e-8f, -0.0f};
  constexpr int max_reach = 6;
  constexpr int periods = 3;
  for (int round = 0; round < 500; ++round) {
    std::vector<RiverCell> cells;
    const int runs = 1 + pick(12);
    for (int r = 0; r < runs; ++r) {
      const std::int32_t reach = pick(max_reach + 1);
      const int length = pick(4) == 0 ? 1 + pick(60) : 1 + pick(5);
      for (int c = 0; c < length; ++c) cells.push_back(RiverCell{reach});
    }
    const std::vector<CellRun> cell_runs_found = cell_runs(cells.data(), static_cast<std::int32_t>(cells.size()));

    std::vector<float> got(static_cast<std::size_t>(periods) * (max_reach + 1), 0.0f);
    std::vector<float> want = got;
    ReachTable table{got.data(), max_reach + 1, 0};
    ReachTable cell_by_cell{want.data(), max_reach + 1, 0};
    for (int period = 1; period <= periods; ++period) {
      std::vector<float> row;
      for (std::size_t c = 0; c < cells.size(); ++c) row.push_back(values[pick(sizeof values / sizeof values[0])]);
      // Each period starts from the one before, as sets after the first do.
      if (period > 1) {
        for (int reach = 0; reach <= max_reach; ++reach) {
          table.at(reach, period) = table.at(reach, period - 1);
          cell_by_cell.at(reach, period) = cell_by_cell.at(reach, period - 1);
        }
      }
      accumulate(cell_runs_found, table, period, row.data());
      for (std::size_t c = 0; c < cells.size(); ++c) {
        float& total = cell_by_cell.at(cells[c].reach, period);
        total = total + row[c];
      }
    }
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(want[i])) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace keldoran::tabulation
