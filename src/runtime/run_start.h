// The start of the run: what the process needs before the program's first
// statement.
#pragma once

namespace keldoran::runtime {

// Makes the process settings the run relies on and registers the handler
// that turns control-C, control-BREAK and window-CLOSE into condition 200
// and the end of the run.
void start_run();

}  // namespace keldoran::runtime
