/*
 * Tells whether a file can be written by probing its name, and raises the answer as a unit failure
 * when a unit's file cannot.
 */
#include "runtime/write_checks.h"

#include <algorithm>

#include "platform/platform.h"
#include "runtime/unit_connection.h"
#include "runtime/unit_failures.h"
#include "runtime/units.h"

namespace keldoran::runtime {

Condition file_write_condition(std::string_view name) {
  char path[max_file_name + 1];
  // Longer names are cut to max_file_name, which leaves room for the NUL.
  const std::size_t length = std::min(name.size(), max_file_name);
  name.copy(path, length);
  path[length] = '\0';
  switch (platform::probe_writing(path)) {
    // A condition value of 0 means nothing stands in the way.
    case platform::WriteProbe::writable: return Condition{};
    case platform::WriteProbe::read_only: return conditions::write_read_only;
    case platform::WriteProbe::not_writable: return conditions::permission_denied;
    case platform::WriteProbe::no_folder: return conditions::file_not_found;
    case platform::WriteProbe::not_a_file: return conditions::open_failure;
  }
  return Condition{};
}

void ensure_unit_writable(std::int32_t unit) {
  UnitBlock& block = acquire_unit(unit);
  // A unit that was opened with read access alone fails without a probe.
  const Condition condition = block.read_only ? conditions::write_read_only : file_write_condition(block.name());
  // This path releases the unit itself and does not return.
  if (condition.value != 0) report_unit_failure(UnitAction::release, condition, block);
  release_unit(unit);
}

}  // namespace keldoran::runtime
