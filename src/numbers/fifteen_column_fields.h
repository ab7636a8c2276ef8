// Whole lines of model output's fields read at once: fields of fifteen
// columns, "  0.1234568E+02" and " -0.1234568E+02", that abut one another
// from the first column of a line.
//
// Model output writes every RF value so, ten to a line. Where a line is
// known to be nothing but such fields, each field's place is known before
// any is read: no value needs a search for its start, a test of what
// separates it from the next or a step of the reader's loop, and two fields
// are checked and converted together in one pair of 128-bit registers, as
// take_two_fifteen_column does for two tokens it has found.
//
// A field is taken only as take_short_real32_at takes its token (from the
// digit in its third column): W, the eight mantissa digits, exact in a
// double, multiplied by the table entry for 10^(e - 7), rounded once to
// single; a normal float, or the zero of the mantissa's sign. Nothing else
// is taken: the caller reads such a line value by value instead.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "numbers/short_real32.h"
#include "numbers/short_real32_pair.h"

#include "numbers/wide_readings.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// With KELDORAN_AVX2_READINGS the fields may also be read four at a time
// (take_fifteen_column_fields_avx2), where the processor has AVX2, and with
// KELDORAN_AVX512_READINGS eight at a time (take_fifteen_column_fields_avx512),
// where it has AVX-512.

namespace keldoran::numbers {

inline constexpr std::size_t fifteen_column_width = 15;

namespace fifteen_column_detail {

// The scale for a field by its signs and its exponent's two digits, at
// index (mantissa negative) x 256 + (exponent negative) x 128 + magnitude:
// fifteen_column_scale's entry where every W of eight digits gives a normal
// float or zero, a NaN elsewhere. From 10^-30 to 10^37, W x 10^(e - 7)
// lies between 10^-37 and 10^38 for every W from 1 to 10^8 - 1, well inside
// the normal floats, so no product needs a range check but the NaN's; the
// rare fields beyond go the one-at-a-time way, which checks each.
inline constexpr std::array<double, 512> line_scale = [] {
  std::array<double, 512> scale{};
  for (std::size_t i = 0; i < 512; ++i) {
    const int magnitude = static_cast<int>(i & 127);
    const int e = (i & 128) != 0 ? -magnitude : magnitude;
    scale[i] = e >= -30 && e <= 37 ? short_real_detail::fifteen_column_scale[i]
                                   : std::numeric_limits<double>::quiet_NaN();
  }
  return scale;
}();

#if defined(__SSE2__)
// Two fields' values from their sixteen characters each (the field and the
// next column), or false with nothing stored. Each field is exclusive-or'ed
// with what it should be, byte by byte, first eight and second eight
// characters in one register each, the first field in the low halves:
//
//   columns  1 2 3 4 5 6 7 8   9 10 11 12 13 14 15 16
//   field    b s d . d d d d   d d  d  E  s  d  d  (next field's blank)
//   minus    ' ' ' ' '0' '.'.. '0'..   'E' '+' '0' '0'
//
// which leaves digits as their values, the fixed characters zero, a blank
// or '-' sign 0 or 0x0D, a '+' or '-' exponent sign 0 or 6. Column 16 is
// not looked at: it is the next field's first column, or the line's end,
// which the caller checks.
inline bool take_two_fields(const char* field, float* values) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field + fifteen_column_width));
  const __m128i firsts = _mm_xor_si128(_mm_unpacklo_epi64(a, b), _mm_set1_epi64x(0x303030302E302020));
  const __m128i seconds = _mm_xor_si128(_mm_unpackhi_epi64(a, b), _mm_set1_epi64x(0x0030302B45303030));
  // A sign byte is right when it is 0 or its one other value v: then, and
  // only then, the lesser of it and it exclusive-or v is 0. Other bytes
  // are left as they are by that step.
  const __m128i first_signs = _mm_set1_epi64x(0x0D00);
  const __m128i second_signs = _mm_set1_epi64x(0x0600000000);
  const __m128i firsts_checked = _mm_min_epu8(firsts, _mm_xor_si128(firsts, first_signs));
  const __m128i seconds_checked = _mm_min_epu8(seconds, _mm_xor_si128(seconds, second_signs));
  // Then digits at most 9, every other byte exactly 0 but column 16.
  const __m128i over =
      _mm_or_si128(_mm_subs_epu8(firsts_checked, _mm_set1_epi64x(0x0909090900090000)),
                   _mm_subs_epu8(seconds_checked, _mm_set1_epi64x(static_cast<long long>(0xFF09090000090909u))));
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) != 0xFFFF) return false;

  // The eight mantissa digits of each field in one half, the most
  // significant in the low byte: columns 3, 5 to 8 and 9 to 11. The point's
  // byte is zero, so shifting down three bytes puts the digits of columns
  // 5 to 8 just above the one of column 3.
  const __m128i digits = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi64(firsts, 16), _mm_set1_epi64x(0xFF)),
                                                   _mm_srli_epi64(firsts, 24)),
                                      _mm_slli_epi64(seconds, 40));
  const __m128d w = short_real_detail::eight_digit_halves(digits);
  const __m128i low_bytes = _mm_set1_epi16(0x00FF);
  const __m128i ten = _mm_set1_epi16(10);

  // line_scale's index in the low 16 bits of each half: the exponent's two
  // digits (columns 14 and 15), and the signs, each now 0 or a value with
  // bit 2 set (0x0D, 6), that bit moved to bit 8 (the mantissa's, bit 10
  // of the half) and to bit 7 (the exponent's, bit 34).
  const __m128i exponent_digits = _mm_and_si128(_mm_srli_epi64(seconds, 40), _mm_set1_epi64x(0xFFFF));
  const __m128i exponent_pairs =
      _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(exponent_digits, low_bytes), ten), _mm_srli_epi16(exponent_digits, 8));
  const __m128i sign_bits = _mm_or_si128(_mm_and_si128(_mm_srli_epi64(firsts, 2), _mm_set1_epi64x(0x100)),
                                         _mm_and_si128(_mm_srli_epi64(seconds, 27), _mm_set1_epi64x(0x80)));
  const __m128i index = _mm_or_si128(exponent_pairs, sign_bits);
  const double* const scale = line_scale.data();
  const __m128d scales = _mm_loadh_pd(_mm_load_sd(scale + _mm_extract_epi16(index, 0)), scale + _mm_extract_epi16(index, 4));
  const __m128d m = _mm_mul_pd(w, scales);
  // A NaN scale: an exponent whose products need the range check.
  if (_mm_movemask_pd(_mm_cmpunord_pd(m, m)) != 0) return false;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(values), _mm_castps_si128(_mm_cvtpd_ps(m)));
  return true;
}
#endif

