// Handing finished output records to a unit's file.
#pragma once

#include <cstddef>

#include "runtime/units.h"

namespace keldoran::records {

using runtime::UnitBlock;

// Hands one record (its columns, then CR LF) to the unit's file in one write
// and applies the cut after the first record written. `record` must have room
// for two more bytes at record[length]. Condition 38 on failure, after the
// part of the record that reached a disk file has been cut off again.
void write_record(UnitBlock& block, char* record, std::size_t length);

// The same for whole records already ended: `length` bytes in one write; on a
// failure the file is cut back to the end of the last whole record before them.
void write_records(UnitBlock& block, const char* records, std::size_t length);

}  // namespace keldoran::records
