// The runs of a statement of mixed spellings, gathered by the fast reader's
// search (value_runs.cpp) over a few chunks of 64 characters, where each
// starts and ends, to be read four at a time where the processor has AVX2
// (numbers/delimited_batch.h). Finding a run's place and reading it then
// no longer wait on each other: the search of the next chunk goes on while
// the values of the last are made.
#pragma once

#include <cstddef>

#include "numbers/delimited_batch.h"
#include "records/internal/four_at_a_time.h"

namespace keldoran::records {

struct GatheredRuns {
  // Read once this many are gathered; a chunk adds at most 33 (32 that
  // start in it, and one that crossed into it).
  static constexpr std::size_t steps_gathered = 32;
  static constexpr std::size_t capacity = steps_gathered + 64;

  const char* starts[capacity];
  const char* ends[capacity];
  std::size_t count = 0;

  // Whether this build and processor read runs four at a time; else none
  // are gathered.
  static bool reads_four() { return KELDORAN_DELIMITED_AVX2 && reads_four_at_a_time(); }

  void add(const char* start, const char* end) {
    starts[count] = start;
    ends[count] = end;
    ++count;
  }

  // Up to n runs from `from` into out, as numbers::take_delimited_runs_avx2
  // reads them; how many were taken.
  std::size_t take(std::size_t from, std::size_t n, float* out) const {
#if KELDORAN_DELIMITED_AVX2
    return numbers::take_delimited_runs_avx2(starts + from, ends + from, n, out);
#else
    (void)from;
    (void)n;
    (void)out;
    return 0;
#endif
  }

  // The runs from `first` on are kept, as the first; the others were read.
  void keep_from(std::size_t first) {
    for (std::size_t i = first; i < count; ++i) {
      starts[i - first] = starts[i];
      ends[i - first] = ends[i];
    }
    count -= first;
  }
};

}  // namespace keldoran::records
