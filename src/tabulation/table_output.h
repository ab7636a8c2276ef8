// The four per-reach tables, one output statement per period.
#pragma once

#include "tabulation/run_state.h"

namespace keldoran::tabulation {

// Writes FROM1, FROM2, FROM3 and TO in that order, each complete before the
// next, with reaches 1 to max_reach in every statement.
void write_tables(const RunState& state);

}  // namespace keldoran::tabulation
