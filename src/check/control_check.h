// TRANSF.WEL: the set count in columns 1 to 10 of its first line.
#pragma once

#include <string>

#include "check/check_context.h"

namespace keldoran::check {

// Reads the set count as a run does; `first_record` is the first record as
// the fixed-field read took it (filled in while it reads).
void check_control_file(CheckContext& check, const std::string& first_record);

}  // namespace keldoran::check
