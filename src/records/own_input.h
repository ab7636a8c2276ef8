// An input file that a thread reads on a block of its own, outside the unit
// table: a second reader of a unit's file, from any offset, that shares
// nothing with the run's reading of it. Its statements begin with
// begin_free_read_on; its failures are the thread's to make quiet
// (runtime::QuietUnitFailures), since no unit of the run stands behind it.
#pragma once

#include <cstdint>

#include "records/input_marks.h"
#include "runtime/units.h"

namespace keldoran::records {

struct OwnInput {
  runtime::UnitBlock block;
};

// The length of the unit's file, -1 when it has none (a pipe).
std::int64_t input_length(std::int32_t unit);

// Opens the unit's file again, for reading from `offset`; false when it
// cannot be opened, positioned or given a record buffer.
bool open_own_input(OwnInput& input, std::int32_t unit, std::int64_t offset);
// Where the next record starts, its record count that of the records taken
// since the input was opened.
InputMark own_input_mark(const OwnInput& input);
void close_own_input(OwnInput& input);

}  // namespace keldoran::records
