// Failures of a statement on a unit: the unit is let go first, so that the
// close-down at the end of the run closes it, then the failure is reported
// with the unit's number and file name. Every such condition is severe, so
// none of these returns.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/conditions.h"

namespace keldoran::runtime {

struct UnitBlock;

// What happens to the failing statement's unit before the report.
enum class UnitAction { nothing, release, discard };

// Reports `condition` for the block's unit and file, after the platform's
// text for the block's last_os_error when one is kept.
[[noreturn]] void report_unit_failure(UnitAction action, Condition condition, UnitBlock& block);

// A thread that reads a file on a block of its own, ahead of the run's own
// reading, meets failures that are not the run's yet: the run's thread
// reports them when its reading gets there. While a QuietUnitFailures lives
// on a thread, a unit failure on it throws QuietUnitFailure instead of
// reporting, and touches nothing shared (the block is the thread's own).
struct QuietUnitFailure {};
class QuietUnitFailures {
 public:
  QuietUnitFailures();
  ~QuietUnitFailures();
  QuietUnitFailures(const QuietUnitFailures&) = delete;
  QuietUnitFailures& operator=(const QuietUnitFailures&) = delete;
};

// The same with a `note` of the unit layer's own in place of the platform's
// text: a line of its own ("forrtl: " and the note) before the report.
[[noreturn]] void report_unit_failure_with_note(UnitAction action, Condition condition, UnitBlock& block,
                                                std::string_view note);

// A failure met before the statement has a unit block (conditions 32, 40
// and 41): the file is named "unknown".
[[noreturn]] void report_unknown_unit(Condition condition, std::int32_t unit);

// A fault of the run's own stores (a reach or cell count beyond what they
// hold), with no unit: reported as a processor exception (161), or handed to
// the hook. A `note`, when given, is printed first as a line of its own
// ("forrtl: " and the note), and is part of what the hook is handed.
[[noreturn]] void report_store_fault(Condition condition, std::string_view note = {});

// A hook that takes over the failures of statements on units, and the
// store faults, in place of the report: a dry run installs one that records
// the failure and unwinds to its driver (it throws; it must not return). The
// unit is let go as for the report. A normal run has none and is not touched
// by it.
struct UnitFailure {
  Condition condition;
  std::int32_t unit = 0;
  std::string_view file_name;  // as the report names it
  // The lines a run would print on the diagnostic stream before any
  // traceback: the platform's text for the error first when there is one,
  // then the report line; each with its line end.
  std::string_view report;
};
using UnitFailureHook = void (*)(const UnitFailure& failure);
// nullptr removes the hook.
void set_unit_failure_hook(UnitFailureHook hook);

}  // namespace keldoran::runtime
