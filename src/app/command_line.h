// The command line. Arguments that begin with `-` must be options the program
// knows; any other argument is ignored, as it always was, so a run without
// options is the plain run.
#pragma once

#include <string>

#include "check/input_check.h"
#include "tabulation/run_options.h"

namespace keldoran::app {

enum class Request { run, check, version, help };

struct CommandLine {
  Request request = Request::run;
  tabulation::RunOptions run;
  check::CheckOptions check;
};

struct ParsedCommandLine {
  CommandLine line;
  std::string error;  // empty when the command line is sound
};

// Reads the arguments; touches nothing.
ParsedCommandLine parse_command_line(int argc, const char* const* argv);

// The answers to `--version` and `--help` on standard output: 0, or 1 when
// standard output cannot be written.
int print_version();
int print_usage();

// A command line the program cannot take: the error and the usage on
// standard error. Returns the exit status, 2.
int refuse(const std::string& error);

}  // namespace keldoran::app
