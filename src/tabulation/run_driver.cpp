#include "tabulation/run_driver.h"

#include "records/console.h"
#include "runtime/run_end.h"
#include "runtime/unit_connection.h"
#include "tabulation/files.h"
#include "tabulation/messages.h"
#include "tabulation/reach_input.h"
#include "tabulation/rf_input.h"
#include "tabulation/run_state.h"
#include "tabulation/table_output.h"

namespace keldoran::tabulation {
namespace {

RunState state;

void connect_files() {
  using runtime::OpenStatus;
  for (const ProgramFile& file : program_files) {
    const OpenStatus status = file.must_exist ? OpenStatus::old_file : OpenStatus::unknown;
    runtime::open_unit(file.unit, file.name, runtime::StatusArgument::of(status));
  }
}

void clear_tables() {
  for (ReachTable* table : {&state.from1_table, &state.from2_table, &state.from3_table, &state.to_table}) {
    for (int period = 1; period <= period_count; ++period) {
      for (int reach = 1; reach <= reach_capacity; ++reach) table->at(reach, period) = 0.0f;
    }
  }
}

}  // namespace

void run_program() {
  connect_files();
  clear_tables();
  state.set_count = read_set_count();
  if (read_reach_assignment(state) == ReachInput::cut_short) {
    // No table was written: the run did not do its job.
    runtime::stop_run(1);
  }
  state.max_reach = find_max_reach(state);
  check_store_bounds(state);
  read_rf_sets(state);
  write_tables(state);
  records::write_console_message(messages::completed);
  runtime::stop_run();
}

}  // namespace keldoran::tabulation
