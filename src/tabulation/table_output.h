// The four per-reach tables, one output statement per period.
#pragma once

#include "tabulation/run_state.h"

namespace keldoran::tabulation {

// Writes FROM1, FROM2, FROM3 and TO in that order, each complete before the
// next, with reaches 1 to max_reach in every statement.
void write_tables(const RunState& state);

// Stops the run, before the first table is written, when one of the tables
// (and BUDGET.CSV with `budget`) could not be written: the report a write to
// it would have given, and every table left as it was.
void ensure_tables_writable(bool budget);

}  // namespace keldoran::tabulation
