// What a run is asked for on the command line beyond the plain job. The
// defaults are the plain run's, so a run without options is what it always
// was.
#pragma once

namespace keldoran::tabulation {

struct RunOptions {};

}  // namespace keldoran::tabulation
