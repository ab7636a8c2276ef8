#include "tabulation/reach_input.h"

#include <string>

#include "records/console.h"
#include "records/free_read.h"
#include "runtime/conditions.h"
#include "runtime/unit_failures.h"
#include "tabulation/files.h"
#include "tabulation/messages.h"
#include "tabulation/run_stores.h"

namespace keldoran::tabulation {
namespace {

using records::ReadStatus;

void read_header(RunState& state) {
  records::FreeReadState statement;
  std::int32_t unused_second = 0;
  std::int32_t unused_third = 0;
  records::begin_free_read(statement, reach_unit, false);
  records::read_free_integer(statement, state.cell_count);
  records::read_free_integer(statement, unused_second);
  records::read_free_integer(statement, unused_third);
  records::end_free_read(statement);
}

// The values a cell record carries besides its reach; read, never used.
struct CellExtras {
  std::int32_t first = 0, second = 0, third = 0;
  float quantity = 0.0f;
};

// One cell statement, with the end-of-file branch. `line`: the line the
// reach was read from.
ReadStatus read_cell(records::FreeReadState& statement, CellExtras& extras, RiverCell& cell, std::int32_t& line) {
  if (records::begin_free_read(statement, reach_unit, true) == ReadStatus::end_of_file) return ReadStatus::end_of_file;
  if (records::read_free_integer(statement, extras.first) == ReadStatus::end_of_file ||
      records::read_free_integer(statement, extras.second) == ReadStatus::end_of_file ||
      records::read_free_integer(statement, extras.third) == ReadStatus::end_of_file ||
      records::read_free_real(statement, extras.quantity) == ReadStatus::end_of_file ||
      records::read_free_integer(statement, cell.reach) == ReadStatus::end_of_file) {
    return ReadStatus::end_of_file;
  }
  // The reader takes no record beyond the one it works in.
  line = statement.block->record_count;
  return records::end_free_read(statement);
}

bool valid_reach(std::int32_t reach) { return reach >= lowest_valid_reach && reach <= highest_valid_reach; }

// With --reaches N a reach outside 0 to N has no column: the run stops
// before any table is written, naming the cell.
[[noreturn]] void stop_at_reach(const RunShape& shape, std::int32_t reach, std::int32_t line) {
  runtime::report_store_fault(runtime::conditions::array_bounds,
                              "TRANSF.RIV, line " + std::to_string(line) + ": reach " + std::to_string(reach) +
                                  " is not between 0 and " + std::to_string(shape.reaches) + " (--reaches " +
                                  std::to_string(shape.reaches) + "); no table is written");
}

}  // namespace

std::string cell_count_message(const RunShape& shape) {
  if (!shape.given) return std::string(messages::cell_count_out_of_range);
  std::string text(messages::cell_count_out_of_range.substr(0, messages::cell_count_out_of_range.rfind(' ') + 1));
  return text + std::to_string(shape.cell_capacity);
}

ReachInput read_reach_assignment(RunState& state) {
  read_header(state);
  const RunShape& shape = state.shape;
  if (state.cell_count > shape.cell_capacity || state.cell_count < 1) {
    records::write_console_message(cell_count_message(shape));
  }
  // More cells than the store holds: stop before any cell is read.
  if (state.cell_count > shape.cell_capacity) runtime::report_store_fault(runtime::conditions::array_bounds);
  provide_cell_store(state);

  records::FreeReadState statement;
  CellExtras extras;
  std::int32_t line = 0;
  for (std::int32_t k = 1; k <= state.cell_count; ++k) {
    RiverCell& cell = state.cells[k - 1];
    if (read_cell(statement, extras, cell, line) == ReadStatus::end_of_file) {
      records::write_console_message(messages::cells_cut_short);
      return ReachInput::cut_short;
    }
    if (shape.reaches_given()) {
      if (cell.reach < 0 || cell.reach > shape.reaches) stop_at_reach(shape, cell.reach, line);
    } else if (!valid_reach(cell.reach)) {
      records::write_console_message(messages::reach_out_of_range);
    }
  }
  return ReachInput::complete;
}

std::int32_t find_max_reach(const RunState& state) {
  if (state.cell_count < 1) return 0;
  std::int32_t max_reach = state.cells[0].reach;
  for (std::int32_t k = 2; k <= state.cell_count; ++k) {
    if (state.cells[k - 1].reach > max_reach) max_reach = state.cells[k - 1].reach;
  }
  return max_reach;
}

void check_store_bounds(const RunState& state) {
  // With --reaches every reach was checked as it was read.
  if (state.shape.reaches_given()) return;
  for (std::int32_t k = 1; k <= state.cell_count; ++k) {
    const std::int32_t reach = state.cells[k - 1].reach;
    if (reach < 1 || reach > reach_capacity) {
      runtime::report_store_fault(runtime::conditions::array_bounds);
    }
  }
}

}  // namespace keldoran::tabulation
