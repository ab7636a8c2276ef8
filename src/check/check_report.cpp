/*
 * Orders the findings, works out the exit status and composes the report for people to read.
 * CheckReport::text gathers everything in one string: the summary of what a run would read, the
 * findings as ordered_findings sorts them, and a closing result chosen by exit_status. Findings
 * are written in full until they would fill the screen, then in one line each, unless all
 * positions were asked for. The helpers append whole lines through add_line, so the platform's
 * line end is applied in one place.
 */
#include "check/check_report.h"

#include <algorithm>
#include <map>

#include "check/advice_grades.h"
#include "check/finding_text.h"
#include "platform/platform.h"
#include "tabulation/run_state.h"
#include "tabulation/set_tables.h"
#include "tabulation/shape.h"

namespace keldoran::check {
namespace {

// The report fits a screen: past this many lines, further findings are
// listed one line each (all of them in full with --all-positions).
constexpr std::size_t full_findings_lines = 46;

void add_line(std::string& out, const std::string& text) {
  out += text;
  out += platform::text_line_end();
}

// Zero takes the plural: "0 cells", "1 cell", "2 cells".
std::string plural(long long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The shape a run is given, in the modeller's words.
void write_shape(std::string& out, const tabulation::RunShape& shape) {
  if (!shape.given) return;
  std::string line = "  Shape       sets of " + plural(shape.periods, "period", "periods") + ", up to " +
                     plural(shape.cell_capacity, "cell", "cells") + ", ";
  line += shape.reaches_given() ? "reaches 0 to " + std::to_string(shape.reaches) + " (0: in no reach, not counted)"
                                : "reaches " + plain_reach_rule();
  add_line(out, line);
}

void write_shape_options(std::string& out, const std::vector<std::string>& options) {
  if (options.empty()) return;
  std::string given;
  // Each option brings its own leading blank, so `given` can follow "with" and "--check" directly.
  for (const std::string& option : options) given += " " + option;
  add_line(out, "  These inputs look like a model of another shape: run with" + given);
  add_line(out, "              (check them so first: keldoran --check" + given + ")");
}

void write_summary(std::string& out, const CheckSummary& s) {
  add_line(out, "What a run would read");
  write_shape(out, s.shape);
  if (s.set_count_known) {
    add_line(out, "  TRANSF.WEL  set count " + std::to_string(s.set_count) + " (line 1, columns 1-10: \"" +
                      s.set_count_field + "\"): " + plural(s.sets_to_read, "RF set", "RF sets") + " to read");
  } else {
    add_line(out, "  TRANSF.WEL  no set count (see the findings); RF.TXT checked as for 2 sets");
  }
  if (s.cells_known) {
    add_line(out, "  TRANSF.RIV  cell count " + std::to_string(s.cell_count) + " (header, line 1); " +
                      plural(s.cells_read, "cell record read", "cell records read"));
    // `cell_reaches` is counted here as one entry per cell. The map sorts by reach number, so the
    // listing ascends whatever the order of the cells in the file.
    std::map<std::int32_t, int> per_reach;
    for (std::int32_t reach : s.cell_reaches) ++per_reach[reach];
    // Six reaches to a line (three with names), at most five lines: a model
    // of many reaches shows the first ones and how many more.
    const std::size_t per_line = s.reach_names.empty() ? 6 : 3;
    std::string reaches = "              cells per reach:";
    std::size_t listed = 0;
    for (const auto& [reach, count] : per_reach) {
      // The comma is added before a full line is written out, so it ends the old line instead of
      // opening the new one.
      if (listed > 0) reaches += ",";
      if (listed > 0 && listed % per_line == 0) {
        // Without names this is reached at 30 reaches: a model of 40 ends with "and 10 more
        // reaches". With exactly 30 the loop is over before the test, so "0 more" is never
        // printed.
        if (listed == 5 * per_line) {
          reaches += " and " + plural(static_cast<long long>(per_reach.size() - listed), "more reach", "more reaches");
          break;
        }
        add_line(out, reaches);
        reaches = "                              ";
      }
      reaches += " " + std::to_string(reach);
      if (const auto name = s.reach_names.find(reach); name != s.reach_names.end()) reaches += " " + name->second;
      reaches += ": " + std::to_string(count);
      ++listed;
    }
    add_line(out, reaches);
    // The highest reach can be 0, when all the cells are in no reach; the clamp also keeps a
    // negative one from becoming a column count.
    const std::int32_t columns = s.max_reach > 0 ? s.max_reach : 0;
    const std::int32_t lines = tabulation::table_lines_per_period(columns);
    // `lines` is widened before the multiplication, so that many lines times many periods do not
    // overflow 32 bits.
    add_line(out, "              max_reach " + std::to_string(s.max_reach) + ": every table gets " +
                      plural(columns, "column", "columns") + " and " + plural(lines, "line", "lines") +
                      " per period (" + std::to_string(static_cast<long long>(lines) * s.shape.periods) + " lines)");
    if (s.cells_in_no_reach > 0) {
      add_line(out, "              reach 0: " + plural(s.cells_in_no_reach, "cell", "cells") +
                        " in no reach, not counted in any table");
    }
  }
  if (!s.reach_names.empty()) {
    add_line(out, "  REACHES.TXT " + plural(static_cast<long long>(s.reach_names.size()), "reach name", "reach names") +
                      " (for the table tool and this check; a run does not read the file)");
  }
  // A negative number means that there is no count to show; 0 is still reported, as "0 reach
  // groups".
  if (s.reach_groups >= 0) {
    add_line(out, "  GROUPS.TXT  " + plural(s.reach_groups, "reach group", "reach groups") +
                      " (for the table tool; a run does not read the file)");
  }
  if (!s.records_read.empty()) {
    std::string line = "  RF.TXT      RF records read per set:";
    for (std::size_t i = 0; i < s.records_read.size(); ++i) {
      line += (i == 0 ? " " : ", ") + std::to_string(s.records_read[i]);
    }
    line += " (a run reads " + std::to_string(s.shape.periods) + " per set)";
    add_line(out, line);
    std::string sets = "              ";
    for (int set = 1; set <= s.sets_to_read; ++set) {
      // The table a set goes to is asked for with the number of sets as well as the set's own
      // number, so the line must use the same `sets_to_read` as the loop.
      sets += (set == 1 ? "set " : ", set ") + std::to_string(set) + " -> " +
              std::string(tabulation::table_file_name(tabulation::table_of_set(set, s.sets_to_read)));
    }
    if (s.sets_to_read < tabulation::table_slot_count) sets += "; the other tables are written as zeros";
    add_line(out, sets);
  }
  if (!s.not_read_note.empty()) add_line(out, "  " + s.not_read_note);
  write_shape_options(out, s.shape_options);
}

// The words are padded to nine columns, the width of the indent write_finding puts before the
// message lines, so that everything lines up below them.
const char* weight_word(FindingWeight weight) {
  switch (weight) {
    case FindingWeight::note: return "note     ";
    case FindingWeight::warning: return "warning  ";
    case FindingWeight::stop: return "stop     ";
  }
  return "";
}

std::string place_text(const Place& p) {
  std::string text = "line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
  if (!p.text.empty()) text += ": \"" + p.text + "\"";
  return text;
}

// A line of 0 marks a finding about the file as a whole; it gets the label without a position.
std::string where(const Finding& f) {
  std::string text = f.file_label;
  if (f.at.line > 0) text += ", line " + std::to_string(f.at.line) + ", column " + std::to_string(f.at.column);
  text += ":";
  if (!f.at.text.empty()) text += " \"" + f.at.text + "\"";
  return text;
}

void write_finding(std::string& out, const Finding& f, bool all_positions) {
  add_line(out, std::string(weight_word(f.weight)) + where(f));
  std::size_t start = 0;
  // `<=` lets an empty message still give one line. For "a\nb", of size 3, the pieces start at 0
  // and 2, and then `start` is 4 and the loop ends.
  while (start <= f.what.size()) {
    std::size_t end = f.what.find('\n', start);
    if (end == std::string::npos) end = f.what.size();
    add_line(out, "         " + f.what.substr(start, end - start));
    start = end + 1;
  }
  if (f.count > 1) {
    std::string places = "         " + std::to_string(f.count) + " places in all";
    if (!f.more.empty()) places += all_positions ? "; the others:" : "; the next:";
    add_line(out, places);
    for (const Place& p : f.more) add_line(out, "           " + place_text(p));
    // The 1 is the main place, shown in the heading. With a count of 12 and 4 further places kept,
    // 5 are shown and the hint is printed; with a count of 5 nothing is left out.
    if (!all_positions && f.count > static_cast<long long>(f.more.size()) + 1) {
      add_line(out, "           (--check --all-positions lists every one)");
    }
  }
  add_line(out, "         advice (" + std::string(safety_word(advice_safety(f))) + "): " + f.advice);
}

// The first line of a finding, for a report that lists it in short.
std::string in_short(const Finding& f) {
  // Without a line break, find gives npos and substr takes the whole message.
  const std::string first = f.what.substr(0, f.what.find('\n'));
  std::string line = std::string(weight_word(f.weight)) + where(f) + " " + first;
  if (f.count > 1) line += " (" + std::to_string(f.count) + " places)";
  return line;
}

}  // namespace

int CheckReport::exit_status() const {
  int status = 0;
  for (const Finding& f : findings_) {
    // A stop settles the status at 2, and the max below keeps a later warning from lowering it to
    // 1. Notes leave it alone, so a report of notes only gives 0.
    if (f.weight == FindingWeight::stop) status = 2;
    if (f.weight == FindingWeight::warning) status = std::max(status, 1);
  }
  return status;
}

std::vector<Finding> CheckReport::ordered_findings() const {
  // A copy is sorted, so the report keeps its findings as they were added. The sort is stable:
  // findings of the same stage, line and column stay in that order.
  std::vector<Finding> ordered = findings_;
  std::stable_sort(ordered.begin(), ordered.end(), [](const Finding& a, const Finding& b) {
    // The stage goes first, because line numbers compare meaningfully only within one step of the
    // run; this relies on RunStage's values following the order of the run.
    if (a.stage != b.stage) return a.stage < b.stage;
    if (a.at.line != b.at.line) return a.at.line < b.at.line;
    return a.at.column < b.at.column;
  });
  return ordered;
}

std::string CheckReport::text(const std::string& directory) const {
  std::string out;
  add_line(out, "KELDORAN input check of " + directory);
  add_line(out, "");
  write_summary(out, summary_);
  add_line(out, "");
  const std::vector<Finding> ordered = ordered_findings();
  add_line(out, "Findings: " + std::to_string(ordered.size()) + (ordered.empty() ? "" : ", in the order a run meets them"));
  // The screen limit counts lines from here on, so a long summary does not use up the room for the
  // findings.
  const std::size_t findings_start = out.size();
  std::size_t shown = 0;
  for (; shown < ordered.size(); ++shown) {
    // Each finding is composed apart, so that its length is known before it is added.
    std::string finding;
    add_line(finding, "");
    write_finding(finding, ordered[shown], all_positions_);
    // Counting '\n' alone also works where a line ends in "\r\n".
    const std::size_t lines_so_far = static_cast<std::size_t>(
        std::count(out.begin() + static_cast<std::ptrdiff_t>(findings_start), out.end(), '\n') +
        std::count(finding.begin(), finding.end(), '\n'));
    // With 40 lines used, a finding of 8 would make 48, over 46, so it and those after it go to
    // the short list. `shown > 0` gives the first finding in full however long it is.
    if (!all_positions_ && shown > 0 && lines_so_far > full_findings_lines) break;
    out += finding;
  }
  if (shown < ordered.size()) {
    add_line(out, "");
    add_line(out, "Further findings, in short (--check --all-positions shows each in full):");
    // `shown` still points at the finding that did not fit, so the short list starts with it and
    // none is lost or repeated.
    for (std::size_t i = shown; i < ordered.size(); ++i) add_line(out, in_short(ordered[i]));
  }
  add_line(out, "");
  // The wording follows the same exit_status that scripts can act on; the default case is 2, the
  // one value left.
  switch (exit_status()) {
    case 0:
      add_line(out, ordered.empty() ? "Result: a run would read these inputs as shown, with no message (exit status 0)"
                                    : "Result: a run would read these inputs as shown; see the notes (exit status 0)");
      break;
    case 1: add_line(out, "Result: a run would complete, but see the warnings (exit status 1)"); break;
    default: add_line(out, "Result: a run would stop (exit status 2)"); break;
  }
  return out;
}

}  // namespace keldoran::check
