// Run-time reports: one line from the catalogue on the diagnostic stream,
// with a traceback after a severe one, which then ends the run. Reports know
// nothing of units: a report about a unit is handed its number and name.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/conditions.h"
#include "runtime/text_buffer.h"

namespace keldoran::runtime {

// Builds and emits one report. `unit` and `file_name` fill "%d" and "%s"
// (condition 200 takes the event name as its "%s"). Returns for severities
// 0 to 2; a severe report ends the run with the condition value (stop_run).
void report_condition(Condition condition, std::int32_t unit, std::string_view file_name);

// The report line alone: prefix, message number, the filled text, the line
// end; what report_condition emits before any traceback.
void append_report_line(TextBuffer& report, Condition condition, std::int32_t unit, std::string_view file_name);

// report_condition for a condition that is severe: it never returns.
[[noreturn]] void report_severe(Condition condition, std::int32_t unit, std::string_view file_name);

// A processor fault, reported with no unit and no file.
[[noreturn]] void report_processor_exception(Condition condition);

// The line "forrtl: " with the platform's text for the error that made a
// call fail, written before the report of that failure.
void report_platform_error(std::uint32_t code);
// That line alone, with its line end.
void append_platform_error_line(TextBuffer& text, std::uint32_t code);

// The line "forrtl: " with `text`: what the program says about its own
// stop, written before the severe report of that stop.
void report_note(std::string_view text);
// That line alone, with its line end.
void append_note_line(TextBuffer& text, std::string_view note);

}  // namespace keldoran::runtime
