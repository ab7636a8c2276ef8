// The short forms of a token whose extent is already known, exponent or
// not, "1.234568E+02", "-1.2346e-02", "1.23457D+02", "+123.457", "878",
// read to their single-precision value in one pass with no branch on which
// of them it is.
//
// A file that mixes spellings changes form from one value to the next, so
// a reading that goes one way for an exponent and another for none guesses
// wrong at every other value; and the free-format reader already knows
// where each run of non-separator characters ends (plain_decimal_real32.h
// uses that for plain decimals alone). Given the run's length, it is taken
// when it is
//
//   [sign] digits [. digits] [letter sign digit digit]
//
// (exponent letter D, E or Q in either case: the exponent as programs
// write it), with fewer than eight digits before the point, one to eight
// mantissa digits in all and -37 <= e - F <= 30. Those are tokens that
// take_short_real32_at takes too, to the value it gives them: W x P(e - F)
// in double precision rounded once to single (scaled_real32), which is
// text_to_real32's value for them. Within those limits W x P(e - F) is zero
// or a normal float, so no range is checked, and the sign rides on the
// scale: W x -P is exactly -(W x P), rounded alike, and -0 for a zero W, the
// zero of the mantissa's sign. Anything else comes back as not taken, for
// the short forms.
//
// The characters are classed sixteen at a time in a vector register, their
// bits checked against the form in a few words with one branch, and the
// mantissa's digits, its point taken out, combined in the same register.
// Without vector registers nothing is taken: the short forms read every
// token, as they would anyway.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "numbers/power_of_ten_table.h"
#include "numbers/short_real32.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace keldoran::numbers {

namespace delimited_detail {

inline constexpr int lowest_scale = -37;
inline constexpr int highest_scale = 30;
inline constexpr int scale_count = highest_scale - lowest_scale + 1;

// P(x) at x - lowest_scale, and -P(x) scale_count further on.
inline constexpr std::array<double, 2 * scale_count> signed_scale = [] {
  std::array<double, 2 * scale_count> scale{};
  for (int x = lowest_scale; x <= highest_scale; ++x) {
    scale[static_cast<std::size_t>(x - lowest_scale)] = power_of_ten(x);
    scale[static_cast<std::size_t>(x - lowest_scale + scale_count)] = -power_of_ten(x);
  }
  return scale;
}();

// The bytes before byte i of a 64-bit word, 0 <= i <= 7.
inline constexpr std::array<std::uint64_t, 8> bytes_before = [] {
  std::array<std::uint64_t, 8> masks{};
  for (unsigned i = 0; i < 8; ++i) masks[i] = (std::uint64_t{1} << (8 * i)) - 1;
  return masks;
}();

// Four characters from p, the first in the low byte.
inline std::uint32_t load_four(const char* p) {
  std::uint32_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
  return word;
}

}  // namespace delimited_detail

// The run of `length` characters (at least 1) at p, which the caller knows
// to end where a token ends; p[0] to p[16] may be read.
inline ShortReal32 take_delimited_real32(const char* p, int length) {
#if defined(__SSE2__)
  using namespace delimited_detail;
  using short_real_detail::AfterDigits;
  using short_real_detail::kind_after_digits;
  const bool negative = *p == '-';
  const unsigned sign = static_cast<unsigned>(negative | (*p == '+'));
  const char* const q = p + sign;
  const unsigned n = static_cast<unsigned>(length) - sign;  // characters after the sign
  if (n - 1 > 15u) return {};
  // Digits become their values; the digits and the points of the sixteen
  // characters from q, a bit each.
  const __m128i values = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), _mm_set1_epi8('0'));
  const unsigned digits =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values)));
  const unsigned points =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(values, _mm_set1_epi8(static_cast<char>('.' - '0')))));
  const unsigned others = ~digits & ((1u << n) - 1);  // the run's characters that are not digits

  // The exponent, where there is one, is the run's last four characters: a
  // letter, a sign, two digits. Read from the run's first four when it is
  // shorter, which then holds none.
  const std::uint32_t tail = load_four(q + ((n - 4) & (0 - unsigned{n >= 4})));  // no branch on n
  const unsigned tail_sign = (tail >> 8) & 0xFF;
  const bool exponent = (n >= 5) & (kind_after_digits(static_cast<char>(tail)) == AfterDigits::exponent_letter) &
                        (((tail_sign - '+') & ~2u) == 0);  // '+' or '-'
  const unsigned mantissa_count = n - 4 * unsigned{exponent};
  // The mantissa: digits and at most one point; after it the letter and
  // the sign, then digits only.
  const unsigned point = others & ((1u << mantissa_count) - 1);
  const bool has_point = point != 0;
  const unsigned digit_count = mantissa_count - unsigned{has_point};
  const unsigned integer_count = has_point ? static_cast<unsigned>(__builtin_ctz(point)) : mantissa_count;
  const unsigned fraction_count = digit_count - integer_count;
  const unsigned magnitude = (((tail >> 16) & 0xFF) * 10 + (tail >> 24) - '0' * 11) & (0 - unsigned{exponent});
  const unsigned exponent_negative = unsigned{exponent} & unsigned{tail_sign == '-'};
  const int x = static_cast<int>((magnitude ^ (0 - exponent_negative)) + exponent_negative - fraction_count);
  // Every test at once, with one branch: most runs pass them all.
  const bool refused = ((point & ~points) != 0) | ((point & (point - 1)) != 0) |
                       ((others >> mantissa_count) != 3u * unsigned{exponent}) | (integer_count > 7) |
                       (digit_count - 1 > 7u) |
                       (static_cast<unsigned>(x - lowest_scale) > static_cast<unsigned>(highest_scale - lowest_scale));
  if (refused) return {};

  // The digits before the point stay, those after it move down one byte
  // over it; then the W's last digit moved up to byte 7, zeros before its
  // first. Bytes past byte 7 do not count.
  const __m128i before_point = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&bytes_before[integer_count]));
  const __m128i in_row =
      _mm_or_si128(_mm_and_si128(values, before_point), _mm_andnot_si128(before_point, _mm_srli_si128(values, 1)));
  const __m128i in_place = _mm_sll_epi64(in_row, _mm_cvtsi32_si128(static_cast<int>(64 - 8 * digit_count)));
  // Pairs, fours, then the eight digits as one number, each step one
  // multiply-add of neighbouring lanes; no sum exceeds its lane.
  const __m128i zero = _mm_setzero_si128();
  const __m128i pairs = _mm_madd_epi16(_mm_unpacklo_epi8(in_place, zero), _mm_setr_epi16(10, 1, 10, 1, 10, 1, 10, 1));
  const __m128i fours = _mm_madd_epi16(_mm_packs_epi32(pairs, zero), _mm_setr_epi16(100, 1, 100, 1, 0, 0, 0, 0));
  const __m128i w = _mm_madd_epi16(_mm_packs_epi32(fours, zero), _mm_setr_epi16(10000, 1, 0, 0, 0, 0, 0, 0));
  const std::size_t scale = static_cast<std::size_t>(x - lowest_scale) + (negative ? scale_count : 0);
  const __m128d m = _mm_mul_sd(_mm_cvtepi32_pd(w), _mm_load_sd(&signed_scale[scale]));
  return {p + length, static_cast<float>(_mm_cvtsd_f64(m))};
#else
  (void)p;
  (void)length;
  return {};
#endif
}

}  // namespace keldoran::numbers
