// The lines with values a run never reads, after the last one it reads.
#pragma once

#include "check/findings.h"

namespace keldoran::check {

struct Leftover {
  long long lines = 0;
  Place first;
};

// Reads on from where the run's reading of the input ended, to its end.
Leftover leftover_lines(const InputFile& input);

}  // namespace keldoran::check
