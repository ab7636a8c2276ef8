// Many plain decimals of known extent read in one call: the runs a reader has
// found between the commas of a script's record, "56.41,-0.03935,878,...",
// given by where their separators are.
//
// Each run is taken exactly as take_plain_decimal_real32 takes it alone, to
// the same value, and refused where it refuses it. The call goes through
// the runs in order and stops at the first it refuses, so the caller has
// the values before it and reads that run another way.
//
// Where the processor has AVX2 (take_plain_decimals_avx2, which the caller
// chooses), four runs are read at once, one in each 64-bit lane: their
// characters checked, the point taken out and the digits combined in the
// lanes side by side, the four W x P(-F) made by one double-precision
// multiply and rounded by one conversion, each lane as the single reading
// rounds it. Elsewhere the runs are read two at a time
// (take_two_plain_decimals) or one at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "numbers/wide_readings.h"
#include "numbers/plain_decimal_real32.h"

// The separators' places are read as a vector of 64-bit lanes: x86-64 only.
#if KELDORAN_AVX2_READINGS && defined(__x86_64__)
#define KELDORAN_PLAIN_DECIMAL_AVX2 1
#else
#define KELDORAN_PLAIN_DECIMAL_AVX2 0
#endif
// Eight runs at once with AVX-512 too.
#if KELDORAN_PLAIN_DECIMAL_AVX2 && KELDORAN_AVX512_READINGS
#define KELDORAN_PLAIN_DECIMAL_AVX512 1
#else
#define KELDORAN_PLAIN_DECIMAL_AVX512 0
#endif

namespace keldoran::numbers {

// The runs lie between separators: run k from just after bounds[k] up to
// bounds[k + 1], for k from 0 to count - 1 (count + 1 bounds). Each ends
// where a token ends; the nine characters from its start and the eight
// before its end may be read.
//
// The runs' values into out, in order, up to the first run that is not
// taken; returns how many were.
inline std::size_t take_plain_decimals(const char* const* bounds, std::size_t count, float* out) {
  auto start = [&](std::size_t k) { return bounds[k] + 1; };
  auto length = [&](std::size_t k) { return static_cast<int>(bounds[k + 1] - bounds[k] - 1); };
  std::size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    if (!take_two_plain_decimals(start(i), length(i), start(i + 1), length(i + 1), out + i)) break;
  }
  for (; i < count; ++i) {
    const ShortReal32 value = take_plain_decimal_real32(start(i), length(i));
    if (value.end == nullptr) return i;
    out[i] = value.value;
  }
  return count;
}

#if KELDORAN_PLAIN_DECIMAL_AVX2
namespace plain_decimal_detail {

// The eight characters from each of a, b, c and d, in the four 64-bit lanes.
[[gnu::target("avx2")]] inline __m256i four_words(const char* a, const char* b, const char* c, const char* d) {
  const __m128i low = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
  const __m128i high = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)),
                                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d)));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// Four runs, or false with nothing stored. Each run is read from two
