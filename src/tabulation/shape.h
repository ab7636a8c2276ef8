// The shape of a model: periods per RF set, cells the cell store holds, the
// reaches a cell may name, and how a table lays its reaches out. Without
// options a run has the plain shape below, the program's fixed one; the run,
// the check, its report and the tables' layout all take it from here.
#pragma once

#include <cstdint>

namespace keldoran::tabulation {

// The plain shape: sets of 450 periods, up to 800 cells, reaches 1 to 20
// valid and 21 to 50 summed with a message (the tables have 50 columns).
namespace plain {
inline constexpr std::int32_t periods = 450;
inline constexpr std::int32_t cells = 800;
inline constexpr std::int32_t lowest_reach = 1;
inline constexpr std::int32_t highest_reach = 20;
inline constexpr std::int32_t reach_columns = 50;
// Rows the plain run's stores hold, beyond its periods.
inline constexpr std::int32_t period_rows = 500;
}  // namespace plain

// A table record holds this many reaches: a table of more reaches writes
// each period on several lines.
inline constexpr std::int32_t reaches_per_table_line = 20;

// The lines a table gives each period for `columns` reach columns (one when
// there are none).
constexpr std::int32_t table_lines_per_period(std::int32_t columns) {
  return columns > 0 ? (columns + reaches_per_table_line - 1) / reaches_per_table_line : 1;
}

// The largest numbers the options take. Beyond them the tables (4 values
// for every reach and period) or the cell store could not be held; the
// limits are written in the usage and the manual.
inline constexpr std::int32_t max_periods = 100000;
inline constexpr std::int32_t max_cells = 100000000;
inline constexpr std::int32_t max_reaches = 100000;
// Reach columns times periods: four tables of 4 bytes a value, 800 MB at most.
inline constexpr std::int64_t max_reach_periods = 50000000;

// The shape a run is given: the plain shape unless the command line says
// otherwise.
struct RunShape {
  static constexpr std::int32_t plain_periods = plain::periods;
  static constexpr std::int32_t plain_cells = plain::cells;

  std::int32_t periods = plain::periods;
  std::int32_t cell_capacity = plain::cells;
  // 0: not given, the plain rule. N: reaches 1 to N are valid, reach 0 is in
  // no reach, any other stops the run.
  std::int32_t reaches = 0;
  bool given = false;  // any of the three was given on the command line

  bool reaches_given() const { return reaches > 0; }
};

}  // namespace keldoran::tabulation
