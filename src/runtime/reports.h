// Run-time reports: one line from the catalogue on the diagnostic stream,
// with a traceback after a severe one, which then ends the run.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "runtime/conditions.h"

namespace keldoran::runtime {

struct UnitBlock;

// Builds and emits one report. `unit` and `file_name` fill "%d" and "%s"
// (condition 200 takes the event name as its "%s"). Returns for severities
// 0 to 2; a severe report closes down and exits with the condition value.
void report_condition(Condition condition, std::int32_t unit, std::string_view file_name);

// What happens to the failing statement's unit before the report.
enum class UnitAction { nothing, release, discard };

// A statement on a unit failed. Returns -1 when the statement has an
// end-of-file branch and the condition is end of file; otherwise reports
// (the severe ones do not return) and returns the message number.
int report_unit_failure(UnitAction action, Condition condition, UnitBlock& block);

// A hook that takes over the failures of statements on units in place of the
// report: a dry run installs one that records the failure and unwinds to its
// driver (it throws). A normal run has none and is not touched by it.
struct UnitFailure {
  Condition condition;
  std::int32_t unit = 0;
  std::string_view file_name;    // as the report names it
  std::string_view report_line;  // the report line a run would print, with its line end
  std::uint32_t os_error = 0;    // the platform code a run would print the text of first, or 0
};
using UnitFailureHook = void (*)(const UnitFailure& failure);
// nullptr removes the hook.
void set_unit_failure_hook(UnitFailureHook hook);

[[noreturn]] void report_unit_failure_and_end(UnitAction action, Condition condition, UnitBlock& block);

// A failure met before the statement has a unit block (conditions 32 and 40):
// the file is named "unknown".
[[noreturn]] void report_unknown_unit(Condition condition, std::int32_t unit);

// A processor fault, reported with no unit and no file.
[[noreturn]] void report_processor_exception(Condition condition);

// Registered at start: control-C, control-BREAK and window-CLOSE are reported
// as condition 200 and end the run.
void console_event_handler(platform::ConsoleEvent event);

}  // namespace keldoran::runtime
