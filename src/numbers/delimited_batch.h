// Many runs of the short forms, exponent or not, read in one call: the runs
// a reader has found between the separators of a file of mixed spellings,
// "-0.002 4.023068E-02, -3.1764e-01 +5.744 -1.36501D-02 247", given by
// where each starts and ends.
//
// Each run is taken exactly as take_delimited_real32 takes it alone, to the
// same value, and refused where it refuses it (or more often: the caller
// reads a refused run that way, then the short forms). The call goes
// through the runs in order and stops at the first it refuses, so the
// caller has the values before it and reads that run another way.
//
// With AVX2 (take_delimited_runs_avx2, which the caller chooses) two runs
// lie in a register, each in a 128-bit lane and right-aligned there, its
// last character in byte 15: an exponent's letter, sign and digits then
// stand in bytes 12 to 15 whatever the run's length, and every test of the
// form is a byte-wise test of the lane with no branch: the letter (D, E or
// Q in either case) and the signs compared lane-wise, the mantissa's point
// taken out by moving the digits before it up a byte, the digits shifted
// over the exponent, combined to W; F, the fraction's digits, summed from
// the point's place. Four runs then share one double-precision multiply by
// their P(e - F) and one conversion, each lane rounded once, as the single
// reading rounds it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "numbers/wide_readings.h"
#include "numbers/delimited_real32.h"

// The 64-bit lanes' gather of the scales: x86-64 only, as the plain
// decimals' batches.
#if KELDORAN_AVX2_READINGS && defined(__x86_64__)
#define KELDORAN_DELIMITED_AVX2 1
#else
#define KELDORAN_DELIMITED_AVX2 0
#endif
// And with AVX-512, four runs in a register, eight a step.
#if KELDORAN_DELIMITED_AVX2 && KELDORAN_AVX512_READINGS
#define KELDORAN_DELIMITED_AVX512 1
#else
#define KELDORAN_DELIMITED_AVX512 0
#endif

namespace keldoran::numbers {

#if KELDORAN_DELIMITED_AVX2
namespace delimited_batch_detail {

// The bytes from `first` to `last` of the eight from `base`, all ones.
constexpr std::uint64_t bytes_of(int first, int last, int base) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) {
    if (base + i >= first && base + i <= last) bits |= std::uint64_t{0xFF} << (8 * i);
  }
  return bits;
}

// The bytes of each lane from `first` to `last`, all ones.
template <int first, int last>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i lane_bytes() {
  constexpr auto low = static_cast<long long>(bytes_of(first, last, 0));
  constexpr auto high = static_cast<long long>(bytes_of(first, last, 8));
  return _mm256_set_epi64x(high, low, high, low);
}

// What is known of two runs once read, in the high 64 bits of each lane;
// the tests of the counts and the scale are made four runs at a time.
struct TwoRuns {
  __m256i w;
  __m256i e;         // the exponent, signed
  __m256i fraction;  // F
  __m256i counts;    // the mantissa's digits, 32 for a minus sign, 64 a point
  __m256i refused;   // not zero where a character is out of place
};

