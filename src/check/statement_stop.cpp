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
  check.stop.shown = true;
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
  if (cause != nullptr) what = cause->cause(clue) + ";\n" + what;
  const Place at = cause != nullptr && cause->place != nullptr ? cause->place(clue) : place_of(item);
  const std::string advice =
      cause != nullptr && cause->advice != nullptr ? cause->advice(clue) : field_advice(role.field, check.shape);
  check.findings.add(cause != nullptr ? cause->kind : "unreadable-value", FindingWeight::stop, in, at, what + report,
                     advice);
}

}  // namespace keldoran::check
