#include "tabulation/run_driver.h"

#include "records/console.h"
#include "runtime/units.h"
#include "tabulation/files.h"
#include "tabulation/messages.h"
#include "tabulation/reach_input.h"
#include "tabulation/rf_input.h"
#include "tabulation/run_state.h"
#include "tabulation/table_output.h"

namespace keldoran::tabulation {
namespace {

RunState state;

// Inputs must exist; outputs and the control file are opened if present and
// created empty if not, and never cut when connected.
void connect_files() {
  using runtime::OpenStatus;
  using runtime::StatusArgument;
  runtime::open_unit(reach_unit, "TRANSF.RIV", StatusArgument::of("OLD"));
  runtime::open_unit(rf_unit, "RF.TXT", StatusArgument::of("OLD"));
  runtime::open_unit(to_unit, "TO.TXT", StatusArgument::of(OpenStatus::unknown));
  runtime::open_unit(from1_unit, "FROM1.TXT", StatusArgument::of(OpenStatus::unknown));
  runtime::open_unit(from2_unit, "FROM2.TXT", StatusArgument::of(OpenStatus::unknown));
  runtime::open_unit(from3_unit, "FROM3.TXT", StatusArgument::of(OpenStatus::unknown));
  runtime::open_unit(control_unit, "TRANSF.WEL", StatusArgument::of(OpenStatus::unknown));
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
