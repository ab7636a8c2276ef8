// What the program prints about its command line: the version, the usage
// with every option of the table, and the refusal of a command line it
// cannot take.
#pragma once

#include <string>
#include <string_view>

namespace keldoran::app {

// The answers to `--version` and `--help` on standard output: 0, or 1 when
// standard output cannot be written.
int print_version();
// "1.0.0".
std::string_view program_version();
int print_usage();

// A command line the program cannot take: the error and the synopsis on
// standard error. Returns the exit status, 2.
int refuse(const std::string& error);

}  // namespace keldoran::app
