// What a run is asked for on the command line beyond the plain job. The
// defaults are the plain run's, so a run without options is what it always
// was.
#pragma once

#include <cstddef>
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

// The longest input line a run of `shape` reads: room for a record of every
// cell's value on one line at 128 characters a value, and never less than
// 64 MiB. Far beyond any model's own lines, it keeps a line that never ends
// (an input linked to a device) from taking all memory.
inline std::size_t input_line_limit(const RunShape& shape) {
  const std::size_t floor = std::size_t{64} << 20;
  const std::uint64_t per_values = (static_cast<std::uint64_t>(shape.cell_capacity) + 16) * 128;
  if (per_values > static_cast<std::uint64_t>(static_cast<std::size_t>(-1) >> 2)) return 0;  // no bound fits
  return per_values > floor ? static_cast<std::size_t>(per_values) : floor;
}

struct RunOptions {
  bool budget = false;  // --budget: BUDGET.CSV beside the tables
  RunShape shape;
};

}  // namespace keldoran::tabulation
