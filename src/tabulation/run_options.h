// What a run is asked for on the command line beyond the plain job. The
// defaults are the plain run's, so a run without options is what it always
// was.
#pragma once

#include <cstdint>

#include "tabulation/shape.h"

namespace keldoran::tabulation {

// The most threads --threads takes.
inline constexpr std::int32_t max_threads = 64;

struct RunOptions {
  bool budget = false;  // --budget: BUDGET.CSV beside the tables
  RunShape shape;
  // --threads N: threads that may read a large RF.TXT at once; 0, without
  // the option, one per processor.
  std::int32_t threads = 0;
};

}  // namespace keldoran::tabulation
