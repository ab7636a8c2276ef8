// KELDORAN: per-reach tables of RF values. The program takes no arguments and
// reads nothing from the keyboard.
#include "platform/platform.h"
#include "runtime/reports.h"
#include "tabulation/run_driver.h"

int main() {
  keldoran::platform::prepare_process();
  keldoran::platform::install_console_event_handler(keldoran::runtime::console_event_handler);
  keldoran::tabulation::run_program();
}
