// Pieces of a finding's text, alike in every finding: a run's report set in
// under the finding, counts with their nouns, quoted text, places.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "check/findings.h"
#include "check/run_watch.h"
#include "runtime/conditions.h"

namespace keldoran::check {

// A run's report, its later lines set in as the first is.
std::string indent(const std::string& report);
// "1 cell", "3 cells".
std::string plural(long long count, const char* one, const char* many);
// The text in double quotes, unprintable bytes shown as <XX>.
std::string quoted(std::string_view text);
// Two values with a blank between them: "RIVER" and "1" as the label "RIVER 1".
std::string blank_joined(std::string_view first, std::string_view second);
// The report line a run prints for `condition` on `unit`, without its line end.
std::string report_line(runtime::Condition condition, std::int32_t unit, std::string_view file_name);
// The file's full name, as a run's report names it.
std::string full_path_of(const char* name);
// The reaches a cell may name without --reaches: "1 to 20 (21 to 50 with a
// message)".
std::string plain_reach_rule();
// Where an item stands, with its text.
Place place_of(const WatchedItem& item);

}  // namespace keldoran::check
