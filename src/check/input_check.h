// The dry run: reads the three inputs through the run's own readers, writes
// nothing, and prints a report of what a run would read and where the
// inputs go wrong.
#pragma once

#include "tabulation/run_options.h"

namespace keldoran::check {

struct CheckOptions {
  bool all_positions = false;  // every place of each finding, not the first few
};

// Returns the exit status: 0 when a run would complete with no message and
// nothing but notes was found, 1 for warnings only, 2 when a run would stop.
int check_inputs(const tabulation::RunOptions& options, const CheckOptions& check_options = {});

}  // namespace keldoran::check
