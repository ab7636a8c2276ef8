// A record missing from an RF set, or one that comes twice, as the file's
// own period numbers show it: from that record on they run one step ahead
// of, or behind, the periods a run reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace keldoran::check {

struct RecordGap {
  enum class Kind { missing, repeated } kind = Kind::missing;
  std::size_t record = 0;  // from 0, the record where the numbers leave the run's
  long long set = 0;       // from 1: the set and period the file lacks, or holds twice
  std::int32_t period = 0;
};

// `numbers`: the period number of each RF record read, in file order
// (unknown_period where none was read); `set_length`: records a run reads
// to a set. Nothing when the numbers agree with the run's, or leave it in
// another way than by one record.
std::optional<RecordGap> record_gap(const std::vector<std::int32_t>& numbers, std::int32_t set_length);

}  // namespace keldoran::check
