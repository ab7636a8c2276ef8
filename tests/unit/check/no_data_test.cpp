// No-data values by their value, and the cells where one keeps its place
// over several periods; record gaps by the period numbers.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "check/no_data_tally.h"
#include "check/check_text_scans.h"
#include "check/record_gaps.h"
#include "check/set_length.h"

namespace keldoran::check {
namespace {

TEST(NoDataValues, TheValueNotItsSpellingDecides) {
  for (const char* text : {"-999", "999", "-999.0", "-9.99E+02", "-999.9", "-999.90", "-999.99", "-9999", "9999.",
                           "-99999", "99999", "-1.0E+30", "1.0E+30", "1E30", "0.1D+31", "-1.0e30"}) {
    EXPECT_TRUE(is_no_data_value(*number_in(text))) << text;
  }
  for (const char* text : {"-998", "-999.5", "-999.999", "-99.99", "999.9", "1.0E+29", "-1.0E+31", "0", "-9998.9"}) {
    EXPECT_FALSE(is_no_data_value(*number_in(text))) << text;
  }
}

TEST(NoDataValues, RepeatsAreCountedPerCellAndValue) {
  NoDataTally tally(2);
  const auto at = [](std::int32_t line) { return Place{line, 5, "-9999"}; };
  for (long long period = 12; period <= 15; ++period) tally.add(7, 1, period, -9999.0, at(static_cast<std::int32_t>(period)));
  tally.add(7, 2, 1, -999.0, at(100));       // another value in the same cell
  tally.add(3, 1, 3, -9999.0, at(3));        // the same value once elsewhere
  tally.add(3, 2, 3, -9999.0, at(300));
  const std::vector<CellNoData> repeated = tally.repeated(no_data_repeats);
  ASSERT_EQ(repeated.size(), 1u);
  const CellNoData& cell = repeated[0];
  EXPECT_EQ(cell.cell, 7);
  EXPECT_EQ(cell.value, -9999.0);
  EXPECT_EQ(cell.count, 4);
  EXPECT_EQ(cell.first.line, 12);
  EXPECT_EQ(cell.first_period, 12);
  EXPECT_EQ(cell.last_period, 15);
  ASSERT_EQ(cell.more.size(), 2u);  // as many as kept
  EXPECT_EQ(cell.more[1].line, 14);
  EXPECT_EQ(tally.repeated(2).size(), 2u);
}

TEST(RecordGaps, OneRecordMissingOrRepeatedIsNamedWithItsPeriod) {
  const std::int32_t u = unknown_period;
  struct Case {
    std::vector<std::int32_t> numbers;
    bool found;
    RecordGap::Kind kind;
    std::size_t record;
    long long set;
    std::int32_t period;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 1, 2, 3, 4, 5}, false, {}, 0, 0, 0},
      // Period 3 of set 2 missing: the run reads period 4 there, and so on.
      {{1, 2, 3, 4, 5, 1, 2, 4, 5, 1, 2}, true, RecordGap::Kind::missing, 7, 2, 3},
      // The last period of set 1 missing: set 2 starts a record early.
      {{1, 2, 3, 4, 1, 2, 3, 4, 5}, true, RecordGap::Kind::missing, 4, 1, 5},
      // Period 2 given twice.
      {{1, 2, 2, 3, 4, 5, 1, 2}, true, RecordGap::Kind::repeated, 2, 1, 2},
      // An unknown number fits either way.
      {{1, 2, 3, 4, 5, 1, 2, 4, u, 1, 2}, true, RecordGap::Kind::missing, 7, 2, 3},
      // One number wrong, the next ones right: a slip, not a gap.
      {{1, 2, 9, 4, 5, 1, 2, 3, 4, 5}, false, {}, 0, 0, 0},
      // Numbered from 2: every record one ahead, to the end of each set.
      {{2, 3, 4, 5, 6, 2, 3, 4, 5, 6}, false, {}, 0, 0, 0},
      {{1, 2, 3, 4, 5, 2, 3, 4, 5, 6, 1}, false, {}, 0, 0, 0},
      // Numbered from 0: every record one behind, from the first.
      {{0, 1, 2, 3, 4, 0, 1, 2}, false, {}, 0, 0, 0},
      // Too few records after it to tell.
      {{1, 2, 3, 5}, false, {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<RecordGap> gap = record_gap(c.numbers, 5);
    ASSERT_EQ(gap.has_value(), c.found) << ::testing::PrintToString(c.numbers);
    if (!gap) continue;
    EXPECT_EQ(gap->kind, c.kind) << ::testing::PrintToString(c.numbers);
    EXPECT_EQ(gap->record, c.record) << ::testing::PrintToString(c.numbers);
    EXPECT_EQ(gap->set, c.set) << ::testing::PrintToString(c.numbers);
    EXPECT_EQ(gap->period, c.period) << ::testing::PrintToString(c.numbers);
  }
}

}  // namespace
}  // namespace keldoran::check
