// Connecting files to units: open_unit with a status, the console unit on
// its first use, the in-use marks of statements, and the close-down that
// every end of the run goes through. The record layer's statements reach
// their units through acquire_unit and release_unit.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/units.h"

namespace keldoran::runtime {

// The status of an open, given as its code (1 to 5) or as its text. All five
// and both spellings are the unit layer's contract, whether or not this
// program uses them.
enum class OpenStatus : int { old_file = 1, new_file = 2, scratch = 3, unknown = 4, replace = 5 };

struct StatusArgument {
  int code = 0;                  // 0 when given as text or not given
  std::string_view text;         // empty when given as a code or not given
  static constexpr StatusArgument of(OpenStatus status) { return {static_cast<int>(status), {}}; }
  static constexpr StatusArgument of(std::string_view text) { return {0, text}; }
};

// Connects `unit` to the named file. Returns only on success; a failure is
// reported and ends the run. `direction` says whether the unit's statements
// only read or only write: a named pipe is opened for that alone (see
// platform::Direction); any other file is opened as before.
void open_unit(std::int32_t unit, std::string_view file_name, StatusArgument status,
               platform::Direction direction = platform::Direction::both);

// Finds or creates the unit's block and marks it in use; the console unit is
// connected on its first use. Condition 32 for a unit below -5, 40 when a
// statement already holds it.
UnitBlock& acquire_unit(std::int32_t unit);

// Closes every connected unit that no statement holds and drops it from the
// table; exit_handler runs this once the first unit exists.
void close_every_unit();

}  // namespace keldoran::runtime