// The runs that end at a_end and b_end, of the lengths in the low bytes of
// the 64-bit lanes 0 and 1 of `lengths` (1 to 16 characters, or anything
// where the caller refuses the run whatever is found); the sixteen
// characters before each end may be read.
[[gnu::target("avx2"), gnu::always_inline]] inline TwoRuns read_two(const char* a_end, const char* b_end, __m256i lengths) {
  using delimited_detail::scale_count;
  const __m256i x = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a_end - 16))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(b_end - 16)), 1);
  const __m256i zero = _mm256_setzero_si256();
  // The run: the lane's last L bytes, those whose place k has k + L > 15.
  const __m256i length = _mm256_shuffle_epi8(_mm256_permute4x64_epi64(lengths, 0x50), zero);
  const __m256i place = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                         0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m256i run = _mm256_cmpgt_epi8(_mm256_add_epi8(place, length), _mm256_set1_epi8(15));
  const __m256i exponent_bytes = lane_bytes<12, 15>();

  // The characters' classes, within the run.
  const __m256i values = _mm256_sub_epi8(x, _mm256_set1_epi8('0'));
  const __m256i digits = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(values, _mm256_set1_epi8(9)), values), run);
  const __m256i points = _mm256_and_si256(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('.')), run);
  const __m256i minus = _mm256_cmpeq_epi8(x, _mm256_set1_epi8('-'));
  const __m256i signs = _mm256_and_si256(_mm256_or_si256(minus, _mm256_cmpeq_epi8(x, _mm256_set1_epi8('+'))), run);
  // An exponent letter in lower case is the one of its low four bits in a
  // table of them: d (4), e (5) and q (1); the table gives zero elsewhere,
  // and for a character of the upper half, which no letter then matches.
  const __m256i lower = _mm256_or_si256(x, _mm256_set1_epi8(0x20));
  const __m256i letter_table = _mm256_setr_epi8(0, 'q', 0, 0, 'd', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                0, 'q', 0, 0, 'd', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i letters = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(letter_table, lower), lower);

  // An exponent: a letter, a sign and two digits in bytes 12 to 15 (the
  // sign and digits within the run, so the letter is too); then the lane's
  // every byte is all ones here.
  const __m256i pattern =
      _mm256_or_si256(_mm256_and_si256(letters, lane_bytes<12, 12>()),
                      _mm256_or_si256(_mm256_and_si256(signs, lane_bytes<13, 13>()), _mm256_and_si256(digits, lane_bytes<14, 15>())));
  const __m256i exponent = _mm256_shuffle_epi32(_mm256_cmpeq_epi32(pattern, exponent_bytes), 0xFF);
  // The mantissa: the run less its exponent. Its characters are digits,
  // points and a sign in its first byte.
  const __m256i mantissa = _mm256_andnot_si256(_mm256_and_si256(exponent, exponent_bytes), run);
  const __m256i first = _mm256_andnot_si256(_mm256_bslli_epi128(run, 1), run);
  const __m256i refused =
      _mm256_andnot_si256(_mm256_or_si256(_mm256_or_si256(digits, points), _mm256_and_si256(signs, first)), mantissa);
  // The point's place plus one, summed over the lane's bytes into both
  // halves (none without a point; two points are refused below), and the
  // bytes up to it: those whose place is less.
  const __m256i point_halves = _mm256_sad_epu8(_mm256_and_si256(points, _mm256_add_epi8(place, _mm256_set1_epi8(1))), zero);
  const __m256i after_point = _mm256_add_epi64(point_halves, _mm256_shuffle_epi32(point_halves, 0x4E));
  const __m256i through_point = _mm256_cmpgt_epi8(_mm256_shuffle_epi8(after_point, zero), place);

  // The mantissa's digit values, those before the point moved up a byte
  // over it, then up four more over an exponent: the last digit in byte 15,
  // the digits right-aligned, in bytes 8 to 15 where there are at most
  // eight.
  const __m256i digit_bits = _mm256_and_si256(digits, mantissa);
  const __m256i digit_values = _mm256_and_si256(values, digit_bits);
  __m256i placed = _mm256_or_si256(_mm256_andnot_si256(through_point, digit_values),
                                   _mm256_bslli_epi128(_mm256_and_si256(through_point, digit_values), 1));
  placed = _mm256_blendv_epi8(placed, _mm256_bslli_epi128(placed, 4), exponent);
  // W from bytes 8 to 15: pairs, fours, then eight digits, in the lane's
  // high 64 bits.
  const __m256i pairs = _mm256_maddubs_epi16(placed, _mm256_set1_epi16(0x010A));  // 10 x first + second
  const __m256i fours = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00010064));  // 100 x first + second
  const __m256i w = _mm256_add_epi64(_mm256_mul_epu32(fours, _mm256_set1_epi32(10000)), _mm256_srli_epi64(fours, 32));

  // F: 15 less the point's byte (11 less it before an exponent), none
  // without a point. Then, summed over the lane's bytes into its high 64
  // bits, the mantissa's digits, its minus sign (32) and its points (64
  // each), apart in the bits of one sum.
  const __m256i fraction = _mm256_andnot_si256(
      _mm256_cmpeq_epi64(after_point, zero),
      _mm256_sub_epi64(_mm256_sub_epi64(_mm256_set1_epi64x(16), _mm256_and_si256(exponent, _mm256_set1_epi64x(4))), after_point));
  const __m256i counted = _mm256_or_si256(
      _mm256_or_si256(_mm256_and_si256(digit_bits, _mm256_set1_epi8(1)), _mm256_and_si256(points, _mm256_set1_epi8(64))),
      _mm256_and_si256(_mm256_and_si256(minus, first), _mm256_set1_epi8(32)));
  const __m256i count_halves = _mm256_sad_epu8(counted, zero);
  const __m256i counts = _mm256_add_epi64(count_halves, _mm256_bslli_epi128(count_halves, 8));
  // The exponent's two digits, 10 x first + second in the lane's top 16
  // bits, and its sign; none without an exponent.
  const __m256i exponent_digits = _mm256_and_si256(values, _mm256_and_si256(exponent, lane_bytes<14, 15>()));
  const __m256i magnitude = _mm256_srli_epi64(_mm256_maddubs_epi16(exponent_digits, _mm256_set1_epi16(0x010A)), 48);
  const __m256i exponent_negative =
      _mm256_cmpgt_epi64(_mm256_and_si256(minus, _mm256_and_si256(exponent, lane_bytes<13, 13>())), zero);
  const __m256i e = _mm256_sub_epi64(_mm256_xor_si256(magnitude, exponent_negative), exponent_negative);
  return {w, e, fraction, counts, _mm256_or_si256(refused, _mm256_bslli_epi128(refused, 8))};
}

