// Cutting a unit's file into input records.
#pragma once

#include <cstddef>

#include "runtime/units.h"

namespace keldoran::records {

using runtime::UnitBlock;

struct InputRecord {
  bool end_of_file = false;
  const char* data = nullptr;  // valid until the next record is taken from the unit
  std::size_t length = 0;
  // The bytes from data up to here were read from the file and may be looked
  // at: the record, its line end and what follows in the buffer. Valid as
  // long as data.
  const char* readable_end = nullptr;
};

// The unit's next record: the bytes up to the next LF, without a CR just
// before it; the last line counts even without an LF. A record of a single
// Ctrl-Z ends the file. A failed read (39) or a record that cannot be held
// (22) is reported and ends the run.
InputRecord next_input_record(UnitBlock& block);

}  // namespace keldoran::records
