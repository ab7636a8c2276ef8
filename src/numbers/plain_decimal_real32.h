// Plain decimals whose extent is already known, "56.41", "-0.03935", "878",
// read to their single-precision value with fewer steps than the short forms
// (short_real32.h) take to find where a token ends.
//
// Scripts and spreadsheet exports write most values this way, and the
// free-format reader knows where each run of non-separator characters ends
// before it reads the run. Given that length, the run is taken when it is
//
//   [sign] digits [. digits]
//
// in at most eight characters after the sign, with a digit and fewer than
// eight before the point: tokens that take_short_real32_at also takes, as a
// number without an exponent. The value is made by the same steps as there
// (W x P(-F) in double precision rounded once to single), so it is bit for
// bit the same. Anything else comes back as not taken, for the short forms.
//
// The characters are checked and their digits combined in one 64-bit word,
// with no vector instructions. Two runs at once (take_two_plain_decimals)
// are read side by side in vector registers where the processor has them,
// by the same rules and to the same values.
#pragma once

#include <bit>
#include <cstdint>

#include "numbers/eight_byte_scan.h"
#include "numbers/power_of_ten_table.h"
#include "numbers/short_real32.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace keldoran::numbers {

namespace plain_decimal_detail {

using namespace eight_byte_scan;

// The high bit of every byte of x that is zero, and of no other byte: the
// low seven bits of a byte plus 0x7F carry into its high bit unless they
// are all zero, and never into the next byte.
inline std::uint64_t zero_bytes(std::uint64_t x) {
  constexpr std::uint64_t low = every_byte(0x7F);
  return ~(((x & low) + low) | x) & every_byte(0x80);
}

// P(-F) for the fraction's F digits, 0 <= F <= 7.
inline constexpr double fraction_scale[8] = {power_of_ten(0),  power_of_ten(-1), power_of_ten(-2), power_of_ten(-3),
                                             power_of_ten(-4), power_of_ten(-5), power_of_ten(-6), power_of_ten(-7)};

}  // namespace plain_decimal_detail

// The run of `length` characters (at least 1) at p, which the caller knows
// to end where a token ends; p[0] to p[8] may be read.
inline ShortReal32 take_plain_decimal_real32(const char* p, int length) {
  using namespace plain_decimal_detail;
  const bool negative = *p == '-';
  const int sign = static_cast<int>(negative | (*p == '+'));
  const int count = length - sign;  // characters after the sign
  if (static_cast<unsigned>(count - 1) > 7u) return {};
  // Digits become their values, a point 0x1E; the bytes past the run zero.
  const std::uint64_t chars = (load_eight(p + sign) ^ every_byte('0')) & (~std::uint64_t{0} >> (64 - 8 * count));
  const std::uint64_t points = zero_bytes(chars ^ every_byte('.' ^ '0'));
  if ((points & (points - 1)) != 0) return {};  // two points
  const bool has_point = points != 0;
  const int integer_count = has_point ? std::countr_zero(points) / 8 : count;
  const int digit_count = count - static_cast<int>(has_point);
  if (integer_count > 7 || digit_count == 0) return {};
  // The point's byte taken out: the digits in a row, zeros above them.
  const std::uint64_t before_point = (std::uint64_t{1} << (8 * integer_count)) - 1;
  const std::uint64_t digits = (chars & before_point) | ((chars >> 8) & ~before_point);
  // Any byte above 9 was no digit (the lowest such byte is always flagged).
  if (((digits | (digits + every_byte(0x76))) & every_byte(0x80)) != 0) return {};
  const std::uint32_t w = combine_eight_digits(digits << (8 * (8 - digit_count)));
  // W x P(-F) with W below 10^8 and F at most 7 is zero or lies between
  // 10^-7 and 10^8, well inside the normal floats: no range to check, and a
  // zero W gives a zero of the mantissa's sign through the sign bit.
  const double m = static_cast<double>(static_cast<std::int32_t>(w)) * fraction_scale[digit_count - integer_count];
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(static_cast<float>(m)) | std::uint32_t{negative} << 31;
  return {p + length, std::bit_cast<float>(bits)};
}

namespace plain_decimal_detail {

#if defined(__SSE2__)
// Eight characters ending where a run of `count` (1 to 8) characters after
// its sign ends, those before them cleared: the last `count` bytes kept.
inline constexpr std::uint64_t run_tails[9] = {0,
                                                0xFF00000000000000u,
                                                0xFFFF000000000000u,
                                                0xFFFFFF0000000000u,
                                                0xFFFFFFFF00000000u,
                                                0xFFFFFFFFFF000000u,
                                                0xFFFFFFFFFFFF0000u,
                                                0xFFFFFFFFFFFFFF00u,
                                                0xFFFFFFFFFFFFFFFFu};
// The bytes after a point at byte j (0 to 7) of such a word, the fraction
// digits; index 8 (no point): the whole word.
inline constexpr std::uint64_t after_point[9] = {0xFFFFFFFFFFFFFF00u, 0xFFFFFFFFFFFF0000u, 0xFFFFFFFFFF000000u,
                                                 0xFFFFFFFF00000000u, 0xFFFFFF0000000000u, 0xFFFF000000000000u,
                                                 0xFF00000000000000u, 0,                   0xFFFFFFFFFFFFFFFFu};
// P(-F) at F, and -P(-F) at 8 + F: the sign carried by the scale. A
// product's sign is its factors' and rounding to nearest is the same either
// side of zero, so W x -P(-F) is exactly -(W x P(-F)), and -0 for W = 0.
inline constexpr double signed_fraction_scale[16] = {
    fraction_scale[0],  fraction_scale[1],  fraction_scale[2],  fraction_scale[3],  fraction_scale[4],  fraction_scale[5],
    fraction_scale[6],  fraction_scale[7],  -fraction_scale[0], -fraction_scale[1], -fraction_scale[2], -fraction_scale[3],
    -fraction_scale[4], -fraction_scale[5], -fraction_scale[6], -fraction_scale[7]};

inline __m128i two_words(const std::uint64_t& low, const std::uint64_t& high) {
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&low)),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&high)));
}
#endif

}  // namespace plain_decimal_detail

