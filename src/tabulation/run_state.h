// The run's state: limits, the four per-reach tables, the cell store and
// the RF store. All alive for the whole run. The plain run's stores have
// the fixed sizes below; a run given its model's shape has stores sized to
// it (run_stores.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "tabulation/run_options.h"
#include "tabulation/shape.h"

namespace keldoran::tabulation {

inline constexpr int period_count = plain::periods;  // periods of the plain run's sets and tables
inline constexpr int period_capacity = plain::period_rows;
inline constexpr int cell_capacity = plain::cells;
inline constexpr int reach_capacity = plain::reach_columns;
inline constexpr int lowest_valid_reach = plain::lowest_reach;
inline constexpr int highest_valid_reach = plain::highest_reach;

// Single-precision totals by reach and period: one row of `columns` reaches
// per period, the first of them `first_reach`.
struct ReachTable {
  float* totals = nullptr;
  std::int32_t columns = 0;
  std::int32_t first_reach = 1;

  float& at(int reach, int period) { return totals[index(reach, period)]; }
  float at(int reach, int period) const { return totals[index(reach, period)]; }
  // Where at(reach, period) is kept: a period's reaches lie side by side.
  const float* address(int reach, int period) const { return totals + index(reach, period); }

 private:
  std::size_t index(int reach, int period) const {
    return static_cast<std::size_t>(period - 1) * static_cast<std::size_t>(columns) +
           static_cast<std::size_t>(reach - first_reach);
  }
};

// How a run keeps the RF values it reads when it has no store of them:
// - every_value: a store of every cell and period, made when RF.TXT is read;
// - one_period_at_a_time: one period's row where RF.TXT can be read again
//   (the run given a shape), otherwise a store of every value;
// - looked_at_only: a dry run's reading: each record is read once, its values
//   looked at and let go; one row, whatever the model's size, and no null
//   value is filled in (nothing is written from the sums).
enum class RfKeeping { every_value, one_period_at_a_time, looked_at_only };

struct RiverCell {
  std::int32_t reach = 0;
};

// The plain run's stores at their fixed sizes, zero at the start.
struct PlainStores {
  float tables[4][period_capacity][reach_capacity];
  RiverCell cells[cell_capacity];
  float rf_store[period_capacity][cell_capacity];
};

struct RunState {
  RunShape shape;
  ReachTable from1_table;
  ReachTable from2_table;
  ReachTable from3_table;
  ReachTable to_table;
  // The cell store: the reach of cells 1 to cell_count, in file order.
  RiverCell* cells = nullptr;
  // RF values by period and cell, `rf_stride` to a period, when the run keeps
  // every value: a null value keeps the previous set's value. Null when the
  // run keeps one period's values at a time (rf_input.cpp).
  float* rf_store = nullptr;
  std::size_t rf_stride = 0;
  // How RF values are kept without the plain run's store (rf_input.cpp).
  RfKeeping rf_keeping = RfKeeping::every_value;
  std::int32_t cell_count = 0;
  std::int32_t max_reach = 0;
  std::int32_t set_count = 0;
  std::int32_t period_number = 0;
  // Threads that may read a large RF.TXT at once (rf_pieces.h); 1 keeps the
  // reading on the run's own thread.
  std::int32_t reading_threads = 1;
};

}  // namespace keldoran::tabulation
