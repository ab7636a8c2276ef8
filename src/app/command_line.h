// The command line. Arguments that begin with `-` must be options of the
// table in option_table.h; any other argument is ignored, as it always was,
// so a run without options is the plain run. An option's value follows it
// as the next argument or after `=` (`--periods 365`, `--periods=365`), and
// `--` ends the options: what follows it is ignored like any other word.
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

}  // namespace keldoran::app
