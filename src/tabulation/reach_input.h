// The reach assignment: a header with the cell count, then one record per
// river cell whose fifth value is the cell's reach number.
#pragma once

#include <string>

#include "tabulation/run_state.h"

namespace keldoran::tabulation {

enum class ReachInput { complete, cut_short };

// The message for a cell count outside the cells the store holds: the
// plain run's text, or with a shape given the range 1 to its --cells.
std::string cell_count_message(const RunShape& shape);

// Reads the header and the cell records into the cell store, printing the
// count and reach messages as they arise. cut_short: the file ended inside
// the cell records (the message is printed).
ReachInput read_reach_assignment(RunState& state);

// The largest reach number among the cells read (0 without cells).
std::int32_t find_max_reach(const RunState& state);

// Stops the run when a cell count or a reach number would take a store
// beyond its capacity.
void check_store_bounds(const RunState& state);

}  // namespace keldoran::tabulation
