// The two questions the program answers instead of running: its version and
// its usage. Any other command line runs the job, which ignores arguments.
#pragma once

#include <optional>

namespace keldoran::tabulation {

// When the command line is exactly `keldoran --version` or `keldoran --help`,
// prints the answer on standard output and returns the exit status (0, or 1
// when standard output cannot be written). Otherwise returns nothing and
// touches nothing.
std::optional<int> answer_information_request(int argc, const char* const* argv);

}  // namespace keldoran::tabulation