// The high 64 bits of each lane of a (runs 0 and 1) and b (runs 2 and 3),
// in the runs' order.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i in_order(__m256i a, __m256i b) {
  return _mm256_permute4x64_epi64(_mm256_unpackhi_epi64(a, b), 0xD8);
}

// Four runs, run k from starts[k] to ends[k]: their values into out up to
// the first that is not taken, and how many were.
[[gnu::target("avx2"), gnu::always_inline]] inline unsigned take_four(const char* const* starts, const char* const* ends, float* out) {
  const __m256i lengths = _mm256_sub_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ends)),
                                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(starts)));
  const __m256i short_enough = _mm256_cmpgt_epi64(_mm256_set1_epi64x(17), lengths);
  using delimited_detail::lowest_scale;
  using delimited_detail::highest_scale;
  using delimited_detail::scale_count;
  const TwoRuns low = read_two(ends[0], ends[1], lengths);
  const TwoRuns high = read_two(ends[2], ends[3], _mm256_permute4x64_epi64(lengths, 0xEE));
  // The four runs side by side from here on, a 64-bit lane each.
  const __m256i fraction = in_order(low.fraction, high.fraction);
  const __m256i counts = in_order(low.counts, high.counts);
  const __m256i digit_count = _mm256_and_si256(counts, _mm256_set1_epi64x(31));
  // Refused where not zero: one to eight digits, at most seven before the
  // point, at most one point, no character out of place.
  const __m256i not_seven = _mm256_set1_epi64x(~std::int64_t{7});
  __m256i wrong = _mm256_and_si256(_mm256_sub_epi64(digit_count, _mm256_set1_epi64x(1)), not_seven);
  wrong = _mm256_or_si256(wrong, _mm256_and_si256(_mm256_sub_epi64(digit_count, fraction), not_seven));
  wrong = _mm256_or_si256(wrong, _mm256_srli_epi64(counts, 7));
  wrong = _mm256_or_si256(wrong, in_order(low.refused, high.refused));
  // e - F - lowest_scale, which must lie in 0 to highest_scale - lowest_scale.
  const __m256i at =
      _mm256_sub_epi64(_mm256_add_epi64(in_order(low.e, high.e), _mm256_set1_epi64x(-lowest_scale)), fraction);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i out_of_range = _mm256_or_si256(_mm256_cmpgt_epi64(zero, at),
                                               _mm256_cmpgt_epi64(at, _mm256_set1_epi64x(highest_scale - lowest_scale)));
  const __m256i taken = _mm256_and_si256(_mm256_cmpeq_epi64(_mm256_or_si256(wrong, out_of_range), zero), short_enough);
  // A minus sign (32) takes the scale from the negative half, scale_count on.
  const __m256i negative = _mm256_mul_epu32(_mm256_srli_epi64(_mm256_and_si256(counts, _mm256_set1_epi64x(32)), 5),
                                            _mm256_set1_epi64x(scale_count));
  const __m256i scale = _mm256_and_si256(_mm256_add_epi64(at, negative), taken);
  const __m128i w = _mm256_castsi256_si128(
      _mm256_permutevar8x32_epi32(in_order(low.w, high.w), _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
  // The scales loaded one by one: a gather of four is slower on some
  // processors than the loads it stands for.
  alignas(32) std::int64_t at_scale[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(at_scale), scale);
  const double* const table = delimited_detail::signed_scale.data();
  const __m256d scales = _mm256_insertf128_pd(
      _mm256_castpd128_pd256(_mm_loadh_pd(_mm_load_sd(table + at_scale[0]), table + at_scale[1])),
      _mm_loadh_pd(_mm_load_sd(table + at_scale[2]), table + at_scale[3]), 1);
  const __m128 values = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtepi32_pd(w), scales));
  const auto taken_bits = static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(taken)));
  if (taken_bits == 0xF) {
    _mm_storeu_ps(out, values);
    return 4;
  }
  const auto count = static_cast<unsigned>(__builtin_ctz(~taken_bits));
  const __m128i lanes = _mm_cmpgt_epi32(_mm_set1_epi32(static_cast<int>(count)), _mm_setr_epi32(0, 1, 2, 3));
  _mm_maskstore_ps(out, lanes, values);
  return count;
}

