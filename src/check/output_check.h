// The tables a run writes: a table a run could not create or write stops it,
// as its connection fails (before any input is read) or, for a table that
// may only be read, before the first table is written. The check asks the
// run's own question of each file and creates, cuts or holds none of them.
#pragma once

#include "check/check_context.h"

namespace keldoran::check {

// `budget`: BUDGET.CSV is written too.
void check_outputs(CheckContext& check, bool budget);

}  // namespace keldoran::check
