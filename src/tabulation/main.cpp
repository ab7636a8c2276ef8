// KELDORAN: per-reach tables of RF values. The program takes no arguments and
// reads nothing from the keyboard.
#include "runtime/run_start.h"
#include "tabulation/run_driver.h"

int main() {
  keldoran::runtime::start_run();
  keldoran::tabulation::run_program();
}
