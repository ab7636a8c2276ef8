// Handing finished output records to a unit's file.
//
// A statement builds its record in the unit's buffer just after the records
// gathered there (block.output_gathered bytes). A record delivered for
// writing goes to the file at once, with every record gathered before it, in
// one write. A record delivered for gathering stays in the buffer for the
// unit's next statements: a run of statements that each end in a record or
// two (a table, one statement per period) then costs one write per buffer
// full rather than one per record. Gathering never grows the buffer: when a
// record would not fit after the gathered ones, they are written first.
// Gathered records that no later statement writes are never written: the
// last statement of a run delivers for writing.
#pragma once

#include <cstddef>

#include "runtime/units.h"

namespace keldoran::records {

using runtime::UnitBlock;

enum class Delivery { write, gather };

// Takes the record of `length` bytes (its columns and line end) built at
// block.buffer + block.output_gathered, and writes it with the gathered
// records before it when `delivery` is write.
void deliver_record(UnitBlock& block, std::size_t length, Delivery delivery);

// Writes the gathered records, if any, and moves the first `building` bytes
// after them (a record being built) to the start of the buffer.
void write_gathered(UnitBlock& block, std::size_t building);

// `length` bytes of whole records, each ended with a line feed, in one write;
// a file's first write is preceded by the cut of its old contents.
// Condition 38 on failure, after the file has been cut back to the last
// whole record that reached it.
void write_records(UnitBlock& block, const char* records, std::size_t length);

}  // namespace keldoran::records