#if KELDORAN_AVX2_READINGS
// take_two_fields four fields at a time, in 256-bit registers: the same
// checks, the same digits, each W x P in its own lane of one double-precision
// multiply and rounded by one conversion, as take_two_fields rounds each.
// The fields' 128-bit lanes hold fields 0 and 1 (low) and 2 and 3 (high).
[[gnu::target("avx2")]] inline bool take_four_fields_avx2(const char* field, float* values) {
  const __m256i a = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(field))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(field + 2 * fifteen_column_width)), 1);
  const __m256i b = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(field + fifteen_column_width))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(field + 3 * fifteen_column_width)), 1);
  const __m256i firsts = _mm256_xor_si256(_mm256_unpacklo_epi64(a, b), _mm256_set1_epi64x(0x303030302E302020));
  const __m256i seconds = _mm256_xor_si256(_mm256_unpackhi_epi64(a, b), _mm256_set1_epi64x(0x0030302B45303030));
  const __m256i firsts_checked = _mm256_min_epu8(firsts, _mm256_xor_si256(firsts, _mm256_set1_epi64x(0x0D00)));
  const __m256i seconds_checked = _mm256_min_epu8(seconds, _mm256_xor_si256(seconds, _mm256_set1_epi64x(0x0600000000)));
  const __m256i over = _mm256_or_si256(
      _mm256_subs_epu8(firsts_checked, _mm256_set1_epi64x(0x0909090900090000)),
      _mm256_subs_epu8(seconds_checked, _mm256_set1_epi64x(static_cast<long long>(0xFF09090000090909u))));
  if (!_mm256_testz_si256(over, over)) return false;

  const __m256i digits = _mm256_or_si256(
      _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi64(firsts, 16), _mm256_set1_epi64x(0xFF)), _mm256_srli_epi64(firsts, 24)),
      _mm256_slli_epi64(seconds, 40));
  const __m256i low_bytes = _mm256_set1_epi16(0x00FF);
  const __m256i ten = _mm256_set1_epi16(10);
  const __m256i pairs =
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(digits, low_bytes), ten), _mm256_srli_epi16(digits, 8));
  const __m256i quads = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00010064));
  const __m256i eights = _mm256_add_epi64(_mm256_mul_epu32(quads, _mm256_set1_epi32(10000)), _mm256_srli_epi64(quads, 32));
  // The four W, one in the low half of each 64-bit lane, in field order.
  const __m256d w = _mm256_cvtepi32_pd(_mm256_castsi256_si128(_mm256_permutevar8x32_epi32(eights, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6))));

  const __m256i exponent_digits = _mm256_and_si256(_mm256_srli_epi64(seconds, 40), _mm256_set1_epi64x(0xFFFF));
  const __m256i exponent_pairs = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(exponent_digits, low_bytes), ten),
                                                  _mm256_srli_epi16(exponent_digits, 8));
  const __m256i sign_bits = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi64(firsts, 2), _mm256_set1_epi64x(0x100)),
                                            _mm256_and_si256(_mm256_srli_epi64(seconds, 27), _mm256_set1_epi64x(0x80)));
  // Each 64-bit lane holds its field's whole index, zero above it.
  const __m256i index = _mm256_or_si256(exponent_pairs, sign_bits);
  const __m256d scales = _mm256_i64gather_pd(line_scale.data(), index, 8);
  const __m256d m = _mm256_mul_pd(w, scales);
  if (_mm256_movemask_pd(_mm256_cmp_pd(m, m, _CMP_UNORD_Q)) != 0) return false;
  _mm_storeu_ps(values, _mm256_cvtpd_ps(m));
  return true;
}
#endif

