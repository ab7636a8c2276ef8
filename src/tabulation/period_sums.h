// A period's RF values into the tables, and the mark of values a record did
// not give (its null values, or those after a slash): shared by the run's
// own reading of RF.TXT and by the threads that read pieces of a large one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tabulation/run_state.h"

namespace keldoran::tabulation {

// Adds the period's values by reach, in cell order, each sum rounded to
// single precision. Neighbouring cells mostly belong to one reach: its total
// is kept in a register while they do, rather than stored and loaded again
// for every cell.
inline void accumulate(const RunState& state, ReachTable& table, int period, const float* row) {
  if (state.cell_count < 1) return;
  std::int32_t reach = state.cells[0].reach;
  float total = table.at(reach, period);
  for (std::int32_t cell = 1; cell <= state.cell_count; ++cell) {
    const std::int32_t cell_reach = state.cells[cell - 1].reach;
    if (cell_reach != reach) {
      table.at(reach, period) = total;
      reach = cell_reach;
      total = table.at(reach, period);
    }
    total = total + row[cell - 1];
  }
  table.at(reach, period) = total;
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
