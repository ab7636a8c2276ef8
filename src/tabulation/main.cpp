// KELDORAN: per-reach tables of RF values. A run takes no arguments and
// reads nothing from the keyboard; "--check" alone asks for a dry run that
// only reports on the inputs.
#include <string_view>

#include "platform/platform.h"
#include "runtime/reports.h"
#include "runtime/units.h"
#include "tabulation/input_check.h"
#include "tabulation/run_driver.h"

int main(int argc, char** argv) {
  keldoran::platform::prepare_process();
  keldoran::platform::install_console_event_handler(keldoran::runtime::console_event_handler);
  if (argc == 2 && std::string_view(argv[1]) == "--check") {
    keldoran::runtime::stop_run(static_cast<std::uint32_t>(keldoran::tabulation::check_inputs()));
  }
  keldoran::tabulation::run_program();
}
