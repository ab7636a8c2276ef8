// Building and emitting run-time reports.
#include "runtime/reports.h"

#include "platform/platform.h"
#include "runtime/run_end.h"
#include "runtime/settings.h"
#include "runtime/text_buffer.h"
#include "runtime/traceback.h"
#include "runtime/units.h"

namespace keldoran::runtime {
namespace {

constexpr std::size_t report_capacity = 16384;

void write_to_standard_error(std::string_view text) {
  platform::write_bytes(platform::standard_error(), text.data(), text.size());
}

// A report appended to one of the run's own files would corrupt an input or
// a table: a log setting that names one (under any name) is set aside, with
// a note on standard error. The console unit's file (FOR_PRINT) may take
// reports, as it always could. Returns true when the log was set aside.
bool set_aside_if_run_file(const platform::OpenResult& opened, const char* setting, const char* name,
                           std::string_view consequence) {
  if (opened.same_as < 0) return false;
  const UnitBlock* unit = unit_with_file(opened.same_as);
  if (unit == nullptr || unit->unit == console_unit) return false;
  platform::close_file(opened.file);
  char line[2 * max_file_name + 200];
  TextBuffer note(line, sizeof line);
  note.append("forrtl: ");
  note.append(setting);
  note.append(" names ");
  note.append(name);
  note.append(", which is ");
  note.append(unit->name());
  note.append(" (unit ");
  note.append_decimal(unit->unit);
  note.append("), a file of this run: ");
  note.append(consequence);
  note.append('\n');
  write_to_standard_error(note.view());
  return true;
}

// The diagnostic stream is standard error unless FORT0 names a file, which is
// then opened for appending once, before the first output.
platform::File open_diagnostic_stream() {
  if (const char* name = platform::environment_value("FORT0"); name != nullptr && name[0] != '\0') {
    platform::OpenResult opened = platform::open_for_append(name);
    if (opened.failure == platform::OpenFailure::none &&
        !set_aside_if_run_file(opened, "FORT0", name, "reports go to standard error instead")) {
      return opened.file;
    }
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
  if (set_aside_if_run_file(log, "FOR_DIAGNOSTIC_LOG_FILE", name, "the report is not appended to it")) return;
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
  // Skipping this function's own frame leaves report_condition's as the first row.
  int count = platform::walk_stack(frames, max_traceback_rows, 1);
  if (count < 0) return length;  // no way to walk the stack: no block
  return append_traceback(out, length, capacity, frames, count);
}

void emit(std::string_view report) {
  append_to_log_file(report);
  if (!environment_switch("FOR_DISABLE_DIAGNOSTIC_DISPLAY")) write_to_diagnostic_stream(report);
}

}  // namespace

void append_report_line(TextBuffer& report, Condition condition, std::int32_t unit, std::string_view file_name) {
  report.append(severity_prefix(condition.severity()));
  report.append(" (");
  report.append_decimal(condition.number());
  report.append("): ");
  append_filled(report, catalogue_text(condition), unit, file_name);
  report.append('\n');
}

[[gnu::noinline]] void report_condition(Condition condition, std::int32_t unit, std::string_view file_name) {
  const Severity severity = condition.severity();
  wait_if_another_thread_is_ending();

  char storage[report_capacity];
  TextBuffer report(storage, sizeof storage);
  append_report_line(report, condition, unit, file_name);
  std::size_t length = report.size();
  if (severity == Severity::severe && !environment_switch("FOR_DISABLE_STACK_TRACE")) {
    length = append_stack(storage, length, sizeof storage);
  }
  emit(std::string_view(storage, length));

  if (severity == Severity::severe) stop_run(condition.value);
}

void report_severe(Condition condition, std::int32_t unit, std::string_view file_name) {
  report_condition(condition, unit, file_name);
  stop_run(condition.value);  // reached only if the condition was not severe after all
}

void report_processor_exception(Condition condition) { report_severe(condition, 0, {}); }

void report_platform_error(std::uint32_t code) {
  wait_if_another_thread_is_ending();
  char line[600];
  TextBuffer text(line, sizeof line);
  append_platform_error_line(text, code);
  write_to_diagnostic_stream(text.view());
}

void append_platform_error_line(TextBuffer& text, std::uint32_t code) {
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
}

void append_note_line(TextBuffer& text, std::string_view note) {
  text.append("forrtl: ");
  text.append(note);
  text.append('\n');
}

void report_note(std::string_view text) {
  wait_if_another_thread_is_ending();
  char line[600];
  TextBuffer note(line, sizeof line);
  append_note_line(note, text);
  write_to_diagnostic_stream(note.view());
}

}  // namespace keldoran::runtime
