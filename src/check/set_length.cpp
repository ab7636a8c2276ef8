/*
 * Takes the set length from where the numbering starts again at 1 and checks every number against
 * that cycle; without a restart, it shares the file's record count among the sets.
 */
#include "check/set_length.h"

namespace keldoran::check {

std::int32_t set_length_shown(const std::vector<std::int32_t>& numbers, long long records_in_file, int sets) {
  if (numbers.size() < 2 || numbers[0] != 1) return 0;
  std::size_t length = 1;
  while (length < numbers.size() && numbers[length] != 1) ++length;
  // Every record in step with sets of `length`; an unknown number fits any.
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // With length 3, i = 4 expects 4 % 3 + 1 = 2.
    const std::int32_t expected = static_cast<std::int32_t>(i % length) + 1;
    if (numbers[i] != expected && numbers[i] != unknown_period) return 0;
  }
  if (length < numbers.size()) return static_cast<std::int32_t>(length);
  // Testing `sets` first keeps the remainder from dividing by zero.
  if (sets < 1 || records_in_file <= 0 || records_in_file % sets != 0) return 0;
  const long long per_set = records_in_file / sets;
  if (per_set < static_cast<long long>(numbers.size()) || per_set > INT32_MAX) return 0;
  return static_cast<std::int32_t>(per_set);
}

}  // namespace keldoran::check
