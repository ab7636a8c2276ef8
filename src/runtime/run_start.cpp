#include "runtime/run_start.h"

#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "runtime/conditions.h"
#include "runtime/reports.h"
#include "runtime/run_end.h"

namespace keldoran::runtime {
namespace {

void console_event_handler(platform::ConsoleEvent event) {
  std::string_view name = "control-C";
  std::uint32_t status = 130;  // an interrupted run never reports success
  if (event == platform::ConsoleEvent::control_break) {
    name = "control-BREAK";
    status = 1;
  } else if (event == platform::ConsoleEvent::window_close) {
    name = "window-CLOSE";
    status = 2;
  } else if (event == platform::ConsoleEvent::terminate) {
    name = "terminate";
    status = 143;  // what a shell shows for a run ended by SIGTERM
  }
  // The run may already be ending on the program's thread; it finishes alone.
  if (!begin_ending()) return;
  report_condition(conditions::console_event, 0, name);
  stop_run(status);
}

}  // namespace

void start_run() {
  platform::prepare_process();
  platform::install_console_event_handler(console_event_handler);
}

}  // namespace keldoran::runtime
