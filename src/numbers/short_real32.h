// The usual numbers of model output and of scripts, "0.1234568E+02",
// "56.41", "-1.5e-03", read straight to their single-precision value.
//
// A file of RF values is more than a million of these, so the reader tries
// this before its general scan. It takes a token, ended by a blank, a tab, a
// comma or the end of the span (or where the caller's rule also ends one:
// TokenEnds below), only when the general way would give the same value by
// the same steps:
//
//   [sign] digits [. digits] [letter [sign] digits]
//
// with a digit in the mantissa, exponent letter D, E or Q in either case
// (they mean the same) and 1 to 4 exponent digits, fewer than 8 digits in
// each digit run, at most 9 significant digits (W below one billion: a
// single digit group, exact in a double), 10^(e-F) within the table
// without a second factor, and a result in the normal range. The value is
// then W x P(e - F) rounded once to single, the very operations
// text_to_real32 does for such a token; a zero mantissa gives a zero of the
// mantissa's sign, as there. Anything else comes back as not taken and goes
// the general way.
//
// The digit runs are found from the digit bits of sixteen characters where
// sixteen may be read (one character after another near the end of the
// readable bytes), and a run's digits are combined by three multiplications
// instead of one step per digit. The fifteen-column form of model output,
// "d.dddddddE+dd", is tried first (by two word compares, where its letter
// stands in place), and pairs of it have a reading of their own
// (short_real32_pair.h).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <limits>
#include <cstdint>
#include <cstring>

#include "numbers/char_classes.h"
#include "numbers/eight_byte_scan.h"
#include "numbers/power_of_ten_table.h"
#include "numbers/real32_bounds.h"
#include "numbers/real_text_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace keldoran::numbers {

struct ShortReal32 {
  const char* end = nullptr;  // past the token; nullptr: not taken
  float value = 0.0f;
};

namespace short_real_detail {

using namespace eight_byte_scan;

struct DigitRun {
  int count = 0;             // 0..8; 8 may be followed by more digits
  std::uint32_t value = 0;   // the digits as an integer
};

// Up to eight digits from p.
inline DigitRun digit_run(const char* p, const char* end) {
  DigitRun run;
  if (end - p >= 8) {
    const std::uint64_t word = load_eight(p);
    run.count = first_flagged(non_digit_bytes(word));
    if (run.count > 0) run.value = leading_digits_value(word, run.count);
    return run;
  }
  for (; run.count < 8 && p + run.count != end && is_digit(p[run.count]); ++run.count) {
    run.value = run.value * 10 + static_cast<unsigned>(p[run.count] - '0');
  }
  return run;
}

// P(x) at index x + 128 for -46 <= x <= 47, NaN at every other index: an
// exponent beyond the table's reach then gives a NaN, which fails the range
// check every value passes anyway, so it needs no test of its own.
inline constexpr std::array<double, 256> guarded_scale = [] {
  std::array<double, 256> scale{};
  for (int x = -128; x < 128; ++x) {
    scale[static_cast<std::size_t>(x + 128)] = x >= -46 && x <= power_of_ten_max
                                                   ? power_of_ten(x)
                                                   : std::numeric_limits<double>::quiet_NaN();
  }
  return scale;
}();

// W x 10^x rounded to single when that is a normal float and 10^x is one
// table entry, -128 < x < 128; otherwise not taken, except a zero W, which
// is a zero of the mantissa's sign. W < 10^9, so it is exact in a double.
inline ShortReal32 scaled_real32(std::uint32_t w, int x, bool negative, const char* end) {
  const double m = static_cast<double>(static_cast<std::int32_t>(w)) * guarded_scale[static_cast<std::size_t>(x + 128)];
  if (!(m >= real32_normal_bound && m < real32_overflow_bound)) [[unlikely]] {
    if (w == 0) return {end, negative ? -0.0f : 0.0f};
    return {};
  }
  // The sign set as a bit: a branch on it would be mispredicted for every
  // other value of a file of mixed signs.
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(static_cast<float>(m)) | std::uint32_t{negative} << 31;
  return {end, std::bit_cast<float>(bits)};
}

// An exponent's magnitude with its sign character, '+' or '-', applied
// without a branch: '+' (0x2B) and '-' (0x2D) lie either side of 0x2C, so
// 0x2C less the character is the sign itself.
inline int signed_magnitude(unsigned magnitude, unsigned sign) {
  return static_cast<int>(magnitude) * (0x2C - static_cast<int>(sign));
}

// What may stand right after a run of digits of the short form: the end
// of the token or an exponent letter. One table look-up tells which, where
// tests of each character would take a dozen instructions and a branch
// that the last value of every line would make guess wrong.
enum class AfterDigits : std::uint8_t { other, token_end, exponent_letter };

inline constexpr std::array<AfterDigits, 256> after_digits = [] {
  std::array<AfterDigits, 256> kinds{};
  for (unsigned i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    if (is_blank(c) || c == ',') kinds[i] = AfterDigits::token_end;
    if (is_exponent_letter(c)) kinds[i] = AfterDigits::exponent_letter;
  }
  return kinds;
}();

inline AfterDigits kind_after_digits(char c) { return after_digits[static_cast<unsigned char>(c)]; }

}  // namespace short_real_detail

