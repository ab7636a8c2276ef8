// KELDORAN: per-reach tables of RF values. A run takes no arguments and
// reads nothing from the keyboard; only `--version` and `--help` alone are
// answered instead of running.
#include "runtime/run_start.h"
#include "tabulation/command_line.h"
#include "tabulation/run_driver.h"

int main(int argc, char** argv) {
  if (const auto status = keldoran::tabulation::answer_information_request(argc, argv)) return *status;
  keldoran::runtime::start_run();
  keldoran::tabulation::run_program();
}