// words: the eight characters from its start, whose first is its sign if
// it has one, and the eight that end where it ends, in which its
// characters after the sign stand right-aligned (a run has at most eight
// after its sign), so that once its point is taken out its digits stand in
// their places for combine_eight_digits, leading zeros below them. The
// eight characters before each run's end must be readable too.
[[gnu::target("avx2")]] inline bool take_four_plain_decimals(const char* const* bounds, float* out) {
  const __m256i heads = four_words(bounds[0] + 1, bounds[1] + 1, bounds[2] + 1, bounds[3] + 1);
  const __m256i tails = four_words(bounds[1] - 8, bounds[2] - 8, bounds[3] - 8, bounds[4] - 8);
  // Each run's length: the distance from the separator before it to the one
  // after it, less one.
  const __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bounds + 1));
  const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bounds));
  const __m256i length = _mm256_sub_epi64(_mm256_sub_epi64(after, before), _mm256_set1_epi64x(1));
  const __m256i all = _mm256_set1_epi64x(-1);
  const __m256i zero = _mm256_setzero_si256();

  // The sign, '-' or '+', as -1 or 0 a lane; the characters after it.
  const __m256i first = _mm256_and_si256(heads, _mm256_set1_epi64x(0xFF));
  const __m256i negative = _mm256_cmpeq_epi64(first, _mm256_set1_epi64x('-'));
  const __m256i sign = _mm256_or_si256(negative, _mm256_cmpeq_epi64(first, _mm256_set1_epi64x('+')));
  const __m256i count = _mm256_add_epi64(length, sign);
  // 1 to 8 characters after the sign.
  __m256i bad = _mm256_or_si256(_mm256_cmpgt_epi64(count, _mm256_set1_epi64x(8)), _mm256_cmpgt_epi64(_mm256_set1_epi64x(1), count));
  const __m256i in_run = _mm256_sllv_epi64(all, _mm256_sub_epi64(_mm256_set1_epi64x(64), _mm256_slli_epi64(count, 3)));
  // Digits become their values, a point 0x1E; the bytes before the run zero.
  const __m256i chars = _mm256_and_si256(_mm256_xor_si256(tails, _mm256_set1_epi8('0')), in_run);
  const __m256i points = _mm256_cmpeq_epi8(chars, _mm256_set1_epi8('.' ^ '0'));
  const __m256i no_point = _mm256_cmpeq_epi64(points, zero);
  // At most one point: of the points' high bits, taking the lowest off
  // leaves none.
  const __m256i point_bits = _mm256_and_si256(points, _mm256_set1_epi8(static_cast<char>(0x80)));
  bad = _mm256_or_si256(bad, _mm256_and_si256(point_bits, _mm256_sub_epi64(point_bits, _mm256_set1_epi64x(1))));
  // The bytes after the point (all of them without one) stay; those before
  // it move up one byte, over it.
  const __m256i after_point = _mm256_or_si256(_mm256_andnot_si256(_mm256_or_si256(points, _mm256_sub_epi64(points, _mm256_set1_epi64x(1))), all), no_point);
  const __m256i digits = _mm256_or_si256(_mm256_and_si256(chars, after_point), _mm256_andnot_si256(after_point, _mm256_slli_epi64(chars, 8)));
  // The digits' count: at least one, and without a point at most seven.
  const __m256i digit_count = _mm256_sub_epi64(count, _mm256_andnot_si256(no_point, _mm256_set1_epi64x(1)));
  bad = _mm256_or_si256(bad, _mm256_or_si256(_mm256_subs_epu8(digits, _mm256_set1_epi8(9)),
                                             _mm256_cmpeq_epi64(digit_count, zero)));
  bad = _mm256_or_si256(bad, _mm256_and_si256(no_point, _mm256_cmpeq_epi64(count, _mm256_set1_epi64x(8))));
  if (!_mm256_testz_si256(bad, bad)) return false;

  const __m256i low_bytes = _mm256_set1_epi16(0x00FF);
  const __m256i pairs =
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(digits, low_bytes), _mm256_set1_epi16(10)), _mm256_srli_epi16(digits, 8));
  const __m256i quads = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00010064));  // 100 x first + second
  const __m256i eights = _mm256_add_epi64(_mm256_mul_epu32(quads, _mm256_set1_epi32(10000)), _mm256_srli_epi64(quads, 32));
  const __m256d w = _mm256_cvtepi32_pd(
      _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(eights, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6))));
  // F, the fraction's digits, is 7 - j for the point at byte j: the point's
  // byte picks that number out of a word of them, and a sum of the lane's
  // bytes gives it. With the sign, the index of the scale.
  const __m256i fraction = _mm256_sad_epu8(_mm256_and_si256(points, _mm256_set1_epi64x(0x0001020304050607)), zero);
  const __m256i index = _mm256_sub_epi64(fraction, _mm256_and_si256(negative, _mm256_set1_epi64x(-8)));
  const __m256d m = _mm256_mul_pd(w, _mm256_i64gather_pd(signed_fraction_scale, index, 8));
  _mm_storeu_ps(out, _mm256_cvtpd_ps(m));
  return true;
}

}  // namespace plain_decimal_detail

// take_plain_decimals for a processor with AVX2: four runs a step.
[[gnu::target("avx2")]] inline std::size_t take_plain_decimals_avx2(const char* const* bounds, std::size_t count, float* out) {
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    if (!plain_decimal_detail::take_four_plain_decimals(bounds + i, out + i)) break;
  }
  for (; i < count; ++i) {
    const ShortReal32 value = take_plain_decimal_real32(bounds[i] + 1, static_cast<int>(bounds[i + 1] - bounds[i] - 1));
    if (value.end == nullptr) return i;
    out[i] = value.value;
  }
  return count;
}
#endif

#if KELDORAN_PLAIN_DECIMAL_AVX512
KELDORAN_AVX512_BEGIN

