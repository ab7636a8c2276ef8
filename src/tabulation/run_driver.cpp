#include "tabulation/run_driver.h"

#include <optional>
#include <type_traits>

#include "platform/platform.h"
#include "records/console.h"
#include "runtime/run_end.h"
#include "runtime/unit_connection.h"
#include "tabulation/budget_output.h"
#include "tabulation/budget_table.h"
#include "tabulation/files.h"
#include "tabulation/messages.h"
#include "tabulation/reach_input.h"
#include "tabulation/rf_input.h"
#include "tabulation/run_state.h"
#include "tabulation/table_output.h"

namespace keldoran::tabulation {
namespace {

// The run's state is some 2 MB, the RF store most of it, and a full run
// touches nearly every page of it. Placed in the platform's run block it
// may sit on one large page: one page fault instead of about five hundred,
// a few milliseconds of each run. The block is zero-filled, as static
// storage is, so the state starts as it would here: every member zero.
static_assert(std::is_trivially_destructible_v<RunState> && std::is_trivially_copyable_v<RunState>);

RunState& claim_run_state() {
  static RunState own_state;  // where the platform has no block to give
  void* block = platform::claim_run_block(sizeof(RunState));
  return block != nullptr ? *static_cast<RunState*>(block) : own_state;
}

void connect_files(const RunOptions& options) {
  using runtime::OpenStatus;
  for (const ProgramFile& file : program_files) {
    const OpenStatus status = file.must_exist ? OpenStatus::old_file : OpenStatus::unknown;
    runtime::open_unit(file.unit, file.name, runtime::StatusArgument::of(status));
  }
  if (options.budget) {
    runtime::open_unit(budget_unit, budget_file_name, runtime::StatusArgument::of(OpenStatus::unknown));
  }
}

void clear_tables(RunState& state) {
  for (ReachTable* table : {&state.from1_table, &state.from2_table, &state.from3_table, &state.to_table}) {
    for (int period = 1; period <= period_count; ++period) {
      for (int reach = 1; reach <= reach_capacity; ++reach) table->at(reach, period) = 0.0f;
    }
  }
}

}  // namespace

void run_program(const RunOptions& options) {
  connect_files(options);
  RunState& state = claim_run_state();
  clear_tables(state);
  state.set_count = read_set_count();
  if (read_reach_assignment(state) == ReachInput::cut_short) {
    // No table was written: the run did not do its job.
    runtime::stop_run(1);
  }
  state.max_reach = find_max_reach(state);
  check_store_bounds(state);
  std::optional<BudgetTable> budget;
  if (options.budget) budget.emplace(period_count, state.max_reach > 0 ? state.max_reach : 0);
  read_rf_sets(state, budget ? &*budget : nullptr);
  write_tables(state);
  if (budget) write_budget(state, *budget);
  records::write_console_message(messages::completed);
  runtime::stop_run();
}

}  // namespace keldoran::tabulation
