// Two values of the fifteen-column form "d.dddddddE+dd" read at once, one in
// each half of a 128-bit register: the checks, the digits, the scaling and
// the rounding to single of both take the instructions of one.
//
// It takes both tokens or neither, and where it takes them the values are
// the very ones take_short_real32_at gives: W exact in a double, multiplied by
// the same table entry, rounded once to single in round-to-nearest-even.
// The signs are carried in the table entry (-P instead of P for a negative
// mantissa), which changes neither the magnitude of the product nor of its
// rounding; the entry is found from the exponent's characters directly.
//
// Without SSE2 it takes nothing, and the reader reads the tokens one at a
// time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "numbers/short_real32.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace keldoran::numbers {

namespace short_real_detail {

// The scale for a fifteen-column token by its signs and its exponent's two
// digits: at index (mantissa negative) x 256 + (exponent negative) x 128 +
// magnitude, the entry guarded_scale holds for x = exponent - 7, negated
// for a negative mantissa (NaN where the exponent is out of reach).
inline constexpr std::array<double, 512> fifteen_column_scale = [] {
  std::array<double, 512> scale{};
  for (std::size_t i = 0; i < 512; ++i) {
    const int magnitude = static_cast<int>(i & 127);
    const int x = ((i & 128) != 0 ? -magnitude : magnitude) - 7;
    // Two digits make at most 99; the entries above are never read.
    const double entry = magnitude <= 99 ? guarded_scale[static_cast<std::size_t>(x + 128)]
                                         : std::numeric_limits<double>::quiet_NaN();
    scale[i] = (i & 256) != 0 ? -entry : entry;
  }
  return scale;
}();

#if defined(__SSE2__)
// The eight digit values (0 to 9) of each 64-bit half, the most significant
// in the low byte, as the halves' W in two double lanes: neighbouring digits
// to two-digit lanes, then four-digit lanes, then the eight-digit whole.
inline __m128d eight_digit_halves(__m128i digits) {
  const __m128i pairs = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(digits, _mm_set1_epi16(0x00FF)), _mm_set1_epi16(10)),
                                      _mm_srli_epi16(digits, 8));
  const __m128i quads = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));  // 100 x first + second
  const __m128i eights = _mm_add_epi64(_mm_mul_epu32(quads, _mm_set1_epi32(10000)), _mm_srli_epi64(quads, 32));
  return _mm_cvtepi32_pd(_mm_shuffle_epi32(eights, _MM_SHUFFLE(2, 2, 2, 0)));
}
#endif

}  // namespace short_real_detail

