// A script's records of plain decimals, each ended by a single comma
// ("56.41,-0.03935,878,..."), taken many at a time by the fast reading of
// real items (value_runs.cpp).
#pragma once

#include <cstddef>

#include "records/internal/free_read_state.h"

namespace keldoran::records {

// Takes up to count real items from the statement's record, from where it
// stands, while the values there are plain decimals
// (numbers::take_plain_decimal_real32) each ended by one comma, and at least
// a step of the search (64 characters) and a value's reach are left before
// the record's end. A comma where the statement stands is passed over as the
// general way does, unless `after_comma` says that no value has been read
// since the last comma, when it would be a null value and nothing is taken.
// Returns how many items were stored. Where any were, the statement stands
// just after the last value taken, at the comma that ends it, and has seen
// that value's last character, as reading the values one by one would have
// left it; where none were, nothing has changed.
std::size_t take_comma_runs(FreeReadState& state, float* items, std::size_t count, bool after_comma);

}  // namespace keldoran::records
