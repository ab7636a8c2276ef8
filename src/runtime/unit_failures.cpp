/*
 * Turns a failure into the end of the run or a call of the installed hook. Unit failures go
 * through report_unit_failure_with_note, which copies what it needs from the block, lets the unit
 * go and only then reports; on a quiet thread it throws before any of that. The hook is shared by
 * all threads, while the quiet mark belongs to one.
 */
#include "runtime/unit_failures.h"

#include "runtime/reports.h"
#include "runtime/text_buffer.h"
#include "runtime/units.h"

namespace keldoran::runtime {
namespace {

UnitFailureHook unit_failure_hook = nullptr;

[[noreturn]] void hand_to_hook(Condition condition, std::int32_t unit, std::string_view name, std::uint32_t os_error,
                               std::string_view note = {}) {
  // The hook's report text lives in this array, so a hook must copy what it keeps before it
  // throws.
  char lines[1600];
  TextBuffer report(lines, sizeof lines);
  if (os_error != 0) append_platform_error_line(report, os_error);
  if (!note.empty()) append_note_line(report, note);
  append_report_line(report, condition, unit, name);
  unit_failure_hook({condition, unit, name, report.view()});
  report_severe(condition, unit, name);  // a hook that returns gets the report after all
}

}  // namespace

void set_unit_failure_hook(UnitFailureHook hook) { unit_failure_hook = hook; }

namespace {
thread_local bool failures_are_quiet = false;
}  // namespace

// The mark is a flag, not a count: nested objects on one thread would lose it when the inner one
// ends.
QuietUnitFailures::QuietUnitFailures() { failures_are_quiet = true; }
QuietUnitFailures::~QuietUnitFailures() { failures_are_quiet = false; }

void report_unit_failure(UnitAction action, Condition condition, UnitBlock& block) {
  report_unit_failure_with_note(action, condition, block, {});
}

void report_unit_failure_with_note(UnitAction action, Condition condition, UnitBlock& block, std::string_view note) {
  if (failures_are_quiet) throw QuietUnitFailure{};
  const std::int32_t unit = block.unit;
  // A note displaces the platform's text, so a kept error code is then cleared unreported.
  const std::uint32_t os_error = note.empty() ? block.last_os_error : 0;
  block.last_os_error = 0;
  if (os_error != 0 && unit_failure_hook == nullptr) report_platform_error(os_error);
  if (!note.empty() && unit_failure_hook == nullptr) report_note(note);
  // The name outlives a discarded block for the report.
  char name[max_file_name + 1];
  const std::string_view stored = block.name();
  stored.copy(name, stored.size());
  const std::string_view kept(name, stored.size());
  // After either call the block may be claimed or reused by another statement, so the report uses
  // only the local copies.
  if (action == UnitAction::release) release_unit(unit);
  if (action == UnitAction::discard) discard_unit(unit);
  if (unit_failure_hook != nullptr) hand_to_hook(condition, unit, kept, os_error, note);
  report_severe(condition, unit, kept);
}

void report_unknown_unit(Condition condition, std::int32_t unit) { report_severe(condition, unit, "unknown"); }

void report_store_fault(Condition condition, std::string_view note) {
  // The hook sees unit 0 and an empty file name here.
  if (unit_failure_hook != nullptr) hand_to_hook(condition, 0, {}, 0, note);
  if (!note.empty()) report_note(note);
  report_processor_exception(condition);
}

}  // namespace keldoran::runtime
