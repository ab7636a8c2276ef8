// Building and emitting run-time reports.
#include "runtime/reports.h"

#include "runtime/settings.h"
#include "runtime/text_buffer.h"
#include "runtime/traceback.h"
#include "runtime/units.h"

namespace keldoran::runtime {
namespace {

constexpr std::size_t report_capacity = 16384;

UnitFailureHook unit_failure_hook = nullptr;

// The diagnostic stream is standard error unless FORT0 names a file, which is
// then opened for appending once, before the first output.
platform::File open_diagnostic_stream() {
  if (const char* name = platform::environment_value("FORT0"); name != nullptr && name[0] != '\0') {
    platform::OpenResult opened = platform::open_for_append(name);
    if (opened.failure == platform::OpenFailure::none) return opened.file;
  }
  return platform::standard_error();
}

platform::File diagnostic_stream() {
  static const platform::File stream = open_diagnostic_stream();
  return stream;
}

void write_to_diagnostic_stream(std::string_view text) {
  platform::write_bytes(diagnostic_stream(), text.data(), text.size());
}

void append_to_log_file(std::string_view report) {
  const char* name = platform::environment_value("FOR_DIAGNOSTIC_LOG_FILE");
  if (name == nullptr || name[0] == '\0') return;
  platform::OpenResult log = platform::open_for_append(name);
  if (log.failure != platform::OpenFailure::none) return;  // a log that cannot be opened is skipped
  platform::write_bytes(log.file, report.data(), report.size());
  platform::close_file(log.file);
}

std::string_view severity_prefix(Severity severity) {
  switch (severity) {
    case Severity::none: return "forrtl";
    case Severity::info: return "forrtl: info";
    case Severity::error: return "forrtl: error";
    case Severity::severe: return "forrtl: severe";
  }
  return "forrtl";
}

// Fills "%d" with the unit number and "%s" with the name.
void append_filled(TextBuffer& out, const char* text, std::int32_t unit, std::string_view name) {
  for (const char* c = text; *c != '\0'; ++c) {
    if (c[0] == '%' && c[1] == 'd') {
      out.append_decimal(unit);
      ++c;
    } else if (c[0] == '%' && c[1] == 's') {
      out.append(name);
      ++c;
    } else {
      out.append(*c);
    }
  }
}

[[gnu::noinline]] std::size_t append_stack(char* out, std::size_t length, std::size_t capacity) {
  platform::StackFrame frames[max_traceback_rows];
  // Skip this function and report_condition's own frame is kept as the first row.
  int count = platform::walk_stack(frames, max_traceback_rows, 1);
  if (count < 0) return length;  // no way to walk the stack: no block
  return append_traceback(out, length, capacity, frames, count);
}

void emit(std::string_view report) {
  append_to_log_file(report);
  if (!environment_switch("FOR_DISABLE_DIAGNOSTIC_DISPLAY")) write_to_diagnostic_stream(report);
}

// The platform's own text for the error that made a call fail.
void write_platform_error_line(std::uint32_t code) {
  char line[600];
  TextBuffer text(line, sizeof line);
  text.append("forrtl: ");
  char message[512];
  std::size_t length = platform::error_text(code, message, sizeof message);
  if (length > 0) {
    text.append(std::string_view(message, length));
  } else {
    text.append("FormatMessage failed for sysmem message number ");
    text.append_decimal(code);
  }
  text.append('\n');
  write_to_diagnostic_stream(text.view());
}

// The report line: prefix, message number, the filled text, the line end.
void append_report_line(TextBuffer& report, Condition condition, std::int32_t unit, std::string_view file_name) {
  report.append(severity_prefix(condition.severity()));
  report.append(" (");
  report.append_decimal(condition.number());
  report.append("): ");
  append_filled(report, catalogue_text(condition), unit, file_name);
  report.append('\n');
}

// The failure goes to the hook instead of the report, the action on the unit
// carried out as for the report.
void hand_to_hook(UnitAction action, Condition condition, UnitBlock& block) {
  char name[max_file_name + 1];
  std::string_view stored = block.name();
  stored.copy(name, stored.size());
  const std::int32_t unit = block.unit;
  UnitFailure failure;
  failure.condition = condition;
  failure.unit = unit;
  failure.file_name = std::string_view(name, stored.size());
  failure.os_error = block.last_os_error;
  block.last_os_error = 0;
  char line[1024];
  TextBuffer report(line, sizeof line);
  append_report_line(report, condition, unit, failure.file_name);
  failure.report_line = report.view();
  if (action == UnitAction::release) release_unit(unit);
  if (action == UnitAction::discard) discard_unit(unit);
  unit_failure_hook(failure);
}

}  // namespace

void set_unit_failure_hook(UnitFailureHook hook) { unit_failure_hook = hook; }

[[gnu::noinline]] void report_condition(Condition condition, std::int32_t unit, std::string_view file_name) {
  const Severity severity = condition.severity();
  // While another thread ends the run, this one stays quiet and waits for it.
  if (another_thread_is_ending()) platform::park_thread();

  char storage[report_capacity];
  TextBuffer report(storage, sizeof storage);
  append_report_line(report, condition, unit, file_name);
  std::size_t length = report.size();
  if (severity == Severity::severe && !environment_switch("FOR_DISABLE_STACK_TRACE")) {
    length = append_stack(storage, length, sizeof storage);
  }
  emit(std::string_view(storage, length));

  if (severity != Severity::severe) return;
  exit_handler();
  platform::exit_process(condition.value);
}

int report_unit_failure(UnitAction action, Condition condition, UnitBlock& block) {
  if (block.statement_flags & has_error_handling) return static_cast<int>(condition.number());
  const std::int32_t unit = block.unit;
  if ((block.statement_flags & has_end_of_file_branch) && condition.value == conditions::end_of_file.value) {
    if (action == UnitAction::release) release_unit(unit);
    return -1;
  }
  if (unit_failure_hook != nullptr) {
    hand_to_hook(action, condition, block);
    return static_cast<int>(condition.number());  // only when the hook lets the run go on
  }
  if (block.last_os_error != 0) {
    if (another_thread_is_ending()) platform::park_thread();
    write_platform_error_line(block.last_os_error);
    block.last_os_error = 0;
  }
  // The name outlives a discarded block for the report.
  char name[max_file_name + 1];
  std::string_view stored = block.name();
  stored.copy(name, stored.size());
  const std::string_view kept(name, stored.size());
  if (action == UnitAction::release) release_unit(unit);
  if (action == UnitAction::discard) discard_unit(unit);
  report_condition(condition, unit, kept);
  return static_cast<int>(condition.number());
}

void report_unit_failure_and_end(UnitAction action, Condition condition, UnitBlock& block) {
  // The caller takes no result back: nothing may be handed to it.
  block.statement_flags = 0;
  report_unit_failure(action, condition, block);
  platform::exit_process(condition.value);  // not reached for a severe condition
}

void report_unknown_unit(Condition condition, std::int32_t unit) {
  report_condition(condition, unit, "unknown");
  platform::exit_process(condition.value);
}

void report_processor_exception(Condition condition) {
  report_condition(condition, 0, {});
  platform::exit_process(condition.value);
}

void console_event_handler(platform::ConsoleEvent event) {
  std::string_view name = "control-C";
  std::uint32_t status = 130;  // an interrupted run never reports success
  if (event == platform::ConsoleEvent::control_break) {
    name = "control-BREAK";
    status = 1;
  } else if (event == platform::ConsoleEvent::window_close) {
    name = "window-CLOSE";
    status = 2;
  }
  // The run may already be ending on the program's thread; it finishes alone.
  if (!begin_ending()) return;
  report_condition(conditions::console_event, 0, name);
  exit_handler();
  platform::exit_process(status);
}

}  // namespace keldoran::runtime
