// The finding of a statement a run would stop in: where the reader failed,
// why (stop_causes.h), and the report a run would print there.
#pragma once

#include <string>

#include "check/check_context.h"
#include "check/item_roles.h"

namespace keldoran::check {

// `s` failed at its last item, `role` that item's; the stop in hand is the
// one a run would end with. `end_advice` is the advice when the file ends
// before the statement does.
void add_statement_stop(CheckContext& check, const InputFile& in, const WatchedStatement& s, const ItemRole& role,
                        const std::string& end_advice);

}  // namespace keldoran::check
