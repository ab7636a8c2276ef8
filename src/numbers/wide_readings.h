// Whether this build holds readings for AVX2 (and, below, AVX-512) beside
// its SSE2 ones: x86 with SSE2, and a compiler that builds a function for a
// processor other than the build's own (gnu::target). Which of them runs
// is the caller's choice, made by asking the processor; nothing in numbers/
// may ask it.
#pragma once

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define KELDORAN_AVX2_READINGS 1
#include <immintrin.h>
#else
#define KELDORAN_AVX2_READINGS 0
#endif

// And readings for AVX-512, eight values a step: on x86-64, but not in the
// Windows builds, whose compiler does not keep the stack aligned for
// spilling 64-byte registers. They use its foundation (F), byte and word
// lanes (BW), 64-bit integers to doubles (DQ) and the narrower registers'
// forms (VL).
#if KELDORAN_AVX2_READINGS && defined(__x86_64__) && !defined(_WIN32)
#define KELDORAN_AVX512_READINGS 1
#define KELDORAN_AVX512_TARGET "avx2,avx512f,avx512bw,avx512dq,avx512vl"
// The compiler's own AVX-512 intrinsics start some results from an
// undefined register, which its flow analysis takes for a use before a
// store: these bracket the readings that use them.
#if defined(__GNUC__) && !defined(__clang__)
#define KELDORAN_AVX512_BEGIN                                                                        \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"") \
      _Pragma("GCC diagnostic ignored \"-Wuninitialized\"")
#define KELDORAN_AVX512_END _Pragma("GCC diagnostic pop")
#else
#define KELDORAN_AVX512_BEGIN
#define KELDORAN_AVX512_END
#endif
#else
#define KELDORAN_AVX512_READINGS 0
#endif
