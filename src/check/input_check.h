// The dry run: reads the three inputs as a run would, through the same
// reader, writes nothing, and prints a report of what a run would read and
// where the inputs go wrong.
#pragma once

#include "tabulation/run_options.h"

namespace keldoran::check {

// Returns the exit status: 0 when a run would complete with no message and
// nothing was found, 1 for warnings only, 2 when a run would stop.
int check_inputs(const tabulation::RunOptions& options);

}  // namespace keldoran::check