// Where a token may end. The short forms take a type of this shape:
//
//   separators_only  true when a token ends only at a blank, a tab, a comma
//                    or the span's end, which lets the fifteen-column
//                    reading test the character after a token with its
//                    digits; false when the caller's spans end tokens at
//                    other characters as well.
//   at(p, end)       whether a token may end at p, p <= end; unless
//                    separators_only, p[1] is read, even at end.
//   within(p, end)   the same, reading nothing at or past end: for the
//                    reading one character after another, which may reach
//                    the last readable character.
//
// SeparatorEnds is the first kind.
struct SeparatorEnds {
  static constexpr bool separators_only = true;

  static bool at(const char* p, const char* end) {
    return p == end || short_real_detail::kind_after_digits(*p) == short_real_detail::AfterDigits::token_end;
  }
  static bool within(const char* p, const char* end) { return at(p, end); }
};

namespace short_real_detail {

// Zero when every byte of x passes its test: where `add` holds 0x76 the
// byte must be at most 9 (a digit once '0' is taken off), where it holds
// 0x7F it must be 0 (the expected character once it is taken off). A byte
// that passes sets no high bit and carries nothing into the next; a byte
// that fails has its high bit set in x or in the sum, whatever a carry from
// below adds. So the lowest failing byte is always flagged exactly; above
// it, a carry may add or hide flags.
inline std::uint64_t failed_bytes(std::uint64_t x, std::uint64_t add) { return (x | (x + add)) & every_byte(0x80); }

// "d.dddddddE+dd": one digit, the point, seven fraction digits, 'E', a sign
// and two digits, thirteen characters, as a field of fifteen columns with
// seven digits writes every value. Checked and read as two words: every
// character is exclusive-or'ed with what it should be ('0' for a digit),
// which leaves digits as their values and the fixed characters as zero.
// Sixteen characters from q may be read.
template <class Ends>
inline ShortReal32 take_fifteen_column_form(const char* q, const char* end, bool negative) {
  const std::uint64_t first = load_eight(q) ^ 0x3030303030302E30u;       // d . d d d d d d
  const std::uint64_t second = load_eight(q + 8) ^ 0x0000203030004530u;  // d E s d d ' '
  const char* const token_end = q + 13;
  if constexpr (Ends::separators_only) {
    // The sign is checked on its own; a blank after the token with the
    // rest. One word of flags for both: the second word's move down one
    // bit, clear of the first word's, which are all bit 7 of a byte.
    const std::uint64_t failed = failed_bytes(first, 0x7676767676767F76u) |
                                 (failed_bytes(second, 0x00007F7676007F76u) & 0x0000808080008080u) >> 1;
    if (failed != 0) [[unlikely]] {
      // After the token may also come a tab or the record's end.
      constexpr std::uint64_t only_after_failed = 0x0000800000000000u >> 1;
      if (failed != only_after_failed || !(token_end == end || *token_end == '\t')) return {};
    }
  } else {
    // Where more than separators end a token, the character after it is
    // checked by the caller's rule, with no branch on which of the endings
    // it is: over lines, every line's last value ends at a line end.
    const std::uint64_t failed = failed_bytes(first, 0x7676767676767F76u) |
                                 (failed_bytes(second, 0x00007F7676007F76u) & 0x0000008080008080u) >> 1;
    if ((failed != 0) | !Ends::at(token_end, end)) return {};
  }
  if (token_end > end) return {};
  const unsigned sign = static_cast<unsigned>(second >> 16) & 0xFF;
  if (!((sign == '+') | (sign == '-'))) return {};
  // The eight mantissa digits in one word: the point's byte is zero, so
  // shifting the first word down one byte lines up the fraction digits.
  const std::uint32_t w = combine_eight_digits((first & 0xFF) | (first >> 8) | (second << 56));
  const unsigned magnitude = (static_cast<unsigned>(second >> 24) & 0xFF) * 10 + (static_cast<unsigned>(second >> 32) & 0xFF);
  const int e = signed_magnitude(magnitude, sign);
  return scaled_real32(w, e - 7, negative, token_end);
}

// The form at the top of this file read one character after another; digit
// runs of eight or more and exponents of five or more digits are not taken.
template <class Ends>
inline ShortReal32 take_general_form(const char* p, const char* end, bool negative) {
  const DigitRun integer = digit_run(p, end);
  if (integer.count == 8) return {};
  p += integer.count;
  DigitRun fraction;
  if (p != end && *p == '.') {
    ++p;
    fraction = digit_run(p, end);
    if (fraction.count == 8) return {};
    p += fraction.count;
  }
  if (integer.count + fraction.count == 0) return {};
  // Fewer than 15 digits: W is exact in 64 bits.
  const std::uint64_t w = std::uint64_t{integer.value} * integer_power_of_ten(fraction.count) + fraction.value;
  if (w >= 1'000'000'000) return {};

  int exponent = 0;
  if (p != end && is_exponent_letter(*p)) {
    ++p;
    const bool exponent_negative = p != end && *p == '-';
    if (p != end && (exponent_negative || *p == '+')) ++p;
    const char* const first = p;
    for (; p != end && is_digit(*p); ++p) {
      if (p - first == 4) return {};
      exponent = exponent * 10 + (*p - '0');
    }
    if (p == first) return {};
    if (exponent_negative) exponent = -exponent;
  }
  if (!Ends::within(p, end)) return {};
  if (exponent < -100 || exponent > 100) {
    if (w != 0) return {};
    exponent = 0;  // a zero mantissa is zero whatever its exponent
  }
  return scaled_real32(static_cast<std::uint32_t>(w), exponent - fraction.count, negative, p);
}

// The number of trailing zero bits of x, which is never zero: the bits of
// `non_digits` below have bits 16 and up set. std::countr_zero must give 32
// for zero, which costs a test and a branch on every call.
inline int trailing_zeros(unsigned x) { return __builtin_ctz(x); }

#if defined(__SSE2__)
// The digits among the sixteen characters from q, as the low 16 bits.
inline unsigned digit_bits(const char* q) {
  const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  // c - '0' below 10 unsigned, as a signed compare once the high bit is flipped.
  const __m128i flipped = _mm_xor_si128(_mm_sub_epi8(chars, _mm_set1_epi8('0')), _mm_set1_epi8(static_cast<char>(0x80)));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(flipped, _mm_set1_epi8(static_cast<char>(0x80 + 10)))));
}
#endif

