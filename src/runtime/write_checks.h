// Whether a file can take a run's output, found before anything is written:
// a run that cannot write one of its tables stops before the first one, and
// leaves every table as it was rather than new ones beside a stale one.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/conditions.h"

namespace keldoran::runtime {

// The condition a run meets when it writes the file `name` (a full path, or
// a name in the current directory) from its start; value 0 when none.
// Nothing is created, cut or held: 47 the file may only be read, 9 it may
// not be written or read or not be created, 29 its folder is missing, 30 it
// is a folder. `--check` asks this of the files a run would write.
Condition file_write_condition(std::string_view name);

// The same for a connected unit: 47 when it was opened for reading only,
// otherwise what its file meets. When there is a condition it is reported
// for the unit, which ends the run; otherwise this returns.
void ensure_unit_writable(std::int32_t unit);

}  // namespace keldoran::runtime
