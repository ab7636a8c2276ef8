// Whether the processor can read values four at a time, with AVX2: asked of
// the processor once, the first time a reading wants to know. The readings
// that use it give the same values either way.
#pragma once

#include "numbers/avx2_readings.h"

namespace keldoran::records {

inline bool reads_four_at_a_time() {
#if KELDORAN_AVX2_READINGS
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
#else
  return false;
#endif
}

}  // namespace keldoran::records