// take_general_form's form and limits, its digit runs found all at once
// from the digit bits of the sixteen characters from q (which may be read)
// rather than one character after another. A token that does not end
// within them, or that runs past `end` (which must cut it), goes to
// take_general_form.
template <class Ends>
inline ShortReal32 take_short_form(const char* q, const char* end, bool negative) {
#if defined(__SSE2__)
  const unsigned non_digits = ~digit_bits(q);  // bits 16 and up set
  const int integer_count = trailing_zeros(non_digits);
  if (integer_count >= 8) return {};
  // A point after the integer digits, then the fraction digits. Without a
  // point the count starts at the non-digit after the integer digits and
  // finds none: the same steps serve both, with no branch on the point.
  const int fraction_start = integer_count + (q[integer_count] == '.');
  const int fraction_count = trailing_zeros(non_digits >> fraction_start);  // fraction_start <= 8
  if (fraction_count >= 8) return {};
  const int digit_count = integer_count + fraction_count;
  if (digit_count == 0) return {};
  // Nine digits or more are rare outside model output's own form: the
  // general form reads them, and this reading stays free of calls but for
  // its tail calls, with no registers to save.
  if (digit_count > 8) return take_general_form<Ends>(q, end, negative);
  // The character at integer_count (the point, or the one after the last
  // digit) taken out of the first nine: the digits stand in a row.
  const std::uint64_t head = load_eight(q);
  const std::uint64_t before_point = (std::uint64_t{1} << (8 * integer_count)) - 1;  // integer_count <= 7
  const std::uint32_t w =
      leading_digits_value((head & before_point) | ((head >> 8) & ~before_point) | (load_eight(q + 8) << 56),
                           digit_count);

  int i = fraction_start + fraction_count;  // at most 15
  int exponent = 0;
  if (kind_after_digits(q[i]) == AfterDigits::exponent_letter) {
    int k = i + 1;
    // The exponent's sign taken by arithmetic: a branch on it would guess
    // wrong for half the values of a file of mixed exponents.
    const char sign = k < 16 ? q[k] : '\0';
    const bool exponent_negative = sign == '-';
    k += static_cast<int>(exponent_negative | (sign == '+'));
    const int count = k < 16 ? trailing_zeros(non_digits >> k) : 0;
    if (k + count >= 16) return take_general_form<Ends>(q, end, negative);
    if (count == 0 || count > 4) return {};
    for (int d = 0; d < count; ++d) exponent = exponent * 10 + (q[k + d] - '0');
    if (exponent_negative) exponent = -exponent;
    i = k + count;
    if (exponent < -100 || exponent > 100) {
      if (w != 0) return {};
      exponent = 0;  // a zero mantissa is zero whatever its exponent
    }
  }
  const char* const token_end = q + i;  // at most q + 15
  if (token_end > end) [[unlikely]] return take_general_form<Ends>(q, end, negative);
  if (!Ends::at(token_end, end)) return {};
  return scaled_real32(w, exponent - fraction_count, negative, token_end);
#else
  return take_general_form<Ends>(q, end, negative);
#endif
}

