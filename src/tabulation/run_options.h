// What a run is asked for on the command line beyond the plain job. The
// defaults are the plain run's, so a run without options is what it always
// was.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tabulation/shape.h"

namespace keldoran::tabulation {

// The most threads --threads takes.
inline constexpr std::int32_t max_threads = 64;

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
  // --threads N: threads that may read a large RF.TXT at once; 0, without
  // the option, one per processor.
  std::int32_t threads = 0;
};

}  // namespace keldoran::tabulation
