/*
 * Carries one run through in a fixed order, around a single RunState that the steps fill and read
 * in turn. The set count and the cells' reaches come first, because the largest reach sizes the
 * budget. The RF sets are then summed into the tables, and these are written once the reading is
 * done. run_program ends in stop_run instead of returning.
 */
#include "tabulation/run_driver.h"

#include <optional>

#include "platform/platform.h"
#include "records/console.h"
#include "runtime/run_end.h"
#include "runtime/unit_connection.h"
#include "runtime/units.h"
#include "tabulation/budget_output.h"
#include "tabulation/budget_table.h"
#include "tabulation/files.h"
#include "tabulation/messages.h"
#include "tabulation/reach_input.h"
#include "tabulation/rf_input.h"
#include "tabulation/run_state.h"
#include "tabulation/run_stores.h"
#include "tabulation/table_output.h"

namespace keldoran::tabulation {
namespace {

void connect_files(const RunOptions& options) {
  using runtime::OpenStatus;
  for (const ProgramFile& file : program_files) {
    const OpenStatus status = file.must_exist ? OpenStatus::old_file : OpenStatus::unknown;
    const platform::Direction direction = file.is_input ? platform::Direction::reads : platform::Direction::writes;
    runtime::open_unit(file.unit, file.name, runtime::StatusArgument::of(status), direction);
  }
  if (options.budget) {
    runtime::open_unit(budget_unit, budget_file_name, runtime::StatusArgument::of(OpenStatus::unknown),
                       platform::Direction::writes);
  }
}

void clear_tables(RunState& state) {
  for (ReachTable* table : {&state.from1_table, &state.from2_table, &state.from3_table, &state.to_table}) {
    // Stops at period 450, though the plain stores hold 500 rows; at() needs the tables attached
    // first.
    for (int period = 1; period <= period_count; ++period) {
      for (int reach = 1; reach <= reach_capacity; ++reach) table->at(reach, period) = 0.0f;
    }
  }
}

// The plain run's stores are there from the start; a run given its model's
// shape makes each store when its size is known, zero.
void prepare_stores(RunState& state) {
  state.rf_keeping = state.shape.given ? RfKeeping::one_period_at_a_time : RfKeeping::every_value;
  // With a given shape the table and cell pointers stay null, which tells provide_tables and
  // provide_cell_store to make them later.
  if (state.shape.given) return;
  attach_plain_stores(state);
  clear_tables(state);
}

}  // namespace

void run_program(const RunOptions& options) {
  // Set before any unit is opened. The plain shape needs (800 + 16) * 128 = 104448 bytes, so the
  // 64 MiB floor applies.
  runtime::set_record_buffer_limit(input_line_limit(options.shape));
  connect_files(options);
  static RunState state;
  state.shape = options.shape;
  state.reading_threads = options.threads > 0 ? options.threads : platform::processor_count();
  prepare_stores(state);
  state.set_count = read_set_count();
  if (read_reach_assignment(state) == ReachInput::cut_short) {
    // No table was written: the run did not do its job.
    runtime::stop_run(1);
  }
  state.max_reach = find_max_reach(state);
  check_store_bounds(state);
  std::optional<BudgetTable> budget;
  // Needs max_reach from find_max_reach; a negative one counts as 0.
  if (options.budget) budget.emplace(state.shape.periods, state.max_reach > 0 ? state.max_reach : 0);
  read_rf_sets(state, budget ? &*budget : nullptr);
  ensure_tables_writable(options.budget);
  write_tables(state);
  if (budget) write_budget(state, *budget);
  records::write_console_message(messages::completed);
  runtime::stop_run();
}

}  // namespace keldoran::tabulation
