/*
 * Writes each reach table as fixed-column text, one output statement per period, and offers a
 * separate check, to be called before the first write, that the output units can be written.
 */
#include "tabulation/table_output.h"

#include "records/fixed_records.h"
#include "runtime/write_checks.h"
#include "tabulation/files.h"
#include "tabulation/table_layout.h"

namespace keldoran::tabulation {
namespace {

void write_table(const ReachTable& table, std::int32_t unit, std::int32_t max_reach, int periods) {
  for (int period = 1; period <= periods; ++period) {
    // The records of a table are gathered and written a buffer full at a
    // time; the last statement writes what is left.
    const records::Delivery delivery = period < periods ? records::Delivery::gather : records::Delivery::write;
    records::FixedWriteState statement;
    records::begin_fixed_write(statement, unit, table_layout, delivery);
    // The statement takes max_reach consecutive floats starting at reach 1, so a period's reaches
    // must lie side by side in the table. With 20 fields to a record, 25 reaches give records of
    // 20 and 5. The guard keeps a negative count from turning into a huge size_t.
    if (max_reach >= 1) records::write_fixed_reals(statement, table.address(1, period), static_cast<std::size_t>(max_reach));
    records::end_fixed_write(statement);
  }
}

}  // namespace

void ensure_tables_writable(bool budget) {
  // Same order as write_tables, so the first unit to fail here is the first that writing would
  // have reached.
  for (const std::int32_t unit : {from1_unit, from2_unit, from3_unit, to_unit}) runtime::ensure_unit_writable(unit);
  if (budget) runtime::ensure_unit_writable(budget_unit);
}

void write_tables(const RunState& state) {
  write_table(state.from1_table, from1_unit, state.max_reach, state.shape.periods);
  write_table(state.from2_table, from2_unit, state.max_reach, state.shape.periods);
  write_table(state.from3_table, from3_unit, state.max_reach, state.shape.periods);
  write_table(state.to_table, to_unit, state.max_reach, state.shape.periods);
}

}  // namespace keldoran::tabulation
