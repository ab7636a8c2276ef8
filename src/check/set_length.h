// The RF set length a file's own period numbers show, for a check that
// finds a run's sets and the file's out of step.
#pragma once

#include <cstdint>
#include <vector>

namespace keldoran::check {

// A period number the reader did not take as a value.
inline constexpr std::int32_t unknown_period = INT32_MIN;

// `numbers`: the period number of each RF record read, in file order.
// Returns P when they run 1 to P, then 1 to P again, and so on, with no
// number out of step: the file's sets hold P records. When they never start
// again (1 to n only), the sets are longer than what was read, and P is the
// whole file's records shared among `sets`, if they share evenly and make
// each set at least n long; `records_in_file` is that count (0: not known).
// 0 when the numbers show no set length.
std::int32_t set_length_shown(const std::vector<std::int32_t>& numbers, long long records_in_file, int sets);

}  // namespace keldoran::check
