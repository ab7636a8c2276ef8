// Failures of a statement on a unit: the unit is let go first, so that the
// close-down at the end of the run closes it, then the failure is reported
// with the unit's number and file name. Every such condition is severe, so
// none of these returns.
#pragma once

#include <cstdint>

#include "runtime/conditions.h"

namespace keldoran::runtime {

struct UnitBlock;

// What happens to the failing statement's unit before the report.
enum class UnitAction { nothing, release, discard };

// Reports `condition` for the block's unit and file, after the platform's
// text for the block's last_os_error when one is kept.
[[noreturn]] void report_unit_failure(UnitAction action, Condition condition, UnitBlock& block);

// A failure met before the statement has a unit block (conditions 32, 40
// and 41): the file is named "unknown".
[[noreturn]] void report_unknown_unit(Condition condition, std::int32_t unit);

}  // namespace keldoran::runtime
