#include "runtime/unit_failures.h"

#include <string_view>

#include "runtime/reports.h"
#include "runtime/units.h"

namespace keldoran::runtime {

void report_unit_failure(UnitAction action, Condition condition, UnitBlock& block) {
  const std::int32_t unit = block.unit;
  if (block.last_os_error != 0) {
    report_platform_error(block.last_os_error);
    block.last_os_error = 0;
  }
  // The name outlives a discarded block for the report.
  char name[max_file_name + 1];
  const std::string_view stored = block.name();
  stored.copy(name, stored.size());
  const std::string_view kept(name, stored.size());
  if (action == UnitAction::release) release_unit(unit);
  if (action == UnitAction::discard) discard_unit(unit);
  report_severe(condition, unit, kept);
}

void report_unknown_unit(Condition condition, std::int32_t unit) { report_severe(condition, unit, "unknown"); }

}  // namespace keldoran::runtime