// Two runs as take_plain_decimal_real32 reads each, a of a_length and b of
// b_length characters: true when both are taken, their values then stored
// in out[0] and out[1]; false, and nothing stored, when either is not.
// The characters a[0] to a[8] and the eight before a's end may be read, and
// the same of b.
//
// With vector registers both runs are read right-aligned in one register:
// the eight characters before each run's end, so that the digits, once the
// point is taken out, stand where their places are and combine with no
// shift; the two W x P(-F) are made by one double-precision multiply of two
// lanes and rounded by one conversion, each lane as the single operation
// would round it.
inline bool take_two_plain_decimals(const char* a, int a_length, const char* b, int b_length, float* out) {
#if defined(__SSE2__)
  using namespace plain_decimal_detail;
  const unsigned a_negative = *a == '-';
  const unsigned b_negative = *b == '-';
  const unsigned a_count = static_cast<unsigned>(a_length) - (a_negative | (*a == '+'));  // after the sign
  const unsigned b_count = static_cast<unsigned>(b_length) - (b_negative | (*b == '+'));
  if (((a_count - 1) | (b_count - 1)) > 7u) return false;  // 1 to 8 each: no bit above the three
  // Digits become their values, a point 0x1E; the bytes before a run zero.
  const __m128i tails = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + a_length - 8)),
                                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + b_length - 8)));
  const __m128i chars = _mm_and_si128(_mm_xor_si128(tails, _mm_set1_epi8('0')), two_words(run_tails[a_count], run_tails[b_count]));
  const __m128i points = _mm_cmpeq_epi8(chars, _mm_set1_epi8('.' ^ '0'));
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i digits = _mm_cmpeq_epi8(_mm_max_epu8(chars, nine), nine);
  if (_mm_movemask_epi8(_mm_or_si128(points, digits)) != 0xFFFF) return false;
  const unsigned point_bits = static_cast<unsigned>(_mm_movemask_epi8(points));
  const unsigned a_point = point_bits & 0xFF;
  const unsigned b_point = point_bits >> 8;
  // At most one point each, and 1 to 7 digits before the point (a point
  // alone has none; eight characters without one are eight).
  if (((a_point & (a_point - 1)) | (b_point & (b_point - 1))) != 0) return false;
  if ((a_count - (a_point != 0) - 1 > 6u) | (b_count - (b_point != 0) - 1 > 6u)) return false;
  const unsigned a_at = static_cast<unsigned>(__builtin_ctz(a_point | 0x100u));  // 8: no point
  const unsigned b_at = static_cast<unsigned>(__builtin_ctz(b_point | 0x100u));
  // The point taken out: the digits before it move up one byte, over it.
  const __m128i kept = two_words(after_point[a_at], after_point[b_at]);
  const __m128i in_place = _mm_or_si128(_mm_and_si128(chars, kept), _mm_andnot_si128(kept, _mm_slli_epi64(chars, 8)));
  // Eight digits a lane, the first the most significant: pairs, then
  // fours, then the eight, as whole numbers.
  const __m128i zero = _mm_setzero_si128();
  const __m128i tens = _mm_setr_epi16(10, 1, 10, 1, 10, 1, 10, 1);
  const __m128i pairs = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(in_place, zero), tens),
                                        _mm_madd_epi16(_mm_unpackhi_epi8(in_place, zero), tens));
  const __m128i fours = _mm_madd_epi16(pairs, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
  const __m128i eights = _mm_add_epi64(_mm_mul_epu32(fours, _mm_set1_epi32(10000)), _mm_srli_epi64(fours, 32));
  const __m128d w = _mm_cvtepi32_pd(_mm_shuffle_epi32(eights, _MM_SHUFFLE(3, 1, 2, 0)));
  // F = 7 - j for a point at byte j, 0 without one.
  const unsigned a_fraction = 7 - static_cast<unsigned>(__builtin_ctz(a_point | 0x80u));
  const unsigned b_fraction = 7 - static_cast<unsigned>(__builtin_ctz(b_point | 0x80u));
  const __m128d scale = _mm_setr_pd(signed_fraction_scale[a_fraction | a_negative << 3],
                                    signed_fraction_scale[b_fraction | b_negative << 3]);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_castps_si128(_mm_cvtpd_ps(_mm_mul_pd(w, scale))));
  return true;
#else
  const ShortReal32 first = take_plain_decimal_real32(a, a_length);
  if (first.end == nullptr) return false;
  const ShortReal32 second = take_plain_decimal_real32(b, b_length);
  if (second.end == nullptr) return false;
  out[0] = first.value;
  out[1] = second.value;
  return true;
#endif
}

}  // namespace keldoran::numbers
