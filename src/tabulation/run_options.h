// What a run is asked for on the command line beyond the plain job. The
// defaults are the plain run's, so a run without options is what it always
// was.
#pragma once

#include <cstdint>

namespace keldoran::tabulation {

// The shape of the model: periods per RF set, cells the cell store holds,
// and the reaches a cell may name. Without options it is the fixed shape of
// the plain run: 450 periods, 800 cells, reaches 1 to 20 valid and 21 to 50
// tolerated with a message.
struct RunShape {
  static constexpr std::int32_t plain_periods = 450;
  static constexpr std::int32_t plain_cells = 800;

  std::int32_t periods = plain_periods;
  std::int32_t cell_capacity = plain_cells;
  // 0: not given, the plain rule. N: reaches 1 to N are valid, reach 0 is in
  // no reach, any other stops the run.
  std::int32_t reaches = 0;
  bool given = false;  // any of the three was given on the command line

  bool reaches_given() const { return reaches > 0; }
};

// The largest numbers the options take. Beyond them the tables (4 values
// for every reach and period) or the cell store could not be held; the
// limits are written in the usage and the manual.
inline constexpr std::int32_t max_periods = 100000;
inline constexpr std::int32_t max_cells = 100000000;
inline constexpr std::int32_t max_reaches = 100000;
// Reach columns times periods: four tables of 4 bytes a value, 800 MB at most.
inline constexpr std::int64_t max_reach_periods = 50000000;
// The reach columns the tables have room for when --reaches is not given.
inline constexpr std::int32_t plain_reach_columns = 50;

// The most threads --threads takes.
inline constexpr std::int32_t max_threads = 64;

struct RunOptions {
  bool budget = false;  // --budget: BUDGET.CSV beside the tables
  // --threads N: threads that may read a large RF.TXT at once; 0, without
  // the option, one per processor.
  std::int32_t threads = 0;
  RunShape shape;
};

}  // namespace keldoran::tabulation
