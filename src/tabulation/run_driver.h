// The whole run, from connecting the files to the completion message.
#pragma once

#include "tabulation/run_options.h"

namespace keldoran::tabulation {

[[noreturn]] void run_program(const RunOptions& options);

}  // namespace keldoran::tabulation
