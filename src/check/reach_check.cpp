/*
 * Puts the run's own reader over the reach file and turns what it meets into findings.
 * check_file() calls the reader through attempt(); statement() looks at each statement and records
 * cells_read_, the reach places and the cell count's place, which check_file() uses once the
 * reader returns or stops. Statement 1 is the header and statement n is cell n - 1. After a
 * complete reading the reach numbers are checked for range and store bounds, and only then are the
 * lines after the last cell read. A stop, a cut file or failed bounds end the check early with
 * false.
 */
#include "check/reach_check.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "check/check_text_scans.h"
#include "check/common_findings.h"
#include "check/finding_text.h"
#include "check/item_roles.h"
#include "check/names_check.h"
#include "check/reach_ranges.h"
#include "check/statement_stop.h"
#include "check/leftover_lines.h"
#include "tabulation/messages.h"
#include "tabulation/reach_input.h"

namespace keldoran::check {
namespace {

namespace tab = keldoran::tabulation;
namespace messages = keldoran::tabulation::messages;
using records::Taken;

// Items count from 0 and statements from 1: index 8 with item 4 is the reach number of cell 7.
ItemRole reach_role(long long index, std::size_t item) {
  if (index == 1) {
    static const char* const header[] = {"the cell count (the header's first value, an integer)",
                                         "the header's second value (an integer)",
                                         "the header's third value (an integer)"};
    return {header[item < 3 ? item : 2], item == 0 ? Field::count : Field::integer};
  }
  const std::string cell = " of cell " + std::to_string(index - 1);
  if (item == 4) return {"the reach number" + cell + " (value 5, an integer)", Field::reach};
  if (item == 3) return {"value 4" + cell + " (a real)", Field::real};
  return {"value " + std::to_string(item + 1) + cell + " (an integer)", Field::integer};
}

void words_read_as_logical(CheckContext& check, const WatchedStatement& s) {
  for (const WatchedItem& item : s.items) {
    if (item.taken == Taken::value && !item.delimited && is_logical_word(item.text)) {
      word_read_as_logical(check, check.reach, item);
    }
  }
}

}  // namespace

// Returns true only when the reader got through every cell the header names and the store bounds
// hold. A warning, such as the one for a cell count below 1, does not by itself make it false.
bool ReachCheck::check_file() {
  CheckSummary& summary = check_.summary;
  tab::RunState& state = *check_.state;
  tab::ReachInput read = tab::ReachInput::complete;
  if (!check_.attempt([&] { read = tab::read_reach_assignment(state); })) {
    const std::optional<StoppedRun>& unshown = check_.stop.unshown;
    if (unshown && unshown->condition.value == runtime::conditions::array_bounds.value) {
      // The cell store and the --reaches limit stop a run with the same condition; a count above
      // the capacity tells the first from the second.
      if (state.cell_count > check_.shape.cell_capacity) {
        cells_beyond_store();
      } else {
        reach_beyond_option();
      }
    } else if (unshown && is_read_failure(*unshown)) {
      add_read_stop(check_, check_.reach, *unshown);
    }
    // Stays false when the header itself failed, as the cell count is then not known.
    summary.cells_known = header_read_;
    summary.cell_count = state.cell_count;
    return false;
  }
  const std::int32_t cell_count = state.cell_count;
  summary.cells_known = true;
  summary.cell_count = cell_count;
  // A complete reading covers the header's count, with a negative one taken as 0; a cut one covers
  // only the cells statement() counted.
  const std::int32_t cells_read = read == tab::ReachInput::complete ? std::max(cell_count, 0) : cells_read_;
  summary.cells_read = cells_read;
  for (std::int32_t k = 0; k < cells_read; ++k) summary.cell_reaches.push_back(state.cells[k].reach);
  if (cell_count < 1) {
    check_.findings.add("cell-count-out-of-range", FindingWeight::warning, check_.reach, cell_count_place_,
                        "cell count " + std::to_string(cell_count) + ": a run prints \"" +
                            std::string(messages::cell_count_out_of_range) + "\", reads no cell and writes empty tables",
                        field_advice(Field::count, check_.shape));
  }
  summary.max_reach = tab::find_max_reach(state);
  std::vector<std::int32_t>& reaches = check_.cell_reaches;
  // summary.cell_reaches stays in cell order, while this copy is sorted first because unique()
  // only drops equal neighbours: 3, 1, 3, 0 becomes 0, 1, 3.
  reaches = summary.cell_reaches;
  std::sort(reaches.begin(), reaches.end());
  reaches.erase(std::unique(reaches.begin(), reaches.end()), reaches.end());
  // cut_short() has already reported this, and the checks below need every cell.
  if (read == tab::ReachInput::cut_short) return false;
  state.max_reach = summary.max_reach;
  find_reaches_out_of_range(check_, reach_places_);
  if (!check_.attempt([&] { tab::check_store_bounds(state); })) return false;
  find_unnamed_reaches(check_, reach_places_);
  // Comes last, since it reads the rest of the file and releases the unit.
  find_leftover_cells();
  return true;
}

void ReachCheck::cells_beyond_store() {
  const tab::RunShape& shape = check_.shape;
  const std::int32_t cell_count = check_.state->cell_count;
  const std::string capacity = std::to_string(shape.cell_capacity);
  std::string advice = field_advice(Field::count, shape);
  // A larger store can only help up to max_cells; beyond it the advice on the count stands alone
  // and no hint is set.
  if (cell_count <= tab::max_cells) {
    check_.hints.cells = cell_count;
    advice = "if the model has " + std::to_string(cell_count) + " river cells, run with --cells " +
             std::to_string(cell_count) + "; otherwise " + advice;
  }
  check_.findings.add("cells-beyond-store", FindingWeight::stop, check_.reach, cell_count_place_,
                      "cell count " + std::to_string(cell_count) + ": a run prints \"" +
                          tab::cell_count_message(shape) + "\" and, the cell store holding " + capacity + " cells" +
                          (shape.given ? " (--cells " + capacity + ")" : std::string()) + ", stops with:\n  " +
                          indent(check_.stop.unshown->report),
                      advice);
}

// With --reaches N a run stops at the first cell whose reach is not 0 to N.
void ReachCheck::reach_beyond_option() {
  // statement() has set cells_read_ by the time the run stops, so the last cell counted is the one
  // that stopped it: 7 means cells[6] and reach_places_[6].
  const std::int32_t cell = cells_read_;
  if (cell < 1 || static_cast<std::size_t>(cell) > reach_places_.size()) return;
  const tab::RunShape& shape = check_.shape;
  const std::int32_t reach = check_.state->cells[cell - 1].reach;
  const std::string limit = std::to_string(shape.reaches);
  std::string advice = "a reach number is 0 or more: check that the line's fifth value is the reach";
  // With --reaches 20, reach 25 can be let in by a larger option; reach -3 cannot, so it keeps the
  // plain advice.
  if (reach > shape.reaches) {
    advice = "if reach " + std::to_string(reach) + " is right, run with --reaches set to the largest reach of "
             "TRANSF.RIV (" + std::to_string(reach) + " or more); otherwise " + field_advice(Field::reach, shape);
  }
  check_.findings.add("reach-beyond-option", FindingWeight::stop, check_.reach,
                      reach_places_[static_cast<std::size_t>(cell - 1)],
                      "cell " + std::to_string(cell) + " names " + reach_called(check_, reach) + ", outside 0 to " +
                          limit + " (--reaches " + limit +
                          "): a run stops at this cell, before any table is written, with:\n  " +
                          indent(check_.stop.unshown->report),
                      advice);
}

// Needs the statement's values already stored, since the findings quote check_.state->cells and
// the cell count. A failed statement and an end of file are dealt with before the cell checks,
// which expect five items.
void ReachCheck::statement(const WatchedStatement& s) {
  look_at_marks(check_, check_.reach);
  if (s.failed) {
    add_statement_stop(check_, check_.reach, s, reach_role(s.index, s.items.size() - 1),
                       "complete the file: see the counts above");
    return;
  }
  if (s.index == 1) {
    header_statement(s);
    return;
  }
  const long long cell = s.index - 1;
  // cells_read_ is left at the last whole cell, so a file that ends inside cell 48 counts 47.
  if (!s.items.empty() && s.items.back().taken == Taken::end_of_file) {
    cut_short(s, cell);
    return;
  }
  cells_read_ = static_cast<std::int32_t>(cell);
  if (s.items.size() < 5) return;
  cell_statement(s, cell);
}

void ReachCheck::cell_statement(const WatchedStatement& s, long long cell) {
  const std::int32_t start = s.items.front().line;
  // The first cell's line count is the measure for later ones in short_cell_line().
  if (cell == 1) cell_lines_ = s.end_line - start + 1;
  words_read_as_logical(check_, s);
  const WatchedItem& reach = s.items[4];
  reach_places_.push_back(place_of(reach));
  short_cell_line(s, cell);
  const std::optional<double> reach_number = number_in(reach.text);
  // 12.7 has a fraction and 12.0 has none: what matters is whether the integer loses something.
  const bool fraction = reach.taken == Taken::value && reach_number && *reach_number != std::trunc(*reach_number);
  Findings& findings = check_.findings;
  const InputFile& in = check_.reach;
  // A line with extra values gets that finding alone, as more_than_five_values() looks at the
  // fraction itself.
  if (!s.rest.empty()) {
    more_than_five_values(s, cell);
  } else if (fraction && !findings.counted(in, "reach-with-a-fraction", place_of(reach))) {
    findings.add_kind("reach-with-a-fraction", FindingWeight::warning, in, place_of(reach),
                      "the reach number of cell " + std::to_string(cell) + " is written with a fraction: a run takes " +
                          quoted(reach.text) + " as reach " + std::to_string(check_.state->cells[cell - 1].reach) +
                          " (an integer item keeps the whole part)",
                      field_advice(Field::reach, check_.shape));
  }
  if (reach.taken == Taken::null_value && !findings.counted(in, "null-reach", place_of(reach))) {
    findings.add_kind("null-reach", FindingWeight::warning, in, place_of(reach),
                      "an empty field where cell " + std::to_string(cell) +
                          "'s reach number belongs: a run reads no value, and the cell's reach stays 0",
                      field_advice(Field::reach, check_.shape));
  }
}

// A line short of values: the statement takes the rest from the next.
void ReachCheck::short_cell_line(const WatchedStatement& s, long long cell) {
  const std::int32_t start = s.items.front().line;
  if (cell_lines_ == 0 || s.end_line - start + 1 <= cell_lines_) return;
  std::size_t spill = 0;
  while (spill < 5 && s.items[spill].line < start + cell_lines_) ++spill;
  // At 5 all five values are in place and items[5] need not exist, so this test has to come before
  // place_of().
  if (spill == 5 || check_.findings.counted(check_.reach, "short-cell-line", place_of(s.items[spill]))) return;
  check_.findings.add_kind("short-cell-line", FindingWeight::warning, check_.reach, place_of(s.items[spill]),
                           "cell " + std::to_string(cell) + " has fewer than five values on its line: a run takes value " +
                               std::to_string(spill + 1) + " and on from the next line, so every later cell record "
                               "starts a line late and takes a wrong reach",
                           "give each cell line five values: three integers, a real and the reach number");
}

void ReachCheck::more_than_five_values(const WatchedStatement& s, long long cell) {
  const WatchedItem& reach = s.items[4];
  const std::optional<double> reach_number = number_in(reach.text);
  const bool fraction = reach.taken == Taken::value && reach_number && *reach_number != std::trunc(*reach_number);
  // A fraction in value 5 hints that the extra value stands before the reach, so the finding
  // points there; otherwise it points at the rest. In 1 2 3 4.5 6.5 12, value 5 is 6.5, the cell
  // gets reach 6 and 12 is the rest.
  const Place at = fraction ? place_of(reach) : Place{s.end_line, s.rest_column, printable(s.rest)};
  if (check_.findings.counted(check_.reach, "more-than-five-values", at)) return;
  check_.findings.add_kind("more-than-five-values", FindingWeight::warning, check_.reach, at,
                           "cell " + std::to_string(cell) + "'s line has more than five values: a run takes value 5 (" +
                               quoted(reach.text) + ", column " + std::to_string(reach.column) +
                               ") as the reach number (" + std::to_string(check_.state->cells[cell - 1].reach) +
                               ") and never reads the rest (" + quoted(s.rest) + ")",
                           "give each cell line exactly five values: three integers, a real and the reach number last");
}

void ReachCheck::header_statement(const WatchedStatement& s) {
  // Reached only when the header did not fail, so check_file() can take the cell count as known
  // even if a later cell stops the run.
  header_read_ = true;
  if (s.items.empty()) return;
  cell_count_place_ = place_of(s.items[0]);
  const WatchedItem& last = s.items.back();
  if (last.line > s.items[0].line) {
    check_.findings.add(
        "header-spills", FindingWeight::warning, check_.reach, place_of(last),
        "the header statement spills into the cell lines: line " + std::to_string(s.items[0].line) +
            " holds fewer than three values, so the header takes its last value from line " +
            std::to_string(last.line) +
            (s.rest.empty() ? "" : " and the rest of that line (" + quoted(s.rest) + ") is never read") +
            "; the cell records start one line later",
        "write the header as three integers on one line: the cell count and two more (e.g. \"" +
            printable(s.items[0].text) + " 0 0\")");
  }
  words_read_as_logical(check_, s);
}

void ReachCheck::cut_short(const WatchedStatement& s, long long cell) {
  const WatchedItem& end = s.items.back();
  const std::int32_t cell_count = check_.state->cell_count;
  // If the header names 50 cells and the file ends inside cell 48, the advice gives 47, the number
  // of whole records.
  check_.findings.add("cells-cut-short", FindingWeight::stop, check_.reach, {end.line, end.column, ""},
                      "the file ends inside cell " + std::to_string(cell) + " of the " + std::to_string(cell_count) +
                          " the header names; a run prints \"" + std::string(messages::cells_cut_short) +
                          "\" and stops without writing any table",
                      "give one cell line for each of the header's " + std::to_string(cell_count) +
                          " cells, or make the header's cell count the number of cell lines (" +
                          std::to_string(cell - 1) + ")");
}

void ReachCheck::find_leftover_cells() {
  const Leftover left = leftover_lines(check_.reach);
  if (left.lines == 0) return;
  const std::int32_t cell_count = check_.state->cell_count;
  check_.cell_lines_after = left.lines;
  check_.cell_count_place = cell_count_place_;
  // The size has to be taken before add(): it is the index the new finding gets at the end of the
  // list.
  check_.cell_lines_finding = check_.findings.list().size();
  // A header of 100 cells with 5 lines left over suggests a count of 105.
  check_.findings.add("lines-after-cells", FindingWeight::warning, check_.reach, left.first,
                      plural(left.lines, "line with values follows", "lines with values follow") +
                          " the last cell record a run reads; the header says " + std::to_string(cell_count) +
                          " cells, so a run never reads these",
                      "make the header's cell count the number of cell lines (" +
                          std::to_string(cell_count + left.lines) + " if every line is a cell), or remove the extra lines");
}

}  // namespace keldoran::check
