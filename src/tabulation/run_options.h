// What a run is asked for on the command line beyond the plain job. The
// defaults are the plain run's, so a run without options is what it always
// was.
#pragma once

#include "tabulation/shape.h"

namespace keldoran::tabulation {

struct RunOptions {
  bool budget = false;  // --budget: BUDGET.CSV beside the tables
  RunShape shape;
};

}  // namespace keldoran::tabulation