#if KELDORAN_AVX512_READINGS
KELDORAN_AVX512_BEGIN
// take_four_fields_avx2 eight fields at a time, in 512-bit registers: the
// fields' 128-bit lanes hold fields 0 and 1, 2 and 3, 4 and 5, 6 and 7 once
// unpacked. The scales are loaded one by one: a gather of eight is slower.
// The sixteen characters from fields k, k + 2, k + 4 and k + 6.
[[gnu::target(KELDORAN_AVX512_TARGET)]] inline __m512i every_other_field(const char* field, std::size_t k) {
  auto at = [field](std::size_t n) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(field + n * fifteen_column_width));
  };
  const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(at(k)), at(k + 2), 1);
  const __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(at(k + 4)), at(k + 6), 1);
  return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
}

[[gnu::target(KELDORAN_AVX512_TARGET)]] inline bool take_eight_fields_avx512(const char* field, float* values) {
  const __m512i a = every_other_field(field, 0);
  const __m512i b = every_other_field(field, 1);
  const __m512i firsts = _mm512_xor_si512(_mm512_unpacklo_epi64(a, b), _mm512_set1_epi64(0x303030302E302020));
  const __m512i seconds = _mm512_xor_si512(_mm512_unpackhi_epi64(a, b), _mm512_set1_epi64(0x0030302B45303030));
  const __m512i firsts_checked = _mm512_min_epu8(firsts, _mm512_xor_si512(firsts, _mm512_set1_epi64(0x0D00)));
  const __m512i seconds_checked = _mm512_min_epu8(seconds, _mm512_xor_si512(seconds, _mm512_set1_epi64(0x0600000000)));
  const __m512i over = _mm512_or_si512(
      _mm512_subs_epu8(firsts_checked, _mm512_set1_epi64(0x0909090900090000)),
      _mm512_subs_epu8(seconds_checked, _mm512_set1_epi64(static_cast<long long>(0xFF09090000090909u))));
  if (_mm512_test_epi64_mask(over, over) != 0) return false;

  const __m512i digits = _mm512_or_si512(
      _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi64(firsts, 16), _mm512_set1_epi64(0xFF)), _mm512_srli_epi64(firsts, 24)),
      _mm512_slli_epi64(seconds, 40));
  const __m512i low_bytes = _mm512_set1_epi16(0x00FF);
  const __m512i ten = _mm512_set1_epi16(10);
  const __m512i pairs =
      _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(digits, low_bytes), ten), _mm512_srli_epi16(digits, 8));
  const __m512i quads = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00010064));
  const __m512i eights = _mm512_add_epi64(_mm512_mul_epu32(quads, _mm512_set1_epi32(10000)), _mm512_srli_epi64(quads, 32));
  const __m512d w = _mm512_cvtepi64_pd(eights);

  const __m512i exponent_digits = _mm512_and_si512(_mm512_srli_epi64(seconds, 40), _mm512_set1_epi64(0xFFFF));
  const __m512i exponent_pairs = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(exponent_digits, low_bytes), ten),
                                                  _mm512_srli_epi16(exponent_digits, 8));
  const __m512i sign_bits = _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi64(firsts, 2), _mm512_set1_epi64(0x100)),
                                            _mm512_and_si512(_mm512_srli_epi64(seconds, 27), _mm512_set1_epi64(0x80)));
  alignas(64) std::int64_t index[8];
  _mm512_store_si512(index, _mm512_or_si512(exponent_pairs, sign_bits));
  const double* const scale = line_scale.data();
  const __m512d scales = _mm512_setr_pd(scale[index[0]], scale[index[1]], scale[index[2]], scale[index[3]],
                                        scale[index[4]], scale[index[5]], scale[index[6]], scale[index[7]]);
  const __m512d m = _mm512_mul_pd(w, scales);
  if (_mm512_cmp_pd_mask(m, m, _CMP_UNORD_Q) != 0) return false;
  _mm256_storeu_ps(values, _mm512_cvtpd_ps(m));
  return true;
}
KELDORAN_AVX512_END
#endif

