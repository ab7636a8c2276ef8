// A period's RF values into the tables, and the mark of values a record did
// not give (its null values, or those after a slash): shared by the run's
// own reading of RF.TXT and by the threads that read pieces of a large one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tabulation/run_state.h"

namespace keldoran::tabulation {

// Neighbouring cells of one reach: `count` cells from cell `first` + 1.
struct CellRun {
  std::int32_t first = 0;
  std::int32_t count = 0;
  std::int32_t reach = 0;
};

// The runs of neighbouring cells of one reach, in cell order: the same for
// every period, found once.
inline std::vector<CellRun> cell_runs(const RiverCell* cells, std::int32_t cell_count) {
  std::vector<CellRun> runs;
  for (std::int32_t cell = 0; cell < cell_count; ++cell) {
    const std::int32_t reach = cells[cell].reach;
    if (runs.empty() || runs.back().reach != reach) runs.push_back({cell, 0, reach});
    ++runs.back().count;
  }
  return runs;
}

// Adds the period's values by reach, in cell order, each sum rounded to
// single precision. Each run's total is kept in a register while its cells
// are added, and two runs are added side by side: each sum waits for the
// one before it, so one run alone keeps the processor waiting, two keep it
// busy. Neighbouring runs belong to different reaches, and a reach's later
// run starts from what its earlier runs left in the table, so every reach's
// sum is still taken cell by cell in cell order.
inline void accumulate(const std::vector<CellRun>& runs, ReachTable& table, int period, const float* row) {
  std::size_t r = 0;
  for (; r + 2 <= runs.size(); r += 2) {
    const CellRun& a = runs[r];
    const CellRun& b = runs[r + 1];
    const float* const a_values = row + a.first;
    const float* const b_values = row + b.first;
    float a_total = table.at(a.reach, period);
    float b_total = table.at(b.reach, period);
    const std::int32_t both = a.count < b.count ? a.count : b.count;
    std::int32_t i = 0;
    for (; i < both; ++i) {
      a_total = a_total + a_values[i];
      b_total = b_total + b_values[i];
    }
    for (std::int32_t k = i; k < a.count; ++k) a_total = a_total + a_values[k];
    for (std::int32_t k = i; k < b.count; ++k) b_total = b_total + b_values[k];
    table.at(a.reach, period) = a_total;
    table.at(b.reach, period) = b_total;
  }
  if (r < runs.size()) {
    const CellRun& a = runs[r];
    float total = table.at(a.reach, period);
    for (std::int32_t k = 0; k < a.count; ++k) total = total + row[a.first + k];
    table.at(a.reach, period) = total;
  }
}

// A row read one period at a time starts filled with a NaN that no value
// read can give (the reader takes no NaN, infinity or other letters): what
// still holds it afterwards was a null value.
inline constexpr std::uint32_t unread_bits = 0x7FC0DEADu;

inline bool unread(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits == unread_bits;
}

inline void mark_unread(float* row, std::size_t cells) {
  float unread_value;
  std::memcpy(&unread_value, &unread_bits, sizeof unread_value);
  for (std::size_t c = 0; c < cells; ++c) row[c] = unread_value;
}

inline bool any_unread(const float* row, std::size_t cells) {
  // Compared as bits, all of the row at once: no early exit for the usual
  // row without any.
  const std::uint32_t* bits = reinterpret_cast<const std::uint32_t*>(row);
  std::uint32_t found = 0;
  for (std::size_t c = 0; c < cells; ++c) found |= static_cast<std::uint32_t>(bits[c] == unread_bits);
  return found != 0;
}

}  // namespace keldoran::tabulation
