// The finding of a statement a run would stop in: where the reader failed,
// why (stop_causes.h), and the report a run would print there; and of a
// file a run cannot read on, whatever it holds.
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

// A stop no statement shows: the file could not be read on (a read error, a
// line too long for memory), met after the last line a value was taken from.
void add_read_stop(CheckContext& check, const InputFile& in, const StoppedRun& stopped);

// Whether `stopped` is a failure to read the file rather than what its text says.
bool is_read_failure(const StoppedRun& stopped);

}  // namespace keldoran::check