namespace plain_decimal_detail {

// Eight runs, or false with nothing stored: take_four_plain_decimals's
// steps over eight lanes, each lane's tests kept as a bit of a mask. The
// runs' two words are gathered from the separators' places themselves.
[[gnu::target(KELDORAN_AVX512_TARGET)]] inline bool take_eight_plain_decimals(const char* const* bounds,
                                                                                            float* out) {
  const __m512i one = _mm512_set1_epi64(1);
  const __m512i before = _mm512_loadu_si512(bounds);
  const __m512i after = _mm512_loadu_si512(bounds + 1);
  const __m512i heads = _mm512_inserti64x4(_mm512_castsi256_si512(four_words(bounds[0] + 1, bounds[1] + 1, bounds[2] + 1, bounds[3] + 1)),
                                           four_words(bounds[4] + 1, bounds[5] + 1, bounds[6] + 1, bounds[7] + 1), 1);
  const __m512i tails = _mm512_inserti64x4(_mm512_castsi256_si512(four_words(bounds[1] - 8, bounds[2] - 8, bounds[3] - 8, bounds[4] - 8)),
                                           four_words(bounds[5] - 8, bounds[6] - 8, bounds[7] - 8, bounds[8] - 8), 1);
  const __m512i length = _mm512_sub_epi64(_mm512_sub_epi64(after, before), one);

  const __m512i first = _mm512_and_si512(heads, _mm512_set1_epi64(0xFF));
  const __mmask8 negative = _mm512_cmpeq_epi64_mask(first, _mm512_set1_epi64('-'));
  const __mmask8 sign = negative | _mm512_cmpeq_epi64_mask(first, _mm512_set1_epi64('+'));
  const __m512i count = _mm512_mask_sub_epi64(length, sign, length, one);
  // 1 to 8 characters after the sign.
  __mmask8 bad = _mm512_cmpgt_epi64_mask(count, _mm512_set1_epi64(8)) | _mm512_cmplt_epi64_mask(count, one);
  const __m512i all = _mm512_set1_epi64(-1);
  const __m512i in_run = _mm512_sllv_epi64(all, _mm512_sub_epi64(_mm512_set1_epi64(64), _mm512_slli_epi64(count, 3)));
  const __m512i chars = _mm512_and_si512(_mm512_xor_si512(tails, _mm512_set1_epi8('0')), in_run);
  const __m512i points = _mm512_movm_epi8(_mm512_cmpeq_epi8_mask(chars, _mm512_set1_epi8('.' ^ '0')));
  const __mmask8 no_point = _mm512_testn_epi64_mask(points, points);
  // At most one point.
  const __m512i point_bits = _mm512_and_si512(points, _mm512_set1_epi8(static_cast<char>(0x80)));
  bad |= _mm512_test_epi64_mask(point_bits, _mm512_sub_epi64(point_bits, one));
  const __m512i after_point = _mm512_mask_mov_epi64(
      _mm512_andnot_si512(_mm512_or_si512(points, _mm512_sub_epi64(points, one)), all), no_point, all);
  const __m512i digits =
      _mm512_or_si512(_mm512_and_si512(chars, after_point), _mm512_andnot_si512(after_point, _mm512_slli_epi64(chars, 8)));
  const __m512i digit_count = _mm512_mask_sub_epi64(count, static_cast<__mmask8>(~no_point), count, one);
  const __m512i over_nine = _mm512_subs_epu8(digits, _mm512_set1_epi8(9));
  bad |= _mm512_test_epi64_mask(over_nine, over_nine) | _mm512_testn_epi64_mask(digit_count, digit_count);
  bad |= no_point & _mm512_cmpeq_epi64_mask(count, _mm512_set1_epi64(8));
  if (bad != 0) return false;

  const __m512i low_bytes = _mm512_set1_epi16(0x00FF);
  const __m512i pairs = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(digits, low_bytes), _mm512_set1_epi16(10)),
                                         _mm512_srli_epi16(digits, 8));
  const __m512i quads = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00010064));
  const __m512i eights = _mm512_add_epi64(_mm512_mul_epu32(quads, _mm512_set1_epi32(10000)), _mm512_srli_epi64(quads, 32));
  const __m512d w = _mm512_cvtepi64_pd(eights);
  const __m512i fraction = _mm512_sad_epu8(_mm512_and_si512(points, _mm512_set1_epi64(0x0001020304050607)),
                                           _mm512_setzero_si512());
  const __m512i index = _mm512_mask_add_epi64(fraction, negative, fraction, _mm512_set1_epi64(8));
  // The sixteen scales are two registers' worth: one two-table permute
  // picks each lane's.
  const __m512d scale = _mm512_permutex2var_pd(_mm512_loadu_pd(signed_fraction_scale), index,
                                               _mm512_loadu_pd(signed_fraction_scale + 8));
  _mm256_storeu_ps(out, _mm512_cvtpd_ps(_mm512_mul_pd(w, scale)));
  return true;
}

}  // namespace plain_decimal_detail

// take_plain_decimals for a processor with AVX-512: eight runs a step, then
// four.
[[gnu::target(KELDORAN_AVX512_TARGET)]] inline std::size_t take_plain_decimals_avx512(
    const char* const* bounds, std::size_t count, float* out) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    if (!plain_decimal_detail::take_eight_plain_decimals(bounds + i, out + i)) break;
  }
  return i + take_plain_decimals_avx2(bounds + i, count - i, out + i);
}

KELDORAN_AVX512_END
#endif

}  // namespace keldoran::numbers