#if KELDORAN_DELIMITED_AVX512
KELDORAN_AVX512_BEGIN
// read_two's steps over four runs, one in each 128-bit lane of a 512-bit
// register; a comparison's mask is made back into the lanes' bytes, so each
// step is read_two's own.
struct FourRuns {
  __m512i w;
  __m512i e;
  __m512i fraction;
  __m512i counts;
  __m512i refused;
};

template <int first, int last>
[[gnu::target(KELDORAN_AVX512_TARGET), gnu::always_inline]] inline __m512i lane_bytes_512() {
  constexpr auto low = static_cast<long long>(bytes_of(first, last, 0));
  constexpr auto high = static_cast<long long>(bytes_of(first, last, 8));
  return _mm512_set_epi64(high, low, high, low, high, low, high, low);
}

// The runs that end at ends[0] to ends[3], run k's length in the low byte of
// the 64-bit lanes 2k and 2k + 1 of `lengths`.
[[gnu::target(KELDORAN_AVX512_TARGET), gnu::always_inline]] inline FourRuns read_four(const char* const* ends, __m512i lengths) {
  auto at = [ends](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(ends[k] - 16)); };
  const __m512i x = _mm512_inserti64x4(
      _mm512_castsi256_si512(_mm256_inserti128_si256(_mm256_castsi128_si256(at(0)), at(1), 1)),
      _mm256_inserti128_si256(_mm256_castsi128_si256(at(2)), at(3), 1), 1);
  const __m512i zero = _mm512_setzero_si512();
  const __m512i length = _mm512_shuffle_epi8(lengths, zero);
  const __m512i place = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
  const __m512i run = _mm512_movm_epi8(_mm512_cmpgt_epi8_mask(_mm512_add_epi8(place, length), _mm512_set1_epi8(15)));
  const __m512i exponent_bytes = lane_bytes_512<12, 15>();

  const __m512i values = _mm512_sub_epi8(x, _mm512_set1_epi8('0'));
  const __m512i digits =
      _mm512_and_si512(_mm512_movm_epi8(_mm512_cmpeq_epi8_mask(_mm512_min_epu8(values, _mm512_set1_epi8(9)), values)), run);
  const __m512i points = _mm512_and_si512(_mm512_movm_epi8(_mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8('.'))), run);
  const __m512i minus = _mm512_movm_epi8(_mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8('-')));
  const __m512i signs = _mm512_and_si512(
      _mm512_or_si512(minus, _mm512_movm_epi8(_mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8('+')))), run);
  const __m512i lower = _mm512_or_si512(x, _mm512_set1_epi8(0x20));
  const __m512i letter_table = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 'q', 0, 0, 'd', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  const __m512i letters = _mm512_movm_epi8(_mm512_cmpeq_epi8_mask(_mm512_shuffle_epi8(letter_table, lower), lower));

  const __m512i pattern = _mm512_or_si512(
      _mm512_and_si512(letters, lane_bytes_512<12, 12>()),
      _mm512_or_si512(_mm512_and_si512(signs, lane_bytes_512<13, 13>()), _mm512_and_si512(digits, lane_bytes_512<14, 15>())));
  const __m512i exponent =
      _mm512_shuffle_epi32(_mm512_movm_epi32(_mm512_cmpeq_epi32_mask(pattern, exponent_bytes)), static_cast<_MM_PERM_ENUM>(0xFF));
  const __m512i mantissa = _mm512_andnot_si512(_mm512_and_si512(exponent, exponent_bytes), run);
  const __m512i first = _mm512_andnot_si512(_mm512_bslli_epi128(run, 1), run);
  const __m512i refused = _mm512_andnot_si512(
      _mm512_or_si512(_mm512_or_si512(digits, points), _mm512_and_si512(signs, first)), mantissa);
  const __m512i point_halves =
      _mm512_sad_epu8(_mm512_and_si512(points, _mm512_add_epi8(place, _mm512_set1_epi8(1))), zero);
  const __m512i after_point = _mm512_add_epi64(point_halves, _mm512_shuffle_epi32(point_halves, static_cast<_MM_PERM_ENUM>(0x4E)));
  const __m512i through_point = _mm512_movm_epi8(_mm512_cmpgt_epi8_mask(_mm512_shuffle_epi8(after_point, zero), place));

  const __m512i digit_bits = _mm512_and_si512(digits, mantissa);
  const __m512i digit_values = _mm512_and_si512(values, digit_bits);
  __m512i placed = _mm512_or_si512(_mm512_andnot_si512(through_point, digit_values),
                                   _mm512_bslli_epi128(_mm512_and_si512(through_point, digit_values), 1));
  placed = _mm512_mask_blend_epi8(_mm512_movepi8_mask(exponent), placed, _mm512_bslli_epi128(placed, 4));
  const __m512i pairs = _mm512_maddubs_epi16(placed, _mm512_set1_epi16(0x010A));
  const __m512i fours = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00010064));
  const __m512i w = _mm512_add_epi64(_mm512_mul_epu32(fours, _mm512_set1_epi32(10000)), _mm512_srli_epi64(fours, 32));

  const __m512i fraction = _mm512_andnot_si512(
      _mm512_movm_epi64(_mm512_cmpeq_epi64_mask(after_point, zero)),
      _mm512_sub_epi64(_mm512_sub_epi64(_mm512_set1_epi64(16), _mm512_and_si512(exponent, _mm512_set1_epi64(4))), after_point));
  const __m512i counted = _mm512_or_si512(
      _mm512_or_si512(_mm512_and_si512(digit_bits, _mm512_set1_epi8(1)), _mm512_and_si512(points, _mm512_set1_epi8(64))),
      _mm512_and_si512(_mm512_and_si512(minus, first), _mm512_set1_epi8(32)));
  const __m512i count_halves = _mm512_sad_epu8(counted, zero);
  const __m512i counts = _mm512_add_epi64(count_halves, _mm512_bslli_epi128(count_halves, 8));
  const __m512i exponent_digits = _mm512_and_si512(values, _mm512_and_si512(exponent, lane_bytes_512<14, 15>()));
  const __m512i magnitude = _mm512_srli_epi64(_mm512_maddubs_epi16(exponent_digits, _mm512_set1_epi16(0x010A)), 48);
  const __m512i exponent_negative = _mm512_movm_epi64(
      _mm512_cmpgt_epi64_mask(_mm512_and_si512(minus, _mm512_and_si512(exponent, lane_bytes_512<13, 13>())), zero));
  const __m512i e = _mm512_sub_epi64(_mm512_xor_si512(magnitude, exponent_negative), exponent_negative);
  return {w, e, fraction, counts, _mm512_or_si512(refused, _mm512_bslli_epi128(refused, 8))};
}

