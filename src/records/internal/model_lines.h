// Model output's lines taken whole by the fast reading of real items
// (value_runs.cpp): a statement's record of ten fields of fifteen columns,
// and the lines after it in the unit's buffer that are the same.
#pragma once

#include <cstddef>

#include "records/internal/free_read_state.h"

namespace keldoran::records {

// The length of such a line: ten fields of fifteen columns, no more.
inline constexpr std::size_t model_line_length = 150;

// Takes up to count real items from the statement's record, which it stands
// at the start of, and from the lines after it, ten a line, while each line
// is exactly ten fields of numbers::take_fifteen_column_fields' form, ended
// by CR LF or LF, and at least ten items are left. Returns how many items
// were stored, a multiple of ten. Where any were, the statement stands at
// the end of the last line taken, which is its record, and has seen that
// line's last character, as reading the values one by one would have left
// it; where none were, nothing has changed.
std::size_t take_model_lines(FreeReadState& state, float* items, std::size_t count);

}  // namespace keldoran::records
