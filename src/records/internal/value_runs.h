// The free-format reader's fast reading of real items: the usual numbers
// taken straight from the unit's buffer, many at a time, wherever they are
// bit for bit what the general reading (free_read.cpp) would give and leave
// the statement just where it would.
#pragma once

#include <cstddef>

#include "records/internal/free_read_state.h"

namespace keldoran::records {

// The usual numbers, taken straight from the records for up to count real
// items. Values are found as runs of characters other than blanks, tabs,
// line ends and commas (separator_bits), 64 characters at a time, through
// the statement's record, or, from a short record, through it and the
// whole lines after it in the buffer (ScannedLines); each run must be a
// token that take_short_real32_at reads to the same value as the general way,
// ending where the run ends. Blanks, record ends and single commas between
// values are passed over as find_value does. Returns how many items were
// stored; it stops at the first run it does not take and at a comma that is
// a null value, the position there, or at the end of the file, which it
// reports (`status`). Whatever stops it is the general way's to take, from
// that point on: nothing before it is looked at again.
std::size_t take_value_runs(FreeReadState& state, float* items, std::size_t count, ReadStatus& status);

}  // namespace keldoran::records
