/*
 * Sets up the state the checkers share and answers two lookups in what they have gathered.
 */
#include "check/check_context.h"

#include <algorithm>

namespace keldoran::check {

CheckContext::CheckContext(CheckReport& report, const tabulation::RunShape& run_shape)
    : findings(report.places_kept()), summary(report.summary()), shape(run_shape), state(new tabulation::RunState()) {
  state->shape = shape;
  state->rf_keeping = tabulation::RfKeeping::looked_at_only;
  summary.shape = shape;
}

long long CheckContext::times_printed(std::string_view message, long long otherwise) const {
  // The map's transparent comparison (std::less<>) finds a string_view without building a string.
  const auto printed = messages.find(message);
  return printed != messages.end() ? printed->second : otherwise;
}

bool CheckContext::has_cells(std::int64_t reach_number) const {
  // The search needs `cell_reaches` sorted; out of order, it could miss a reach.
  return std::binary_search(cell_reaches.begin(), cell_reaches.end(), reach_number);
}

}  // namespace keldoran::check
