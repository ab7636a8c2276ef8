// What the command line asks for. Exactly one argument, `--version`,
// `--help` or `--check`, asks for something other than a run; any other
// command line runs the job, which ignores arguments.
#pragma once

#include <optional>

namespace keldoran::tabulation {

// When the command line is exactly `keldoran --version` or `keldoran --help`,
// prints the answer on standard output and returns the exit status (0, or 1
// when standard output cannot be written). Otherwise returns nothing and
// touches nothing.
std::optional<int> answer_information_request(int argc, const char* const* argv);

// True when the command line is exactly `keldoran --check`: a dry run that
// reports on the inputs instead of running.
bool is_check_request(int argc, const char* const* argv);

}  // namespace keldoran::tabulation