// The high 64 bits of each lane of a (runs 0 to 3) and b (runs 4 to 7), in
// the runs' order.
[[gnu::target(KELDORAN_AVX512_TARGET), gnu::always_inline]] inline __m512i in_order_512(__m512i a, __m512i b) {
  return _mm512_permutexvar_epi64(_mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7), _mm512_unpackhi_epi64(a, b));
}

// take_four for eight runs.
[[gnu::target(KELDORAN_AVX512_TARGET), gnu::always_inline]] inline unsigned take_eight(const char* const* starts,
                                                                                      const char* const* ends, float* out) {
  using delimited_detail::highest_scale;
  using delimited_detail::lowest_scale;
  using delimited_detail::scale_count;
  const __m512i lengths = _mm512_sub_epi64(_mm512_loadu_si512(ends), _mm512_loadu_si512(starts));
  const __mmask8 short_enough = _mm512_cmpgt_epi64_mask(_mm512_set1_epi64(17), lengths);
  const FourRuns low = read_four(ends, _mm512_permutexvar_epi64(_mm512_setr_epi64(0, 0, 1, 1, 2, 2, 3, 3), lengths));
  const FourRuns high = read_four(ends + 4, _mm512_permutexvar_epi64(_mm512_setr_epi64(4, 4, 5, 5, 6, 6, 7, 7), lengths));
  const __m512i fraction = in_order_512(low.fraction, high.fraction);
  const __m512i counts = in_order_512(low.counts, high.counts);
  const __m512i digit_count = _mm512_and_si512(counts, _mm512_set1_epi64(31));
  const __m512i one = _mm512_set1_epi64(1);
  const __m512i not_seven = _mm512_set1_epi64(~std::int64_t{7});
  __m512i wrong = _mm512_and_si512(_mm512_sub_epi64(digit_count, one), not_seven);
  wrong = _mm512_or_si512(wrong, _mm512_and_si512(_mm512_sub_epi64(digit_count, fraction), not_seven));
  wrong = _mm512_or_si512(wrong, _mm512_srli_epi64(counts, 7));
  wrong = _mm512_or_si512(wrong, in_order_512(low.refused, high.refused));
  const __m512i at =
      _mm512_sub_epi64(_mm512_add_epi64(in_order_512(low.e, high.e), _mm512_set1_epi64(-lowest_scale)), fraction);
  const __m512i zero = _mm512_setzero_si512();
  const __mmask8 out_of_range = _mm512_cmpgt_epi64_mask(zero, at) |
                                _mm512_cmpgt_epi64_mask(at, _mm512_set1_epi64(highest_scale - lowest_scale));
  const __mmask8 taken = _mm512_testn_epi64_mask(wrong, wrong) & static_cast<__mmask8>(~out_of_range) & short_enough;
  const __m512i negative = _mm512_mul_epu32(_mm512_srli_epi64(_mm512_and_si512(counts, _mm512_set1_epi64(32)), 5),
                                            _mm512_set1_epi64(scale_count));
  alignas(64) std::int64_t at_scale[8];
  _mm512_store_si512(at_scale, _mm512_maskz_mov_epi64(taken, _mm512_add_epi64(at, negative)));
  const double* const table = delimited_detail::signed_scale.data();
  const __m512d scales = _mm512_setr_pd(table[at_scale[0]], table[at_scale[1]], table[at_scale[2]], table[at_scale[3]],
                                        table[at_scale[4]], table[at_scale[5]], table[at_scale[6]], table[at_scale[7]]);
  const __m256 values = _mm512_cvtpd_ps(_mm512_mul_pd(_mm512_cvtepi64_pd(in_order_512(low.w, high.w)), scales));
  if (taken == 0xFF) {
    _mm256_storeu_ps(out, values);
    return 8;
  }
  const auto count = static_cast<unsigned>(__builtin_ctz(~static_cast<unsigned>(taken)));
  _mm256_mask_storeu_ps(out, static_cast<__mmask8>((1u << count) - 1), values);
  return count;
}
KELDORAN_AVX512_END
#endif

}  // namespace delimited_batch_detail

