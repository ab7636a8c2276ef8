// Whether the processor can read values four at a time, with AVX2, or eight
// at a time, with AVX-512: asked of the processor once, the first time a
// reading wants to know. The readings that use them give the same values
// whichever runs.
#pragma once

#include "numbers/wide_readings.h"

namespace keldoran::records {

inline bool reads_four_at_a_time() {
#if KELDORAN_AVX2_READINGS
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
#else
  return false;
#endif
}

// And the bit counts and lowest-bit steps that came with AVX2 (POPCNT and
// BMI1), which a search placing many runs' ends from their bits uses: asked
// for all the same.
inline bool counts_bits_too() {
#if KELDORAN_AVX2_READINGS
  static const bool bits = reads_four_at_a_time() && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
  return bits;
#else
  return false;
#endif
}

// The parts of AVX-512 the eight-lane readings use: the foundation, byte and
// word lanes, 64-bit integers to doubles and the narrower registers' forms.
inline bool reads_eight_at_a_time() {
#if KELDORAN_AVX512_READINGS
  static const bool avx512 = reads_four_at_a_time() && __builtin_cpu_supports("avx512f") &&
                             __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
                             __builtin_cpu_supports("avx512vl");
  return avx512;
#else
  return false;
#endif
}

// And the byte compress, which places a comma record's commas without a
// branch on how many there are (processors of AVX-512's first years lack
// it).
inline bool packs_bytes() {
#if KELDORAN_AVX512_READINGS
  static const bool compress = reads_eight_at_a_time() && __builtin_cpu_supports("avx512vbmi2");
  return compress;
#else
  return false;
#endif
}

}  // namespace keldoran::records
