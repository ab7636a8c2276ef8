// Coming back to a record read before. A mark is where a unit's next input
// record starts: its offset in the file and the line it is. Reading from a
// mark again gives the same records as the first time, and reports about
// them name the same lines. Only a file with a position can be marked (not
// a pipe).
#pragma once

#include <cstdint>

namespace keldoran::records {

struct InputMark {
  std::int64_t offset = -1;     // of the record's first byte; -1: the unit has no position
  std::int32_t record_count = 0;  // records taken before it
};

// Where the unit's next input record starts, between statements.
InputMark mark_input(std::int32_t unit);

// Makes the record at `mark` the unit's next. A failure to position the file
// is reported as a read error and ends the run.
void return_to_mark(std::int32_t unit, const InputMark& mark);

}  // namespace keldoran::records
