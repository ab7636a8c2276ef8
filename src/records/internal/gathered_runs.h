// The runs of a statement of mixed spellings, gathered by the fast reader's
// search (value_runs.cpp) over a few chunks of 64 characters, where each
// starts and where each ends, to be read four at a time where the processor
// has AVX2 (numbers/delimited_batch.h). Finding a run's place and reading
// it then no longer wait on each other: the search of the next chunk goes
// on while the values of the last are made, and a run that crosses from
// one chunk into the next is read as the others are.
#pragma once

#include <cstddef>

#include "numbers/delimited_batch.h"
#include "records/internal/four_at_a_time.h"

namespace keldoran::records {

struct GatheredRuns {
  // Read once this many have ended; a chunk adds at most 32 starts and 32
  // ends, a run may have started before the others and not ended, and the
  // places of a chunk's runs are written eight at a time whatever their
  // number.
  static constexpr std::size_t steps_gathered = 32;
  static constexpr std::size_t capacity = steps_gathered + 64 + 8;

  const char* starts[capacity];
  const char* ends[capacity];  // ends[k] for starts[k], k < ended
  std::size_t started = 0;
  std::size_t ended = 0;  // the whole runs: started - 1 or started

  // Whether this build and processor read runs four at a time; else none
  // are gathered. The gathering counts bits and finds the lowest with the
  // instructions that came with AVX2 (records::counts_bits_too).
  static bool reads_four() {
#if KELDORAN_DELIMITED_AVX2
    return counts_bits_too();
#else
    return false;
#endif
  }

  // The runs from `first` on are kept, as the first; the others were read.
  void keep_from(std::size_t first) {
    for (std::size_t i = first; i < started; ++i) starts[i - first] = starts[i];
    for (std::size_t i = first; i < ended; ++i) ends[i - first] = ends[i];
    started -= first;
    ended -= first;
  }
};

}  // namespace keldoran::records
