// Free-format reading: one statement takes one value per item, in order,
// from as many input records as it needs. Values are separated by blanks,
// tabs, commas or record ends; a comma may also stand for a null value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/internal/free_read_state.h"

namespace keldoran::records {

// Takes the unit's next record. Returns end_of_file only in a statement with
// the end-of-file branch; without it, end of file ends the run.
ReadStatus begin_free_read(FreeReadState& state, std::int32_t unit, bool end_of_file_branch);
// The same on a block outside the unit table, which one thread reads on its
// own (own_input.h): nothing shared is touched, no observer watches, and
// the statement needs no end_free_read.
ReadStatus begin_free_read_on(FreeReadState& state, UnitBlock& block);
ReadStatus read_free_integer(FreeReadState& state, std::int32_t& item);
ReadStatus read_free_real(FreeReadState& state, float& item);
// The same as read_free_real for each of count items in turn.
ReadStatus read_free_reals(FreeReadState& state, float* items, std::size_t count);
ReadStatus read_free_text(FreeReadState& state, char* item, std::size_t length);
// Drops whatever the statement left unread and releases the unit.
ReadStatus end_free_read(FreeReadState& state);

}  // namespace keldoran::records
