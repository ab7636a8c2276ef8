#include "tabulation/rf_input.h"

#include "records/console.h"
#include "records/free_read.h"
#include "records/integer_field.h"
#include "tabulation/files.h"
#include "tabulation/messages.h"
#include "tabulation/set_tables.h"
#include "tabulation/table_layout.h"

namespace keldoran::tabulation {
namespace {

constexpr std::size_t label_length = 6;

// The values of an RF record before the RF values; read, never used.
struct RecordHeader {
  char label[label_length] = {' ', ' ', ' ', ' ', ' ', ' '};
  std::int32_t first = 0, second = 0;
};

// One RF record: a label, three integers (the third the period number), then
// one value per cell into the RF store's row for `period`. A null value keeps
// what the store holds from the set before.
void read_rf_record(RunState& state, RecordHeader& header, int period) {
  records::FreeReadState statement;
  records::begin_free_read(statement, rf_unit, false);
  records::read_free_text(statement, header.label, label_length);
  records::read_free_integer(statement, header.first);
  records::read_free_integer(statement, header.second);
  records::read_free_integer(statement, state.period_number);
  float* row = state.rf_store[period - 1];
  // A cell count below one reads no value.
  const std::size_t cells = state.cell_count > 0 ? static_cast<std::size_t>(state.cell_count) : 0;
  records::read_free_reals(statement, row, cells);
  records::end_free_read(statement);
}

// Adds the period's values by reach, in cell order, each sum rounded to
// single precision. Neighbouring cells mostly belong to one reach: its total
// is kept in a register while they do, rather than stored and loaded again
// for every cell.
void accumulate(RunState& state, ReachTable& table, int period) {
  if (state.cell_count < 1) return;
  const float* row = state.rf_store[period - 1];
  std::int32_t reach = state.cells[0].reach;
  float total = table.at(reach, period);
  for (std::int32_t cell = 1; cell <= state.cell_count; ++cell) {
    const std::int32_t cell_reach = state.cells[cell - 1].reach;
    if (cell_reach != reach) {
      table.at(reach, period) = total;
      reach = cell_reach;
      total = table.at(reach, period);
    }
    total = total + row[cell - 1];
  }
  table.at(reach, period) = total;
}

void read_set(RunState& state, RecordHeader& header, TableSlot slot, BudgetTable* budget) {
  ReachTable& table = table_in(state, slot);
  for (int period = 1; period <= period_count; ++period) {
    read_rf_record(state, header, period);
    if (state.period_number != period) records::write_console_message(messages::periods_not_matching);
    accumulate(state, table, period);
    if (budget != nullptr) {
      add_budget_period(*budget, slot, period, state.rf_store[period - 1], state.cells, state.cell_count);
    }
  }
}

}  // namespace

std::int32_t read_set_count() { return records::read_fixed_integer(control_unit, set_count_columns); }

void read_rf_sets(RunState& state, BudgetTable* budget) {
  const int sets = sets_read(state.set_count);
  RecordHeader header;
  for (int set = 1; set <= sets; ++set) read_set(state, header, table_of_set(set, sets), budget);
}

}  // namespace keldoran::tabulation
