// The commas among 64 characters of a record, as bits and as the places of
// the characters: the search of the comma records' reading (comma_runs.cpp),
// done the portable way and, with AVX-512, without a branch on how many
// commas there are.
#pragma once

#include <cstddef>
#include <cstdint>

#include "numbers/wide_readings.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace keldoran::records {

inline constexpr std::size_t comma_step = 64;

// The commas among the 64 characters from p, as bit i for the i-th.
inline std::uint64_t comma_bits(const char* p) {
  std::uint64_t bits = 0;
#if defined(__SSE2__)
  const __m128i comma = _mm_set1_epi8(',');
  for (int block = 0; block < 4; ++block) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * block));
    bits |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chars, comma))))
            << (16 * block);
  }
#else
  for (std::size_t i = 0; i < comma_step; ++i) bits |= std::uint64_t{p[i] == ','} << i;
#endif
  return bits;
}

// The places of the characters given as bits from p, in order, to `to`;
// returns how many.
inline std::size_t place_commas(const char* p, std::uint64_t commas, const char** to) {
  std::size_t placed = 0;
  for (; commas != 0; commas &= commas - 1) to[placed++] = p + __builtin_ctzll(commas);
  return placed;
}

#if KELDORAN_AVX512_READINGS
// Beyond the eight-lane readings' parts of AVX-512, the byte compress.
#define KELDORAN_COMMA_PLACES_AVX512_TARGET KELDORAN_AVX512_TARGET ",avx512vbmi2"
KELDORAN_AVX512_BEGIN

// comma_bits in one comparison.
[[gnu::target(KELDORAN_COMMA_PLACES_AVX512_TARGET)]] inline std::uint64_t comma_bits_avx512(const char* p) {
  return _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p), _mm512_set1_epi8(','));
}

// place_commas for bits of which no two are neighbours (so at most 32):
// the numbers 0 to 63 of their characters packed together (a compress),
// widened eight at a time and added to p. It writes 16 places, or 32 where
// there are more than 16, whatever the count it returns.
[[gnu::target(KELDORAN_COMMA_PLACES_AVX512_TARGET)]] inline std::size_t place_commas_avx512(const char* p,
                                                                                          std::uint64_t commas,
                                                                                          const char** to) {
  const __m512i numbers = _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44,
                                          43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24,
                                          23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2,
                                          1, 0);
  const __m512i packed = _mm512_maskz_compress_epi8(commas, numbers);
  const __m512i base = _mm512_set1_epi64(static_cast<long long>(reinterpret_cast<std::uintptr_t>(p)));
  const std::size_t placed = static_cast<std::size_t>(__builtin_popcountll(commas));
  const __m128i first = _mm512_castsi512_si128(packed);
  _mm512_storeu_si512(to, _mm512_add_epi64(base, _mm512_cvtepu8_epi64(first)));
  _mm512_storeu_si512(to + 8, _mm512_add_epi64(base, _mm512_cvtepu8_epi64(_mm_srli_si128(first, 8))));
  if (placed > 16) {
    const __m128i second = _mm512_extracti32x4_epi32(packed, 1);
    _mm512_storeu_si512(to + 16, _mm512_add_epi64(base, _mm512_cvtepu8_epi64(second)));
    _mm512_storeu_si512(to + 24, _mm512_add_epi64(base, _mm512_cvtepu8_epi64(_mm_srli_si128(second, 8))));
  }
  return placed;
}

KELDORAN_AVX512_END
#endif

}  // namespace keldoran::records
