/*
 * Reads the records a unit still holds, counts those with something other than spaces, tabs and
 * carriage returns, and keeps the first one's place.
 */
#include "check/leftover_lines.h"

#include <string_view>

#include "check/check_text_scans.h"
#include "check/dry_run_hooks.h"
#include "records/input_records.h"
#include "runtime/unit_connection.h"
#include "runtime/units.h"

namespace keldoran::check {

Leftover leftover_lines(const InputFile& input) {
  Leftover left;
  // A StoppedRun ends the reading early, and the lines counted up to then are returned.
  try {
    runtime::UnitBlock& block = runtime::acquire_unit(input.unit);
    for (;;) {
      const records::InputRecord record = records::next_input_record(block);
      if (record.end_of_file) break;
      const std::string_view text(record.data, record.length);
      const std::size_t first = text.find_first_not_of(" \t\r");
      if (first == std::string_view::npos) continue;
      // Columns count from 1: two leading blanks give column 3.
      if (left.lines++ == 0) left.first = {block.record_count, first + 1, printable(text.substr(first))};
    }
    runtime::release_unit(input.unit);
  } catch (const StoppedRun&) {
  }
  return left;
}

}  // namespace keldoran::check
