// Where the run's stores live. The plain run keeps its fixed-size stores in
// one block, as it always has; a run given its model's shape sizes each
// store when what it holds is known: the cell store after the header, the
// tables after the cells, the RF rows when RF.TXT is read.
#pragma once

#include <cstddef>

#include "tabulation/run_state.h"

namespace keldoran::tabulation {

// The plain run's stores, zero, in the state: tables of 50 reaches by 500
// periods, 800 cells, the RF store of 500 periods by 800 cells.
void attach_plain_stores(RunState& state);

// The cell store for cell_count cells, unless the state has one.
void provide_cell_store(RunState& state);

// The four tables, zero, unless the state has them: with --reaches a column
// for each reach 0 to max_reach (reach 0 is summed there and never
// written), otherwise reaches 1 to 50; one row per period of the shape.
void provide_tables(RunState& state);

// `count` zero floats for the rest of the run; ends the run with report 41
// when memory is short.
float* zero_floats(std::size_t count);

// `count` floats from the heap, not set, for the rest of the run; report 41
// when memory is short.
float* float_row(std::size_t count);

}  // namespace keldoran::tabulation