// The tokens at p1 and p2 (p1 < p2 < end), both of the fifteen-column form
// with an optional '-', the first ended by a blank, the second by a blank or
// the end of the span (or, where more than separators end a token, wherever
// Ends ends one); both values normal or zero. Returns the end of the second
// token with values[0] and values[1] set, or nullptr with nothing set. The
// characters up to `readable` may be looked at, as for take_short_real32_at.
template <class Ends = SeparatorEnds>
inline const char* take_two_fifteen_column(const char* p1, const char* p2, const char* end, const char* readable,
                                           float* values) {
#if defined(__SSE2__)
  const unsigned negative1 = *p1 == '-';
  const unsigned negative2 = *p2 == '-';
  const char* const q1 = p1 + negative1;
  const char* const q2 = p2 + negative2;
  const char* const second_end = q2 + 13;
  // q1 < q2: what holds for the second token's characters holds for the
  // first's.
  if (readable - q2 < 16 || second_end > end) return nullptr;
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q1));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q2));

  // Each character exclusive-or'ed with what it should be: digits become
  // their values, the fixed characters zero, a '+' sign 0 and a '-' sign 6.
  const __m128i firsts = _mm_xor_si128(_mm_unpacklo_epi64(a, b), _mm_set1_epi64x(0x3030303030302E30));  // d . d d d d d d
  const __m128i seconds = _mm_xor_si128(_mm_unpackhi_epi64(a, b), _mm_set1_epi64x(0x00002030302B4530));  // d E s d d ' '
  // Digits at most 9, the point and the letter exactly; the sign and the
  // character after the token are checked below, the rest not at all.
  const __m128i over = _mm_or_si128(_mm_subs_epu8(firsts, _mm_set1_epi64x(0x0909090909090009)),
                                    _mm_subs_epu8(seconds, _mm_set1_epi64x(static_cast<long long>(0xFFFFFF0909FF0009u))));
  const __m128i zero = _mm_setzero_si128();
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(over, zero)) != 0xFFFF) return nullptr;
  const int zeros = _mm_movemask_epi8(_mm_cmpeq_epi8(seconds, zero));
  const int sixes = _mm_movemask_epi8(_mm_cmpeq_epi8(seconds, _mm_set1_epi8(6)));
  // Sign bytes are byte 2 of each half (bits 2 and 10), the characters after
  // the tokens byte 5 (bits 5 and 13).
  const bool signs = ((zeros | sixes) & 0x0404) == 0x0404;
  bool after = false;
  if constexpr (Ends::separators_only) {
    after = (zeros & 0x0020) != 0 && ((zeros & 0x2000) != 0 || second_end == end);
  } else {
    after = ((zeros & 0x0020) != 0) & (((zeros & 0x2000) != 0) | Ends::at(second_end, end));
  }
  if (!(signs && after)) return nullptr;

  // The eight mantissa digits of each token in one half, the most
  // significant in the low byte: the point's byte is zero, so shifting the
  // first eight characters down one byte lines up the fraction digits.
  const __m128i digits = _mm_or_si128(_mm_or_si128(_mm_and_si128(firsts, _mm_set1_epi64x(0xFF)), _mm_srli_epi64(firsts, 8)),
                                      _mm_slli_epi64(seconds, 56));
  const __m128d w = short_real_detail::eight_digit_halves(digits);
  const __m128i low_bytes = _mm_set1_epi16(0x00FF);
  const __m128i ten = _mm_set1_epi16(10);

  // The exponents' two digits as a two-digit lane each (16-bit lanes 1 and
  // 5), their signs from the sixes.
  const __m128i exponent_digits = _mm_srli_epi64(seconds, 8);
  const __m128i exponent_pairs =
      _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(exponent_digits, low_bytes), ten), _mm_srli_epi16(exponent_digits, 8));
  // The signs: the sixes' bits 2 and 10 moved to bit 7 of the index.
  const unsigned index1 = (negative1 << 8) | ((static_cast<unsigned>(sixes) << 5) & 128u) |
                          static_cast<unsigned>(_mm_extract_epi16(exponent_pairs, 1));
  const unsigned index2 = (negative2 << 8) | ((static_cast<unsigned>(sixes) >> 3) & 128u) |
                          static_cast<unsigned>(_mm_extract_epi16(exponent_pairs, 5));
  const double* const scale = short_real_detail::fifteen_column_scale.data();
  const __m128d scales = _mm_loadh_pd(_mm_load_sd(scale + index1), scale + index2);
  const __m128d m = _mm_mul_pd(w, scales);

  // Both normal or zero: a NaN scale (exponent out of reach) fails. A zero
  // W with a scale in reach gives the zero of the mantissa's sign, as the
  // one-at-a-time reading does (the scale carries the sign): zeros are
  // common in RF files, and each would otherwise cost the pair.
  const __m128d size = _mm_andnot_pd(_mm_set1_pd(-0.0), m);
  const __m128d normal = _mm_and_pd(_mm_cmpge_pd(size, _mm_set1_pd(real32_normal_bound)),
                                    _mm_cmplt_pd(size, _mm_set1_pd(real32_overflow_bound)));
  const __m128d taken = _mm_or_pd(normal, _mm_cmpeq_pd(size, _mm_setzero_pd()));
  if (_mm_movemask_pd(taken) != 3) return nullptr;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(values), _mm_castps_si128(_mm_cvtpd_ps(m)));
  return second_end;
#else
  (void)p1, (void)p2, (void)end, (void)readable, (void)values;
  return nullptr;
#endif
}

}  // namespace keldoran::numbers