// Runs k from starts[k] to ends[k], for k from 0 to count - 1, each ending
// where a token ends, the sixteen characters before each end readable:
// their values into out, in order, up to the first run that is not taken;
// returns how many were. Four a step; what is left of a step, fewer than
// four, is the caller's to read one by one.
[[gnu::target("avx2")]] inline std::size_t take_delimited_runs_avx2(const char* const* starts, const char* const* ends,
                                                                  std::size_t count, float* out) {
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const unsigned taken = delimited_batch_detail::take_four(starts + i, ends + i, out + i);
    if (taken < 4) return i + taken;
  }
  return i;
}
#endif

#if KELDORAN_DELIMITED_AVX512
// take_delimited_runs_avx2 eight runs a step, then four: what is left,
// fewer than four, is the caller's.
[[gnu::target(KELDORAN_AVX512_TARGET)]] inline std::size_t take_delimited_runs_avx512(const char* const* starts,
                                                                                    const char* const* ends,
                                                                                    std::size_t count, float* out) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const unsigned taken = delimited_batch_detail::take_eight(starts + i, ends + i, out + i);
    if (taken < 8) return i + taken;
  }
  if (i + 4 <= count) i += delimited_batch_detail::take_four(starts + i, ends + i, out + i);
  return i;
}
#endif

}  // namespace keldoran::numbers
