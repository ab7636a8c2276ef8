/*
 * Reads the set count with the run's own reader, then compares the result with the characters it
 * came from. A failure arrives as a thrown StoppedRun, so a DryRunHooks must be alive during the
 * call; it ends in one stop finding and leaves the count unknown. A count that was read goes into
 * the state and the summary first, and only then does look_at_count give at most one warning on
 * how it was written.
 */
#include "check/control_check.h"

#include <optional>

#include "check/check_text_scans.h"
#include "check/finding_text.h"
#include "check/statement_stop.h"
#include "tabulation/rf_input.h"
#include "tabulation/set_tables.h"
#include "tabulation/table_layout.h"

namespace keldoran::check {
namespace {

namespace tab = keldoran::tabulation;

// The column of the character that makes the count unreadable.
std::size_t bad_count_column(const std::string& field) {
  bool digit = false;
  bool sign = false;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    // Blanks are passed over wherever they stand, so in "2 sets" the s is the culprit and the
    // answer is 3.
    if (c == ' ') continue;
    if (c >= '0' && c <= '9') {
      digit = true;
      continue;
    }
    // One sign is accepted, and only ahead of the digits: "2+" gives column 2, and so does "+-2".
    if ((c == '+' || c == '-') && !digit && !sign) {
      sign = true;
      continue;
    }
    return i + 1;
  }
  // No single character is to blame, as with a number of digits alone that is too large, so the
  // finding points at the start of the field.
  return 1;
}

void unreadable_count(CheckContext& check, const StoppedRun& stopped, const std::string& field) {
  const InputFile& in = check.control;
  // Read failures have their own finding and go first; of the rest, only the end of the file is
  // told apart by its condition number, and what remains is blamed on the field's text.
  if (is_read_failure(stopped)) {
    add_read_stop(check, in, stopped);
    return;
  }
  if (stopped.condition.number() == runtime::conditions::end_of_file.number()) {
    check.findings.add("empty-file", FindingWeight::stop, in, {1, 1, ""},
                       "the file is empty, and a run reads the set count from its first line; a run stops with:\n  " +
                           indent(stopped.report),
                       "write the number of RF sets in RF.TXT (2 to 4) in columns 1 to 10 of the first line");
    return;
  }
  check.findings.add("unreadable-set-count", FindingWeight::stop, in, {1, bad_count_column(field), printable(field)},
                     "columns 1 to 10 of the first line must hold a whole number; a run stops with:\n  " +
                         indent(stopped.report),
                     "write the number of RF sets (2 to 4) in columns 1 to 10, digits only");
}

// A count a run reads other than as written.
void look_at_count(CheckContext& check, const std::string& first_record, const std::string& field,
                   std::int32_t set_count) {
  const InputFile& in = check.control;
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string::npos) {
    // The search starts where the field ends. With ten blanks, two more and then a 3, `later` is
    // 12 and the finding names column 13.
    const std::size_t later = first_record.find_first_not_of(" \t", field.size());
    if (later != std::string::npos && field.size() == tab::set_count_columns) {
      check.findings.add("set-count-after-column-10", FindingWeight::warning, in,
                         {1, later + 1, printable(first_record.substr(later, 10))},
                         "columns 1 to 10 are blank and a run never looks past column 10, so the set count is 0 and "
                         "2 sets are read",
                         "move the number of RF sets into columns 1 to 10");
    } else {
      check.findings.add("blank-first-line", FindingWeight::warning, in, {1, 1, ""},
                         "the first line is blank: a run takes the set count as 0 and reads 2 sets",
                         "write the number of RF sets (2 to 4) in columns 1 to 10 of the first line");
    }
    return;
  }
  const std::size_t last = field.find_last_not_of(' ');
  // Only a blank between the first and last characters matters, so padding on either side is fine.
  // "2 3" has its blank at index 1, before `last` at 2, and is reported at column 2.
  if (const std::size_t blank = field.find(' ', first); blank != std::string::npos && blank < last) {
    check.findings.add("blanks-in-set-count", FindingWeight::warning, in,
                       {1, blank + 1, field.substr(first, last - first + 1)},
                       "blanks inside columns 1 to 10 are ignored: \"" + field.substr(first, last - first + 1) +
                           "\" is read as " + std::to_string(set_count),
                       "write the set count as one number in columns 1 to 10; anything else on the line belongs after "
                       "column 10");
    // Returning here keeps it to one finding: a joined count such as 23 is not also reported as
    // out of range.
    return;
  }
  if (set_count < 2 || set_count > 4) {
    check.findings.add("set-count-out-of-range", FindingWeight::warning, in,
                       {1, first + 1, field.substr(first, last - first + 1)},
                       "set count " + std::to_string(set_count) + ": a run reads " +
                           std::to_string(check.summary.sets_to_read) + " sets (2 to 4 are the counts it knows)",
                       "write the number of RF sets in RF.TXT, 2 to 4");
  }
}

}  // namespace

void check_control_file(CheckContext& check, const std::string& first_record) {
  std::int32_t set_count = 0;
  std::optional<StoppedRun> stopped;
  try {
    set_count = tab::read_set_count();
  } catch (const StoppedRun& failure) {
    stopped = failure;
  }
  // Taken only after the read, because `first_record` is a reference to text that is filled in
  // while read_set_count runs.
  std::string field = first_record.substr(0, tab::set_count_columns);
  // A comma ends the field early, so "3,RF" is judged as "3".
  if (const std::size_t comma = field.find(','); comma != std::string::npos) field.resize(comma);
  if (stopped) {
    unreadable_count(check, *stopped, field);
    return;
  }
  check.state->set_count = set_count;
  check.summary.set_count_known = true;
  check.summary.set_count = set_count;
  check.summary.set_count_field = printable(field);
  // Has to be set before look_at_count, whose out-of-range message quotes it.
  check.summary.sets_to_read = tab::sets_read(set_count);
  look_at_count(check, first_record, field, set_count);
}

}  // namespace keldoran::check
