// KELDORAN: per-reach tables of RF values. A run takes no arguments and
// reads nothing from the keyboard; only `--version`, `--help` and `--check`
// alone are answered instead of running.
#include <cstdint>

#include "runtime/run_end.h"
#include "runtime/run_start.h"
#include "tabulation/command_line.h"
#include "tabulation/input_check.h"
#include "tabulation/run_driver.h"

int main(int argc, char** argv) {
  namespace tabulation = keldoran::tabulation;
  if (const auto status = tabulation::answer_information_request(argc, argv)) return *status;
  keldoran::runtime::start_run();
  if (tabulation::is_check_request(argc, argv)) {
    keldoran::runtime::stop_run(static_cast<std::uint32_t>(tabulation::check_inputs()));
  }
  tabulation::run_program();
}
