// Whether the processor can read values four at a time, with AVX2: asked of
// the processor once, the first time a reading wants to know. The readings
// that use it give the same values either way.
#pragma once

namespace keldoran::records {

inline bool reads_four_at_a_time() {
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
#else
  return false;
#endif
}

}  // namespace keldoran::records
