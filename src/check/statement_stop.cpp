/*
 * Turns a run's stop into one finding with its place, the cause in words, the report the run would
 * print, and advice. A failed statement is judged by its last item: the end of the file is handled
 * apart, and other failures are looked up in the table of causes. A failure to read the file
 * itself is told by its condition number and gets a finding with no statement behind it.
 */
#include "check/statement_stop.h"

#include "check/check_text_scans.h"
#include "check/finding_text.h"
#include "check/stop_causes.h"

namespace keldoran::check {
namespace {

void add_end_of_file(CheckContext& check, const InputFile& in, const WatchedItem& item, const ItemRole& role,
                     const std::string& report, const std::string& end_advice) {
  const bool empty = item.line == 0;
  const std::string where = empty ? std::string("the file is empty")
                            : item.record_length == 0 && item.column <= 1
                                ? "the file ends after line " + std::to_string(item.line)
                                : std::string("the file ends here");
  check.findings.add("end-of-file", FindingWeight::stop, in, {item.line, item.column, ""},
                     where + ", while a run still reads " + role.name + report, end_advice);
}

}  // namespace

void add_statement_stop(CheckContext& check, const InputFile& in, const WatchedStatement& s, const ItemRole& role,
                        const std::string& end_advice) {
  // Set ahead of the branch below, so the early return for the end of the file leaves it set too.
  check.stop.shown = true;
  // The statement needs at least one item and `check.stop.stopped` must be set: both are used
  // without a test.
  const WatchedItem& item = s.items.back();
  const std::string report = "; a run stops with:\n  " + indent(check.stop.stopped->report);
  if (item.taken == records::Taken::end_of_file) {
    add_end_of_file(check, in, item, role, report, end_advice);
    return;
  }
  const StopClue clue{s, item, check.watch->marks(in.unit), role.field, in.id == InputFileId::rf,
                      number_in(item.text)};
  const StopCause* cause = stop_cause_of(clue);
  std::string what = "a run cannot read this as " + role.name;
  // The cause goes in front and the general sentence stays, so the finding still names what the
  // run was reading.
  if (cause != nullptr) what = cause->cause(clue) + ";\n" + what;
  const Place at = cause != nullptr && cause->place != nullptr ? cause->place(clue) : place_of(item);
  const std::string advice =
      cause != nullptr && cause->advice != nullptr ? cause->advice(clue) : field_advice(role.field, check.shape);
  check.findings.add(cause != nullptr ? cause->kind : "unreadable-value", FindingWeight::stop, in, at, what + report,
                     advice);
}

bool is_read_failure(const StoppedRun& stopped) {
  namespace conditions = runtime::conditions;
  const std::uint32_t number = stopped.condition.number();
  // Works by exclusion: a condition that is none of these four counts as a read failure.
  return number != conditions::end_of_file.number() && number != conditions::syntax_error.number() &&
         number != conditions::conversion_error.number() && number != conditions::array_bounds.number();
}

void add_read_stop(CheckContext& check, const InputFile& in, const StoppedRun& stopped) {
  namespace conditions = runtime::conditions;
  const std::int32_t line = check.watch->last_line(in.unit) + 1;
  const std::string report = "; a run stops with:\n  " + indent(stopped.report);
  const std::uint32_t number = stopped.condition.number();
  if (number == conditions::record_too_long.number() || number == conditions::no_memory.number()) {
    check.findings.add("line-too-long", FindingWeight::stop, in, {line, 1, ""},
                       "a line longer than the memory a run has can hold (a file without line ends?)" + report,
                       "give the file line ends (LF or CR LF) between its records");
    return;
  }
  check.findings.add("read-failure", FindingWeight::stop, in, {line, 1, ""},
                     "the file cannot be read on from line " + std::to_string(line) +
                         " (an input/output error: a failing disk, a network drive gone away)" + report,
                     "copy the file to a sound disk or folder and check again");
}

}  // namespace keldoran::check
