// The run's fixed-size state: limits, the four per-reach tables, the cell
// store and the RF store. All static, all alive for the whole run.
#pragma once

#include <cstdint>

namespace keldoran::tabulation {

inline constexpr int period_count = 450;    // periods read from every set and written to every table
inline constexpr int period_capacity = 500;
inline constexpr int cell_capacity = 800;
inline constexpr int reach_capacity = 50;
inline constexpr int lowest_valid_reach = 1;
inline constexpr int highest_valid_reach = 20;

// Single-precision totals by reach 1..50 and period 1..500.
struct ReachTable {
  float totals[period_capacity][reach_capacity];

  float& at(int reach, int period) { return totals[period - 1][reach - 1]; }
  float at(int reach, int period) const { return totals[period - 1][reach - 1]; }
};

struct RiverCell {
  std::int32_t reach = 0;
};

struct RunState {
  ReachTable from1_table;
  ReachTable from2_table;
  ReachTable from3_table;
  ReachTable to_table;
  RiverCell cells[cell_capacity];
  // RF values by period and cell; a null value keeps the previous set's value.
  float rf_store[period_capacity][cell_capacity];
  std::int32_t cell_count = 0;
  std::int32_t max_reach = 0;
  std::int32_t set_count = 0;
  std::int32_t period_number = 0;
};

}  // namespace keldoran::tabulation
