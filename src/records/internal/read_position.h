// Where a free-format statement stands in its file, for callers that tell
// people where a value came from. Nothing here is needed by a run: it is
// worked out on demand from the statement's current record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/internal/free_read_state.h"

namespace keldoran::records {

struct ValuePlace {
  std::int32_t line = 0;    // the current record's line in the file, from 1
  std::size_t column = 0;   // from 1
  std::string_view text;    // the value's characters in the record (up to a separator)
};

// The value last taken by the statement, or, after a failure, the value at
// which it arose. Valid while the statement holds its unit block (before
// end_free_read) and until the unit's next record is taken.
ValuePlace last_value_place(const FreeReadState& state);

// The end of the current record: where a statement that ended here met the
// end of the file.
ValuePlace record_end_place(const FreeReadState& state);

// What the statement leaves unread of its current record when it ends now:
// from the next non-blank character to the record's end. Empty when only
// blanks remain or a slash ended the statement's input.
struct UnreadRest {
  std::size_t column = 0;  // from 1
  std::string_view text;
};
UnreadRest unread_rest(const FreeReadState& state);

}  // namespace keldoran::records
