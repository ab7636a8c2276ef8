/*
 * Compares the reach number of each cell with what the tables can hold and adds findings that tell
 * the user what a run will do and what to change. One function looks for numbers outside the
 * tables, the other for gaps below the largest number. Both pair summary.cell_reaches with
 * reach_places by index, so entry k of each must belong to the same cell. The first also records
 * in check.hints.reaches a value for the --reaches option when the option could serve the model.
 */
#include "check/reach_ranges.h"

#include <algorithm>
#include <string>

#include "check/finding_text.h"
#include "check/item_roles.h"
#include "check/names_check.h"
#include "tabulation/messages.h"
#include "tabulation/shape.h"

namespace keldoran::check {
namespace {

namespace tab = keldoran::tabulation;
namespace messages = keldoran::tabulation::messages;

// "1 to 50", the reaches the plain run's tables hold; "21 to 50", those it
// sums with a message.
std::string table_reaches() {
  return std::to_string(tab::plain::lowest_reach) + " to " + std::to_string(tab::plain::reach_columns);
}
std::string tolerated_reaches() {
  return std::to_string(tab::plain::highest_reach + 1) + " to " + std::to_string(tab::plain::reach_columns);
}

// The reaches from 1 up that cells are in.
std::int32_t reaches_with_cells(const CheckContext& check) {
  return static_cast<std::int32_t>(std::count_if(check.cell_reaches.begin(), check.cell_reaches.end(),
                                                 [](std::int32_t reach) { return reach >= 1; }));
}

}  // namespace

// Without --reaches a cell falls in one of three bands: a valid reach passes, one above the valid
// range but within reach_capacity is only counted and told in a single note at the end, and one
// outside the tables gets a stop finding of its own kind, placed at the cell.
void find_reaches_out_of_range(CheckContext& check, const std::vector<Place>& reach_places) {
  CheckSummary& summary = check.summary;
  const tab::RunShape& shape = check.shape;
  if (shape.reaches_given()) {
    // Every reach is 0 to N: the run checked them as it read them.
    summary.cells_in_no_reach = std::count(summary.cell_reaches.begin(), summary.cell_reaches.end(), 0);
    return;
  }
  const std::int32_t cells = static_cast<std::int32_t>(summary.cell_reaches.size());
  const bool any_negative = std::any_of(summary.cell_reaches.begin(), summary.cell_reaches.end(),
                                        [](std::int32_t reach) { return reach < 0; });
  // A model of more reaches, or one whose reach 0 means "in no reach", is
  // what --reaches is for.
  const std::int32_t reaches_option = std::max(summary.max_reach, 1);
  // The option takes reaches 0 to N, so one negative reach rules it out for the whole file. The
  // product is taken in 64 bits because the number of reaches times the periods could pass 32 bits
  // before it is compared with the limit.
  const bool option_fits = !any_negative && summary.max_reach <= tab::max_reaches &&
                           static_cast<std::int64_t>(reaches_option) * shape.periods <= tab::max_reach_periods;
  const std::string run_with = "run with --reaches " + std::to_string(reaches_option);
  long long summed = 0;  // 21 to 50: a message, and the tables hold them
  Place note_at;
  // Stops at the shorter of the two lists, so a cell whose place was not recorded is passed over
  // instead of read past the end.
  for (std::int32_t k = 0; k < cells && k < static_cast<std::int32_t>(reach_places.size()); ++k) {
    const std::int32_t reach = summary.cell_reaches[k];
    const Place& at = reach_places[k];
    if (reach > tab::highest_valid_reach && reach <= tab::reach_capacity) {
      // The old value of summed is tested, so note_at keeps the place of the first such cell while
      // the count goes on.
      if (summed++ == 0) note_at = at;
      continue;
    }
    if (reach >= tab::lowest_valid_reach && reach <= tab::reach_capacity) continue;
    if (check.findings.counted(check.reach, "reach-beyond-tables", at)) continue;
    std::string advice = reach < 1 ? "a reach number is 1 or more: check that the line's fifth value is the reach"
                                   : field_advice(Field::reach, shape);
    // Reach 0 has its own advice because the option gives it a meaning. With cells in reaches 0 to
    // 6 the text proposes --reaches 6; with every cell in reach 0 it proposes --reaches 1, the
    // least reaches_option can be.
    if (option_fits && reach == 0) {
      advice = "if reach 0 means a cell in no reach, " + run_with + ": a cell of reach 0 is then not counted; "
               "otherwise check that the line's fifth value is the reach";
    } else if (option_fits) {
      // Negative reaches cannot come here, as option_fits is false with any of them. The number
      // proposed is the file's largest reach, not this cell's: with cells in reaches 55 and 60,
      // both are advised to use 60.
      advice = "if the model has " + std::to_string(reaches_option) + " reaches, " + run_with + "; otherwise " + advice;
    }
    if (option_fits) check.hints.reaches = reaches_option;
    check.findings.add_kind("reach-beyond-tables", FindingWeight::stop, check.reach, at,
                            "cell " + std::to_string(k + 1) + " names " + reach_called(check, reach) +
                                ": a run prints \"" + std::string(messages::reach_out_of_range) +
                                "\" and, the tables holding reaches " + table_reaches() +
                                " only, stops after the cells with:\n"
                                "  forrtl: severe (161): Program Exception - array bounds exceeded",
                            advice);
  }
  if (summed == 0) return;
  const long long message_count = check.times_printed(messages::reach_out_of_range, summed);
  check.findings.add("reaches-21-to-50", FindingWeight::note, check.reach, note_at,
                     plural(summed, "cell names", "cells name") + " a reach from " + tolerated_reaches() + ": a run prints \"" +
                         std::string(messages::reach_out_of_range) + "\" " + plural(message_count, "time", "times") +
                         ", and sums them all the same: the tables hold reaches up to " +
                         std::to_string(summary.max_reach),
                     option_fits ? "nothing to do if the model has that many reaches; " + run_with +
                                       " to go without the messages"
                                 : std::string("nothing to do if the model has that many reaches; the messages can be "
                                               "ignored"));
  // The hint is set first and then tested. If 7 reaches have cells and the largest is 37, 2 * 7 =
  // 14 is below 37 and the hint goes back to 0; with 19 reaches, 38 is not below 37 and it stays.
  if (option_fits) check.hints.reaches = reaches_option;
  // One cell of reach 37 among reaches 1 to 6 is more likely a slip than a
  // model of 37 reaches: the summary names --reaches only when most
  // reaches up to the largest have cells.
  if (check.hints.reaches > 0 && 2 * reaches_with_cells(check) < summary.max_reach) check.hints.reaches = 0;
}

void find_unnamed_reaches(CheckContext& check, const std::vector<Place>& reach_places) {
  const CheckSummary& summary = check.summary;
  const std::int32_t highest = summary.max_reach;
  // With a largest reach of 1 or less there is nothing below it to miss. Above the limit in force
  // the tables do not hold the reach, so a note about its columns would not apply.
  if (highest < 2 || highest > (check.shape.reaches_given() ? check.shape.reaches : tab::reach_capacity)) return;
  const auto first_highest = std::find(summary.cell_reaches.begin(), summary.cell_reaches.end(), highest);
  // Counted from 1 as the message shows it, which leaves 0 free to mean that no cell has the
  // largest reach.
  const std::size_t highest_cell =
      first_highest == summary.cell_reaches.end()
          ? 0
          : static_cast<std::size_t>(first_highest - summary.cell_reaches.begin()) + 1;
  std::string missing;
  int count = 0;
  for (std::int32_t reach = 1; reach < highest; ++reach) {
    if (check.has_cells(reach)) continue;
    missing += (count++ == 0 ? "" : ", ") + std::to_string(reach) + name_of(check, reach);
  }
  // Guards the index highest_cell - 1 below: 0 would wrap around, and a cell past the end of
  // reach_places has no place to point at.
  if (count == 0 || highest_cell == 0 || highest_cell > reach_places.size()) return;
  // Placed at the first cell with the largest reach, since that number sets how many columns the
  // tables get: cells in reaches 1, 2 and 5 give five columns, with 3 and 4 listed as missing.
  check.findings.add("reaches-without-cells", FindingWeight::note, check.reach, reach_places[highest_cell - 1],
                     "the largest reach is " + std::to_string(highest) + " (cell " + std::to_string(highest_cell) +
                         "), so every table gets " + std::to_string(highest) + " columns; no cell names reach" +
                         (count == 1 ? " " : "es ") + missing +
                         (count == 1 ? ", whose column is" : ", whose columns are") + " written as zeros",
                     "check the reach numbers; a reach with no cell is fine only if that is what you meant");
}

}  // namespace keldoran::check
