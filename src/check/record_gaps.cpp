#include "check/record_gaps.h"

#include <algorithm>

#include "check/set_length.h"

namespace keldoran::check {
namespace {

// The period a run reads as record `index`.
std::int32_t period_at(std::size_t index, std::int32_t set_length) {
  return static_cast<std::int32_t>(index % static_cast<std::size_t>(set_length)) + 1;
}

// Records weighed after the first out of step: enough that a slip in one
// number is not taken for a missing record.
constexpr std::size_t records_weighed = 4;

// Whether the numbers from `from` on are the run's periods of `shift`
// records later (a record missing: shift 1) or earlier (one repeated: -1).
bool shifted(const std::vector<std::int32_t>& numbers, std::size_t from, std::int32_t set_length, int shift) {
  const std::size_t end = std::min(numbers.size(), from + records_weighed);
  if (end - from < 2) return false;
  for (std::size_t i = from; i < end; ++i) {
    const std::size_t index = shift > 0 ? i + 1 : i - 1;
    if (numbers[i] != unknown_period && numbers[i] != period_at(index, set_length)) return false;
  }
  return true;
}

// Whether the file's set that holds record `from` ends at the run's last
// period: where its numbers next fall back, the number before is
// `set_length`. Numbers that run one ahead all along (numbered from 2)
// end a set past it, and are no record missing.
bool set_ends_in_step(const std::vector<std::int32_t>& numbers, std::size_t from, std::int32_t set_length) {
  for (std::size_t k = from + 1; k < numbers.size(); ++k) {
    if (numbers[k] == unknown_period || numbers[k - 1] == unknown_period) continue;
    if (numbers[k] < numbers[k - 1]) return numbers[k - 1] == set_length;
  }
  return true;
}

}  // namespace

std::optional<RecordGap> record_gap(const std::vector<std::int32_t>& numbers, std::int32_t set_length) {
  if (set_length < 2) return std::nullopt;
  std::size_t i = 0;
  while (i < numbers.size() && (numbers[i] == unknown_period || numbers[i] == period_at(i, set_length))) ++i;
  if (i == numbers.size()) return std::nullopt;
  const long long set = static_cast<long long>(i / static_cast<std::size_t>(set_length)) + 1;
  if (!set_ends_in_step(numbers, i, set_length)) return std::nullopt;
  if (shifted(numbers, i, set_length, 1)) return RecordGap{RecordGap::Kind::missing, i, set, period_at(i, set_length)};
  if (i > 0 && shifted(numbers, i, set_length, -1)) {
    const std::size_t twice = i - 1;
    return RecordGap{RecordGap::Kind::repeated, i, static_cast<long long>(twice / static_cast<std::size_t>(set_length)) + 1,
                     period_at(twice, set_length)};
  }
  return std::nullopt;
}

}  // namespace keldoran::check