// The forms other than the fifteen-column one, kept out of line: the
// loops that read model output then hold only the fifteen-column reading.
// They read the token's magnitude; the caller sets the sign, which spares
// this function a register to keep it in.
template <class Ends>
[[gnu::noinline]] inline ShortReal32 take_other_forms(const char* q, const char* end, const char* readable) {
  // Unless only separators end a token, the end test looks one character
  // past a token of up to fifteen.
  constexpr std::ptrdiff_t needed = Ends::separators_only ? 16 : 17;
  if (readable - q < needed) return take_general_form<Ends>(q, end, false);
  return take_short_form<Ends>(q, end, false);
}

}  // namespace short_real_detail

// The token at p, p before end, up to a blank, tab, comma or end (or where
// Ends also ends a token). The characters from end up to `readable` (end
// itself at the least) may be looked at, never taken: a record's line end
// and what follows it in the buffer.
//
// With other_forms_inline the forms other than the fifteen-column one are
// read in line rather than by a call: for the loops that read files of
// those forms (commas, short decimals), where the call's saving and
// restoring of registers around every value costs more than the loop's
// size. Either way the same steps give the same value.
template <class Ends = SeparatorEnds, bool other_forms_inline = false>
inline ShortReal32 take_short_real32_at(const char* p, const char* end, const char* readable) {
  using namespace short_real_detail;
  const bool negative = *p == '-';
  const char* const q = p + (negative || *p == '+');
  // Model output's own form first, where it fits and its letter is in
  // place: one compare spares the other spellings the whole check.
  if (readable - q >= 16 && q[9] == 'E') {
    const ShortReal32 taken = take_fifteen_column_form<Ends>(q, end, negative);
    if (taken.end != nullptr) [[likely]] return taken;
  }
  ShortReal32 taken;
  if constexpr (other_forms_inline) {
    constexpr std::ptrdiff_t needed = Ends::separators_only ? 16 : 17;
    taken = readable - q >= needed ? take_short_form<Ends>(q, end, false) : take_general_form<Ends>(q, end, false);
  } else {
    taken = take_other_forms<Ends>(q, end, readable);
  }
  taken.value = std::bit_cast<float>(std::bit_cast<std::uint32_t>(taken.value) | std::uint32_t{negative} << 31);
  return taken;
}

}  // namespace keldoran::numbers
