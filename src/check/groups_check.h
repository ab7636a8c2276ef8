// GROUPS.TXT, the table tool's reach groups: read whole when it is there (a
// run never reads it), after REACHES.TXT, whose names its groups may use,
// and checked against the reaches the cells are in.
#pragma once

#include "check/check_context.h"

namespace keldoran::check {

// No file, no groups.
void read_groups_file(CheckContext& check);
// The lines and reaches the table tool passes over, and, once every cell is
// read, the reaches of a group that no cell is in.
void check_groups(CheckContext& check, bool cells_complete);

}  // namespace keldoran::check
