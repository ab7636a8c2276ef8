// KELDORAN: per-reach tables of RF values. A run reads nothing from the
// keyboard; the command line may ask for the check, the version or the usage
// instead, and a mistyped option ends the program before any file is
// touched.
#include <cstdint>

#include "app/command_line.h"
#include "app/usage.h"
#include "check/input_check.h"
#include "runtime/run_end.h"
#include "runtime/run_start.h"
#include "tabulation/run_driver.h"

int main(int argc, char** argv) {
  namespace app = keldoran::app;
  const app::ParsedCommandLine parsed = app::parse_command_line(argc, argv);
  if (!parsed.error.empty()) return app::refuse(parsed.error);
  const app::CommandLine& line = parsed.line;
  if (line.request == app::Request::version) return app::print_version();
  if (line.request == app::Request::help) return app::print_usage();
  keldoran::runtime::start_run();
  if (line.request == app::Request::check) {
    keldoran::check::CheckOptions check = line.check;
    check.version = app::program_version();
    keldoran::runtime::stop_run(static_cast<std::uint32_t>(keldoran::check::check_inputs(line.run, check)));
  }
  keldoran::tabulation::run_program(line.run);
}