// One field by the one-at-a-time reading of its token; false when it is
// not of the form. `end` is where the fields end: the last field's token
// ends there, every other one at the next field's blank.
inline bool take_one_field(const char* field, const char* end, float& value) {
  if (field[0] != ' ' || !(field[1] == ' ' || field[1] == '-')) return false;
  const ShortReal32 taken = short_real_detail::take_fifteen_column_form<SeparatorEnds>(field + 2, end, field[1] == '-');
  value = taken.value;
  return taken.end != nullptr;
}

}  // namespace fifteen_column_detail

#if KELDORAN_AVX2_READINGS
// take_fifteen_column_fields four fields at a time, for a processor with
// AVX2: the same lines taken, to the same values, the same refused.
template <std::size_t count>
[[gnu::target("avx2")]] inline bool take_fifteen_column_fields_avx2(const char* line, float* values) {
  static_assert(count % 2 == 0, "fields are read two at a time");
  float taken[count];
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    if (!fifteen_column_detail::take_four_fields_avx2(line + i * fifteen_column_width, taken + i)) return false;
  }
  if (i < count && !fifteen_column_detail::take_two_fields(line + i * fifteen_column_width, taken + i)) return false;
  for (std::size_t k = 0; k < count; ++k) values[k] = taken[k];
  return true;
}
#endif

#if KELDORAN_AVX512_READINGS
// take_fifteen_column_fields eight fields at a time, then four and two, for
// a processor with AVX-512: the same lines taken, to the same values, the
// same refused.
template <std::size_t count>
[[gnu::target(KELDORAN_AVX512_TARGET)]] inline bool take_fifteen_column_fields_avx512(const char* line, float* values) {
  static_assert(count % 2 == 0, "fields are read two at a time");
  float taken[count];
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    if (!fifteen_column_detail::take_eight_fields_avx512(line + i * fifteen_column_width, taken + i)) return false;
  }
  for (; i + 4 <= count; i += 4) {
    if (!fifteen_column_detail::take_four_fields_avx2(line + i * fifteen_column_width, taken + i)) return false;
  }
  if (i < count && !fifteen_column_detail::take_two_fields(line + i * fifteen_column_width, taken + i)) return false;
  for (std::size_t k = 0; k < count; ++k) values[k] = taken[k];
  return true;
}
#endif

// The values of the `count` fields of fifteen columns from `line`, each of
// the form b s d.ddddddd E s dd (b a blank, s a blank or '-' before the
// mantissa, '+' or '-' before the exponent), or false with nothing stored
// when any one is not, or is not a normal float or zero. Reads the
// characters from line up to line + 15 x count, one past the last field:
// the line's end, which the caller has found.
template <std::size_t count>
inline bool take_fifteen_column_fields(const char* line, float* values) {
  static_assert(count % 2 == 0, "fields are read two at a time");
  float taken[count];
#if defined(__SSE2__)
  for (std::size_t i = 0; i < count; i += 2) {
    if (!fifteen_column_detail::take_two_fields(line + i * fifteen_column_width, taken + i)) return false;
  }
#else
  const char* const end = line + count * fifteen_column_width;
  for (std::size_t i = 0; i < count; ++i) {
    if (!fifteen_column_detail::take_one_field(line + i * fifteen_column_width, end, taken[i])) return false;
  }
#endif
  for (std::size_t i = 0; i < count; ++i) values[i] = taken[i];
  return true;
}

}  // namespace keldoran::numbers
